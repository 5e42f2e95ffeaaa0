/*
 * Holds the rows of a result list and shows them either as cards behind a filter or as a table
 * with a small card pane for the selected row. The rows belong to FItems and outlast a change of
 * presentation; SetViewMode deletes the old views and builds the new ones, and most methods then
 * branch on which view pointer is set. Settings are kept in members and copied to the existing
 * views by ApplySettings, so many of them can be set before a view exists. Additions and removals
 * go through FItems or the table and end in OnListChanged.
 */
#include "qordatalist_fmx.h"

#include "QOR.Defines.Data.Helper.h"
#include "QOR.Utils.Misc.h"
#include "qordatalist_language.h"
#include "qordatalist_table.h"
#include "qordatalist_view.h"

#include <QItemSelectionModel>
#include <QMenu>
#include <QScrollBar>
#include <QVBoxLayout>

// Makes no view yet: until SetViewMode runs, both view pointers stay null and calls that need a
// view do nothing or return a neutral value.
TQORDataList::TQORDataList(QWidget* AParent) : QFrame(AParent), FModel(FItems)
{
    FFilter.setSourceModel(&FModel);
    // Routes a delete request of the rows to DoDeleteRow, which also looks after the selection,
    // the scroll position and the vehicle hash.
    FItems.SetDeleteRequest([this](int AIndex) { DoDeleteRow(AIndex, true); });
    SetFormTexts(FTranslation);
    setFocusPolicy(Qt::TabFocus);
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FTheme = pdtDark;  // so that the light theme below applies
    SetTheme(pdtLight);
    // One frame's worth of row changes reaches the views together.
    FChangedSoonTimer.setSingleShot(true);
    FChangedSoonTimer.setInterval(16);
    connect(&FChangedSoonTimer, &QTimer::timeout, this, [this] {
        // The list is emptied before the rows are notified, so a change reported during the loop
        // goes into a fresh list and not into the one being walked.
        const std::vector<const TQORDataEntry*> rows = std::exchange(FChangedSoon, {});
        // A row may have gone meanwhile; only the address is compared.
        for (const TQORDataEntry* row : rows) {
            const int at = FItems.IndexOf(row);
            FItems.NotifyChanged(at, at);
        }
    });
}

TQORDataList::~TQORDataList()
{
    // The rows go before the presentation that draws them.
    DeletePresentation();
}

// --- presentation ---------------------------------------------------------------------

void TQORDataList::DeletePresentation()
{
    // The pointers are cleared as well as deleted because the other methods use them to tell which
    // presentation is active.
    delete FQORView;
    FQORView = nullptr;
    delete FTableView;
    FTableView = nullptr;
    delete FTableSubView;
    FTableSubView = nullptr;
}

// Rebuilds the presentation even when the mode is unchanged. The selection is read first, since it
// is kept in the view that DeletePresentation destroys; the row pointer stays good because the
// rows are not freed here.
void TQORDataList::SetViewMode(TViewMode AValue)
{
    // Between the presentations the selected row stays selected; the card
    // list built anew keeps its selected position.
    const TQORDataEntry* selected = SelectedItem();
    const int selectedIndex = FQORView ? FQORView->Selected() : -1;
    const bool fromTable = FTableView != nullptr;
    FViewMode = AValue;
    DeletePresentation();
    // The new pane starts empty, so no row may count as already shown in it.
    FTableSubViewRow = nullptr;
    FPresentationMade = true;
    // Filled again below for the card list only; in table mode it stays empty, as NoteVehicle does
    // nothing without the card view.
    FVehicleHash.clear();
    if (AValue == vmQORTable) {
        CreateTableView(selected);
        return;
    }
    FQORView = new TQORDataListView(this, FFilter, Events);
    FQORView->setObjectName(objectName() + QStringLiteral("View"));
    connect(FQORView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TQORDataList::SelectionChanged);
    layout()->addWidget(FQORView);
    ApplySettings();
    connect(FQORView, &TQORDataListView::ContextMenuRequested, this, [this](const QPoint& AAt) {
        if (PopupMenu && SelectedItem())
            PopupMenu->popup(AAt);
    });
    UpdateTranslation();
    if (!FItems.IsEmpty()) {
        FQORView->hide();
        // Brings the rows back into ID order before the view takes them in, as the table may have
        // left them sorted differently.
        FItems.SortByID();
        FQORView->ReAddData();
        for (int i = 0; i < FItems.Count(); ++i)
            NoteVehicle(*FItems.Row(i));
        FQORView->show();
        ListChanged();
    }
    // The card list counts filtered positions. A row at 7 with three hidden rows above it is
    // selected as 4, and a row that the filter hides maps to -1, which selects nothing.
    FQORView->SetSelected(fromTable ? FFilter.mapFromSource(FModel.index(FItems.IndexOf(selected))).row()
                                    : selectedIndex);
}

void TQORDataList::CreateTableView(const TQORDataEntry* ASelect)
{
    FTableView = new TQORDataListTable(FItems, this);
    FTableView->setObjectName(objectName() + QStringLiteral("Table"));
    layout()->addWidget(FTableView);
    // The table reports its deletions here, so that the hash and the pane are looked after by
    // RemoveRow in this mode too.
    FTableView->InternalOnDelete = [this](int AIndex) { RemoveRow(AIndex); };
    CreateTableSubView();
    // Qt runs slots in the order of connection: the pane has the new row before SelectionChanged
    // is passed on.
    connect(FTableView, &TQORDataListTable::SelectionDidChange, this, &TQORDataList::TableSelectionDidChange);
    connect(FTableView, &TQORDataListTable::SelectionDidChange, this, &TQORDataList::SelectionChanged);
    connect(FTableView, &TQORDataListTable::CellDblClick, this,
            [this] { TQORDataListEvents::Raise(Events.OnDblClick); });
    connect(FTableView, &TQORDataListTable::KeyCommand, this, &TQORDataList::TableKey);
    // Comes after the table and the pane exist, because it writes only to views that are there.
    ApplySettings();
    FTableView->DoSort();
    // Looked up after the sort, which can change the row's index.
    FTableView->SetSelectedRow(FItems.IndexOf(ASelect));
    if (FTableView->SelectedRow() >= 0)
        FTableView->scrollTo(FTableView->model()->index(FTableView->SelectedRow(), 0));
    // Restoring the selection is not a click, so OnClick stays silent.
    ShowSelectedInSubView(false);
}

void TQORDataList::CreateTableSubView()
{
    // A card list of its own rows; none of its events reach the window.
    FTableSubView = new TQORDataList(this);
    FTableSubView->setObjectName(objectName() + QStringLiteral("SubView"));
    FTableSubView->setFixedHeight(100);
    FTableSubView->SetShowDate(true);
    FTableSubView->SetUseScrollBar(false);
    // Called after the switches are stored: it creates the card view and hands them over through
    // ApplySettings.
    FTableSubView->SetViewMode(vmQOR);
    layout()->addWidget(FTableSubView);
    UpdateTranslation();
}

void TQORDataList::TableSelectionDidChange(bool AByUser)
{
    // The same row again is no new click; the program's own moves only refresh the pane.
    if (FTableView->SelectedEntry() == FTableSubViewRow)
        return;
    ShowSelectedInSubView(AByUser);
}

// Fills the pane with the table's selected row, or leaves it empty if there is none. AFireClick
// tells a user's choice from a refresh by the program.
void TQORDataList::ShowSelectedInSubView(bool AFireClick)
{
    if (!FTableView || !FTableSubView)
        return;
    TQORDataEntry* row = FTableView->SelectedEntry();
    FTableSubViewRow = row;
    FTableSubView->ClearAll();
    // The pane takes ownership of what it is given, so it gets a copy and the table's row keeps
    // its own entry.
    if (row && row->fCarsData)
        FTableSubView->AddDataEntry(CopyDataEntry(*row->fCarsData), dmCars, true);
    // Raised last, when the pane is complete; a handler may delete the row, and nothing here
    // touches it afterwards.
    if (AFireClick && row)
        TQORDataListEvents::Raise(Events.OnClick, TQORRowRef{row, FItems.IndexOf(row)});
}

void TQORDataList::TableKey(int AKey)
{
    TQORDataEntry* row = SelectedItem();
    if (!FEnableHotKeys || !row)
        return;
    const TQORRowRef ref{row, FItems.IndexOf(row)};
    // Only the Shift bit is taken off, so Shift+Return still reaches the Return case and is told
    // apart there. With another modifier bit left in AKey no case matches.
    switch (AKey & ~int(Qt::ShiftModifier)) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        TQORDataListEvents::Raise(AKey & Qt::ShiftModifier ? Events.OnParkClick : Events.OnShowMarketplaceClick, ref);
        break;
    case Qt::Key_Space:
        TQORDataListEvents::Raise(Events.OnTelephoneClick, ref);
        break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        // Goes through FItems rather than RemoveRow, which would skip the care for the selection
        // and the pane.
        FItems.DoDelete(ref.Index);
        break;
    default:
        break;
    }
}

// Copies the stored settings to whichever views exist. It can be called at any time and as often
// as wanted; with no view it does nothing, and the next SetViewMode catches up.
void TQORDataList::ApplySettings()
{
    if (FTableView) {
        if (FTableView->DataType() != FDataType)
            FTableView->SetDataType(FDataType);
        FTableView->SetDark(FTheme == pdtDark);
        FTableView->KeepSelectedItemFixedOnTopInsert = FKeepSelectedItemFixedOnTopInsert;
        // The lookup holds this pointer, not a copy of the icons: the container has to live as
        // long as the table may ask it. Without a container an empty lookup replaces the former
        // one.
        const TQORBitmapContainer* icons = BitmapContainerList;
        FTableView->Columns().SetBitmapLookup(
            icons ? TQORTableColumns::TBitmapLookup([icons](const QString& AName) { return icons->value(AName); })
                  : TQORTableColumns::TBitmapLookup());
    }
    if (FTableSubView) {
        FTableSubView->SetBitmapContainer(FBitmapContainer);
        FTableSubView->SetDataType(FDataType);
        FTableSubView->SetKeepSelectedItemFixedOnTopInsert(FKeepSelectedItemFixedOnTopInsert);
        FTableSubView->SetTheme(FTheme);
    }
    if (!FQORView)
        return;
    FQORView->DataType = FDataType;
    FQORView->ViewMode = FViewMode;
    FQORView->DataMode = FDataMode;
    FQORView->ShowDate = FSwitches.ShowDate;
    FQORView->ShowParking = FSwitches.ShowParking;
    FQORView->ShowDelete = FSwitches.ShowDelete;
    FQORView->ShowTelephone = FSwitches.ShowTelephone;
    FQORView->ShowComment = FSwitches.ShowComment;
    FQORView->ShowPrint = FSwitches.ShowPrint;
    FQORView->ShowCheck = FSwitches.ShowCheck;
    FQORView->EnableHotKeys = FEnableHotKeys;
    FQORView->KeepSelectedItemFixedOnTopInsert = FKeepSelectedItemFixedOnTopInsert;
    FQORView->BitmapContainer = FBitmapContainer;
    // The bar can show only in vmQOR; in other modes it stays off whatever the setting says.
    FQORView->setVerticalScrollBarPolicy(FViewMode == vmQOR && FUseScrollBar ? Qt::ScrollBarAsNeeded
                                                                             : Qt::ScrollBarAlwaysOff);
    FQORView->SetTheme(FTheme);
}

// The member pointer names the switch, so one setter serves them all and none can forget to reach
// the view.
void TQORDataList::SetSwitch(bool TSwitches::* ASwitch, bool AValue)
{
    FSwitches.*ASwitch = AValue;
    ApplySettings();
}

void TQORDataList::SetDataMode(TDataMode AValue)
{
    FDataMode = AValue;
    ApplySettings();
}

// Passes the theme straight to the views instead of through ApplySettings, and returns early when
// nothing changes.
void TQORDataList::SetTheme(TQORDataListTheme AValue)
{
    if (AValue == FTheme)
        return;
    FTheme = AValue;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, AValue == pdtDark ? Qt::black : Qt::white);
    setPalette(palette);
    if (FQORView)
        FQORView->SetTheme(AValue);
    if (FTableView)
        FTableView->SetDark(AValue == pdtDark);
    if (FTableSubView)
        FTableSubView->SetTheme(AValue);
}

void TQORDataList::SetBitmapContainer(const TQORBitmapContainer* AValue)
{
    FBitmapContainer = AValue;
    ApplySettings();
}

// Tells whether a card list uses the bar now, not what was set: in table mode it is false although
// the stored value is kept for the next card list.
bool TQORDataList::UseScrollBar() const
{
    return FQORView && FUseScrollBar;
}

void TQORDataList::SetUseScrollBar(bool AValue)
{
    FUseScrollBar = AValue;
    ApplySettings();
}

void TQORDataList::SetKeepSelectedItemFixedOnTopInsert(bool AValue)
{
    FKeepSelectedItemFixedOnTopInsert = AValue;
    ApplySettings();
}

void TQORDataList::SetEnableHotKeys(bool AValue)
{
    FEnableHotKeys = AValue;
    ApplySettings();
}

bool TQORDataList::ScrollFixed() const
{
    return FQORView && FQORView->ScrollFixed;
}

void TQORDataList::SetScrollFixed(bool AValue)
{
    // Kept in the view alone: without a card list the value is lost, and a view built anew starts
    // with its own default.
    if (FQORView)
        FQORView->ScrollFixed = AValue;
}

const QHash<int, QString>* TQORDataList::VehicleHash() const
{
    // Callers must expect null as long as there is no presentation.
    return HasPresentation() ? &FVehicleHash : nullptr;
}

void TQORDataList::UpdateTranslation()
{
    // The rows read the list's own texts; they only need drawing anew.
    for (int i = 0; i < FItems.Count(); ++i)
        FItems.Row(i)->Touch();
    Repaint();
    if (FTableSubView) {
        // The pane's rows read the pane's own texts, so these are copied over before it redraws.
        FTableSubView->Translation().Assign(FTranslation);
        FTableSubView->UpdateTranslation();
    }
}

// --- rows -----------------------------------------------------------------------------------

std::unique_ptr<TQORDataEntry> TQORDataList::NewRow()
{
    auto row = std::make_unique<TQORDataEntry>();
    // Points to the list's own texts rather than a copy, so a row must not be used after its list
    // is gone.
    row->Translation = &FTranslation;
    row->DataType = FDataType;
    row->DataList = this;
    return row;
}

// Maps a car's RankedID to its IntID, for the card list only. A second car with the same RankedID
// replaces the first, which RemoveRow allows for.
void TQORDataList::NoteVehicle(const TQORDataEntry& ARow)
{
    if (FQORView && ARow.fCarsData && ARow.fCarsData->AsSearchEntryType() == sePKW)
        FVehicleHash.insert(ARow.fCarsData->RankedID, ARow.fCarsData->IntID);
}

void TQORDataList::ListChanged()
{
    TQORDataListEvents::Raise(Events.OnListChanged);
}

// Takes over the entry and returns the row, which stays owned by the list. The result is null for
// a missing entry and for one with a negative ID.
TQORDataEntry* TQORDataList::AddDataEntry(std::unique_ptr<TDataEntry> Entry, TDataMode DataMode, bool InsertAtTop)
{
    if (!Entry)
        return nullptr;
    auto row = NewRow();
    // Read now, because the next steps move the entry into the row and leave Entry empty.
    const bool deleted = Entry->IsDeleted && Entry->AsSearchEntryType() != seFennimo;
    row->fCarsData = std::move(Entry);
    row->InitCheckEntries(DataMode);
    row->EntryDeleted = deleted;
    // The row and its entry are freed on return; the list still reports a change.
    if (row->fCarsData->ID < 0) {
        ListChanged();
        return nullptr;
    }
    if (FQORView)
        FQORView->BuildRow(*row, DataMode);
    // The address stays valid when ownership moves on, since only the unique_ptr moves and not the
    // row.
    TQORDataEntry* added = row.get();
    if (FTableView) {
        FTableView->AddDataEntry(std::move(row));
    } else if (InsertAtTop && !FItems.IsEmpty()) {
        std::vector<std::unique_ptr<TQORDataEntry>> rows;
        rows.push_back(std::move(row));
        FItems.InsertAtTop(std::move(rows));
    } else {
        FItems.Append(std::move(row));
    }
    NoteVehicle(*added);
    if (deleted)
        added->UpdateEntry();
    // Set only once the row is built and handed to the list.
    added->bAfterInit = true;
    ListChanged();
    return added;
}

// Adds a batch with a single OnListChanged and returns how many were taken: of ten entries with
// one null and two negative IDs, seven. In the card list the batch goes to the top.
int TQORDataList::AddDataEntries(std::vector<std::unique_ptr<TDataEntry>> Entries, TDataMode DataMode)
{
    std::vector<std::unique_ptr<TQORDataEntry>> rows;
    rows.reserve(Entries.size());
    for (auto& entry : Entries) {
        if (!entry || entry->ID < 0)
            continue;
        auto row = NewRow();
        row->EntryDeleted = entry->IsDeleted && entry->AsSearchEntryType() != seFennimo;
        row->fCarsData = std::move(entry);
        row->InitCheckEntries(DataMode);
        if (FQORView)
            FQORView->BuildRow(*row, DataMode);
        NoteVehicle(*row);
        row->bAfterInit = true;
        rows.push_back(std::move(row));
    }
    // Counted before the rows are moved out below.
    const int count = int(rows.size());
    if (FTableView) {
        // The bracket lets the table take in the batch as one update instead of row by row.
        FTableView->BeginUpdate();
        for (auto& row : rows)
            FTableView->AddDataEntry(std::move(row));
        FTableView->EndUpdate();
    } else {
        FItems.InsertAtTop(std::move(rows));
    }
    ListChanged();
    return count;
}

// Searches are shown by the card list only; without one the entry is freed and nothing is added.
void TQORDataList::AddSearchEntry(std::unique_ptr<TSearchEntry> Entry)
{
    if (!Entry || !FQORView)
        return;
    auto row = NewRow();
    row->fSearchesData = std::move(Entry);
    row->InitCheckEntries(FDataMode);
    FQORView->BuildRow(*row, dmSearches);
    // Drawn at the end, so kept at the end: Items stays in drawn order.
    TQORDataEntry* added = row.get();
    FItems.Append(std::move(row));
    added->bAfterInit = true;
    ListChanged();
}

// AID is a position among all rows, not among the filtered ones. A value outside the list, such as
// -1, does nothing.
void TQORDataList::DoDeleteRow(int AID, bool ACheckFilterChange)
{
    if (AID < 0 || AID >= FItems.Count())
        return;
    if (FTableView) {
        FTableView->DoDeleteRow(AID);
        // If the shown row was the one deleted, RemoveRow has set FTableSubViewRow to null, so the
        // row selected next differs from it and is brought into the pane.
        if (FTableView->SelectedEntry() != FTableSubViewRow)
            ShowSelectedInSubView(false);
        ListChanged();
        return;
    }
    // The selection and the scroll value are read before the removal, which can change both.
    const int selection = FQORView ? FQORView->Selected() : -1;
    const bool wasSelected = FQORView && FQORView->SelectedItemIndex() == AID;
    const int scroll = FQORView ? FQORView->verticalScrollBar()->value() : 0;
    RemoveRow(AID);
    if (FQORView) {
        if (ACheckFilterChange && FFilter.IsActive())
            FFilter.invalidate();
        if (wasSelected) {
            const int count = FFilter.rowCount();
            // Keeps the position, so that the following row moves up into the selection. After
            // deleting the last of five, position 4 is limited to 3; an empty list gives -1.
            FQORView->SetSelected(count == 0 ? -1 : std::min(std::max(selection, 0), count - 1));
            FQORView->ScrollFixed = count > 0;
        }
        QScrollBar* bar = FQORView->verticalScrollBar();
        // The shorter list may not reach as far: a value of 900 with a new maximum of 850 becomes
        // 850.
        bar->setValue(std::clamp(scroll, 0, std::max(bar->maximum(), 0)));
    }
    ListChanged();
}

// Both presentations remove their rows through here. What refers to the row is cleared first, and
// the row itself is removed last because its data is read until then.
void TQORDataList::RemoveRow(int AID)
{
    const TQORDataEntry* row = FItems.Row(AID);
    if (!row)
        return;
    if (row == FTableSubViewRow && FTableSubView) {
        // Freed below, and its address may come back: the pane lets go now.
        FTableSubViewRow = nullptr;
        FTableSubView->ClearAll();
    }
    // The entry goes only if it still names this car; another car with the same RankedID may have
    // taken it over.
    if (row->fCarsData && row->fCarsData->AsSearchEntryType() == sePKW
        && FVehicleHash.value(row->fCarsData->RankedID) == row->fCarsData->IntID)
        FVehicleHash.remove(row->fCarsData->RankedID);
    FItems.Remove(AID, AID);
}

void TQORDataList::DeleteRow(const TQORDataEntry* ARow)
{
    DoDeleteRow(FItems.IndexOf(ARow), true);
}

int TQORDataList::GetNodeByIntID(const QString& AIntID) const
{
    return HasPresentation() ? FItems.IndexOfID(AIntID) : -1;
}

QList<TQORDataEntry*> TQORDataList::FindAllNodesBySrcID(const QString& ASrcID) const
{
    QList<TQORDataEntry*> rows;
    // Walks backwards, so the last match in the list comes first in the result. Rows without an
    // offer, such as searches, are passed over.
    for (int i = FItems.Count() - 1; i >= 0; --i)
        if (TQORDataEntry* row = FItems.Row(i); row->fCarsData && row->fCarsData->GetPlatformIntID() == ASrcID)
            rows.append(row);
    return rows;
}

void TQORDataList::ClearAll()
{
    if (FQORView) {
        // The selection is dropped while the rows still exist, before FItems frees them.
        FQORView->SetSelected(-1);
        FQORView->Painter().ClearVehiclePictureCache();
    }
    if (FTableView)
        FTableView->ClearAll();
    FVehicleHash.clear();
    FItems.Clear();
    // Runs after the table is cleared, so that the pane and FTableSubViewRow let go of the former
    // row.
    if (FTableSubView)
        ShowSelectedInSubView(false);
    ListChanged();
}

void TQORDataList::ClearItems()
{
    // The drawn rows only: their objects are built again when next shown.
    if (!FQORView)
        return;
    for (int i = 0; i < FItems.Count(); ++i)
        FItems.Row(i)->DropDrawn();
    FQORView->ClearCache(false);
}

void TQORDataList::ClearCache(bool AOnlyHidden)
{
    if (FQORView)
        FQORView->ClearCache(AOnlyHidden);
}

// Not remembered: without a card list the limit has no effect, and it is not applied to one built
// later.
void TQORDataList::SetVehiclePictureCacheLimit(int Value)
{
    if (FQORView)
        FQORView->Painter().SetVehiclePictureCacheLimit(Value);
}

void TQORDataList::UpdateFiltered()
{
    if (FQORView)
        FFilter.invalidate();
}

void TQORDataList::IgnoreClick()
{
    if (FQORView && FViewMode == vmQOR)
        FQORView->IgnoreNextClick();
}

TQORDataEntry* TQORDataList::GetItemFromPos(double AXPos, double AYPos) const
{
    if (!FQORView)
        return nullptr;
    // The position comes relative to this widget, while indexAt expects viewport coordinates.
    const QPoint at = FQORView->viewport()->mapFrom(this, QPoint(int(AXPos), int(AYPos)));
    return TQORDataListModel::RowOf(FQORView->indexAt(at));
}

// Pairs with EndUpdate; rows given to the table in between may wait until then, and RowCount
// includes them.
void TQORDataList::BeginUpdate()
{
    if (FQORView)
        FQORView->BeginUpdate();
    if (FTableView)
        FTableView->BeginUpdate();
}

void TQORDataList::EndUpdate()
{
    if (FQORView)
        FQORView->EndUpdate();
    if (FTableView)
        FTableView->EndUpdate();
}

void TQORDataList::Repaint()
{
    if (FQORView)
        FQORView->viewport()->update();
}

// --- state --------------------------------------------------------------------------------------

int TQORDataList::ItemIndex() const
{
    if (FTableView)
        return FTableView->SelectedRow();
    // A position among the filtered rows, unlike SelectedItemIndex, which counts all rows: with
    // three hidden rows above it, the row at 7 is 4 here.
    return FQORView ? FQORView->Selected() : -1;
}

void TQORDataList::SetItemIndex(int AIndex)
{
    if (FTableView)
        FTableView->SetSelectedRow(AIndex);
    if (FQORView)
        FQORView->SetSelected(AIndex);
}

TQORDataEntry* TQORDataList::SelectedItem() const
{
    if (FTableView)
        return FTableView->SelectedEntry();
    return FQORView ? FQORView->SelectedItem() : nullptr;
}

int TQORDataList::SelectedItemIndex() const
{
    if (FTableView)
        return FTableView->SelectedRow();
    return FQORView ? FQORView->SelectedItemIndex() : -1;
}

int TQORDataList::RowCount() const
{
    // Rows waiting for the end of an update count already.
    return HasPresentation() ? FItems.Count() + (FTableView ? FTableView->PendingCount() : 0) : 0;
}

int TQORDataList::RowCountFiltered() const
{
    return FQORView ? FQORView->RowCountFiltered() : 0;
}

bool TQORDataList::IsFiltered() const
{
    return FQORView && FViewMode == vmQOR && FFilter.IsActive();
}

TQORDataEntry* TQORDataList::ItemsFiltered(int AIndex) const
{
    return FQORView ? FQORView->ItemsFiltered(AIndex) : nullptr;
}

int TQORDataList::CacheSize() const
{
    // The size belongs to the view class and so is shared by the card lists of the program, though
    // it is reported only while this list has one.
    return FQORView ? TQORDataListView::CacheSize() : 0;
}

void TQORDataList::SetCacheSize(int ARows)
{
    if (FQORView)
        TQORDataListView::SetCacheSize(ARows);
}

void TQORDataList::SetSearchText(const QString& AText)
{
    // Stored in any mode, but the filter learns of it only while the card list exists.
    FSearchText = AText;
    if (FQORView)
        FFilter.SetSearchText(AText);
}

void TQORDataList::SetMasksFilterActive(bool AValue)
{
    FMasksFilterActive = AValue;
}

// --- what the rows ask ----------------------------------------------------------------------------

void TQORDataList::RowChanged(TQORDataEntry& ARow)
{
    // Raised before the notification, so that a repaint it causes finds the cached picture out of
    // date.
    ARow.Touch();
    const int at = FItems.IndexOf(&ARow);
    FItems.NotifyChanged(at, at);
}

// For changes that come in bursts. The row is touched at once, so a repaint for another reason
// already draws it anew; only the notification waits.
void TQORDataList::RowChangedSoon(TQORDataEntry& ARow)
{
    ARow.Touch();
    if (std::find(FChangedSoon.begin(), FChangedSoon.end(), &ARow) == FChangedSoon.end())
        FChangedSoon.push_back(&ARow);
    // A running timer is not restarted, so steady changes cannot put it off: changes at 0, 5 and
    // 12 ms are all passed on at about 16 ms.
    if (!FChangedSoonTimer.isActive())
        FChangedSoonTimer.start();
}

// Does not touch the row, so that its drawing need not be redone for a new vehicle picture. The
// painter's old picture is dropped first, or it could be used again.
void TQORDataList::RowPictureChanged(TQORDataEntry& ARow)
{
    if (!FQORView || !ARow.fCarsData)
        return;
    FQORView->Painter().InvalidateVehiclePictureCache(ARow.fCarsData->IntID);
    FQORView->PictureChanged(ARow);
}

// Uses the painter's images while there is a card list and otherwise loads the file on each call;
// a file that cannot be read gives a null pixmap.
QPixmap TQORDataList::ResourceImage(const QString& AFile)
{
    if (FQORView)
        return FQORView->Painter().ResourceImage(AFile);
    return QPixmap(TMiscUtils::GetResourcesDir() + AFile);
}
