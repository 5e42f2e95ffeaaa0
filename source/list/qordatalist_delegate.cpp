#include "qordatalist_delegate.h"

#include "qordatalist_rowdraw.h"
#include "qordatalist_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>

TQORDataListDelegate::TQORDataListDelegate(TQORDataListView& AView) : QStyledItemDelegate(&AView), FView(AView) {}

QPixmap TQORDataListDelegate::RowPicture(TQORDataEntry& ARow, const QSize& ASize, double ARatio, bool ASelected) const
{
    // What the cached picture was drawn for, field by field so that no two
    // states can look alike; any change renders it anew.
    const TQORDataEntry::TPictureKey signature{ARow.Revision(), FView.Generation(), ASize.width(), ASize.height(),
                                               qRound(ARatio * 4), int(FView.Theme()), ASelected};
    QPixmap picture;
    if (ARow.PixmapSignature == signature && QPixmapCache::find(ARow.PixmapKey, &picture))
        return picture;
    if (!ARow.Drawn())
        FView.BuildRow(ARow);
    picture = QPixmap(ASize * ARatio);
    picture.setDevicePixelRatio(ARatio);
    QPainter canvas(&picture);
    TQORRowRender render;
    render.View = FView.PainterView();
    render.View.Scale = ARatio;
    render.DataMode = FView.DataMode;
    render.Theme = FView.Theme();
    render.Selected = ASelected;
    render.Scrolling = FView.IsFastScrolling();
    render.Size = ASize;
    if (RenderRow(canvas, ARow, FView.Painter(), render))
        FView.NoteStandInPicture();
    canvas.end();
    QPixmapCache::remove(ARow.PixmapKey);
    TQORDataListView::NoteRowPicture(picture);
    ARow.PixmapKey = QPixmapCache::insert(picture);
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
    const QPointF at = mouse->position() - QPointF(AOption.rect.topLeft());
    const TRowObject* hit = row->Drawn()->HitObject(at, AOption.rect.width());
    FView.HandleRowClick(AIndex, hit ? hit->ID : QString());
    return hit != nullptr;
}
