#pragma once
// Paints each row from its cached picture, rendering it only when the row,
// its size, the screen's ratio, the theme or its selection changed; clicks
// on row buttons and switches are found here.

#include <QStyledItemDelegate>

class TQORDataListView;
class TQORDataEntry;

class TQORDataListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TQORDataListDelegate(TQORDataListView& AView);

    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override;
    QSize sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override;
    bool editorEvent(QEvent* AEvent, QAbstractItemModel* AModel, const QStyleOptionViewItem& AOption,
                     const QModelIndex& AIndex) override;

    // The row's picture at ASize, from the cache or rendered now.
    QPixmap RowPicture(TQORDataEntry& ARow, const QSize& ASize, double ARatio, bool ASelected) const;

    // The rows' drawings made so far, by every list: drawn whole, or only
    // their picture box mended.
    struct TDrawings {
        quint64 Whole = 0;
        quint64 Mended = 0;
    };
    static TDrawings Drawings() { return GCounts; }

private:
    static TDrawings GCounts;
    TQORDataListView& FView;
};
