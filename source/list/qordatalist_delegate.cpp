/*
 * Draws a card row as one ready picture and finds what a click on it hit. paint asks RowPicture,
 * which compares the row's stored signature with its present state and then reuses, mends or
 * redraws the picture. The pixels live in Qt's global pixmap cache, while the row keeps the key
 * and the signature that belong to them.
 */
#include "qordatalist_delegate.h"

#include "qordatalist_rowdraw.h"
#include "qordatalist_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>

TQORDataListDelegate::TDrawings TQORDataListDelegate::GCounts;

// The view is also the QObject parent, so it owns the delegate and FView does not outlive its
// target.
TQORDataListDelegate::TQORDataListDelegate(TQORDataListView& AView) : QStyledItemDelegate(&AView), FView(AView) {}

QPixmap TQORDataListDelegate::RowPicture(TQORDataEntry& ARow, const QSize& ASize, double ARatio, bool ASelected) const
{
    // Building the row's objects changes its revision: the drawing is made
    // for the revision after that.
    if (!ARow.Drawn())
        FView.BuildRow(ARow);
    // What the cached picture was drawn for, field by field so that no two
    // states can look alike; any change renders it anew, a new vehicle
    // picture only mends its box.
    const TQORDataEntry::TPictureKey signature{ARow.Revision(), FView.Generation(), ASize.width(), ASize.height(),
                                               qRound(ARatio * 4), int(FView.Theme()), ASelected,
                                               ARow.PictureRevision()};
    QPixmap picture;
    const bool cached = QPixmapCache::find(ARow.PixmapKey, &picture);
    // Both tests are needed: the cache may have evicted the picture although the row's signature
    // still matches. The ratio is compared in quarter steps, so 1.25 counts as 5 and 1.5 as 6.
    if (cached && ARow.PixmapSignature == signature)
        return picture;
    TQORRowRender render;
    render.View = FView.PainterView();
    render.View.Scale = ARatio;
    render.DataMode = FView.DataMode;
    render.Theme = FView.Theme();
    render.Selected = ASelected;
    render.Scrolling = FView.IsFastScrolling();
    render.Size = ASize;
    // The cache's own copy goes first, so that the drawing is not copied.
    QPixmapCache::remove(ARow.PixmapKey);
    // Empty means that nothing usable is drawn yet. MendRowPicture may leave it so, and the row is
    // then drawn whole.
    std::optional<bool> again;
    if (cached && ARow.PixmapSignature.OnlyPictureDiffers(signature)) {
        QPainter canvas(&picture);
        again = MendRowPicture(canvas, ARow, FView.Painter(), render);
        GCounts.Mended += again.has_value();
    }
    if (!again) {
        // Sized in device pixels: a row of 400 by 100 at ratio 1.5 gets 600 by 150, and the ratio
        // set next lets the drawing use row coordinates.
        picture = QPixmap(ASize * ARatio);
        picture.setDevicePixelRatio(ARatio);
        QPainter canvas(&picture);
        again = RenderRow(canvas, ARow, FView.Painter(), render);
        ++GCounts.Whole;
    }
    if (*again)
        FView.NoteStandInPicture();
    TQORDataListView::NoteRowPicture(picture);
    ARow.PixmapKey = QPixmapCache::insert(picture);
    // Taken before the drawing began, so a revision raised meanwhile no longer matches and the
    // next paint renders again.
    ARow.PixmapSignature = signature;
    return picture;
}

void TQORDataListDelegate::paint(QPainter* APainter, const QStyleOptionViewItem& AOption,
                                 const QModelIndex& AIndex) const
{
    TQORDataEntry* row = TQORDataListModel::RowOf(AIndex);
    if (!row)
        return;
    const double ratio = APainter->device()->devicePixelRatioF();
    const bool selected = AOption.state.testFlag(QStyle::State_Selected);
    APainter->drawPixmap(AOption.rect.topLeft(), RowPicture(*row, AOption.rect.size(), ratio, selected));
}

QSize TQORDataListDelegate::sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const
{
    return AIndex.data(Qt::SizeHintRole).toSize();
}

bool TQORDataListDelegate::editorEvent(QEvent* AEvent, QAbstractItemModel* AModel, const QStyleOptionViewItem& AOption,
                                       const QModelIndex& AIndex)
{
    if (AEvent->type() != QEvent::MouseButtonRelease)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(AEvent);
    if (mouse->button() != Qt::LeftButton)
        return false;
    TQORDataEntry* row = TQORDataListModel::RowOf(AIndex);
    if (!row || !row->Drawn())
        return false;
    // Row objects are tested relative to the row's top left corner: a click at y 250 in a row that
    // starts at 200 is tested at 50.
    const QPointF at = mouse->position() - QPointF(AOption.rect.topLeft());
    const TRowObject* hit = row->Drawn()->HitObject(at, AOption.rect.width());
    // Called without a hit as well; the empty ID then stands for the row itself.
    FView.HandleRowClick(AIndex, hit ? hit->ID : QString());
    // The handler may have changed the row by now, so the pointer is only compared with null and
    // not followed.
    return hit != nullptr;
}
