#pragma once
// The native table presentation of a result list: one row per offer in the
// columns of the list's class, over the same row store as the card list.
// New offers go to their sorted place; offers added while an update is open
// are sorted once and merged at the end of the outermost update.

#include "qordatalist_items.h"
#include "qordatalist_model.h"
#include "qordatalist_tablecells.h"
#include "qordatalist_tablecolumns.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QTableView>

#include <functional>
#include <memory>
#include <vector>

class TQORDataListTableModel : public TQORRowsModel<QAbstractTableModel> {
    Q_OBJECT
public:
    TQORDataListTableModel(TQORDataListItems& AItems, TQORTableColumns& AColumns, QObject* AParent = nullptr);

    int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& AIndex, int ARole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override;

    // The column set or the sort arrows changed.
    void ColumnsChanged();
    // The table's dark look: its text colours follow.
    bool Dark = false;
    const QFont& PriceFont() const { return FPriceFont; }

protected:
    int LastColumn() const override;

private:
    TQORTableColumns& FColumns;
    QFont FPriceFont;
};

class TQORTableGridStyle;

class TQORDataListTable : public QTableView {
    Q_OBJECT
public:
    // Asks the owner to delete the row at AIndex of Items; the owner frees it.
    using TDeleteRequest = std::function<void(int AIndex)>;

    TQORDataListTable(TQORDataListItems& AItems, QWidget* AParent = nullptr);
    ~TQORDataListTable() override;

    TQORDataListItems& List() const { return FList; }
    TQORTableColumns& Columns() { return FColumns; }
    TSearchEntryType DataType() const { return FColumns.DataType(); }
    void SetDataType(TSearchEntryType AType);
    void SetDark(bool ADark);
    TDeleteRequest InternalOnDelete;
    // Rows added above a scrolled table leave the visible rows where they are.
    bool KeepSelectedItemFixedOnTopInsert = true;

    // Takes the row; it goes to its sorted place now, or at the end of the
    // outermost update. Returns the row itself.
    TQORDataEntry* AddDataEntry(std::unique_ptr<TQORDataEntry> ARow);
    void BeginUpdate();
    void EndUpdate();
    int UpdateDepth() const { return FUpdateDepth; }
    // Rows added in the open update, not yet in Items.
    int PendingCount() const { return int(FBatch.size()); }
    // Frees the pending rows (the stored ones are the owner's).
    void ClearAll();
    // Asks the owner to delete row AIndex and selects its successor.
    void DoDeleteRow(int AIndex);
    // The last row whose offer has this IntID (exact case); -1 when none.
    int GetNodeByIntID(const QString& AIntID) const;
    // A header click: the same column flips the direction, another sorts ascending.
    void ColumnClick(int AColumn);
    // The rows in the current sort order.
    void DoSort();

    // The cells' painter, which keeps the laid-out texts.
    TQORDataListTableCells& Cells() { return *FCells; }

    int SelectedRow() const;
    // Selects the row (none when out of range) as the program, not the user.
    void SetSelectedRow(int ARow);
    TQORDataEntry* SelectedEntry() const;

Q_SIGNALS:
    // AByUser: the user's mouse or keys moved it, not the program or a change
    // of the rows. One change may report twice (current row, then selection).
    void SelectionDidChange(bool AByUser);
    void CellDblClick(int AColumn, int ARow);
    void KeyCommand(int AKey);

protected:
    void changeEvent(QEvent* AEvent) override;
    void paintEvent(QPaintEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    void SetupColumns();
    // Every column as wide as its header and its usual text, the room left
    // shared out.
    void FitColumns();
    int NeededWidth(int AColumn) const;
    void MergePendingBatchInserts();

    TQORDataListItems& FList;
    TQORTableColumns FColumns;
    TQORDataListTableModel FModel;
    TQORDataListTableCells* FCells = nullptr;
    TQORTableGridStyle* FGridStyle = nullptr;
    std::vector<std::unique_ptr<TQORDataEntry>> FBatch;
    int FUpdateDepth = 0;
    bool FDark = false;
    bool FUserInput = false;  // inside the handling of the user's mouse or keys
};
