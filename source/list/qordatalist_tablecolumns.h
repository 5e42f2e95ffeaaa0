#pragma once
// The columns of the native table: one data table per vehicle class, the
// value of each cell, the order of two offers under the sort state and the
// position a new offer takes in the sorted rows.

#include "QOR.Defines.Data.Base.h"
#include "defines_qorcheck_fmx.h"

#include <QHash>
#include <QPixmap>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <span>

class TQORDataListItems;
class TQORDataListItem;

// What a column shows and sorts by.
enum TTableColumnKind : std::uint8_t {
    tcMarketplace, tcDate, tcLabel, tcPrice, tcOfferor, tcPostalcode, tcYear,
    tcBuild, tcKilometer, tcGear, tcFuel, tcColor, tcAxes, tcTotalWeight, tcCargo,
    tcCrash, tcDistance, tcEmission, tcCubicCapacity, tcCA, tcDoors
};

struct TTableColumnDef {
    const char* Title;  // UTF-8
    int Width;          // designed: the column's share of the room left over
    bool Grey;
    TTableColumnKind Kind;
    // The widest of the column's usual texts (UTF-8), which the column fits
    // without cutting; null for the picture and check-box columns.
    const char* Usual = nullptr;
};

// The ordered columns of a class; empty for the partner offers.
std::span<const TTableColumnDef> TableColumnDefs(TSearchEntryType AType);

// Column definitions, icon look-ups and the sort rules of one table.
class TQORTableColumns {
public:
    // The named picture of the table's bitmap container (null when missing):
    // the seller icons. The marketplace logos are the card list's.
    using TBitmapLookup = std::function<QPixmap(const QString& AName)>;

    TSearchEntryType DataType() const { return FDataType; }
    void SetDataType(TSearchEntryType AType);
    int ColumnCount() const { return int(TableColumnDefs(FDataType).size()); }
    QString GetColumnTitle(int AColumn) const;
    // The header: the title, with the direction arrow on the sort column.
    QString HeaderText(int AColumn) const;
    int ColumnWidth(int AColumn) const;
    QString UsualText(int AColumn) const;
    bool IsGrey(int AColumn) const;

    int SortCol() const { return FSortCol; }
    TQORSortDirection SortDir() const { return FSortDir; }
    void SetSort(int AColumn, TQORSortDirection ADir);

    void SetBitmapLookup(TBitmapLookup ALookup);
    // The height the marketplace logos are drawn at in a row; 0: as drawn
    // for the card list.
    void SetLogoHeight(int AHeight);

    // Text, integer, Boolean or QPixmap; an empty text where nothing applies.
    QVariant CellValue(const TDataEntry& AEntry, int AColumn);
    QPixmap GetMarketplaceIcon(int AMarketplace);
    QPixmap GetOfferorIcon(TOfferors AOfferor);

    int CompareEntries(const TDataEntry* A, const TDataEntry* B);
    int CompareByColumn(const TDataEntry& A, const TDataEntry& B) const;
    int CompareRows(const TQORDataListItem* ALeft, const TQORDataListItem* ARight);
    int GetConstructionYearSortKey(const TDataEntry* AEntry);
    static QString GetConstructionYearText(const TDataEntry& AEntry);
    // Before the first row that does not sort before AEntry.
    int FindSortedInsertPosition(const TQORDataListItems* AItems, const TDataEntry& AEntry);

    // The dates of one paint read the clock once (a reading asks the time zone).
    class THeldNow {
    public:
        explicit THeldNow(TQORTableColumns& AColumns);
        ~THeldNow() { FColumns.FNow = 0; }
        THeldNow(const THeldNow&) = delete;
        THeldNow& operator=(const THeldNow&) = delete;
    private:
        TQORTableColumns& FColumns;
    };

    // The year key of a deleted offer is dropped with it.
    void Forget(const TDataEntry* AEntry) { FYearKeys.remove(AEntry); }
    void ClearCache() { FYearKeys.clear(); }

private:
    int CompareUndirected(const TDataEntry& A, const TDataEntry& B) const;

    TSearchEntryType FDataType = sePKW;
    int FSortCol = 1;
    TQORSortDirection FSortDir = sdDescending;
    bool FArrowShown = true;
    TBitmapLookup FLookup;
    int FLogoHeight = 0;
    TDateTime FNow = 0;  // held while a paint runs, else 0
    std::array<QPixmap, 101> FMarketplaceIcons;
    std::array<QPixmap, 3> FOfferorIcons;
    QHash<const TDataEntry*, int> FYearKeys;
};

// The construction-year key of a text: year * 100 + month, 0 without a year
// in 1900 .. 2200.
int ConstructionYearKey(const QString& AText);
