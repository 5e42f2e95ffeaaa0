/*
 * Offers the row store to Qt views as a flat list and puts a search filter on top. Without a
 * search text the filter passes row numbers and notices straight through. With one it keeps
 * FShown, the source row numbers that pass, and turns source notices into its own. Inserts and
 * removals in the source must correct FShown even when no shown row is touched, because later row
 * numbers shift.
 */
#include "qordatalist_model.h"

#include <QSize>

#include <algorithm>
#include <utility>

TQORDataListModel::TQORDataListModel(TQORDataListItems& AItems, QObject* AParent)
    : TQORRowsModel(AItems, AParent)
{
}

// A flat list: a valid parent is a row, and rows have no children.
int TQORDataListModel::rowCount(const QModelIndex& AParent) const
{
    return AParent.isValid() ? 0 : FItems.Count();
}

QVariant TQORDataListModel::data(const QModelIndex& AIndex, int ARole) const
{
    TQORDataEntry* row = FItems.Row(AIndex.row());
    if (!row)
        return {};
    switch (ARole) {
    case RowRole:
        // The pointer is borrowed from the store and dies with the row, so it must not be kept
        // across a removal.
        return QVariant::fromValue(static_cast<void*>(row));
    case Qt::DisplayRole:
        if (row->fCarsData)
            return row->fCarsData->CarLabel;
        return row->fSearchesData ? row->fSearchesData->Name() : QString();
    case Qt::SizeHintRole:
        // Width 0 leaves the width to the view; masks ask for 40 in height, offers for 100.
        return QSize(0, row->fSearchesData ? 40 : 100);
    default:
        return {};
    }
}

// Works on indexes of the filter as well, since its data() forwards the role. An invalid index
// gives nullptr.
TQORDataEntry* TQORDataListModel::RowOf(const QModelIndex& AIndex)
{
    return static_cast<TQORDataEntry*>(AIndex.data(RowRole).value<void*>());
}

TQORDataListFilter::TQORDataListFilter(QObject* AParent) : QAbstractListModel(AParent) {}

void TQORDataListFilter::setSourceModel(TQORDataListModel* AModel)
{
    beginResetModel();
    // Without this the old model's notices would still arrive and alter row numbers that belong to
    // the new one.
    if (FSource)
        FSource->disconnect(this);
    FSource = AModel;
    FShown = Filtered();
    if (FSource) {
        // While no text is set every notice passes through as it is.
        connect(FSource, &QAbstractItemModel::rowsAboutToBeInserted, this, [this](const QModelIndex&, int AFirst, int ALast) {
            if (!IsActive())
                beginInsertRows({}, AFirst, ALast);
        });
        connect(FSource, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex&, int AFirst, int ALast) { SourceInserted(AFirst, ALast); });
        connect(FSource, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex&, int AFirst, int ALast) { SourceAboutToRemove(AFirst, ALast); });
        connect(FSource, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex&, int AFirst, int ALast) { SourceRemoved(AFirst, ALast); });
        connect(FSource, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
        connect(FSource, &QAbstractItemModel::modelReset, this, [this] {
            // The source already has its new rows here, and views read again only after
            // endResetModel, so they never meet the old numbers.
            FShown = Filtered();
            endResetModel();
        });
        connect(FSource, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& ATopLeft, const QModelIndex& ABottomRight, const QList<int>& ARoles) {
                    SourceChanged(ATopLeft.row(), ABottomRight.row(), ARoles);
                });
    }
    endResetModel();
}

int TQORDataListFilter::rowCount(const QModelIndex& AParent) const
{
    if (AParent.isValid() || !FSource)
        return 0;
    return IsActive() ? int(FShown.size()) : FSource->rowCount();
}

QVariant TQORDataListFilter::data(const QModelIndex& AIndex, int ARole) const
{
    return FSource ? FSource->data(mapToSource(AIndex), ARole) : QVariant();
}

// With FShown {2, 5, 9}, row 1 here is source row 5. A stale row past the end gives an invalid
// index instead of reading beyond FShown.
QModelIndex TQORDataListFilter::mapToSource(const QModelIndex& AIndex) const
{
    if (!AIndex.isValid() || !FSource || AIndex.model() != this || AIndex.row() >= rowCount())
        return {};
    return FSource->index(IsActive() ? FShown[size_t(AIndex.row())] : AIndex.row(), 0);
}

QModelIndex TQORDataListFilter::mapFromSource(const QModelIndex& ASourceIndex) const
{
    if (!ASourceIndex.isValid() || ASourceIndex.model() != FSource)
        return {};
    const int row = ASourceIndex.row();
    if (!IsActive())
        return index(row, 0);
    // With FShown {2, 5, 9}, source row 5 is found at 1; source row 6 also lands on a position,
    // but the number there is 9, so it counts as hidden.
    const int at = LowerBound(row);
    return at < int(FShown.size()) && FShown[size_t(at)] == row ? index(at, 0) : QModelIndex();
}

// The number of shown rows that stand before ASourceRow, which is also where it would be inserted.
// FShown must stay in ascending order for this.
int TQORDataListFilter::LowerBound(int ASourceRow) const
{
    return int(std::lower_bound(FShown.begin(), FShown.end(), ASourceRow) - FShown.begin());
}

bool TQORDataListFilter::Accepts(int ASourceRow) const
{
    const TQORDataEntry* row = FSource ? FSource->Items().Row(ASourceRow) : nullptr;
    return row && Passes(*row, FSearchText);
}

// Stays empty while no text is set, since the row numbers are then used directly.
std::vector<int> TQORDataListFilter::Filtered() const
{
    std::vector<int> shown;
    if (!IsActive() || !FSource)
        return shown;
    for (int i = 0; i < FSource->rowCount(); ++i)
        if (Accepts(i))
            shown.push_back(i);
    return shown;
}

void TQORDataListFilter::SourceInserted(int AFirst, int ALast)
{
    if (!IsActive()) {
        endInsertRows();
        return;
    }
    // Example: FShown {2, 5, 9} and source rows 3 .. 4 inserted. The position is 1 and the later
    // numbers grow by 2, giving {2, 7, 11}; if row 4 passes, the result is {2, 4, 7, 11}.
    const int at = LowerBound(AFirst);
    for (size_t i = size_t(at); i < FShown.size(); ++i)
        FShown[i] += ALast - AFirst + 1;
    std::vector<int> passing;
    for (int row = AFirst; row <= ALast; ++row)
        if (Accepts(row))
            passing.push_back(row);
    // The shift above had to happen even so; the views need no notice, as their own rows have not
    // moved.
    if (passing.empty())
        return;
    beginInsertRows({}, at, at + int(passing.size()) - 1);
    FShown.insert(FShown.begin() + at, passing.begin(), passing.end());
    endInsertRows();
}

void TQORDataListFilter::SourceAboutToRemove(int AFirst, int ALast)
{
    if (!IsActive()) {
        beginRemoveRows({}, AFirst, ALast);
        return;
    }
    // A half-open range of positions in FShown, kept for SourceRemoved. Removing source rows 5 ..
    // 6 from {2, 5, 9} gives 1 and 2, so one shown row goes.
    FRemoving = {LowerBound(AFirst), LowerBound(ALast + 1)};
    if (FRemoving.first < FRemoving.second)
        beginRemoveRows({}, FRemoving.first, FRemoving.second - 1);
}

void TQORDataListFilter::SourceRemoved(int AFirst, int ALast)
{
    if (!IsActive()) {
        endRemoveRows();
        return;
    }
    // Continues that example: position 1 is erased and the rest drops by 2, leaving {2, 7}. The
    // filter must not be switched on or off between the two notices.
    const auto [from, to] = std::exchange(FRemoving, {0, 0});
    FShown.erase(FShown.begin() + from, FShown.begin() + to);
    for (size_t i = size_t(from); i < FShown.size(); ++i)
        FShown[i] -= ALast - AFirst + 1;
    // The same test as before the removal, so that begin and end calls stay paired.
    if (from < to)
        endRemoveRows();
}

void TQORDataListFilter::SourceChanged(int AFirst, int ALast, const QList<int>& ARoles)
{
    if (!IsActive()) {
        Q_EMIT dataChanged(index(AFirst, 0), index(ALast, 0), ARoles);
        return;
    }
    // A changed row may now pass, or no longer.
    for (int row = AFirst; row <= ALast; ++row) {
        // Looked up anew for each row, because an insert or removal in an earlier round moves the
        // positions.
        const int at = LowerBound(row);
        const bool shown = at < int(FShown.size()) && FShown[size_t(at)] == row;
        const bool passes = Accepts(row);
        if (shown && passes) {
            Q_EMIT dataChanged(index(at, 0), index(at, 0), ARoles);
        } else if (shown) {
            beginRemoveRows({}, at, at);
            FShown.erase(FShown.begin() + at);
            endRemoveRows();
        } else if (passes) {
            beginInsertRows({}, at, at);
            FShown.insert(FShown.begin() + at, row);
            endInsertRows();
        }
    }
}

void TQORDataListFilter::invalidate()
{
    Refilter(FSearchText);
}

void TQORDataListFilter::SetSearchText(const QString& AText)
{
    // " Diesel " and "diesel" come out the same, so retyping with other case or spaces does not
    // filter again.
    const QString text = LowerAsciiOnly(AText.trimmed());
    if (text != FSearchText)
        Refilter(text);
}

void TQORDataListFilter::Refilter(const QString& ALowerText)
{
    // The rows shown change in place: the selection follows the rows it
    // held, and goes with the rows no longer shown.
    Q_EMIT layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    QList<int> rows;
    // Has to be read while the old text and FShown still hold; an index that maps to nothing is
    // noted as -1.
    for (const QModelIndex& index : before)
        rows.append(mapToSource(index).row());
    FSearchText = ALowerText;
    FShown = Filtered();
    QModelIndexList after;
    // One entry for each old index, in the same order, as changePersistentIndexList pairs them. A
    // row now hidden gets an invalid index.
    for (int row : rows)
        after.append(row < 0 ? QModelIndex() : mapFromSource(FSource->index(row, 0)));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged();
}

// ALowerText must already be lowered, as only the row's side is lowered here. Whether a row passes
// can change once it is drawn, because its search string then replaces the label.
bool TQORDataListFilter::Passes(const TQORDataEntry& ARow, const QString& ALowerText)
{
    if (ALowerText.isEmpty())
        return true;
    if (const TQORDataListViewItem* drawn = ARow.Drawn())
        return LowerAsciiOnly(drawn->SearchString()).contains(ALowerText);
    // A row no presentation built yet: its label.
    const QString label = ARow.fCarsData ? ARow.fCarsData->CarLabel
                          : ARow.fSearchesData ? ARow.fSearchesData->Name() : QString();
    return LowerAsciiOnly(label).contains(ALowerText);
}
