// The ranking tables' rows, cells and selection.

#include "QOR.OSX.GUI.Forms.Main.RankingTable.h"

#include "QOR.Platform.Format.h"
#include "QOR.Utils.Misc.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QStyle>

#include <algorithm>
#include <cmath>

// Title, least width and greatest width of the columns. The position is the column number, and the
// Col constants and the cases of RankingCellText use the same numbers, so a column that is moved
// or inserted has to be changed in all three. FitColumn and the resize handler keep to the widths.
const std::array<TRankingColumn, RankingColumnCount> RankingColumns = {{
    {"Börse", 50, 130},          {"Datum", 70, 150},     {"Entfernung", 70, 130}, {"PLZ", 75, 100},
    {"Fahrzeug", 150, 500},      {"Preis", 70, 130},     {"VK", 70, 130},         {"Marge", 70, 120},
    {"EZ", 70, 90},              {"Anbieter", 70, 120},  {"Aufbau", 110, 160},    {"KM", 90, 150},
    {"KW", 90, 150},             {"Getriebe", 110, 150}, {"Kraftstoff", 90, 150}, {"Farbe", 100, 150},
    {"Unfall", 50, 90},          {"Schadstoffklasse", 40, 140}, {"Hubraum", 40, 140}, {"Türen", 50, 130},
}};

namespace {

// Positions in RankingColumns that get a treatment of their own: the logo, and the three amounts
// that are aligned right and may be coloured.
constexpr int ColPlatform = 0, ColPrice = 5, ColMarketValue = 6, ColMargin = 7;

// Marketplace codes and the names under which their logos are looked up; a code not listed gets
// the name "mobile".
constexpr std::pair<TMarketPlaces, const char*> PlatformImages[] = {
    {1, "mobile"}, {2, "autoscout24"}, {5, "quoka"}, {6, "ebay"}, {11, "autode"}, {12, "ebaykleinanzeigen"},
    {13, "marktde"}};

// Whole minutes between two day counts; a hair's tolerance keeps an exact
// hour from reading as 59 minutes.
qint64 WholeMinutesBetween(TDateTime A, TDateTime B)
{
    // A day count times 1440 gives minutes. One hour may come out as 59.99999999, which floor
    // would turn into 59; with 1e-6 added it gives 60. The absolute value makes the order of the
    // two times irrelevant.
    return qint64(std::floor(std::abs(B - A) * 1440.0 + 1e-6));
}

// Whole euros with the thousands point, as the lists show prices.
QString Money(double AValue)
{
    return TMiscUtils::ThouSep(QString::number(qor::RoundHalfEven(AValue)), QLatin1Char('.'));
}

}  // namespace

QString RankingPlatformImageName(TMarketPlaces AMarketplace)
{
    for (const auto& [code, name] : PlatformImages)
        if (code == AMarketplace)
            return QString::fromLatin1(name);
    return QStringLiteral("mobile");
}

QPixmap FindRankingIcon(const TQORBitmapContainer* AIcons, const QString& AName)
{
    if (!AIcons)
        return {};
    // Compares name by name instead of using the container's own lookup, since the case of the
    // letters must not matter. No match gives a null pixmap, which callers test with isNull.
    for (auto it = AIcons->cbegin(); it != AIcons->cend(); ++it)
        if (it.key().compare(AName, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

// Text of one cell, used for display and for the tooltip. The date column shows the time of day
// without the date, and an unknown column gives an empty string.
QString RankingCellText(const TKFZDataEntry& AEntry, int AColumn)
{
    switch (AColumn) {
    case 0: return AEntry.GetPlatformAsString();
    case 1: return qor::FromDateTime(AEntry.Date).time().toString(QStringLiteral("HH:mm:ss"));
    case 2: return QString::number(AEntry.Distance) + QStringLiteral(" km");
    case 3: return AEntry.Postalcode;
    case 4: return AEntry.CarLabel;
    case 5: return Money(AEntry.Costs);
    case 6: return Money(AEntry.RankedCosts());
    // Profit comes as text in German notation, so it is read back into a number before it is
    // formatted; text that is not a number shows as 0.
    case 7: return Money(qor::StrToFloatDef(AEntry.Profit(), 0, GermanFormatSettings));
    case 8: return AEntry.ConstructionYear;
    case 9: return AEntry.Offeror == ofPrivate ? QStringLiteral("Privat") : QStringLiteral("Händler");
    case 10: return AEntry.Build;
    case 11: return AEntry.Kilometer;
    case 12: return AEntry.Power;
    case 13: return AEntry.Gear;
    case 14: return AEntry.Fuel;
    case 15: return AEntry.Color;
    case 16: return AEntry.IsCrashCar ? QStringLiteral("Ja") : QStringLiteral("Nein");
    case 17: return QString::number(AEntry.EmissionClass);
    case 18: return QString::number(AEntry.CubicCapacity);
    case 19: return QString::number(AEntry.Doors);
    default: return {};
    }
}

// Result 1 is green and 2 is orange. No value means that the view's own text colour stays, which
// is so for result 3 although that one has a font size.
std::optional<QColor> RankingCellColour(int AProfitResult)
{
    switch (AProfitResult) {
    case 1: return QColor::fromRgba(0xFF008000);
    case 2: return QColor::fromRgba(0xFFFFA500);
    default: return std::nullopt;
    }
}

std::optional<int> RankingCellFontSize(int AProfitResult)
{
    switch (AProfitResult) {
    case 1:
    case 2: return 14;
    case 3: return 13;
    default: return std::nullopt;
    }
}

// --- model ---------------------------------------------------------------------------

TRankingTableModel::TRankingTableModel(bool ATopOffers, QObject* AParent)
    : QAbstractTableModel(AParent), FTopOffers(ATopOffers)
{
}

// Takes ownership either way: a refused entry is destroyed with the argument. Entries that are not
// cars, null included, are refused, and so is an IntID the top offers already hold; the price
// ranking accepts repeats. New offers go in at row 0, which moves the others down by one.
bool TRankingTableModel::AddEntry(std::unique_ptr<TDataEntry> AEntry)
{
    auto* car = dynamic_cast<TKFZDataEntry*>(AEntry.get());
    if (!car || (FTopOffers && Contains(car->IntID)))
        return false;
    // Released after the tests, so that a refused entry still has its owner. car points to the
    // same object and passes to FRows below.
    AEntry.release();
    beginInsertRows(QModelIndex(), 0, 0);
    FRows.insert(FRows.begin(), std::unique_ptr<TKFZDataEntry>(car));
    endInsertRows();
    return true;
}

bool TRankingTableModel::Contains(const QString& AIntID) const
{
    return std::any_of(FRows.begin(), FRows.end(), [&](const auto& ARow) { return ARow->IntID == AIntID; });
}

// The limit itself counts as too old: with AMinutes 60 an offer dated 10:00 goes at 11:00 and
// stays at 10:59. Returns how many rows went.
int TRankingTableModel::RemoveOlderThan(int AMinutes, TDateTime ANow)
{
    return RemoveIf([&](const TDataEntry& AOffer) { return WholeMinutesBetween(AOffer.Date, ANow) >= AMinutes; });
}

int TRankingTableModel::RemoveIf(const std::function<bool(const TDataEntry&)>& AExpired)
{
    int removed = 0;
    // From the last row up, one removal per row keeps the selection on the
    // offers that stay.
    for (int i = RowCount() - 1; i >= 0; --i)
        if (AExpired(*FRows[size_t(i)])) {
            // Going from the end also keeps the remaining numbers right: a removed row moves just
            // those below it, which have been tested already.
            RemoveRow(i);
            ++removed;
        }
    return removed;
}

// Hands the offer to the caller, who then owns it. A row out of range gives null and leaves the
// model unchanged.
std::unique_ptr<TKFZDataEntry> TRankingTableModel::TakeRow(int ARow)
{
    if (ARow < 0 || ARow >= RowCount())
        return nullptr;
    // Announced before FRows changes: the selection reacts to this call, and a handler it triggers
    // may still look up offers by their old row numbers.
    beginRemoveRows(QModelIndex(), ARow, ARow);
    std::unique_ptr<TKFZDataEntry> row = std::move(FRows[size_t(ARow)]);
    FRows.erase(FRows.begin() + ARow);
    endRemoveRows();
    return row;
}

// A reset drops the view's selection without a selectionChanged signal, so whoever shows the
// selected offer elsewhere has to clear that too.
void TRankingTableModel::ClearAll()
{
    beginResetModel();
    FRows.clear();
    endResetModel();
}

// The model keeps ownership; the pointer is good until the row is removed or the model is cleared.
// A row out of range gives null, and so does the -1 that SelectedRow returns for no selection.
TKFZDataEntry* TRankingTableModel::Offer(int ARow) const
{
    return ARow >= 0 && ARow < RowCount() ? FRows[size_t(ARow)].get() : nullptr;
}

// Finds the object itself and not an equal offer. AOffer is compared but not read, so the address
// of an offer that is gone may be asked for.
int TRankingTableModel::RowOf(const TDataEntry* AOffer) const
{
    for (size_t i = 0; i < FRows.size(); ++i)
        if (FRows[i].get() == AOffer)
            return int(i);
    return -1;
}

// The margin is coloured in both tables, price and market value in the price ranking alone.
bool TRankingTableModel::IsColoured(int AColumn) const
{
    return AColumn == ColMargin || (!FTopOffers && (AColumn == ColPrice || AColumn == ColMarketValue));
}

int TRankingTableModel::rowCount(const QModelIndex& AParent) const
{
    // A valid parent asks for children of a cell; a flat table has none.
    return AParent.isValid() ? 0 : RowCount();
}

int TRankingTableModel::columnCount(const QModelIndex& AParent) const
{
    return AParent.isValid() ? 0 : RankingColumnCount;
}

QVariant TRankingTableModel::data(const QModelIndex& AIndex, int ARole) const
{
    const TKFZDataEntry* offer = Offer(AIndex.row());
    if (!offer)
        return {};
    const int column = AIndex.column();
    switch (ARole) {
    case Qt::DisplayRole:
        // A cell with a logo gives no text, or the name would stand beside the picture. Without a
        // matching logo the marketplace's name is shown.
        if (column == ColPlatform
            && !FindRankingIcon(FIcons, RankingPlatformImageName(offer->fMarketplace)).isNull())
            return {};
        return RankingCellText(*offer, column);
    case Qt::ToolTipRole:
        // The whole text of a cell its column shows elided; the picture
        // column names its marketplace.
        return RankingCellText(*offer, column);
    case Qt::DecorationRole:
        // As an icon, so that the view draws it at its icon size, scaled
        // down to the column with its shape kept; a selected row shows the
        // logo in its own colours.
        if (column == ColPlatform)
            if (const QPixmap logo = FindRankingIcon(FIcons, RankingPlatformImageName(offer->fMarketplace));
                !logo.isNull()) {
                QIcon icon(logo);
                // The same picture is set for the selected state, or Qt would tint it with the
                // selection colour.
                icon.addPixmap(logo, QIcon::Selected);
                return icon;
            }
        return {};
    case Qt::ForegroundRole:
        if (IsColoured(column))
            if (const auto colour = RankingCellColour(offer->ProfitResult()))
                return *colour;
        return {};
    case Qt::FontRole:
        if (IsColoured(column))
            if (const auto size = RankingCellFontSize(offer->ProfitResult())) {
                // Starts from the view's font, so that family and weight stay and just the pixel
                // size changes.
                QFont font = FBaseFont;
                font.setPixelSize(*size);
                return font;
            }
        return {};
    case Qt::TextAlignmentRole:
        // Columns 5 to 7, the amounts, stand to the right so that their digits line up.
        return column >= ColPrice && column <= ColMargin ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                         : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default: return {};
    }
}

QVariant TRankingTableModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    // The title serves as tooltip too, since a narrow column shows it elided.
    if (AOrientation != Qt::Horizontal || (ARole != Qt::DisplayRole && ARole != Qt::ToolTipRole) || ASection < 0
        || ASection >= RankingColumnCount)
        return {};
    return QString::fromUtf8(RankingColumns[size_t(ASection)].Title);
}

// --- view ----------------------------------------------------------------------------

TRankingTable::TRankingTable(bool ATopOffers, QWidget* AParent) : QTableView(AParent), FModel(ATopOffers, this)
{
    // Comes first: setModel creates the selection model that is connected at the end of this
    // constructor.
    setModel(&FModel);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without sorting, the rows of the view are the rows of the model in order of arrival, and
    // SelectedRow can be used as a model row directly.
    setSortingEnabled(false);
    setAlternatingRowColors(true);
    setWordWrap(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    // Row height 17 and spacing 2 of the tables, the margin classes' larger
    // figures included.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(19);
    QHeaderView* header = horizontalHeader();
    header->setSectionsMovable(false);
    header->setSortIndicatorShown(false);
    header->setHighlightSections(false);
    header->setMinimumSectionSize(30);
    header->setTextElideMode(Qt::ElideRight);
    for (int column = 0; column < RankingColumnCount; ++column)
        FitColumn(column);
    // Holds a column dragged by the user to its greatest width. resizeSection sends this signal
    // again, now with a size equal to the maximum, so it does not loop; for the logo column that
    // second pass fits the icons.
    connect(header, &QHeaderView::sectionResized, this, [this, header](int AColumn, int, int ASize) {
        if (ASize > RankingColumns[size_t(AColumn)].MaxWidth)
            header->resizeSection(AColumn, RankingColumns[size_t(AColumn)].MaxWidth);
        else if (AColumn == ColPlatform)
            FitIcons();
    });
    // The widths above were set before the handler was connected, so the icon size is worked out
    // once here.
    FitIcons();
    FModel.SetBaseFont(font());
    // The selection, not the current row: a click moves the current row
    // before it selects.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (OnSelectionChanged)
            OnSelectionChanged();
    });
}

// Makes the column wide enough for its title or for AWidest, whichever needs more room, within the
// limits of RankingColumns.
void TRankingTable::FitColumn(int AColumn, const QString& AWidest)
{
    const TRankingColumn& column = RankingColumns[size_t(AColumn)];
    const QFontMetrics metrics(horizontalHeader()->font());
    const int text = std::max(metrics.horizontalAdvance(QString::fromUtf8(column.Title)),
                              metrics.horizontalAdvance(AWidest));
    // 16 is added for the space around the text. For the first column, limited to 50 and 130, a
    // text of 20 gives 36 and becomes 50, one of 60 gives 76, and one of 120 gives 136 and becomes
    // 130.
    horizontalHeader()->resizeSection(AColumn, std::clamp(text + 16, column.Width, column.MaxWidth));
}

void TRankingTable::FitIcons()
{
    // The cell's room inside the margins the style keeps around its content.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    // With a column of 56 and a margin of 4 the icon gets 48 by 17, the row height of 19 less 2.
    // The floor of 1 keeps a very narrow column from giving a negative size.
    setIconSize(QSize(std::max(1, columnWidth(ColPlatform) - 2 * margin),
                      std::max(1, verticalHeader()->defaultSectionSize() - 2)));
}

// Without pictures the first column shows names, so it is fitted to a long one; with pictures its
// title sets the width. The resize this causes fits the icons through the handler in the
// constructor.
void TRankingTable::SetIcons(const TQORBitmapContainer* AIcons)
{
    FModel.SetIcons(AIcons);
    FitColumn(0, AIcons && !AIcons->isEmpty() ? QString() : QStringLiteral("AutoScout24.de"));
}

int TRankingTable::SelectedRow() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// A row out of range, -1 included, clears the selection. Otherwise the current row moves along
// with the selection, so that the arrow keys go on from the row chosen here.
void TRankingTable::SelectRow(int ARow)
{
    if (ARow < 0 || ARow >= RowCount()) {
        clearSelection();
        return;
    }
    setCurrentIndex(FModel.index(ARow, 0));
    selectRow(ARow);
}

// Null if nothing is selected. The offer still belongs to the model, so the pointer must not be
// kept beyond the removal of its row.
TKFZDataEntry* TRankingTable::SelectedOffer() const
{
    return FModel.Offer(SelectedRow());
}
