/*
 * Paints one list row in layers: the background, for an offer row what the painter draws, then the
 * item's titles and objects, and last the indicator bar and the separator. RenderRow paints the
 * whole row; MendRowPicture repeats those layers around the picture box of a canvas that already
 * holds the row. Both finish in DrawRowItem, so a change to the order of layers in one needs the
 * same change in the other.
 */
#include "qordatalist_rowdraw.h"

#include "qordatalist_skins.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

namespace {

QFont ObjectFont(const TRowObject& AObject)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(AObject.FontSize);
    font.setBold(AObject.Bold);
    font.setItalic(AObject.Italic);
    return font;
}

void DrawText(QPainter& ACanvas, const TRowObject& AObject, const QRectF& ABounds)
{
    const QFont font = ObjectFont(AObject);
    ACanvas.setFont(font);
    ACanvas.setPen(QColor::fromRgba(AObject.Color));
    QString text = AObject.Text;
    // WidthPercent narrows the text's room from the right: 200 pixels at 50 percent leave 100.
    // Without Trimming a longer text is cut off hard at that width, because drawText clips to its
    // rectangle.
    const double width = ABounds.width() * AObject.WidthPercent / 100.0;
    if (AObject.Trimming)
        text = QFontMetrics(font).elidedText(text, Qt::ElideRight, int(width));
    ACanvas.drawText(QRectF(ABounds.left(), ABounds.top(), width, ABounds.height()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

void DrawSwitch(QPainter& ACanvas, const TRowObject& AObject, const QRectF& ABounds, TQORDataListTheme ATheme)
{
    const double r = ABounds.height() / 2;
    const QColor on(0xFF34C759), off = ATheme == pdtDark ? QColor(0xFF5A5A5A) : QColor(0xFFD5D5D5);
    ACanvas.setRenderHint(QPainter::Antialiasing);
    ACanvas.setPen(Qt::NoPen);
    ACanvas.setBrush(AObject.Checked ? on : off);
    ACanvas.drawRoundedRect(ABounds, r, r);
    ACanvas.setBrush(Qt::white);
    // The knob leaves 2 pixels of the track around it. In a switch 40 wide and 20 high at x 100 it
    // measures 16 and starts at 102 when off, at 140 - 2 - 16 = 122 when on.
    const double knob = ABounds.height() - 4;
    const double x = AObject.Checked ? ABounds.right() - 2 - knob : ABounds.left() + 2;
    ACanvas.drawEllipse(QRectF(x, ABounds.top() + 2, knob, knob));
    // The objects that follow share this canvas, and their rectangles are filled without
    // antialiasing.
    ACanvas.setRenderHint(QPainter::Antialiasing, false);
}

// Where an offer row shows its vehicle picture.
const QRectF PictureBox(QPointF(10, 25), QPointF(114, 93));
// What a mended picture box redraws: every object that may reach into it,
// antialiased edges included.
const QRectF PictureMend = PictureBox.adjusted(-2, -2, 2, 2);

bool IsOfferRow(const TQORDataEntry& ARow, const TQORRowRender& ARender)
{
    return ARender.DataMode != dmSearches && ARow.fCarsData;
}

void DrawTitles(QPainter& ACanvas, const TQORDataListViewItem& AItem, const TQORRowRender& ARender)
{
    if (AItem.Title.isEmpty() && AItem.SubTitle.isEmpty())
        return;
    const TQORListColours& colours = ListColours(ARender.Theme);
    QFont font = QGuiApplication::font();
    font.setPixelSize(13);
    // The trailing switches keep their room.
    const int right = ARender.Size.width() - 300;
    // A row 400 wide leaves 400 - 300 - 15 = 85 pixels for the titles. Below a width of 355 the
    // floor of 40 takes over.
    const int width = std::max(40, right - 15);
    const QFontMetrics metrics(font);
    ACanvas.setFont(font);
    ACanvas.setPen(QColor::fromRgba(colours.Title));
    ACanvas.drawText(QRect(15, 3, width, metrics.height()), Qt::AlignLeft | Qt::AlignTop,
                     metrics.elidedText(AItem.Title, Qt::ElideRight, width));
    ACanvas.setPen(QColor::fromRgba(colours.SubTitle));
    ACanvas.drawText(QRect(15, 21, width, metrics.height()), Qt::AlignLeft | Qt::AlignTop,
                     metrics.elidedText(AItem.SubTitle, Qt::ElideRight, width));
}

}  // namespace

void DrawRowItem(QPainter& ACanvas, const TQORDataListViewItem& AItem, const TQORRowRender& ARender,
                 const QRectF& AOnly)
{
    const double W = ARender.Size.width();
    // Texts keep inside their rectangles: one outside AOnly is left out whole.
    const auto wanted = [&](const QRectF& ABounds) { return AOnly.isNull() || ABounds.intersects(AOnly); };
    if (wanted(QRectF(0, 0, W, 40)))
        DrawTitles(ACanvas, AItem, ARender);
    for (const TRowObject& object : AItem.Objects) {
        if (!object.Visible)
            continue;
        const QRectF bounds = object.Bounds(W);
        if (!wanted(bounds))
            continue;
        switch (object.Kind) {
        case TRowObjectKind::Text:
            DrawText(ACanvas, object, bounds);
            break;
        case TRowObjectKind::Image:
            // A null picture leaves whatever lies below it; any other is stretched to fill the
            // bounds, whatever its proportions.
            if (!object.Bitmap.isNull()) {
                ACanvas.setRenderHint(QPainter::SmoothPixmapTransform);
                ACanvas.drawPixmap(bounds, object.Bitmap, QRectF(object.Bitmap.rect()));
            }
            break;
        case TRowObjectKind::Rect:
            ACanvas.fillRect(bounds, QColor::fromRgba(object.Color));
            break;
        case TRowObjectKind::Switch:
            DrawSwitch(ACanvas, object, bounds, ARender.Theme);
            break;
        }
    }
    // The highlight bar stays on top of the header band.
    if (AItem.IndicatorColor != 0)
        ACanvas.fillRect(QRectF(0, 0, 5, ARender.Size.height() - 1), QColor::fromRgba(AItem.IndicatorColor));
    // Neither this line nor the indicator bar asks wanted(). When a picture is mended the clip
    // begins at x 8, which keeps out the indicator bar, as that ends at 5.
    ACanvas.fillRect(QRectF(0, ARender.Size.height() - 1, W, 1), QColor::fromRgba(ListColours(ARender.Theme).Separator));
}

bool RenderRow(QPainter& ACanvas, TQORDataEntry& ARow, TBaseDataPainter& APainter, const TQORRowRender& ARender)
{
    const TQORListColours& colours = ListColours(ARender.Theme);
    const QRectF R(QPointF(0, 0), QSizeF(ARender.Size));
    ACanvas.fillRect(R, QColor::fromRgba(ARender.Selected ? colours.Selection : colours.Background));
    TQORDataListViewItem* item = ARow.Drawn();
    // Without a drawn item the row stays plain background, and false asks for no second drawing.
    if (!item)
        return false;
    bool again = false;
    if (IsOfferRow(ARow, ARender)) {
        TQORPainterView view = ARender.View;
        view.Width = R.width();
        // In a row 900 wide the main area runs from x 270 to 820 and from y 22 to 62. The check
        // area lies below it with the same sides and ends at the row's bottom.
        const QRectF main(R.left() + 270, 22, R.right() - 80 - (R.left() + 270), 40);
        const QRectF check(QPointF(R.left() + 270, 62), QPointF(R.right() - 80, R.bottom()));
        APainter.DrawHead(ACanvas, *item, view, ARow, main, ARender.Theme, ARender.Selected);
        APainter.DrawItemData(ACanvas, *item, view, ARow, main, ARender.Theme);
        APainter.DrawMainData(ACanvas, *item, view, ARow, main, ARender.Theme);
        APainter.DrawCheckData(ACanvas, *item, view, ARow, check, ARender.Theme);
        again = APainter.DrawVehiclePicture(ACanvas, *item, ARow, ARender.Theme, PictureBox.topLeft(),
                                            ARender.Scrolling, view.Scale);
    }
    DrawRowItem(ACanvas, *item, ARender);
    return again;
}

// An empty result differs from false: it says that nothing was painted, while false means the box
// is done. The clip set here is still in force on return.
std::optional<bool> MendRowPicture(QPainter& ACanvas, TQORDataEntry& ARow, TBaseDataPainter& APainter,
                                   const TQORRowRender& ARender)
{
    TQORDataListViewItem* item = ARow.Drawn();
    if (!item || !IsOfferRow(ARow, ARender))
        return std::nullopt;
    // What a whole drawing puts into the box, in its order, and nothing else.
    ACanvas.setClipRect(PictureMend);
    const TQORListColours& colours = ListColours(ARender.Theme);
    // The old picture must be wiped first, or it would show through transparent parts of the new
    // one.
    ACanvas.fillRect(PictureMend, QColor::fromRgba(ARender.Selected ? colours.Selection : colours.Background));
    const bool again = APainter.DrawVehiclePicture(ACanvas, *item, ARow, ARender.Theme, PictureBox.topLeft(),
                                                   ARender.Scrolling, ARender.View.Scale);
    // Titles are drawn again too: their band ends at y 40 and the mended area begins at 23. An
    // object that reaches in partly is drawn in full and cut by the clip.
    DrawRowItem(ACanvas, *item, ARender, PictureMend);
    return again;
}
