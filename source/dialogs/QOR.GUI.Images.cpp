/*
 * Draws small square pictures with QPainter instead of loading them. ToastIcon and OptionSymbol
 * pick a drawing function from a table by index and pass it to Picture, which prepares a
 * transparent pixmap and runs it. The drawing functions work in points and mostly in u, a tenth of
 * the box width, so one drawing serves several sizes and pixel ratios. The tables are indexed by
 * position, so their order must match the names and the TOptionSymbol values.
 */
#include "QOR.GUI.Images.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <functional>

namespace qor::images {

namespace {

using TDraw = std::function<void(QPainter&, const QRectF&)>;

// Paints ADraw into a square of ASize points at ARatio.
QPixmap Picture(int ASize, qreal ARatio, const TDraw& ADraw)
{
    // The pixmap is sized in device pixels but painted in points: 50 points at ratio 2 give 100 x
    // 100 pixels, and the ratio set before painting starts makes the painter scale a 50-point box
    // to fill them.
    QPixmap pixmap(qRound(ASize * ARatio), qRound(ASize * ARatio));
    pixmap.setDevicePixelRatio(ARatio);
    // A new pixmap has undefined content, and the drawings leave their corners unpainted.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    ADraw(painter, QRectF(0, 0, ASize, ASize));
    return pixmap;
}

// AShare is the stroke's part of the box width: 0.1 of a 50-point box is 5 points. The round cap
// also turns drawPoint into a round dot of that diameter, which makes the dots of the info and
// warning signs.
QPen WhitePen(const QRectF& ABox, qreal AShare)
{
    return QPen(Qt::white, ABox.width() * AShare, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The margin is a fixed 2 points, so a 50-point box gets a disc 46 wide. The painter is left
// without a pen; callers set their own before drawing lines on top.
void Disc(QPainter& APainter, const QRectF& ABox, const QColor& AColour)
{
    APainter.setPen(Qt::NoPen);
    APainter.setBrush(AColour);
    APainter.drawEllipse(ABox.adjusted(2, 2, -2, -2));
}

void DrawInfo(QPainter& APainter, const QRectF& ABox)
{
    Disc(APainter, ABox, QColor(0x1E, 0x88, 0xE5));
    const QPointF c = ABox.center();
    const qreal u = ABox.width() / 10;
    APainter.setPen(WhitePen(ABox, 0.11));
    APainter.drawLine(QPointF(c.x(), c.y() - 0.6 * u), QPointF(c.x(), c.y() + 2.4 * u));
    APainter.drawPoint(QPointF(c.x(), c.y() - 2.6 * u));
}

void DrawWarning(QPainter& APainter, const QRectF& ABox)
{
    const qreal u = ABox.width() / 10;
    QPainterPath triangle;
    triangle.moveTo(ABox.center().x(), ABox.top() + u);
    triangle.lineTo(ABox.right() - 0.6 * u, ABox.bottom() - 1.2 * u);
    triangle.lineTo(ABox.left() + 0.6 * u, ABox.bottom() - 1.2 * u);
    triangle.closeSubpath();
    // Outlining in the fill colour with round joins is what rounds the triangle's corners; the
    // stroke adds 0.4 u on each side.
    APainter.setPen(QPen(QColor(0xF9, 0xA8, 0x25), u * 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    APainter.setBrush(QColor(0xF9, 0xA8, 0x25));
    APainter.drawPath(triangle);
    APainter.setPen(WhitePen(ABox, 0.1));
    const qreal x = ABox.center().x();
    APainter.drawLine(QPointF(x, ABox.top() + 3.8 * u), QPointF(x, ABox.top() + 6 * u));
    APainter.drawPoint(QPointF(x, ABox.top() + 7.6 * u));
}

void DrawError(QPainter& APainter, const QRectF& ABox)
{
    Disc(APainter, ABox, QColor(0xE5, 0x39, 0x35));
    const QPointF c = ABox.center();
    const qreal d = ABox.width() * 0.17;
    APainter.setPen(WhitePen(ABox, 0.1));
    APainter.drawLine(c + QPointF(-d, -d), c + QPointF(d, d));
    APainter.drawLine(c + QPointF(-d, d), c + QPointF(d, -d));
}

void DrawUpdated(QPainter& APainter, const QRectF& ABox)
{
    Disc(APainter, ABox, QColor(0x43, 0xA0, 0x47));
    const qreal u = ABox.width() / 10;
    const QRectF ring = ABox.adjusted(3 * u, 3 * u, -3 * u, -3 * u);
    APainter.setPen(WhitePen(ABox, 0.09));
    APainter.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree, counter-clockwise from three o'clock. The arc starts
    // at 100 degrees, just left of the top, and runs 290 degrees round to 30, leaving a gap of 70
    // at the upper right.
    APainter.drawArc(ring, 100 * 16, 290 * 16);
    // The arrow head at the open end of the ring.
    const QPointF tip(ring.center().x() - 0.2 * u, ring.top());
    QPainterPath head;
    // The head points right, into the gap, so the arrow reads as turning clockwise.
    head.moveTo(tip + QPointF(1.4 * u, 0));
    head.lineTo(tip + QPointF(-0.3 * u, -1.2 * u));
    head.lineTo(tip + QPointF(-0.3 * u, 1.2 * u));
    head.closeSubpath();
    APainter.setPen(Qt::NoPen);
    APainter.setBrush(Qt::white);
    APainter.drawPath(head);
}

void DrawDeleted(QPainter& APainter, const QRectF& ABox)
{
    Disc(APainter, ABox, QColor(0x75, 0x75, 0x75));
    const qreal u = ABox.width() / 10;
    const QPointF c = ABox.center();
    APainter.setPen(WhitePen(ABox, 0.06));
    APainter.setBrush(Qt::NoBrush);
    // Lid, handle and can.
    APainter.drawLine(c + QPointF(-2.6 * u, -2.2 * u), c + QPointF(2.6 * u, -2.2 * u));
    APainter.drawLine(c + QPointF(-0.8 * u, -3 * u), c + QPointF(0.8 * u, -3 * u));
    QPainterPath can;
    // The path stays open at the top, below the separately drawn lid; with no brush set, only its
    // sides and bottom appear.
    can.moveTo(c + QPointF(-2 * u, -1.4 * u));
    can.lineTo(c + QPointF(-1.6 * u, 3 * u));
    can.lineTo(c + QPointF(1.6 * u, 3 * u));
    can.lineTo(c + QPointF(2 * u, -1.4 * u));
    APainter.drawPath(can);
    for (const qreal x : {-0.8, 0.0, 0.8})
        APainter.drawLine(c + QPointF(x * u, -0.6 * u), c + QPointF(x * u, 2.2 * u));
}

void DrawProxy(QPainter& APainter, const QRectF& ABox, const QColor& AColour)
{
    // A globe with a bar across: the way out through the proxy switched off.
    const qreal u = ABox.width() / 10;
    const QRectF globe = ABox.adjusted(u, u, -u, -u);
    APainter.setPen(QPen(AColour, 0.7 * u));
    APainter.setBrush(Qt::NoBrush);
    APainter.drawEllipse(globe);
    // Narrowed from 8 u to 3 u at full height, this ellipse passes for the globe's meridians.
    APainter.drawEllipse(globe.adjusted(2.5 * u, 0, -2.5 * u, 0));
    APainter.drawLine(QPointF(globe.left(), globe.center().y()), QPointF(globe.right(), globe.center().y()));
    APainter.setPen(QPen(QColor(0xE5, 0x39, 0x35), u, Qt::SolidLine, Qt::RoundCap));
    // Runs between the corners of the enclosing square, so the bar sticks out beyond the circle at
    // both ends.
    APainter.drawLine(globe.bottomLeft(), globe.topRight());
}

void DrawSettings(QPainter& APainter, const QRectF& ABox, const QColor& AColour)
{
    const qreal u = ABox.width() / 10;
    const QPointF c = ABox.center();
    APainter.setPen(QPen(AColour, 1.4 * u, Qt::SolidLine, Qt::FlatCap));
    // Each bar crosses the centre and makes two opposite teeth, so four bars at 0, 45, 90 and 135
    // degrees give eight. Saving and restoring keeps the turns from adding up.
    for (int i = 0; i < 4; ++i) {
        APainter.save();
        APainter.translate(c);
        APainter.rotate(45 * i);
        APainter.drawLine(QPointF(0, -4 * u), QPointF(0, 4 * u));
        APainter.restore();
    }
    APainter.setPen(Qt::NoPen);
    APainter.setBrush(AColour);
    // Covers the bars up to 3 u, leaving 1 u of each tooth showing.
    APainter.drawEllipse(c, 3 * u, 3 * u);
    // The hole is painted white, not cut out, so it stays white on any background.
    APainter.setBrush(Qt::white);
    APainter.drawEllipse(c, 1.3 * u, 1.3 * u);
}

void DrawHelp(QPainter& APainter, const QRectF& ABox, const QColor& AColour)
{
    const qreal u = ABox.width() / 10;
    APainter.setPen(QPen(AColour, 0.7 * u));
    APainter.setBrush(Qt::NoBrush);
    APainter.drawEllipse(ABox.adjusted(u, u, -u, -u));
    QFont font = APainter.font();
    // A pixel size follows the box and not the screen's font resolution: in a 40-point box u is 4
    // and the sign is 22 high.
    font.setPixelSize(qRound(5.5 * u));
    font.setBold(true);
    APainter.setFont(font);
    APainter.drawText(ABox, Qt::AlignCenter, QStringLiteral("?"));
}

void DrawChat(QPainter& APainter, const QRectF& ABox, const QColor& AColour)
{
    const qreal u = ABox.width() / 10;
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(ABox.left() + u, ABox.top() + 1.5 * u, 8 * u, 5.5 * u), 1.5 * u, 1.5 * u);
    QPainterPath tail;
    tail.moveTo(ABox.left() + 2.5 * u, ABox.top() + 6.5 * u);
    tail.lineTo(ABox.left() + 2 * u, ABox.top() + 9 * u);
    tail.lineTo(ABox.left() + 5 * u, ABox.top() + 6.5 * u);
    tail.closeSubpath();
    APainter.setPen(Qt::NoPen);
    APainter.setBrush(AColour);
    // The tail starts 0.5 u inside the bubble. Uniting the two outlines gives one shape; as
    // subpaths of a single path, the default odd-even fill would leave their overlap empty.
    APainter.drawPath(bubble.united(tail));
    APainter.setBrush(Qt::white);
    for (const qreal x : {3.0, 5.0, 7.0})
        APainter.drawEllipse(QPointF(ABox.left() + x * u, ABox.top() + 4.25 * u), 0.6 * u, 0.6 * u);
}

}  // namespace

QString ToastIconName(int AIndex)
{
    static const std::array<const char*, ToastIconCount> names = {"toastInfo", "toastWarning", "toastError",
                                                                  "toastUpdated", "toastDeleted"};
    return AIndex >= 0 && AIndex < ToastIconCount ? QLatin1String(names[AIndex]) : QString();
}

int ToastIconSize(int AIndex)
{
    // The last icon is the bigger one: index 4 gives 52, any other index 50, even one out of
    // range.
    return AIndex == ToastIconCount - 1 ? 52 : 50;
}

QPixmap ToastIcon(int AIndex, qreal ADevicePixelRatio)
{
    static const std::array<TDraw, ToastIconCount> draws = {DrawInfo, DrawWarning, DrawError, DrawUpdated,
                                                           DrawDeleted};
    // An index outside the table yields a null pixmap, just as ToastIconName yields an empty
    // string.
    if (AIndex < 0 || AIndex >= ToastIconCount)
        return QPixmap();
    return Picture(ToastIconSize(AIndex), ADevicePixelRatio, draws[AIndex]);
}

QIcon OptionSymbol(TOptionSymbol ASymbol, const QColor& AColour)
{
    using TSymbolDraw = void (*)(QPainter&, const QRectF&, const QColor&);
    static const std::array<TSymbolDraw, 4> draws = {DrawProxy, DrawSettings, DrawHelp, DrawChat};
    QIcon icon;
    // The icon holds 40 and 80 pixel versions, so Qt can pick a sharp one for normal and
    // high-density screens. Picture calls the lambda before it returns, so capturing by reference
    // is fine.
    for (const qreal ratio : {1.0, 2.0})
        icon.addPixmap(Picture(40, ratio, [&](QPainter& APainter, const QRectF& ABox) {
            draws[ASymbol](APainter, ABox, AColour);
        }));
    return icon;
}

}  // namespace qor::images
