/*
 * Shows the row store as a native table and keeps order, scroll position and selection steady
 * while rows come and go. The model reads rows straight from the store, whose signals carry
 * changes on to the view. A single new row goes to its sorted place at once; rows added between
 * BeginUpdate and EndUpdate wait in FBatch and are merged when the outermost update ends. Merging
 * and sorting share the comparison in FColumns, so a new sort must be followed by DoSort.
 * FUserInput is true while mouse and key events are handled and goes out with the selection
 * signal.
 */
#include "qordatalist_table.h"

#include "QOR.GUI.LookStyle.h"

#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QProxyStyle>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {

// The quieter columns and the prices, readable (4.5:1) on the table's base.
const QColor GreyText(0xFF505050u), DarkGreyText(0xFFA0A0A0u);
const QColor PriceText(0xFF3C3C3Cu), DarkPriceText(0xFFB4B4B4u);

}  // namespace

// The grid colour is a style hint: a style sheet could set it, but would take
// over the painting of every cell.
class TQORTableGridStyle : public QProxyStyle {
public:
    // A widget does not take ownership of the style it is given, so the parent set here is what
    // deletes it with the table.
    explicit TQORTableGridStyle(QObject* AOwner) : QProxyStyle(TLookStyle::BaseKey()) { setParent(AOwner); }
    QColor Grid;
    int styleHint(StyleHint AHint, const QStyleOption* AOption, const QWidget* AWidget,
                  QStyleHintReturn* AReturn) const override
    {
        // The hint travels as an int, and the table view turns the same bits back into a colour.
        // An opaque colour gives a negative number, which is expected.
        if (AHint == SH_Table_GridLineColor)
            return int(Grid.rgba());
        return QProxyStyle::styleHint(AHint, AOption, AWidget, AReturn);
    }
};

namespace {

}  // namespace

// --- model ------------------------------------------------------------------------------

TQORDataListTableModel::TQORDataListTableModel(TQORDataListItems& AItems, TQORTableColumns& AColumns,
                                               QObject* AParent)
    : TQORRowsModel(AItems, AParent), FColumns(AColumns)
{
    // NeededWidth measures prices with this same font. If the two differed, the price column would
    // be fitted to the wrong width.
    FPriceFont.setBold(true);
}

int TQORDataListTableModel::rowCount(const QModelIndex& AParent) const
{
    return AParent.isValid() ? 0 : FItems.Count();
}

int TQORDataListTableModel::columnCount(const QModelIndex& AParent) const
{
    return AParent.isValid() ? 0 : FColumns.ColumnCount();
}

QVariant TQORDataListTableModel::data(const QModelIndex& AIndex, int ARole) const
{
    const TQORDataEntry* row = FItems.Row(AIndex.row());
    if (!row || !row->fCarsData)
        return {};
    // The column indexes the definitions directly, without a range check. ColumnsChanged must
    // therefore follow a change of data type, so that the view stops asking for columns that are
    // gone.
    const int column = AIndex.column();
    const TTableColumnKind kind = TableColumnDefs(FColumns.DataType())[column].Kind;
    const bool price = kind == tcPrice;
    const bool icon = kind == tcMarketplace || kind == tcOfferor;
    switch (ARole) {
    case Qt::DisplayRole:
    case Qt::DecorationRole: {
        // Each cell is asked once per role: the icon columns alone build a picture.
        if (kind == tcCrash || (ARole == Qt::DecorationRole && !icon))
            return {};
        const QVariant value = FColumns.CellValue(*row->fCarsData, column);
        const bool picture = value.typeId() == QMetaType::QPixmap;
        // A value answers just one of the two roles. A pixmap is returned for DecorationRole and
        // leaves DisplayRole empty; an icon column whose value is a text answers DisplayRole
        // instead.
        return picture == (ARole == Qt::DecorationRole) ? value : QVariant();
    }
    case Qt::CheckStateRole:
        // The empty value matters for the other columns: a view draws a check box wherever this
        // role returns a state.
        if (kind != tcCrash)
            return {};
        return FColumns.CellValue(*row->fCarsData, column).toBool() ? Qt::Checked : Qt::Unchecked;
    case Qt::ForegroundRole:
        // Prices are decided before IsGrey is asked, so a price column keeps its own colour even
        // if it counts as grey.
        if (price)
            return Dark ? DarkPriceText : PriceText;
        return FColumns.IsGrey(column) ? QVariant(Dark ? DarkGreyText : GreyText) : QVariant();
    case Qt::ToolTipRole: {
        // The whole text of a cell its column shows elided.
        const QVariant value = kind == tcCrash ? QVariant() : FColumns.CellValue(*row->fCarsData, column);
        return value.typeId() == QMetaType::QString ? value : QVariant();
    }
    case Qt::FontRole:
        return price ? QVariant(FPriceFont) : QVariant();
    case Qt::TextAlignmentRole:
        return price ? QVariant(Qt::AlignCenter) : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return {};
    }
}

QVariant TQORDataListTableModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    if (AOrientation != Qt::Horizontal)
        return {};
    if (ARole == Qt::ToolTipRole)
        return FColumns.GetColumnTitle(ASection);
    if (ARole != Qt::DisplayRole)
        return {};
    return FColumns.HeaderText(ASection);
}

// The row model uses this as the right end of dataChanged, so a changed row is repainted across
// its full width and not just in column 0. Without columns the result is 0 instead of -1.
int TQORDataListTableModel::LastColumn() const
{
    return std::max(0, FColumns.ColumnCount() - 1);
}

// FColumns has already changed when this is called, so there is no earlier moment to announce
// single columns. The reset makes the view read everything anew and drops its selection and
// current row.
void TQORDataListTableModel::ColumnsChanged()
{
    beginResetModel();
    endResetModel();
}

// --- table ------------------------------------------------------------------------------

TQORDataListTable::TQORDataListTable(TQORDataListItems& AItems, QWidget* AParent)
    : QTableView(AParent), FList(AItems), FModel(AItems, FColumns)
{
    setModel(&FModel);
    // The delegate must exist before setStyle below, because setStyle sends a StyleChange event
    // and changeEvent then uses FCells.
    FCells = new TQORDataListTableCells(this);
    setItemDelegate(FCells);
    FGridStyle = new TQORTableGridStyle(this);
    setStyle(FGridStyle);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(false);
    // Sorting is done by ColumnClick on the store itself. The view's own sorting would call the
    // model's sort(), which does nothing here.
    setSortingEnabled(false);
    setWordWrap(false);
    // In this mode the scroll bar counts rows, not pixels. The corrections after inserting and
    // deleting add row counts to its value and depend on that.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(19);  // 17 points and the row spacing
    // The logo height follows from the section size above, 19 - 2 = 17, so the two must change
    // together.
    FColumns.SetLogoHeight(19 - 2);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setTextElideMode(Qt::ElideRight);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TQORDataListTable::ColumnClick);
    // A click moves the current row before it selects it: both report.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { Q_EMIT SelectionDidChange(FUserInput); });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { Q_EMIT SelectionDidChange(FUserInput); });
    connect(this, &QTableView::doubleClicked, this,
            [this](const QModelIndex& AIndex) { Q_EMIT CellDblClick(AIndex.column(), AIndex.row()); });
    // SetDark comes before SetupColumns because it sets the small header font with which the
    // columns are then measured. It needs FGridStyle, created above.
    SetDark(false);
    SetupColumns();
}

TQORDataListTable::~TQORDataListTable() = default;

void TQORDataListTable::SetDataType(TSearchEntryType AType)
{
    FColumns.SetDataType(AType);
    SetupColumns();
}

void TQORDataListTable::SetupColumns()
{
    FModel.ColumnsChanged();
    FitColumns();
}

// The result is the wider of the header text and a typical cell text: 30 for the title and 52 for
// the text give 52. A column without a typical text uses its designed width in place of the
// latter.
int TQORDataListTable::NeededWidth(int AColumn) const
{
    const QHeaderView* header = horizontalHeader();
    const int headerMargin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 2;
    const int title = header->fontMetrics().horizontalAdvance(FColumns.HeaderText(AColumn)) + headerMargin;
    const QString usual = FColumns.UsualText(AColumn);
    if (usual.isEmpty())
        return std::max(title, FColumns.ColumnWidth(AColumn));
    const bool price = TableColumnDefs(FColumns.DataType())[AColumn].Kind == tcPrice;
    // Bold text runs wider, so prices are measured in the font the model gives them.
    const QFontMetricsF metrics(price ? FModel.PriceFont() : font());
    // The cell's text margins and the grid line beside it.
    const int text = int(std::ceil(metrics.horizontalAdvance(usual))) + 2 * TQORDataListTableCells::TextMargin + 2;
    return std::max(title, text);
}

// Starts from the needed widths and shares out what the viewport has left. Widths set by dragging
// a header are replaced at the next call.
void TQORDataListTable::FitColumns()
{
    const int count = FColumns.ColumnCount();
    if (count == 0)
        return;
    std::vector<int> widths(static_cast<size_t>(count));
    int total = 0, designed = 0;
    for (int i = 0; i < count; ++i) {
        widths[size_t(i)] = NeededWidth(i);
        total += widths[size_t(i)];
        designed += FColumns.ColumnWidth(i);
    }
    // The room left goes to the columns in the measure of their designed widths.
    const int room = viewport()->width() - total;
    // When the needed widths already fill the viewport they stay as they are, and the table
    // scrolls sideways. The second test prevents a division by zero.
    if (room > 0 && designed > 0) {
        int given = 0;
        for (int i = 0; i < count; ++i) {
            // Division rounds down, so a remainder is left for the last column. With designed
            // widths 50, 100 and 150 and a room of 100 the shares are 16, 33 and 50, and the last
            // column gets 1 more. The 64-bit product cannot overflow.
            const int extra = int(qint64(room) * FColumns.ColumnWidth(i) / designed);
            widths[size_t(i)] += extra;
            given += extra;
        }
        widths[size_t(count - 1)] += room - given;
    }
    for (int i = 0; i < count; ++i)
        setColumnWidth(i, widths[size_t(i)]);
}

void TQORDataListTable::resizeEvent(QResizeEvent* AEvent)
{
    QTableView::resizeEvent(AEvent);
    FitColumns();
}

void TQORDataListTable::SetDark(bool ADark)
{
    FDark = ADark;
    FModel.Dark = ADark;
    const QColor base(ADark ? 0xFF1E1E1Eu : 0xFFD3D3D3u);
    const QColor grid(ADark ? 0xFF292929u : 0xFF808080u);
    const QColor text(ADark ? 0xFFE6E6E6u : 0xFF000000u);
    const QColor head(ADark ? 0xFF2D2D2Du : 0xFFECECECu);
    // Palette and style hint only: a style sheet on the table would send
    // every cell's painting through the style sheet's rules.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Window, base);
    palette.setColor(QPalette::Text, text);
    setPalette(palette);
    FGridStyle->Grid = grid;
    // Neither the grid colour nor the model's Dark flag announces a change, so the repaint has to
    // be asked for.
    viewport()->update();
    // The headers carry the sort arrow within the narrow columns: small type.
    QFont font = horizontalHeader()->font();
    font.setPixelSize(10);
    horizontalHeader()->setFont(font);
    QPalette headerPalette = horizontalHeader()->palette();
    headerPalette.setColor(QPalette::Button, head);
    headerPalette.setColor(QPalette::Window, head);
    headerPalette.setColor(QPalette::ButtonText, text);
    headerPalette.setColor(QPalette::Text, text);
    horizontalHeader()->setPalette(headerPalette);
}

// Takes over the row; one without car data is destroyed and gives nullptr. The returned pointer
// does not own the row. During an update the row is not yet in the store, so lookups there do not
// find it.
TQORDataEntry* TQORDataListTable::AddDataEntry(std::unique_ptr<TQORDataEntry> ARow)
{
    if (!ARow || !ARow->fCarsData)
        return nullptr;
    TQORDataEntry* row = ARow.get();
    if (FUpdateDepth > 0) {
        FBatch.push_back(std::move(ARow));
        return row;
    }
    // Read before the insertion moves the rows. With top 10 and a new row at 3, one step of the
    // scroll bar keeps the same row on top; with top 0 the view stays at the start.
    const int top = rowAt(0);
    const int at = FColumns.FindSortedInsertPosition(&FList, *row->fCarsData);
    FList.Insert(at, std::move(ARow));
    // A row above the visible part keeps the view where it was.
    if (KeepSelectedItemFixedOnTopInsert && top > 0 && at <= top)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + 1);
    return row;
}

// Calls may nest: the merge waits for the EndUpdate that matches the outermost BeginUpdate.
void TQORDataListTable::BeginUpdate()
{
    if (FUpdateDepth++ == 0)
        FBatch.clear();
}

void TQORDataListTable::EndUpdate()
{
    // A call without a matching BeginUpdate is ignored, so the depth cannot become negative.
    if (FUpdateDepth == 0)
        return;
    if (--FUpdateDepth == 0)
        MergePendingBatchInserts();
}

void TQORDataListTable::MergePendingBatchInserts()
{
    if (FBatch.empty())
        return;
    // The batch moves to a local first. Code that reacts to an insertion by adding rows then fills
    // a new batch and does not disturb the one being walked.
    std::vector<std::unique_ptr<TQORDataEntry>> batch = std::move(FBatch);
    FBatch.clear();
    // Later additions first among equals, as single additions would stand.
    std::reverse(batch.begin(), batch.end());
    // The sort must be stable to keep the reversed order: of two equal rows added as A, B, the
    // reversal gives B, A, and B stays in front.
    std::stable_sort(batch.begin(), batch.end(), [this](const auto& A, const auto& B) {
        return FColumns.CompareEntries(A->fCarsData.get(), B->fCarsData.get()) < 0;
    });
    const int top = rowAt(0);
    int shift = 0;
    int existing = 0;  // rows of the list already passed by the merge
    for (int j = 0; j < int(batch.size()); ++j) {
        const TDataEntry* entry = batch[j]->fCarsData.get();
        // A new row goes before the first stored row that does not sort before it.
        while (existing < FList.Count() - j) {
            const TQORDataEntry* row = FList.Row(existing + j);
            if (row->fCarsData && FColumns.CompareEntries(entry, row->fCarsData.get()) <= 0)
                break;
            ++existing;
        }
        const int at = existing + j;
        // The old top row now stands at top + shift. With top 5, an insertion at 3 moves it to 6,
        // so a following one at 6 still counts as above it.
        if (top > 0 && at <= top + shift)
            ++shift;
        FList.Insert(at, std::move(batch[j]));
    }
    if (KeepSelectedItemFixedOnTopInsert && shift > 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + shift);
}

// Drops the waiting rows and the column cache; the rows in the store are left alone.
void TQORDataListTable::ClearAll()
{
    FBatch.clear();
    FColumns.ClearCache();
}

void TQORDataListTable::DoDeleteRow(int AIndex)
{
    // The successor the removal selects is the program's choice, also after the Delete key.
    const QScopedValueRollback quiet(FUserInput, false);
    const TQORDataEntry* row = FList.Row(AIndex);
    // The owner does the removal through InternalOnDelete; without that callback nothing happens.
    if (!row || !InternalOnDelete)
        return;
    const TQORDataEntry* selected = SelectedEntry();
    const int selectedRow = SelectedRow();
    const int top = rowAt(0);
    // This has to happen while the row still exists, as the callback may destroy it. After the
    // callback the row pointer is compared but no longer followed.
    if (row->fCarsData)
        FColumns.Forget(row->fCarsData.get());
    const bool wasSelected = row == selected;
    InternalOnDelete(AIndex);
    if (FList.Count() > AIndex && FList.Row(AIndex) == row)
        return;  // the owner kept the row
    int next = -1;
    if (!FList.IsEmpty())
        next = wasSelected ? std::min(selectedRow, FList.Count() - 1) : FList.IndexOf(selected);
    SetSelectedRow(next);
    // Selecting a row can scroll the view to it, so the old position is put back afterwards,
    // within the range of the shortened list.
    if (top > 0)
        verticalScrollBar()->setValue(std::clamp(top, 0, verticalScrollBar()->maximum()));
}

// Searches from the end, so among rows with the same ID the last one is found. Gives -1 for an
// empty ID or no match; rows still waiting in a batch are not searched.
int TQORDataListTable::GetNodeByIntID(const QString& AIntID) const
{
    if (AIntID.isEmpty())
        return -1;
    for (int i = FList.Count() - 1; i >= 0; --i)
        if (const TQORDataEntry* row = FList.Row(i); row->fCarsData && row->fCarsData->IntID == AIntID)
            return i;
    return -1;
}

void TQORDataListTable::ColumnClick(int AColumn)
{
    if (AColumn < 0 || AColumn >= FColumns.ColumnCount())
        return;
    TQORSortDirection dir = FColumns.SortDir();
    // A click on the sorted column turns the direction round; another column takes over the
    // present direction.
    if (AColumn == FColumns.SortCol())
        dir = dir == sdAscending ? sdDescending : sdAscending;
    FColumns.SetSort(AColumn, dir);
    // The sort arrow is part of the header texts and can leave one column for another, so the
    // whole header is announced.
    Q_EMIT FModel.headerDataChanged(Qt::Horizontal, 0, FColumns.ColumnCount() - 1);
    // The arrow widens its header.
    FitColumns();
    DoSort();
}

void TQORDataListTable::DoSort()
{
    const TQORDataEntry* selected = SelectedEntry();
    const int top = verticalScrollBar()->value();
    // Waiting rows are stored first so that the sort includes them. The scroll position was read
    // before, because the merge may move it.
    MergePendingBatchInserts();
    FList.Reorder([this](const TQORDataEntry& A, const TQORDataEntry& B) {
        return FColumns.CompareEntries(A.fCarsData.get(), B.fCarsData.get()) < 0;
    });
    verticalScrollBar()->setValue(top);
    // Row numbers change with the order, so the selection is found again by its entry. Selecting
    // comes after the scroll position is restored and may still bring the row into view.
    SetSelectedRow(FList.IndexOf(selected));
}

// The current row counts only while it is also selected, since the view can have a current row
// without a selection. Gives -1 otherwise.
int TQORDataListTable::SelectedRow() const
{
    const QModelIndex current = selectionModel()->currentIndex();
    return current.isValid() && selectionModel()->isRowSelected(current.row(), {}) ? current.row() : -1;
}

void TQORDataListTable::SetSelectedRow(int ARow)
{
    // Changes made here are reported as the program's own, and the earlier value returns on
    // leaving. An index outside the list clears both the selection and the current row.
    const QScopedValueRollback quiet(FUserInput, false);
    if (ARow < 0 || ARow >= FList.Count()) {
        selectionModel()->clear();
        return;
    }
    selectionModel()->setCurrentIndex(FModel.index(ARow, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

TQORDataEntry* TQORDataListTable::SelectedEntry() const
{
    return FList.Row(SelectedRow());
}

void TQORDataListTable::changeEvent(QEvent* AEvent)
{
    const bool looks = AEvent->type() == QEvent::FontChange || AEvent->type() == QEvent::StyleChange;
    // The cells' cache is emptied before the base class reacts, so that it starts afresh with the
    // new font or style.
    if (looks)
        FCells->ClearCache();
    QTableView::changeEvent(AEvent);
    // The usual texts take another width in another font.
    if (looks)
        FitColumns();
}

void TQORDataListTable::paintEvent(QPaintEvent* AEvent)
{
    // This object must live until the base class has painted, so that it covers the drawing of all
    // cells in one paint event.
    const TQORTableColumns::THeldNow now(FColumns);
    QTableView::paintEvent(AEvent);
}

void TQORDataListTable::mousePressEvent(QMouseEvent* AEvent)
{
    // The selection signals arrive while the base class handles the press, so the flag has to span
    // that call.
    const QScopedValueRollback user(FUserInput, true);
    QTableView::mousePressEvent(AEvent);
}

void TQORDataListTable::mouseMoveEvent(QMouseEvent* AEvent)
{
    const QScopedValueRollback user(FUserInput, true);
    // Dragging with the button held can move the selection as well, hence the same flag as for a
    // press.
    QTableView::mouseMoveEvent(AEvent);
}

void TQORDataListTable::keyPressEvent(QKeyEvent* AEvent)
{
    const QScopedValueRollback user(FUserInput, true);
    switch (AEvent->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        // Key codes and modifiers use separate bits, so the receiver can tell them apart;
        // modifiers other than Shift are dropped. The event does not reach the base class, which
        // would otherwise handle Space as a selection key.
        Q_EMIT KeyCommand(AEvent->key() | int(AEvent->modifiers() & Qt::ShiftModifier));
        return;
    case Qt::Key_End:
    case Qt::Key_Home:
        // Without Ctrl these keys go to the base class. In an empty list both targets are out of
        // range, so SetSelectedRow clears the selection and there is no row to scroll to.
        if (AEvent->modifiers() & Qt::ControlModifier) {
            SetSelectedRow(AEvent->key() == Qt::Key_Home ? 0 : FList.Count() - 1);
            scrollTo(FModel.index(SelectedRow(), 0));
            return;
        }
        break;
    default:
        break;
    }
    QTableView::keyPressEvent(AEvent);
}
