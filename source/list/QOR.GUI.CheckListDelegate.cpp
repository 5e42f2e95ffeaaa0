/*
 * Has the base class paint the whole row, then lays a one-pixel outline over its check box. The
 * box's place is asked from the same style, so the two coincide.
 */
#include "QOR.GUI.CheckListDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

void TCheckListDelegate::paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const
{
    QStyledItemDelegate::paint(APainter, AOption, AIndex);
    QStyleOptionViewItem option = AOption;
    initStyleOption(&option, AIndex);
    // Rows without a check box keep the base drawing.
    if (!option.features.testFlag(QStyleOptionViewItem::HasCheckIndicator))
        return;
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, option.widget);
    const QColor text = option.palette.color(QPalette::Text);
    const QColor base = option.palette.color(QPalette::Base);
    const QColor line((text.red() + base.red()) / 2, (text.green() + base.green()) / 2, (text.blue() + base.blue()) / 2);
    APainter->save();
    APainter->setRenderHint(QPainter::Antialiasing, false);
    APainter->setPen(line);
    APainter->setBrush(Qt::NoBrush);
    // A one-pixel pen reaches one further right and down: a box 13 wide is drawn as 12 to stay
    // inside.
    APainter->drawRect(box.adjusted(0, 0, -1, -1));
    APainter->restore();
}
