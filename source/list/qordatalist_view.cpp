/*
 * Shows the filtered rows as cached pictures and turns mouse, key and touch-pad input into the
 * events of the list's owner. A click comes back through HandleRowClick with the ID of the part
 * hit, which selects the row, flips a switch or raises the matching event. New pictures are
 * collected by ID and handed to their rows in batches, which wait while an update is open; after
 * scrolling, the rows in view are refreshed once the movement has stopped. Positions in the view
 * are those of the filter, so they are mapped to source rows before they index the list's items.
 * The size of the drawing cache is shared by all views.
 */
#include "qordatalist_view.h"

#include "qordatalist_delegate.h"
#include "qordatalist_skins.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

#include <unordered_set>

namespace {

int GCacheRows = 30;
// The row drawn last, in kB: the rows kept are counted in rows of its size,
// so that narrow rows are not kept by the thousand, nor wide ones beyond
// the count.
int GRowKilobytes = 0;
// Qt's own limit, which its styles count on.
constexpr int MinCacheKilobytes = 10240;

// Turns the row count into the kilobytes Qt expects. At 313 kB a row, 30 rows need 9390 kB and
// Qt's own 10240 stays in force; at 1250 kB a row the limit rises to 37500.
void ApplyCacheLimit()
{
    QPixmapCache::setCacheLimit(std::max(MinCacheKilobytes, GCacheRows * GRowKilobytes));
}

// Drawn in code: a blue disc with a white upward chevron. The disc is inset by one pixel so that
// its smoothed edge is not cut off at the border of the pixmap.
QIcon TopIcon()
{
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFF2AAEF5));
    painter.drawEllipse(QRectF(1, 1, 38, 38));
    painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF({QPointF(12, 23), QPointF(20, 15), QPointF(28, 23)}));
    return QIcon(pixmap);
}

}  // namespace

TQORDataListView::TQORDataListView(QWidget* AParent, TQORDataListFilter& AModel, TQORDataListEvents& AEvents)
    : QListView(AParent), FModel(AModel), FEvents(AEvents)
{
    // Button clicks and double clicks are timed against this clock, so it has to run before the
    // first input arrives.
    FClock.start();
    setModel(&FModel);
    setItemDelegate(new TQORDataListDelegate(*this));
    // The view measures one row and takes its height for the others, so a list must not mix the 40
    // pixel search rows with the 100 pixel offer rows. The shift in rowsInserted relies on the
    // same rule.
    setUniformItemSizes(true);
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(SingleSelection);
    setEditTriggers(NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    verticalScrollBar()->setSingleStep(25);
    // One shot per batch: the first picture ID starts the timer and later ones join it, so a
    // steady stream of pictures cannot put the refresh off.
    FPictureRefreshTimer.setInterval(100);
    FPictureRefreshTimer.setSingleShot(true);
    connect(&FPictureRefreshTimer, &QTimer::timeout, this, &TQORDataListView::RefreshPictures);
    // Unlike the picture timer, this one is started anew by each scroll step, so it fires 120 ms
    // after the last movement.
    FScrollIdleTimer.setInterval(120);
    FScrollIdleTimer.setSingleShot(true);
    connect(&FScrollIdleTimer, &QTimer::timeout, this, &TQORDataListView::ScrollIdle);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TQORDataListView::Scrolled);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &TQORDataListView::UpdateTopButton);
    FPainter.Pictures().SetOnReady([this](const QString& AID) { SchedulePictureRefresh(AID); });

    FTopButton = new QToolButton(this);
    FTopButton->setObjectName(QStringLiteral("btnScrollTop"));
    FTopButton->setToolTip(QStringLiteral("Nach Oben scrollen"));
    FTopButton->setIcon(TopIcon());
    FTopButton->setIconSize(QSize(40, 40));
    FTopButton->setFixedSize(40, 40);
    FTopButton->setAutoRaise(true);
    FTopButton->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    FTopOpacity = new QGraphicsOpacityEffect(FTopButton);
    FTopOpacity->setOpacity(0);
    FTopButton->setGraphicsEffect(FTopOpacity);
    FTopFade = new QPropertyAnimation(FTopOpacity, "opacity", this);
    FTopFade->setDuration(500);
    // Faded out, the button goes: shown at no opacity, it would still be
    // drawn through its effect at each repaint of the rows under it.
    connect(FTopFade, &QPropertyAnimation::finished, this, [this] {
        if (!FTopShown)
            FTopButton->hide();
    });
    // Starts hidden to agree with FTopShown being false; UpdateTopButton acts on a change of that
    // flag and would not hide it by itself.
    FTopButton->hide();
    connect(FTopButton, &QToolButton::clicked, this, [this] { verticalScrollBar()->setValue(0); });
    SetTheme(pdtLight);
    // Passes the shared count back in, so that opening another list applies the limit without
    // resetting a size set earlier.
    SetCacheSize(GCacheRows);
}

TQORDataListView::~TQORDataListView()
{
    FPictureRefreshTimer.stop();
    FScrollIdleTimer.stop();
}

int TQORDataListView::CacheSize()
{
    return GCacheRows;
}

void TQORDataListView::SetCacheSize(int ARows)
{
    // At least one row is kept, so zero or a negative count cannot take the row share of the limit
    // to nothing or below.
    GCacheRows = std::max(ARows, 1);
    ApplyCacheLimit();
}

void TQORDataListView::NoteRowPicture(const QPixmap& APicture)
{
    // Counted in 64 bits, as the product of width, height and depth can exceed an int, and rounded
    // up to whole kilobytes. A picture of 800 x 100 at 32 bits has 320000 bytes, which gives 313.
    const int kilobytes = int((qint64(APicture.width()) * APicture.height() * APicture.depth() / 8 + 1023) / 1024);
    // Rows of one list mostly share a size, so the global limit is left alone until the size
    // differs.
    if (kilobytes == GRowKilobytes)
        return;
    GRowKilobytes = kilobytes;
    ApplyCacheLimit();
}

// A snapshot of the settings for one drawing. The width is the viewport's, which leaves out the
// scroll bar, and the scale is the device pixel ratio, so a picture drawn for one screen may not
// suit another.
TQORPainterView TQORDataListView::PainterView() const
{
    TQORPainterView view;
    view.Width = viewport()->width();
    view.DataType = DataType;
    view.ShowDelete = ShowDelete;
    view.ShowParking = ShowParking;
    view.ShowTelephone = ShowTelephone;
    view.ShowComment = ShowComment;
    view.ShowPrint = ShowPrint;
    view.BitmapContainer = BitmapContainer;
    view.Scale = devicePixelRatioF();
    return view;
}

void TQORDataListView::SetTheme(TQORDataListTheme ATheme)
{
    FTheme = ATheme;
    const QColor background = QColor::fromRgba(ListColours(ATheme).Background);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Window, background);
    setPalette(palette);
    viewport()->setAutoFillBackground(true);
    // Raising the generation is how the drawings of all rows are dropped at once, as in
    // ClearCache; the colours are part of those drawings.
    ++FGeneration;
    viewport()->update();
}

void TQORDataListView::BuildRow(TQORDataEntry& ARow, TDataMode ADataMode)
{
    TQORDataListViewItem& item = ARow.MakeDrawn();
    // The height follows from the kind of row, 40 for a search and 100 for an offer, and is set
    // before DoPaint lays out the objects in it.
    item.Height = ARow.fSearchesData ? 40 : 100;
    FPainter.DoPaint(item, ADataMode, ViewMode, PainterView(), ARow, ARow.EntryDeleted, false);
    ARow.Touch();
}

void TQORDataListView::ReAddData()
{
    TQORDataListItems& items = static_cast<TQORDataListModel*>(FModel.sourceModel())->Items();
    // The count is read again at each pass because the events handled in between may add or remove
    // rows. User input is held back, so no click reaches a row while the rebuild is half done.
    for (int i = 0; i < items.Count(); ++i) {
        BuildRow(*items.Row(i));
        // Thousands of rows: let the window breathe now and then.
        if (i % 50 == 49)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

int TQORDataListView::Selected() const
{
    // A row counts as selected when it is both current and selected; the current index alone can
    // outlive its selection.
    const QModelIndex current = selectionModel() ? selectionModel()->currentIndex() : QModelIndex();
    return current.isValid() && selectionModel()->isSelected(current) ? current.row() : -1;
}

void TQORDataListView::SetSelected(int AIndex)
{
    // -1 clears the selection, while any other position out of range leaves it as it was.
    if (AIndex < 0 || AIndex >= FModel.rowCount()) {
        if (AIndex == -1)
            selectionModel()->clear();
        return;
    }
    SelectRow(FModel.index(AIndex, 0));
}

void TQORDataListView::SelectRow(const QModelIndex& AIndex)
{
    // Sets the current index and the selection together, since Selected() asks for both.
    selectionModel()->setCurrentIndex(AIndex, QItemSelectionModel::ClearAndSelect);
}

TQORDataEntry* TQORDataListView::SelectedItem() const
{
    const int selected = Selected();
    return selected < 0 ? nullptr : TQORDataListModel::RowOf(FModel.index(selected, 0));
}

int TQORDataListView::SourceRow(const QModelIndex& AIndex) const
{
    return AIndex.isValid() ? FModel.mapToSource(AIndex).row() : -1;
}

int TQORDataListView::SelectedItemIndex() const
{
    const int selected = Selected();
    return selected < 0 ? -1 : SourceRow(FModel.index(selected, 0));
}

int TQORDataListView::RowCountFiltered() const
{
    // Without an active filter this is 0, not the number of rows shown; ItemsFiltered likewise
    // returns null then.
    return FModel.IsActive() ? FModel.rowCount() : 0;
}

TQORDataEntry* TQORDataListView::ItemsFiltered(int AIndex) const
{
    if (!FModel.IsActive() || AIndex < 0 || AIndex >= FModel.rowCount())
        return nullptr;
    return TQORDataListModel::RowOf(FModel.index(AIndex, 0));
}

TQORRowRef TQORDataListView::RefOf(TQORDataEntry* ARow) const
{
    auto* source = static_cast<TQORDataListModel*>(FModel.sourceModel());
    return {ARow, source->Items().IndexOf(ARow)};
}

// --- inserts at the top ------------------------------------------------------------

void TQORDataListView::rowsInserted(const QModelIndex& AParent, int AStart, int AEnd)
{
    QScrollBar* bar = verticalScrollBar();
    // Read before the base handles the insert, so that the shift starts from the place the user
    // was looking at.
    const int before = bar->value();
    QListView::rowsInserted(AParent, AStart, AEnd);
    // Rows arriving above the view push it down by their height, so the
    // user keeps the place; at the very top the new rows simply show.
    if (AStart != 0 || !KeepSelectedItemFixedOnTopInsert || before <= 1)
        return;
    const int height = sizeHintForIndex(FModel.index(0, 0)).height();
    // While this is set, Scrolled and verticalScrollbarValueChanged treat the movement as the
    // list's own: an open swipe stays and no fast scrolling begins. It must cover the layout too,
    // which can move the bar itself.
    FApplyingTopInsertScroll = true;
    // The base only schedules the layout. Without running it now the bar would still have its old
    // maximum and could cut the new value short.
    executeDelayedItemsLayout();
    // Three new rows of 100 pixels at position 250 give 250 + 3 * 100 = 550, which leaves the same
    // rows in view.
    bar->setValue(before + (AEnd - AStart + 1) * height);
    FApplyingTopInsertScroll = false;
}

// The base looks for the row under the mouse after every scroll, asking the
// display server where the cursor is. The rows show no hover, and the shift
// that keeps the user's place is no move of the user's: it asks nothing.
void TQORDataListView::verticalScrollbarValueChanged(int AValue)
{
    if (!FApplyingTopInsertScroll)
        QListView::verticalScrollbarValueChanged(AValue);
}

// A row's height never changes with its data (it is fixed by its kind), so
// a change needs no new layout. QListView's own handler lays out every row
// anew and repaints the whole view at each change, also of a row out of
// sight; the item view's repaints just the changed rows.
void TQORDataListView::dataChanged(const QModelIndex& ATopLeft, const QModelIndex& ABottomRight, const QList<int>& ARoles)
{
    QAbstractItemView::dataChanged(ATopLeft, ABottomRight, ARoles);
}

// --- clicks and keys --------------------------------------------------------------------

void TQORDataListView::ToggleSwitch(TQORDataEntry& ARow, const QString& AID)
{
    TRowObject* toggle = ARow.Drawn() ? ARow.Drawn()->Find(AID) : nullptr;
    if (!toggle || !ARow.fSearchesData)
        return;
    // The drawn switch is the state that gets flipped, and the search then copies it. The search
    // is changed before the event is raised, so a handler already reads the new setting.
    toggle->Checked = !toggle->Checked;
    ARow.Touch();
    viewport()->update();
    TSearchEntry& mask = *ARow.fSearchesData;
    const TQORRowRef ref = RefOf(&ARow);
    if (AID == QLatin1String("SearchEnable")) {
        mask.IsActive = toggle->Checked;
        TQORDataListEvents::Raise(FEvents.OnActiveClick, ref);
    } else if (AID == QLatin1String("MailNotifyEnable")) {
        mask.DoEmailNotify = toggle->Checked;
        TQORDataListEvents::Raise(FEvents.OnEMailNotifyClick, ref);
    } else if (AID == QLatin1String("AppNotifyEnable")) {
        mask.DoAppNotify = toggle->Checked;
        TQORDataListEvents::Raise(FEvents.OnAppNotifyClick, ref);
    } else if (AID == QLatin1String("DirectcallEnable")) {
        mask.DoDirectCall = toggle->Checked;
        TQORDataListEvents::Raise(FEvents.OnDirectCallClick, ref);
    }
}

void TQORDataListView::HandleRowClick(const QModelIndex& AIndex, const QString& AHitID)
{
    TQORDataEntry* row = TQORDataListModel::RowOf(AIndex);
    // A press that opened a swipe, or was used up by one, still ends in a release; the flag keeps
    // that release from counting as a click.
    if (!row || FSwipeDragged)
        return;
    const int absolute = SourceRow(AIndex);
    if (DataMode != dmSearches) {
        const QString action = AHitID.isEmpty() ? QStringLiteral("General") : AHitID;
        // After a row button the body of the same row stays quiet until
        // another row is clicked.
        if (FLastClickItem == AIndex && action == FLastClickAction)
            return;
        // The stored action is "General" whatever was hit. After BtnPark a click on the body of
        // that row matches it and is dropped, while a second click on BtnPark differs from it and
        // acts again.
        FLastClickItem = AIndex;
        FLastClickAction = QStringLiteral("General");
    }
    const TQORRowRef ref = {row, absolute};
    // The row is selected before the handler runs, so the handler finds it as the selected item.
    // The time is taken after the handler returns, so a dialog it holds open does not use up the
    // double-click pause.
    const auto button = [&](const TOnRowEvent& AEvent) {
        SelectRow(AIndex);
        ScrollFixed = true;
        AEvent(ref);
        FLastAButtonClickTm = FClock.elapsed();
    };
    // The handler is part of each condition: a button nobody listens to falls through to the last
    // branch and acts as a plain click on the row. A call also forgets the last click, so the body
    // of the row answers at once.
    if ((AHitID == QLatin1String("Phone") || AHitID == QLatin1String("BtnCall")) && FEvents.OnTelephoneClick) {
        button(FEvents.OnTelephoneClick);
        FLastClickItem = QPersistentModelIndex();
        FLastClickAction.clear();
    } else if (AHitID == QLatin1String("BtnPark") && FEvents.OnParkClick) {
        button(FEvents.OnParkClick);
    } else if (AHitID == QLatin1String("BtnDelete") && FEvents.OnRemoveClick) {
        button(FEvents.OnRemoveClick);
    } else if (AHitID == QLatin1String("BtnComment") && FEvents.OnCommentClick) {
        button(FEvents.OnCommentClick);
    } else if (AHitID == QLatin1String("BtnPrint") && FEvents.OnPrintClick) {
        button(FEvents.OnPrintClick);
    } else if (AHitID.endsWith(QLatin1String("Enable"))) {
        ToggleSwitch(*row, AHitID);
    } else if (AHitID == QLatin1String("BtnPriceHistory")) {
        TQORDataListEvents::Raise(FEvents.OnPriceHistoryClick, ref);
    } else {
        // A plain click clears the memory set above; otherwise a second click on the same row
        // would be dropped.
        FLastClickItem = QPersistentModelIndex();
        FLastClickAction.clear();
        SelectRow(AIndex);
        if (DataMode != dmSearches) {
            ScrollFixed = true;
            FIgnoreNextClick = false;
        }
        TQORDataListEvents::Raise(FEvents.OnClick, ref);
    }
}

void TQORDataListView::mouseDoubleClickEvent(QMouseEvent* AEvent)
{
    // Two quick clicks on a row button also arrive as a double click, so one within 750 ms of the
    // last button event is swallowed. The field starts far in the past, which lets the first
    // double click through.
    if (FClock.elapsed() - FLastAButtonClickTm > 750) {
        FIgnoreNextClick = true;
        TQORDataListEvents::Raise(FEvents.OnDblClick);
    }
    AEvent->accept();
}

void TQORDataListView::contextMenuEvent(QContextMenuEvent* AEvent)
{
    Q_EMIT ContextMenuRequested(AEvent->globalPos());
}

void TQORDataListView::keyPressEvent(QKeyEvent* AEvent)
{
    if (!EnableHotKeys) {
        QListView::keyPressEvent(AEvent);
        return;
    }
    TQORDataEntry* selected = SelectedItem();
    // The row may be null here, so each key that passes this reference on checks the selection
    // first.
    const TQORRowRef ref = RefOf(selected);
    const bool ctrl = AEvent->modifiers().testFlag(Qt::ControlModifier);
    const bool shift = AEvent->modifiers().testFlag(Qt::ShiftModifier);
    const int count = FModel.rowCount();
    // Moves the selection and brings the row into view. ScrollFixed is set before scrollTo because
    // Scrolled withdraws it again if the selected row ends up out of sight.
    const auto move = [&](int AIndex) {
        SelectRow(FModel.index(AIndex, 0));
        ScrollFixed = true;
        scrollTo(FModel.index(AIndex, 0));
    };
    switch (AEvent->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (selected)
            TQORDataListEvents::Raise(shift ? FEvents.OnParkClick : FEvents.OnShowMarketplaceClick, ref);
        break;
    case Qt::Key_Space:
        if (selected)
            TQORDataListEvents::Raise(FEvents.OnTelephoneClick, ref);
        break;
    case Qt::Key_Delete:
        if (selected)
            TQORDataListEvents::Raise(FEvents.OnRemoveClick, ref);
        break;
    case Qt::Key_Down:
        // Without a selection Down starts at the first row and Up at the last; at either end the
        // selection stays put. With 5 rows, Down on index 4 gives min(5, 4) = 4.
        if (count > 0)
            move(Selected() < 0 ? 0 : std::min(Selected() + 1, count - 1));
        break;
    case Qt::Key_Up:
        if (count > 0)
            move(Selected() < 0 ? count - 1 : std::max(Selected() - 1, 0));
        break;
    case Qt::Key_End:
    case Qt::Key_Home:
        // Plain Home and End keep the base behaviour, while with Ctrl the bar moves and the
        // selection stays where it is.
        if (!ctrl) {
            QListView::keyPressEvent(AEvent);
            return;
        }
        verticalScrollBar()->setValue(AEvent->key() == Qt::Key_End ? verticalScrollBar()->maximum() : 0);
        break;
    default:
        QListView::keyPressEvent(AEvent);
        return;
    }
    AEvent->accept();
}

// --- scrolling and pictures ---------------------------------------------------------------

void TQORDataListView::Scrolled()
{
    // Comes before the early return, because a shift caused by new rows can also make the top
    // button necessary.
    UpdateTopButton();
    if (FApplyingTopInsertScroll)
        return;
    CloseSwipe();
    FIsFastScrolling = true;
    FNeedsPictureRefreshAfterScroll = true;
    FScrollIdleTimer.start();
    // The hold on the selected row ends once no part of it is in view any more.
    if (ScrollFixed && selectionModel()) {
        const QRect rect = visualRect(selectionModel()->currentIndex());
        if (Selected() >= 0 && !rect.intersects(viewport()->rect()))
            ScrollFixed = false;
    }
}

QList<int> TQORDataListView::VisibleSourceRows() const
{
    QList<int> rows;
    // Probes the top left corner for the first row instead of testing all of them, then walks down
    // until a row lies outside. Rows are stacked in order, so the first miss ends the search. The
    // result holds source rows, as TouchPictures and ClearCache index the list's items.
    const QModelIndex first = indexAt(QPoint(1, 1));
    for (int i = first.isValid() ? first.row() : 0; i < FModel.rowCount(); ++i) {
        const QModelIndex index = FModel.index(i, 0);
        if (!visualRect(index).intersects(viewport()->rect()))
            break;
        rows.append(SourceRow(index));
    }
    return rows;
}

void TQORDataListView::TouchPictures(const QList<int>& ASourceRows)
{
    if (ASourceRows.isEmpty())
        return;
    auto* source = static_cast<TQORDataListModel*>(FModel.sourceModel());
    // A notice per row: the view repaints only that row, and nothing for a
    // row out of sight. A notice for a range of rows repaints the whole
    // view, and most pictures come for new rows that the rows arriving
    // after them pushed out of sight.
    for (int row : ASourceRows) {
        if (TQORDataEntry* entry = source->Items().Row(row)) {
            // The row is marked before the notice goes out, so the repaint that follows already
            // finds its picture changed.
            entry->TouchPicture();
            source->Items().NotifyChanged(row, row);
        }
    }
}

void TQORDataListView::ScrollIdle()
{
    FIsFastScrolling = false;
    if (!FNeedsPictureRefreshAfterScroll)
        return;
    // Painting is off during an update, so the timer is started again and the flag kept; the
    // refresh is then put off, not lost.
    if (FUpdateCount > 0) {
        FScrollIdleTimer.start();
        return;
    }
    FNeedsPictureRefreshAfterScroll = false;
    TouchPictures(VisibleSourceRows());
}

void TQORDataListView::SchedulePictureRefresh(const QString& AID)
{
    FPendingPictureRefreshIDs.insert(AID);
    if (!FPictureRefreshTimer.isActive())
        FPictureRefreshTimer.start();
}

void TQORDataListView::PictureChanged(const TQORDataEntry& ARow)
{
    const TDataEntry* offer = ARow.fCarsData.get();
    if (!offer)
        return;
    // Decoding begins at once if the row can be seen: the view is visible, at rest and not in an
    // update, and the filter lets the row through. If any of this fails, or no load is started,
    // the ID joins the next batch.
    if (isVisible() && !FIsFastScrolling && FUpdateCount == 0) {
        auto* source = static_cast<TQORDataListModel*>(FModel.sourceModel());
        const QModelIndex index = FModel.mapFromSource(source->index(source->Items().IndexOf(&ARow), 0));
        if (index.isValid() && visualRect(index).intersects(viewport()->rect())
            && FPainter.StartVehiclePicture(*offer, devicePixelRatioF()))
            return;  // the picture's arrival refreshes the row
    }
    SchedulePictureRefresh(offer->IntID);
}

void TQORDataListView::RefreshPictures()
{
    // The IDs stay in the set while the timer waits for the update to end.
    if (FUpdateCount > 0) {
        FPictureRefreshTimer.start();
        return;
    }
    auto* source = static_cast<TQORDataListModel*>(FModel.sourceModel());
    const TQORDataListItems& items = source->Items();
    // Every row of an id: a listing seen again (a new price) has a row of its own.
    std::unordered_set<const TQORDataEntry*> wanted;
    for (const QString& id : std::as_const(FPendingPictureRefreshIDs))
        for (const TQORDataEntry* row : items.RowsOfID(id))
            wanted.insert(row);
    FPendingPictureRefreshIDs.clear();
    // Pictures come mostly for the newest rows, at the top: the search ends
    // once every row is found.
    QList<int> rows;
    // With two wanted rows at 0 and 3 the loop ends after four rows, however long the list is. If
    // no row has a pending ID, it does not run at all.
    for (int i = 0; i < items.Count() && size_t(rows.size()) < wanted.size(); ++i)
        if (wanted.count(items.Row(i)))
            rows.append(i);
    TouchPictures(rows);
}

void TQORDataListView::ClearCache(bool AOnlyHidden)
{
    if (!AOnlyHidden) {
        ++FGeneration;
        viewport()->update();
        return;
    }
    // Holds source rows, which is what the loop counts in. Rows the filter hides are not among
    // them, so their drawings go as well.
    const QList<int> visible = VisibleSourceRows();
    auto* source = static_cast<TQORDataListModel*>(FModel.sourceModel());
    for (int i = 0; i < source->Items().Count(); ++i)
        if (!visible.contains(i))
            QPixmapCache::remove(source->Items().Row(i)->PixmapKey);
}

void TQORDataListView::BeginUpdate()
{
    // Calls may be nested: the first one turns painting off and the matching last EndUpdate turns
    // it on again.
    if (FUpdateCount++ == 0)
        setUpdatesEnabled(false);
}

void TQORDataListView::EndUpdate()
{
    // A call without a matching BeginUpdate is ignored, so the count cannot go below zero and
    // upset the next pair.
    if (FUpdateCount == 0)
        return;
    if (--FUpdateCount == 0)
        setUpdatesEnabled(true);
}

// --- the top button ---------------------------------------------------------------------------

void TQORDataListView::resizeEvent(QResizeEvent* AEvent)
{
    QListView::resizeEvent(AEvent);
    PlaceTopButton();
}

void TQORDataListView::PlaceTopButton()
{
    // The button is 40 pixels square, which leaves 15 pixels to the right edge and 20 to the
    // bottom. In a view of 400 x 600 it lands at 345, 540.
    FTopButton->move(width() - 55, height() - 60);
}

void TQORDataListView::UpdateTopButton()
{
    const bool show = verticalScrollBar()->maximum() > 0 && verticalScrollBar()->value() > 0;
    // Scrolling calls this at each step, so it returns unless the button has to appear or go;
    // otherwise the fade would start over all the time.
    if (show == FTopShown)
        return;
    FTopShown = show;
    PlaceTopButton();
    const double target = show ? 0.7 : 0.0;
    // Shown for a fade in either direction, since a fade out has to be seen too; the end of the
    // animation hides it.
    FTopButton->setVisible(true);
    FTopButton->raise();
    // Fades follow the desktop's animation setting.
    if (!QApplication::isEffectEnabled(Qt::UI_AnimateMenu)) {
        FTopOpacity->setOpacity(target);
        FTopButton->setVisible(show);
        return;
    }
    FTopFade->stop();
    // Starts at the present opacity, so a fade reversed halfway goes on from there without a jump.
    FTopFade->setStartValue(FTopOpacity->opacity());
    FTopFade->setEndValue(target);
    FTopFade->start();
}

// --- swipe buttons ------------------------------------------------------------------------------

const std::vector<TQORDataListView::TSwipeButton>& TQORDataListView::SwipeButtons() const
{
    // The tables are static, so the returned reference outlives the call. Buttons are listed from
    // left to right, and TapSwipe picks the event by their text, so a changed caption must be
    // changed there too.
    static const std::vector<TSwipeButton> leftward = {{"Öffnen", 0xFF2AAEF5, 0xFFFFFFFF},
                                                       {"Drucken", 0xFFDCDCDC, 0xFF000000}};
    static const std::vector<TSwipeButton> rightward = {
        {"Ort", 0xFFEDD861, 0xFFFFFFFF}, {"Route", 0xFFF1B34E, 0xFFFFFFFF}, {"Bahn", 0xFFFFA500, 0xFFFFFFFF}};
    return FSwipeLeftward ? leftward : rightward;
}

QList<QRect> TQORDataListView::SwipeButtonRects() const
{
    QList<QRect> rects;
    if (!FSwipeRow.isValid())
        return rects;
    const QRect row = visualRect(FSwipeRow);
    const int count = int(SwipeButtons().size());
    // QRect::right() is the last pixel inside, hence the + 1. For a row 400 wide starting at 0,
    // two buttons begin at 399 + 1 - 120 = 280 and end flush with the row.
    const int left = FSwipeLeftward ? row.right() + 1 - 60 * count : row.left();
    for (int i = 0; i < count; ++i)
        rects.append(QRect(left + 60 * i, row.top(), 60, row.height()));
    return rects;
}

void TQORDataListView::ShowSwipe(const QModelIndex& AIndex, bool ALeftward)
{
    // Swipes belong to offers in the vmQOR view. Elsewhere the call does nothing, and a swipe
    // already open stays as it is.
    if (ViewMode != vmQOR || DataMode != dmCars || !AIndex.isValid())
        return;
    FSwipeRow = AIndex;
    FSwipeLeftward = ALeftward;
    viewport()->update();
}

void TQORDataListView::CloseSwipe()
{
    if (!FSwipeRow.isValid())
        return;
    FSwipeRow = QPersistentModelIndex();
    viewport()->update();
}

bool TQORDataListView::TapSwipe(const QPoint& AAt)
{
    const QList<QRect> rects = SwipeButtonRects();
    if (rects.isEmpty())
        return false;
    TQORDataEntry* row = TQORDataListModel::RowOf(FSwipeRow);
    // Taken before CloseSwipe, which clears the index that both the row and its position come
    // from.
    const TQORRowRef ref = {row, SourceRow(FSwipeRow)};
    for (int i = 0; i < rects.size(); ++i) {
        if (!rects[i].contains(AAt))
            continue;
        const QString text = QString::fromUtf8(SwipeButtons()[size_t(i)].Text);
        // Closed before the event is raised, so a handler that opens a window or changes the list
        // does not leave the buttons showing.
        CloseSwipe();
        if (text == QStringLiteral("Öffnen"))
            TQORDataListEvents::Raise(FEvents.OnProviderClick, ref, TMarketPlaces(0));
        else if (text == QLatin1String("Drucken"))
            TQORDataListEvents::Raise(FEvents.OnPrintClick, ref);
        else if (text == QLatin1String("Ort"))
            TQORDataListEvents::Raise(FEvents.OnMapsClick, ref);
        else if (text == QLatin1String("Route"))
            TQORDataListEvents::Raise(FEvents.OnRouteClick, ref);
        else if (text == QLatin1String("Bahn"))
            TQORDataListEvents::Raise(FEvents.OnTrailClick, ref);
        return true;
    }
    // A tap beside the buttons closes them and is still reported as used, so it does not also
    // click the row beneath.
    CloseSwipe();
    return true;
}

void TQORDataListView::mousePressEvent(QMouseEvent* AEvent)
{
    FPressAt = AEvent->position().toPoint();
    FSwipeDragged = false;
    if (FSwipeRow.isValid() && TapSwipe(FPressAt)) {
        FSwipeDragged = true;  // the release belongs to the swipe
        AEvent->accept();
        return;
    }
    QListView::mousePressEvent(AEvent);
}

void TQORDataListView::mouseMoveEvent(QMouseEvent* AEvent)
{
    const QPoint delta = AEvent->position().toPoint() - FPressAt;
    // A drag counts as a swipe beyond 30 pixels sideways and when it is more than twice as wide as
    // high: (40, 15) passes, (40, 25) does not. The flag then holds until the next press, so one
    // drag opens at most one swipe, and its release is no click even where ShowSwipe declines.
    if (AEvent->buttons().testFlag(Qt::LeftButton) && !FSwipeDragged && std::abs(delta.x()) > 30
        && std::abs(delta.x()) > 2 * std::abs(delta.y())) {
        FSwipeDragged = true;
        ShowSwipe(indexAt(FPressAt), delta.x() < 0);
        AEvent->accept();
        return;
    }
    if (!FSwipeDragged)
        QListView::mouseMoveEvent(AEvent);
}

void TQORDataListView::wheelEvent(QWheelEvent* AEvent)
{
    const QPoint step = AEvent->pixelDelta().isNull() ? AEvent->angleDelta() : AEvent->pixelDelta();
    // Devices that report no phases are covered by the pause: more than 300 ms without a scroll,
    // or a timestamp lower than the last, starts a new sum.
    const bool begins = AEvent->phase() == Qt::ScrollBegin || AEvent->timestamp() < FWheelSwipeAt
                        || AEvent->timestamp() - FWheelSwipeAt > quint64(WheelSwipePauseMs);
    if (begins) {
        FWheelSwipe = {};
        FWheelSwipeDone = false;
    }
    FWheelSwipeAt = AEvent->timestamp();
    FWheelSwipe += QPointF(step);
    // The whole gesture is judged, not the single step, so a little sideways drift while scrolling
    // down opens nothing. A sum of (70, 20) is sideways, (70, 40) is not, and such events scroll
    // the list as usual.
    const bool sideways = std::abs(FWheelSwipe.x()) > 2 * std::abs(FWheelSwipe.y());
    if (!sideways || step.x() == 0) {
        QListView::wheelEvent(AEvent);
        return;
    }
    AEvent->accept();
    if (FWheelSwipeDone || std::abs(FWheelSwipe.x()) < WheelSwipeDistance)
        return;
    // One swipe per gesture. A positive x scrolls towards the left: the
    // fingers moved to the left, unless the device reports natural scrolling.
    FWheelSwipeDone = true;
    const bool fingersLeftward = (FWheelSwipe.x() > 0) != AEvent->inverted();
    ShowSwipe(indexAt(AEvent->position().toPoint()), fingersLeftward);
}

void TQORDataListView::paintEvent(QPaintEvent* AEvent)
{
    // The rows are drawn first so that the buttons lie over them. The base has finished its own
    // painter by then, as a widget can be painted by one at a time.
    QListView::paintEvent(AEvent);
    const QList<QRect> rects = SwipeButtonRects();
    if (rects.isEmpty())
        return;
    QPainter painter(viewport());
    QFont font = QApplication::font();
    font.setPixelSize(12);
    painter.setFont(font);
    for (int i = 0; i < rects.size(); ++i) {
        const TSwipeButton& button = SwipeButtons()[size_t(i)];
        painter.fillRect(rects[i], QColor::fromRgba(button.Colour));
        painter.setPen(QColor::fromRgba(button.TextColour));
        painter.drawText(rects[i], Qt::AlignCenter, QString::fromUtf8(button.Text));
    }
}
