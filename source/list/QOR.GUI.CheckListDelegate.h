#pragma once
// Draws the rows of a list whose entries the user ticks, with a box that can
// be seen in the light and the dark look: the style draws a box's outline in
// a shade of the window colour, which in the dark look is as dark as the
// list behind it. Here the outline lies between the list's text and its
// background colour, so it stands out from both.

#include <QStyledItemDelegate>

class TCheckListDelegate : public QStyledItemDelegate {
public:
    explicit TCheckListDelegate(QObject* AParent) : QStyledItemDelegate(AParent) {}

    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override;
};
