#pragma once
// The table of the price-ranking and the top-offers page: passenger-car
// offers, newest on top, owned by the table from the moment they are
// added until their row goes. Twenty fixed columns; the price columns are
// coloured by the offer's margin class.

#include "QOR.Defines.Data.KFZ.h"
#include "datapainter_fmx.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QTableView>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct TRankingColumn {
    const char* Title;  // UTF-8
    int Width;
    int MaxWidth;
};

inline constexpr int RankingColumnCount = 20;
extern const std::array<TRankingColumn, RankingColumnCount> RankingColumns;

// The name of a marketplace's picture in the tables' bitmap container.
QString RankingPlatformImageName(TMarketPlaces AMarketplace);
// The picture of AName in AIcons, names compared without regard to case.
QPixmap FindRankingIcon(const TQORBitmapContainer* AIcons, const QString& AName);
// Text of a cell; column 0 is the marketplace's name (the picture is
// looked up apart).
QString RankingCellText(const TKFZDataEntry& AEntry, int AColumn);
// What a margin class (ProfitResult) does to the cells of the coloured
// columns; none keeps the table's own.
std::optional<QColor> RankingCellColour(int AProfitResult);
std::optional<int> RankingCellFontSize(int AProfitResult);

class TRankingTableModel : public QAbstractTableModel {
public:
    // ATopOffers: one row per IntID, and only the margin column coloured.
    TRankingTableModel(bool ATopOffers, QObject* AParent = nullptr);

    // The marketplace pictures; not owned, may be nullptr.
    void SetIcons(const TQORBitmapContainer* AIcons) { FIcons = AIcons; }
    // The cells' base font size (the margin classes set their own).
    void SetBaseFont(const QFont& AFont) { FBaseFont = AFont; }

    // Takes the offer as the new top row. False (and the offer freed) when
    // it is no passenger car or, in the top-offers table, its IntID has a
    // row already.
    bool AddEntry(std::unique_ptr<TDataEntry> AEntry);
    bool Contains(const QString& AIntID) const;
    // Removes the rows whose offer's date lies AMinutes whole minutes or
    // more before ANow; answers how many went.
    int RemoveOlderThan(int AMinutes, TDateTime ANow);
    // Removes the rows whose offer AExpired names, from the last row up.
    int RemoveIf(const std::function<bool(const TDataEntry&)>& AExpired);
    std::unique_ptr<TKFZDataEntry> TakeRow(int ARow);
    void RemoveRow(int ARow) { TakeRow(ARow); }
    void ClearAll();
    TKFZDataEntry* Offer(int ARow) const;
    // The row of the offer itself; -1 when it went.
    int RowOf(const TDataEntry* AOffer) const;
    int RowCount() const { return int(FRows.size()); }
    // The columns coloured by the margin class.
    bool IsColoured(int AColumn) const;

    int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& AIndex, int ARole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override;

private:
    bool FTopOffers;
    const TQORBitmapContainer* FIcons = nullptr;
    QFont FBaseFont;
    std::vector<std::unique_ptr<TKFZDataEntry>> FRows;
};

class TRankingTable : public QTableView {
public:
    TRankingTable(bool ATopOffers, QWidget* AParent = nullptr);

    TRankingTableModel& Model() { return FModel; }
    const TRankingTableModel& Model() const { return FModel; }
    // The marketplace pictures (not owned); without any the first column
    // makes room for the marketplaces' names.
    void SetIcons(const TQORBitmapContainer* AIcons);

    // The hub's hand-over: the offer becomes the top row, the offer
    // selected before stays selected. False when the table refused it.
    bool AddEntry(std::unique_ptr<TDataEntry> AEntry) { return FModel.AddEntry(std::move(AEntry)); }
    // The removal by age; the selected offer stays selected when it stays.
    int RemoveOlderThan(int AMinutes, TDateTime ANow) { return FModel.RemoveOlderThan(AMinutes, ANow); }
    int RowCount() const { return FModel.RowCount(); }

    // -1 when none.
    int SelectedRow() const;
    void SelectRow(int ARow);
    TKFZDataEntry* SelectedOffer() const;

    // The selection moved to another offer (or to none).
    std::function<void()> OnSelectionChanged;

private:
    // The column's width, at least its header's and at most its maximum.
    void FitColumn(int AColumn, const QString& AWidest = QString());
    // The marketplace pictures fit the first column and the row.
    void FitIcons();

    TRankingTableModel FModel;
};
