/*
 * Prints a one-page A4 purchase confirmation from a record of named values and two optional
 * pictures. PrintReport sets up the device and a canvas that converts millimetres to device units,
 * then draws the pictures and the page's blocks at fixed positions. Since the blocks do not push
 * each other down, each text is cut to its own area, and moving one block means checking its
 * neighbours.
 */
#include "QOR.GUI.Forms.Report.Page.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>

namespace {

// The non-breaking spaces keep a section sign or "f." from being parted from its number at a line
// end.
const QString LegalText = QStringLiteral(
    "Mit der Bestätigung dieses Schreibens durch den Verkäufer, die dem Käufer per Fax oder E-Mail "
    "zugeht, kommt zwischen Verkäufer und Käufer ein verbindlicher Kaufvertrag über das oben "
    "bezeichnete Fahrzeug zustande. Der Verkäufer ist verpflichtet, dem Käufer das Fahrzeug gegen "
    "Zahlung des vereinbarten Kaufpreises zu übergeben und ihm das Eigentum daran zu verschaffen. "
    "Kommt der Verkäufer dieser Pflicht nicht nach, haftet er dem Käufer für den daraus entstehenden "
    "Schaden. Im Übrigen gelten die gesetzlichen Vorschriften, insbesondere die §§\u00a0433, "
    "434\u00a0f., 439 und 440 BGB.");

// Millimetres on a page 210 wide: 15 are left free on either side, which gives a width of 180.
constexpr double Left = 15, Right = 195, Width = Right - Left;

QFont ReportFont(double APointSize, bool ABold = false)
{
    QFont font(ReportFontFamily());
    font.setPointSizeF(APointSize);
    font.setBold(ABold);
    return font;
}

// Draws on the page in millimetres from its top left corner.
class TReportCanvas {
public:
    TReportCanvas(QPainter& APainter, double APixelsPerMM) : P(APainter), F(APixelsPerMM) {}

    QRectF Px(const QRectF& AMM) const
    {
        return {AMM.x() * F, AMM.y() * F, AMM.width() * F, AMM.height() * F};
    }

    // One line, cut short with "…" where it does not fit.
    void Text(const QRectF& AMM, const QString& AText, const QFont& AFont,
              Qt::Alignment AAlign = Qt::AlignLeft | Qt::AlignBottom)
    {
        const QRectF r = Px(AMM);
        const QString line = QString(AText).replace(QLatin1Char('\n'), QLatin1Char(' '));
        P.setFont(AFont);
        // The metrics are taken for the painter's device, so the measured text and the area's
        // width are in the same unit.
        P.drawText(r, int(AAlign | Qt::TextSingleLine),
                   QFontMetricsF(AFont, P.device()).elidedText(line, Qt::ElideRight, r.width()));
    }

    // Wrapped lines as far as they fit; the last one shown ends in "…" when
    // text is left over. Returns the height used in millimetres.
    double Wrapped(const QRectF& AMM, const QString& AText, const QFont& AFont, bool AJustify = false)
    {
        const QRectF r = Px(AMM);
        QString text = AText;
        // The pair has to go first: replaced one by one, "\r\n" would turn into two separators and
        // show an empty line. QTextLayout breaks at the line separator, not at a plain newline.
        text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
        text.replace(QLatin1Char('\r'), QChar::LineSeparator).replace(QLatin1Char('\n'), QChar::LineSeparator);
        QTextLayout layout(text, AFont, P.device());
        QTextOption option(AJustify ? Qt::AlignJustify : Qt::AlignLeft);
        // Breaks inside a word where a single word is wider than the area.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        QList<QTextLine> lines;
        bool cut = false;
        double y = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // A line has its final text and height only once its width is set, so this comes
            // before the height check.
            line.setLineWidth(r.width());
            // The line that would overflow is dropped whole. With a height of 100 and lines of 30,
            // three lines end at 90 and the fourth, ending at 120, sets cut. If even the first is
            // too tall, nothing is drawn and the result is 0.
            if (y + line.height() > r.height()) {
                cut = true;
                break;
            }
            line.setPosition(QPointF(0, y));
            y += line.height();
            lines << line;
        }
        layout.endLayout();
        P.setFont(AFont);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (cut && i == lines.size() - 1) {
                // The last line is drawn again from all the text that is left, not just its own
                // part, so that elidedText has something to shorten. Separators become spaces
                // because this is a single line.
                const QString rest = text.mid(lines[i].textStart()).replace(QChar::LineSeparator, QLatin1Char(' '));
                const QFontMetricsF metrics(AFont, P.device());
                // drawText at a point expects the baseline, hence the ascent on top of the line's
                // position.
                P.drawText(QPointF(r.x(), r.y() + lines[i].y() + lines[i].ascent()),
                           metrics.elidedText(rest, Qt::ElideRight, r.width()));
            } else {
                lines[i].draw(&P, r.topLeft());
            }
        }
        // Counts the kept lines only, so a caller can place the next item directly below them.
        return y / F;
    }

    void Frame(const QRectF& AMM)
    {
        P.setPen(QPen(QColor(0x60, 0x60, 0x60), 0.3 * F));
        P.setBrush(Qt::NoBrush);
        P.drawRect(Px(AMM));
        // Text is drawn with the current pen; without this the text after a frame would come out
        // grey.
        P.setPen(Qt::black);
    }

    void Rule(double AX1, double AX2, double AY)
    {
        P.setPen(QPen(Qt::black, 0.3 * F));
        P.drawLine(QPointF(AX1 * F, AY * F), QPointF(AX2 * F, AY * F));
        P.setPen(Qt::black);
    }

    // Scaled to fit, keeping its shape; AAlign places it in the area.
    void Picture(const QRectF& AMM, const QImage& AImage, Qt::Alignment AAlign)
    {
        if (AImage.isNull())
            return;
        const QRectF area = Px(AMM);
        // The scale follows the tighter side: an image of 400 x 100 in an area of 80 x 30 becomes
        // 80 x 20. The alignment then shifts it within the space left over.
        const QSizeF size = QSizeF(AImage.size()).scaled(area.size(), Qt::KeepAspectRatio);
        QRectF target(area.topLeft(), size);
        if (AAlign & Qt::AlignHCenter)
            target.moveLeft(area.center().x() - size.width() / 2);
        if (AAlign & Qt::AlignBottom)
            target.moveBottom(area.bottom());
        P.drawImage(target, AImage);
    }

private:
    QPainter& P;
    double F;
};

class TReportPage {
public:
    TReportPage(TReportCanvas& ACanvas, const TReportRecord& ARecord) : C(ACanvas), R(ARecord) {}

    void Buyer()
    {
        static const char* const lines[] = {"BuyerName", "BuyerAddress", "BuyerPostalCodeCity",
                                            "BuyerTelephone", "BuyerFax", "BuyerMobile", "BuyerEMail",
                                            "BuyerTaxNumber", "BuyerUStID"};
        double y = 12;
        const QString company = V("BuyerCompany");
        if (!company.isEmpty()) {
            C.Text({100, y, Right - 100, 5.5}, company, ReportFont(11, true), Qt::AlignRight | Qt::AlignBottom);
            y += 6;
        }
        for (const char* name : lines) {
            const QString text = V(name);
            // Empty values take no row, so the block closes up. With the company and all nine
            // lines it ends at 12 + 6 + 9 x 4.3 = 56.7, above the seller's box at 62.
            if (text.isEmpty())
                continue;
            C.Text({100, y, Right - 100, 4.3}, text, ReportFont(9), Qt::AlignRight | Qt::AlignBottom);
            y += 4.3;
        }
    }

    void Seller()
    {
        const QRectF box(Left, 62, 90, 40);
        C.Frame(box);
        const double x = box.x() + 3, w = box.width() - 6;
        C.Text({x, 63, w, 6}, QStringLiteral("Verkäufer"), ReportFont(10, true));
        const double address = C.Wrapped({x, 70.5, w, 12.5}, V("SellerAddress"), ReportFont(9.5));
        // Follows the address at its real height. At the full 12.5 this line ends at 70.5 + 12.5 +
        // 4.6 = 87.6, just above the telephone row at 89.
        C.Text({x, 70.5 + address, w, 4.6}, V("SellerPostalCodeCity"), ReportFont(9.5), Qt::AlignLeft | Qt::AlignTop);
        LabelledRow(x, 89, 12, w, QStringLiteral("Tel.:"), V("SellerTelephone"));
        LabelledRow(x, 94.5, 12, w, QStringLiteral("Fax:"), V("SellerFax"));
    }

    void Title()
    {
        C.Text({Left, 108, 120, 11}, QStringLiteral("Kaufbestätigung"), ReportFont(18, true));
        C.Text({135, 108, Right - 135, 10.4}, V("ReportDate"), ReportFont(10), Qt::AlignRight | Qt::AlignBottom);
    }

    void Vehicle()
    {
        const QRectF box(Left, 124, Width, 72);
        C.Frame(box);
        const double x = box.x() + 3, w = box.width() - 6;
        QString price = V("SellerCosts") + QStringLiteral(" EURO");
        // The tax note is appended only if present: "9000 EURO", or "9000 EURO", six spaces and
        // the note.
        if (!V("SellerIsMwSt").isEmpty())
            price += QStringLiteral("      ") + V("SellerIsMwSt");
        const std::pair<QString, QString> rows[] = {
            {QStringLiteral("Fahrzeug:"), V("SellerCarLabel")},
            {QStringLiteral("Aufbau:"), V("SellerBuild")},
            {QStringLiteral("Preis:"), price},
            {QStringLiteral("Erstzulassung:"), V("SellerConstructionYear")},
            {QStringLiteral("KM-Stand:"), V("SellerKM")},
            {QStringLiteral("Kraftstoff:"), V("SellerFuel")},
        };
        double y = 126;
        // Six rows of 5.3 from 126 end at 157.8, and the type line below reaches 163.6, just short
        // of the heading at 164. A seventh row would run into it.
        for (const auto& [label, value] : rows) {
            LabelledRow(x, y, 32, w, label, value);
            y += 5.3;
        }
        C.Text({x, y + 0.5, w, 5.3}, V("SellerCarType"), ReportFont(9.5, true));
        C.Text({x, 164, w, 5}, QStringLiteral("Beschreibung"), ReportFont(9.5, true));
        // Ends at 194, inside the box, whose lower edge is at 196.
        C.Wrapped({x, 170, w, 24}, V("SellerDescription"), ReportFont(9));
    }

    void Agreements()
    {
        C.Text({Left, 200, Width, 6}, QStringLiteral("Zusatzvereinbarungen"), ReportFont(11, true));
        C.Wrapped({Left, 207.5, Width, 22}, V("SellerElse"), ReportFont(9.5));
        // Ends at 253 at the latest, just above the signature picture's area at 254.
        C.Wrapped({Left, 233, Width, 20}, LegalText, ReportFont(8), true);
    }

    void Signatures()
    {
        const double y = 273;
        C.Text({Left, y - 6, 80, 5.5}, V("ReportDate"), ReportFont(10));
        SignatureLine(Left, QStringLiteral("Unterschrift Verkäufer"), y);
        // The second line runs from 115 to 195 and so ends at the right margin.
        SignatureLine(115, QStringLiteral("Unterschrift Käufer"), y);
    }

private:
    QString V(const char* AName) const { return R.value(QString::fromLatin1(AName)); }

    void LabelledRow(double AX, double AY, double ALabelWidth, double AWidth, const QString& ALabel,
                     const QString& AValue)
    {
        // Both parts share AWidth: with a label of 32, the value starts 32 further right and gets
        // the rest, so a long value is cut at the row's end.
        C.Text({AX, AY, ALabelWidth, 5}, ALabel, ReportFont(9.5, true));
        C.Text({AX + ALabelWidth, AY, AWidth - ALabelWidth, 5}, AValue, ReportFont(9.5));
    }

    void SignatureLine(double AX, const QString& AWho, double AY)
    {
        C.Rule(AX, AX + 80, AY);
        C.Text({AX, AY + 0.5, 20, 4}, QStringLiteral("Datum"), ReportFont(8), Qt::AlignLeft | Qt::AlignTop);
        C.Text({AX + 20, AY + 0.5, 60, 4}, AWho, ReportFont(8), Qt::AlignRight | Qt::AlignTop);
    }

    TReportCanvas& C;
    const TReportRecord& R;
};

QImage LoadPicture(const QString& AFile)
{
    // No file name, or no such file, gives a null image, which Picture passes over; the report
    // then prints without it.
    if (AFile.isEmpty() || !QFileInfo(AFile).isFile())
        return QImage();
    QImage image(AFile);
    return image.isNull() ? image : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

TReportPictures LoadReportPictures(const QString& ALogoFile, const QString& ASignFile)
{
    return {LoadPicture(ALogoFile), LoadPicture(ASignFile)};
}

QString ReportFontFamily()
{
    // Worked out once, at the first call, and kept for the run. Fonts must be available by then,
    // so the application object has to exist. The first listed family that is installed wins,
    // otherwise the system's general font is taken.
    static const QString family = [] {
        const QStringList families = QFontDatabase::families();
        for (const char* name : {"Arial", "Liberation Sans"})
            if (families.contains(QLatin1String(name), Qt::CaseInsensitive))
                return QString::fromLatin1(name);
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }();
    return family;
}

QRectF ReportLogoArea()
{
    return {Left, 12, 80, 30};
}

QRectF ReportSignArea()
{
    // Reaches from 140 to 195 and down to 271, so a picture aligned to its bottom stands 2 mm
    // above the buyer's signature line at 273.
    return {140, 254, 55, 17};
}

bool PrintReport(QPagedPaintDevice& ADevice, const TReportRecord& ARecord, const TReportPictures& APictures)
{
    // The printer's origin is the paper's corner, not its printable area.
    if (auto* printer = dynamic_cast<QPrinter*>(&ADevice))
        printer->setFullPage(true);
    // Set before the painter begins, since the page's size and margins have to stand when the
    // first page starts. Without margins, the millimetre positions count from the paper's edge.
    ADevice.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter painter;
    // Fails, for instance, when the output file cannot be opened; nothing has been drawn then.
    if (!painter.begin(&ADevice))
        return false;
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::black);
    // An inch has 25.4 mm: at 300 dpi one millimetre is about 11.8 units, and the left margin of
    // 15 lies at about 177.
    TReportCanvas canvas(painter, ADevice.logicalDpiX() / 25.4);
    // The pictures come first, so text that meets them is drawn on top.
    canvas.Picture(ReportLogoArea(), APictures.Logo, Qt::AlignLeft | Qt::AlignTop);
    canvas.Picture(ReportSignArea(), APictures.Sign, Qt::AlignHCenter | Qt::AlignBottom);
    TReportPage page(canvas, ARecord);
    page.Buyer();
    page.Seller();
    page.Title();
    page.Vehicle();
    page.Agreements();
    page.Signatures();
    return painter.end();
}
