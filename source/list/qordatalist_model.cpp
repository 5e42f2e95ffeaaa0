#include "qordatalist_model.h"

#include <QSize>

TQORDataListModel::TQORDataListModel(TQORDataListItems& AItems, QObject* AParent)
    : QAbstractListModel(AParent), FItems(AItems)
{
    connect(&FItems, &TQORDataListItems::AboutToInsert, this,
            [this](int AFirst, int ALast) { beginInsertRows({}, AFirst, ALast); });
    connect(&FItems, &TQORDataListItems::Inserted, this, [this] { endInsertRows(); });
    connect(&FItems, &TQORDataListItems::AboutToRemove, this,
            [this](int AFirst, int ALast) { beginRemoveRows({}, AFirst, ALast); });
    connect(&FItems, &TQORDataListItems::Removed, this, [this] { endRemoveRows(); });
    connect(&FItems, &TQORDataListItems::AboutToReset, this, [this] { beginResetModel(); });
    connect(&FItems, &TQORDataListItems::WasReset, this, [this] { endResetModel(); });
    connect(&FItems, &TQORDataListItems::Changed, this, [this](int AFirst, int ALast) {
        Q_EMIT dataChanged(index(AFirst), index(ALast));
    });
}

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
        return QVariant::fromValue(static_cast<void*>(row));
    case Qt::DisplayRole:
        if (row->fCarsData)
            return row->fCarsData->CarLabel;
        return row->fSearchesData ? row->fSearchesData->Name() : QString();
    case Qt::SizeHintRole:
        return QSize(0, row->fSearchesData ? 40 : 100);
    default:
        return {};
    }
}

TQORDataEntry* TQORDataListModel::RowOf(const QModelIndex& AIndex)
{
    return static_cast<TQORDataEntry*>(AIndex.data(RowRole).value<void*>());
}

TQORDataListFilter::TQORDataListFilter(QObject* AParent) : QSortFilterProxyModel(AParent)
{
    setDynamicSortFilter(true);
}

void TQORDataListFilter::SetSearchText(const QString& AText)
{
    const QString text = LowerAsciiOnly(AText.trimmed());
    if (text == FSearchText)
        return;
    FSearchText = text;
    invalidateFilter();
}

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

bool TQORDataListFilter::filterAcceptsRow(int ASourceRow, const QModelIndex& ASourceParent) const
{
    if (!IsActive())
        return true;
    const QModelIndex index = sourceModel()->index(ASourceRow, 0, ASourceParent);
    const TQORDataEntry* row = TQORDataListModel::RowOf(index);
    return row && Passes(*row, FSearchText);
}
