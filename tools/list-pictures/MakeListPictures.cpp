// Draws the pictures of the result list's rows into a resources folder:
// "<name>_x1.png" and "<name>_x2.png" for pictures chosen by screen scale,
// "<name>.png" for the others.

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

namespace {

using TDraw = std::function<void(QPainter&, const QRectF&)>;

// One row of the table that drives the program: Pictures builds the rows, main turns each into one
// or two file names, and Write makes the canvas and calls Draw on it. Width and Height are the
// pixels at scale 1. Draw gets the rectangle of the whole enlarged image and derives its own unit
// from it, so the same function serves both scales.
struct TPicture {
    // A stem when Scaled is true, since main appends "_x1.png" and "_x2.png"; otherwise the
    // complete file name, which must bring its own ".png".
    const char* Name;
    int Width, Height;
    bool Scaled;  // _x1 and _x2
    TDraw Draw;
};

QFont Font(double APixels, bool ABold = true)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // The size is cut to whole pixels, so 9.6 becomes 9. Qt accepts only pixel sizes above zero,
    // hence the lower bound of 1.
    font.setPixelSize(std::max(1, int(APixels)));
    font.setBold(ABold);
    return font;
}

// A rounded badge with a short word on it.
TDraw Badge(QColor AFill, QColor AText, const char* AWord, double ARadius = 3)
{
    // Captures by value because the function runs long after Badge has returned. Of AWord only the
    // pointer is copied, so the text must live as long as the picture table; string literals do.
    return [=](QPainter& P, const QRectF& R) {
        // Lengths are in fifteenths of the height: a badge 15 pixels high has s = 1, its
        // double-size version s = 2. Radius and inset grow along with it.
        const double s = R.height() / 15.0;
        P.setPen(Qt::NoPen);
        P.setBrush(AFill);
        P.drawRoundedRect(R.adjusted(0.5 * s, 0.5 * s, -0.5 * s, -0.5 * s), ARadius * s, ARadius * s);
        P.setPen(AText);
        P.setFont(Font(R.height() * 0.6));
        P.drawText(R, Qt::AlignCenter, QString::fromUtf8(AWord));
    };
}

// A marketplace mark: a white card with a coloured word.
TDraw Mark(QColor AColour, const char* AWord)
{
    return [=](QPainter& P, const QRectF& R) {
        const double s = R.height() / 36.0;
        P.setPen(QPen(AColour, 1.5 * s));
        P.setBrush(Qt::white);
        // The outline is centred on the path and 1.5 units wide, so 0.75 units of it lie outside.
        // The inset of one unit keeps the whole line within the image.
        P.drawRoundedRect(R.adjusted(s, s, -s, -s), 5 * s, 5 * s);
        P.setPen(AColour);
        QFont font = Font(13 * s);
        P.setFont(font);
        P.drawText(R.adjusted(3 * s, 0, -3 * s, 0), Qt::AlignCenter, QString::fromUtf8(AWord));
    };
}

// A round button with a glyph drawn by AGlyph in a 24-unit square.
TDraw Round(QColor AFill, std::function<void(QPainter&)> AGlyph)
{
    return [=](QPainter& P, const QRectF& R) {
        // Taken from the width alone, so the picture has to be square. A width of 22 gives s of
        // about 0.92, and 44 gives about 1.83.
        const double s = R.width() / 24.0;
        P.setPen(Qt::NoPen);
        P.setBrush(AFill);
        P.drawEllipse(R.adjusted(s, s, -s, -s));
        // Glyphs may change pen and font as they like; the restore below undoes that together with
        // the scaling.
        P.save();
        // From here on coordinates are in the 24-unit square, and pen widths and font sizes scale
        // too. Scaling is about the painter's origin, so it fits only a rectangle that starts at
        // 0,0, as the one from Write does.
        P.scale(s, s);
        P.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // Without this the disc's brush would fill closed shapes, and in PrintGlyph a later box
        // would cover lines of an earlier one.
        P.setBrush(Qt::NoBrush);
        AGlyph(P);
        P.restore();
    };
}

void PhoneGlyph(QPainter& P)
{
    QPainterPath path;
    path.moveTo(8, 6.5);
    path.cubicTo(6.5, 8, 7, 11, 10, 14);
    path.cubicTo(13, 17, 16, 17.5, 17.5, 16);
    // Replaces the 2.2-unit pen set by Round with a thicker one, so that the single curve reads as
    // a handset.
    P.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap));
    P.drawPath(path);
}

void ParkGlyph(QPainter& P)
{
    // 15 is in glyph units, not pixels: on a 48-pixel button the painter's scale of 2 makes it 30
    // pixels.
    P.setFont(Font(15));
    P.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("P"));
}

void DeleteGlyph(QPainter& P)
{
    P.drawLine(QPointF(8, 8), QPointF(16, 16));
    P.drawLine(QPointF(16, 8), QPointF(8, 16));
}

void CommentGlyph(QPainter& P)
{
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(6, 6.5, 12, 8.5), 2, 2);
    P.drawPath(bubble);
    // The tail starts and ends on the bubble's lower edge, y = 6.5 + 8.5 = 15.
    P.drawPolyline(QPolygonF({QPointF(9, 15), QPointF(8.5, 18.5), QPointF(12.5, 15)}));
}

void PrintGlyph(QPainter& P)
{
    P.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    P.drawRect(QRectF(9, 5.5, 6, 4));
    P.drawRoundedRect(QRectF(6, 9.5, 12, 6.5), 1.5, 1.5);
    P.drawRect(QRectF(9, 14, 6, 4.5));
}

// The two directions mirror each other about y = 12: the tip at 17 becomes 24 - 17 = 7. The extra
// parameter does not fit the glyph signature of Round, so Pictures wraps the calls in lambdas.
void ArrowGlyph(QPainter& P, bool ADown)
{
    if (ADown) {
        P.drawLine(QPointF(12, 6), QPointF(12, 17));
        P.drawPolyline(QPolygonF({QPointF(7.5, 12.5), QPointF(12, 17), QPointF(16.5, 12.5)}));
    } else {
        P.drawLine(QPointF(12, 18), QPointF(12, 7));
        P.drawPolyline(QPolygonF({QPointF(7.5, 11.5), QPointF(12, 7), QPointF(16.5, 11.5)}));
    }
}

// The picture box of an offer without picture: a grey card with a car outline.
TDraw Placeholder(const char* AWords)
{
    return [=](QPainter& P, const QRectF& R) {
        // The layout is 104 units wide and 68 high; at 208 x 136 pixels s is 2. The caption strip
        // ends at unit 66, so a flatter picture would cut it off.
        const double s = R.width() / 104.0;
        P.fillRect(R, QColor(0xFFE6E6E6));
        P.setPen(QPen(QColor(0xFFB0B0B0), 2 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        P.setBrush(Qt::NoBrush);
        QPainterPath car;
        car.moveTo(30 * s, 36 * s);
        car.lineTo(38 * s, 26 * s);
        car.lineTo(64 * s, 26 * s);
        car.lineTo(72 * s, 36 * s);
        car.lineTo(80 * s, 38 * s);
        car.lineTo(80 * s, 44 * s);
        car.lineTo(24 * s, 44 * s);
        car.lineTo(24 * s, 38 * s);
        car.closeSubpath();
        P.drawPath(car);
        P.drawEllipse(QPointF(36 * s, 45 * s), 4 * s, 4 * s);
        P.drawEllipse(QPointF(68 * s, 45 * s), 4 * s, 4 * s);
        P.setPen(QColor(0xFF8C8C8C));
        P.setFont(Font(8 * s, false));
        P.drawText(QRectF(0, 52 * s, R.width(), 14 * s), Qt::AlignCenter, QString::fromUtf8(AWords));
    };
}

// Any state other than 1 and 2 is drawn as unchecked, and only state 1 gets the tick.
TDraw CheckBox(int AState)  // 0 unchecked, 1 checked, 2 grayed
{
    return [=](QPainter& P, const QRectF& R) {
        const double s = R.width() / 16.0;
        const QColor frame = AState == 2 ? QColor(0xFFBDBDBD) : QColor(0xFF7A7A7A);
        P.setPen(QPen(frame, 1.2 * s));
        P.setBrush(AState == 1 ? QColor(0xFF1B81FD) : AState == 2 ? QColor(0xFFE8E8E8) : QColor(Qt::white));
        P.drawRoundedRect(R.adjusted(1.5 * s, 1.5 * s, -1.5 * s, -1.5 * s), 3 * s, 3 * s);
        if (AState == 1) {
            P.setPen(QPen(Qt::white, 2 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            P.drawPolyline(QPolygonF({QPointF(4.5 * s, 8.5 * s), QPointF(7 * s, 11 * s), QPointF(11.5 * s, 5 * s)}));
        }
    };
}

TDraw MaskIcon(QColor AColour, const char* AWord)
{
    return [=](QPainter& P, const QRectF& R) {
        P.setPen(Qt::NoPen);
        P.setBrush(AColour);
        // This inset is half a pixel at any size, not scaled like those of the other drawings.
        P.drawEllipse(R.adjusted(0.5, 0.5, -0.5, -0.5));
        P.setPen(Qt::white);
        P.setFont(Font(R.height() * 0.6));
        P.drawText(R, Qt::AlignCenter, QString::fromUtf8(AWord));
    };
}

// This QColor constructor ignores the top byte, so changing the FF would not make a colour
// translucent.
const QColor Blue(0xFF1B81FD), Green(0xFF2EAA4F), Red(0xFFE0473C), Orange(0xFFF0A030), Grey(0xFF8A8A8A);

// Name and Scaled must agree in each row: with ".png" in the name when Scaled is false, without it
// when true.
std::vector<TPicture> Pictures()
{
    return {
        {"privat_de", 48, 15, true, Badge(Green, Qt::white, "Privat")},
        {"infonew", 35, 20, true, Badge(Red, Qt::white, "NEU", 5)},
        {"price_low", 22, 22, true, Round(Green, [](QPainter& P) { ArrowGlyph(P, true); })},
        {"price_hight", 22, 22, true, Round(Red, [](QPainter& P) { ArrowGlyph(P, false); })},
        {"entrytel_normal", 24, 24, true, Round(Green, PhoneGlyph)},
        {"entrypark_normal", 24, 24, true, Round(Blue, ParkGlyph)},
        {"entrydel_normal", 24, 24, true, Round(Red, DeleteGlyph)},
        {"entrycomment_normal", 24, 24, true, Round(Orange, CommentGlyph)},
        {"entryprint_normal", 24, 24, true, Round(Grey, PrintGlyph)},
        {"price_cheap.png", 48, 15, false, Badge(Green, Qt::white, "günstig")},
        {"price_ok.png", 48, 15, false, Badge(Orange, Qt::white, "fair")},
        {"price_expansive.png", 48, 15, false, Badge(Red, Qt::white, "teuer")},
        {"mobile_logo", 72, 36, true, Mark(QColor(0xFFE8561E), "mobile")},
        {"autoscout24_logo", 72, 36, true, Mark(QColor(0xFF2F5FA8), "AS24")},
        {"quoka_logo.png", 72, 36, false, Mark(QColor(0xFFD2232A), "quoka")},
        {"ebay_logo", 72, 36, true, Mark(QColor(0xFF3665F3), "eBay")},
        {"fahrzeugverwaltung_logo.png", 72, 36, false, Mark(QColor(0xFF4A4A4A), "FZV")},
        {"autode_logo.png", 72, 36, false, Mark(QColor(0xFF0C7C59), "auto.de")},
        {"ebaykleinanzeigen_logo", 72, 36, true, Mark(QColor(0xFF5D8A1F), "KA")},
        {"marktde_logo.png", 72, 36, false, Mark(QColor(0xFF1C6FB5), "markt")},
        {"truckscout24_logo", 72, 36, true, Mark(QColor(0xFF2F5FA8), "TS24")},
        {"willhabenat_logo", 72, 36, true, Mark(QColor(0xFF0068B3), "wh.at")},
        {"gebrauchtwagenat_logo", 72, 36, true, Mark(QColor(0xFFB3261E), "gw.at")},
        {"autobild_logo", 72, 36, true, Mark(QColor(0xFFC8102E), "autobild")},
        {"webmobil24_logo", 72, 36, true, Mark(QColor(0xFF00639C), "WM24")},
        {"kalaydo_logo", 72, 36, true, Mark(QColor(0xFF7A2E8C), "kalaydo")},
        // Any other marketplace: a plain mark, so that every row shows one.
        {"marketplace_logo", 72, 36, true, Mark(QColor(0xFF6E6E6E), "Börse")},
        {"platzhalter_no.png", 208, 136, false, Placeholder("Kein Bild")},
        {"platzhalter_no_en.png", 208, 136, false, Placeholder("No picture")},
        {"enable_masks.png", 16, 16, false, MaskIcon(Green, "A")},
        {"mailnotify_masks.png", 16, 16, false, MaskIcon(Blue, "@")},
        {"appnotify_masks.png", 16, 16, false, MaskIcon(Orange, "!")},
        {"directcall_masks.png", 16, 16, false, MaskIcon(Red, "T")},
        {"checked.png", 16, 16, false, CheckBox(1)},
        {"unchecked.png", 16, 16, false, CheckBox(0)},
        {"grayed.png", 16, 16, false, CheckBox(2)},
    };
}

// Draws one picture at AScale times its base size, so 48 x 15 at scale 2 gives 96 x 30 pixels.
// QImage picks the file format from the suffix of APath; the result is false when saving fails.
bool Write(const QString& APath, const TPicture& APicture, int AScale)
{
    QImage image(APicture.Width * AScale, APicture.Height * AScale, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; without the fill they would show around rounded corners
    // and discs.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    APicture.Draw(painter, QRectF(image.rect()));
    // Painting has to be finished before the image is saved.
    painter.end();
    return image.save(APath);
}

}  // namespace

int main(int argc, char** argv)
{
    // Text drawing needs the application object for its fonts. It comes before the argument check
    // because Qt removes its own options, such as -platform, from argc and argv.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    // Creates missing parent folders as well. If the folder cannot be made, the first Write fails
    // and ends the run.
    QDir().mkpath(dir);
    for (const TPicture& picture : Pictures()) {
        const QString name = QString::fromLatin1(picture.Name);
        // The double-size file is attempted only once the single-size one has been saved.
        const bool ok = picture.Scaled ? Write(dir + name + QStringLiteral("_x1.png"), picture, 1)
                                             && Write(dir + name + QStringLiteral("_x2.png"), picture, 2)
                                       : Write(dir + name, picture, 1);
        // Stops at the first failure with status 1; pictures already written stay in the folder.
        // Wrong usage returns 2 instead.
        if (!ok) {
            std::fprintf(stderr, "could not write %s\n", picture.Name);
            return 1;
        }
    }
    return 0;
}
