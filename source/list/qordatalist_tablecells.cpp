/*
 * Paints one cell per call from the model's roles: the highlight first, then a check box, a pixmap
 * or a text, whichever role answers first, and nothing more for an empty text. Texts pass through
 * a bounded cache keyed by string, column width and boldness. Family and size are not in the key,
 * so ClearCache has to run when they change.
 */
#include "qordatalist_tablecells.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int Margin = TQORDataListTableCells::TextMargin;
constexpr int KeptTexts = 6000;  // a few screens of 17 columns

}  // namespace

TQORDataListTableCells::TQORDataListTableCells(QObject* AParent) : QStyledItemDelegate(AParent), FTexts(KeptTexts)
{
}

const QStaticText& TQORDataListTableCells::Text(const QString& AText, const QFont& AFont, int AWidth) const
{
    // Bold is the one font change a column makes; other fonts clear the cache.
    QString key = AText;
    // The separator keeps the text apart from the two marks behind it. The width takes a single
    // UTF-16 unit, hence the clamp: a width of 69 becomes character 69, and a negative one shares
    // the key of 0.
    key += QChar(0x1F);
    key += QChar(ushort(std::clamp(AWidth, 0, 0xFFFF)));
    key += AFont.bold() ? QLatin1Char('b') : QLatin1Char('n');
    if (const QStaticText* text = FTexts.object(key))
        return *text;
    // Laid out once; only a text too wide for its column is elided and laid out again.
    auto* text = new QStaticText(AText);
    text->setTextFormat(Qt::PlainText);
    text->prepare(QTransform(), AFont);
    if (text->size().width() > AWidth) {
        text->setText(QFontMetrics(AFont).elidedText(AText, Qt::ElideRight, AWidth));
        text->prepare(QTransform(), AFont);
    }
    // The cache takes ownership. Each text costs 1 against a limit of 6000, so the insert may drop
    // older texts but not this one, and the lookup below is never null. The reference holds only
    // until a later insert evicts the text.
    FTexts.insert(key, text);
    return *FTexts.object(key);
}

void TQORDataListTableCells::PaintCheck(QPainter* APainter, const QStyleOptionViewItem& AOption, bool AChecked) const
{
    QStyle* style = AOption.widget ? AOption.widget->style() : QApplication::style();
    QStyleOptionViewItem check(AOption);
    const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &AOption, AOption.widget);
    const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &AOption, AOption.widget);
    const QRect& cell = AOption.rect;
    check.rect = QRect(cell.left() + Margin, cell.top() + (cell.height() - h) / 2, w, h);
    check.state = (AOption.state & ~QStyle::State_HasFocus) | (AChecked ? QStyle::State_On : QStyle::State_Off);
    // The box's outline follows the window colour, which a dark table shares: lift it.
    if (AOption.palette.color(QPalette::Base).lightness() < 128)
        check.palette.setColor(QPalette::Window, QColor(0xFF8A8A8Au));
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, APainter, AOption.widget);
}

void TQORDataListTableCells::paint(QPainter* APainter, const QStyleOptionViewItem& AOption,
                                   const QModelIndex& AIndex) const
{
    const QRect& cell = AOption.rect;
    const bool selected = AOption.state & QStyle::State_Selected;
    if (selected)
        APainter->fillRect(cell, AOption.palette.brush(QPalette::Highlight));
    if (const QVariant check = AIndex.data(Qt::CheckStateRole); check.isValid()) {
        PaintCheck(APainter, AOption, check.toInt() == Qt::Checked);
        return;
    }
    if (const QVariant icon = AIndex.data(Qt::DecorationRole); icon.typeId() == QMetaType::QPixmap) {
        const QPixmap pixmap = icon.value<QPixmap>();
        // Fitted into the cell less one pixel on each side, whether that shrinks or enlarges: a 60
        // x 20 logo in a 44 x 24 cell gets 42 x 14.
        const QSize size = pixmap.deviceIndependentSize().toSize().scaled(cell.size() - QSize(2, 2), Qt::KeepAspectRatio);
        const QRect at(cell.left() + (cell.width() - size.width()) / 2, cell.top() + (cell.height() - size.height()) / 2,
                       size.width(), size.height());
        // The logos are drawn for the card list's size: scaled down smoothly.
        APainter->save();
        APainter->setRenderHint(QPainter::SmoothPixmapTransform);
        APainter->drawPixmap(at, pixmap);
        APainter->restore();
        return;
    }
    const QString display = AIndex.data(Qt::DisplayRole).toString();
    if (display.isEmpty())
        return;
    const QVariant font = AIndex.data(Qt::FontRole);
    // Points into the variant to spare a font copy per cell. The variant must outlive the
    // painting, and the role must hold a QFont because the cast is unchecked.
    const QFont& textFont = font.isValid() ? *static_cast<const QFont*>(font.constData()) : AOption.font;
    const int width = cell.width() - 2 * Margin;
    const QStaticText& text = Text(display, textFont, width);
    const QVariant foreground = AIndex.data(Qt::ForegroundRole);
    APainter->setPen(selected                ? AOption.palette.color(QPalette::HighlightedText)
                     : foreground.isValid() ? foreground.value<QColor>()
                                            : AOption.palette.color(QPalette::Text));
    APainter->setFont(textFont);
    const QSizeF size = text.size();
    const bool centred = AIndex.data(Qt::TextAlignmentRole).toInt() & Qt::AlignHCenter;
    // A 20 wide text in a 50 wide cell at 100 starts at 115 when centred, otherwise at 103.
    const qreal x = centred ? cell.left() + (cell.width() - size.width()) / 2 : cell.left() + Margin;
    APainter->drawStaticText(QPointF(x, cell.top() + (cell.height() - size.height()) / 2), text);
}
