#include "qordatalist_model.h"

#include <QSize>

TQORDataListModel::TQORDataListModel(TQORDataListItems& AItems, QObject* AParent)
    : TQORRowsModel(AItems, AParent)
{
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
