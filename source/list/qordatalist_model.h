#pragma once
// The list model over a row store, and the text filter of the custom-drawn
// presentation. The native table builds its own model on the same store.

#include "qordatalist_items.h"

#include <QAbstractListModel>
#include <QSortFilterProxyModel>

// A model that follows every change of a row store.
template <class B>
class TQORRowsModel : public B {
public:
    TQORDataListItems& Items() const { return FItems; }

protected:
    TQORRowsModel(TQORDataListItems& AItems, QObject* AParent) : B(AParent), FItems(AItems)
    {
        B::connect(&FItems, &TQORDataListItems::AboutToInsert, this,
                   [this](int AFirst, int ALast) { B::beginInsertRows({}, AFirst, ALast); });
        B::connect(&FItems, &TQORDataListItems::Inserted, this, [this] { B::endInsertRows(); });
        B::connect(&FItems, &TQORDataListItems::AboutToRemove, this,
                   [this](int AFirst, int ALast) { B::beginRemoveRows({}, AFirst, ALast); });
        B::connect(&FItems, &TQORDataListItems::Removed, this, [this] { B::endRemoveRows(); });
        B::connect(&FItems, &TQORDataListItems::AboutToReset, this, [this] { B::beginResetModel(); });
        B::connect(&FItems, &TQORDataListItems::WasReset, this, [this] { B::endResetModel(); });
        B::connect(&FItems, &TQORDataListItems::Changed, this, [this](int AFirst, int ALast) {
            Q_EMIT B::dataChanged(B::index(AFirst, 0), B::index(ALast, LastColumn()));
        });
    }
    virtual int LastColumn() const { return 0; }

    TQORDataListItems& FItems;
};

class TQORDataListModel : public TQORRowsModel<QAbstractListModel> {
    Q_OBJECT
public:
    enum { RowRole = Qt::UserRole + 1 };
    explicit TQORDataListModel(TQORDataListItems& AItems, QObject* AParent = nullptr);

    int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& AIndex, int ARole) const override;

    static TQORDataEntry* RowOf(const QModelIndex& AIndex);
};

// Rows pass when the trimmed search text is empty or, A to Z lower-cased on
// both sides, occurs in the row's search string.
class TQORDataListFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit TQORDataListFilter(QObject* AParent = nullptr);
    void SetSearchText(const QString& AText);
    const QString& SearchText() const { return FSearchText; }
    bool IsActive() const { return !FSearchText.isEmpty(); }
    static bool Passes(const TQORDataEntry& ARow, const QString& ALowerText);

protected:
    bool filterAcceptsRow(int ASourceRow, const QModelIndex& ASourceParent) const override;

private:
    QString FSearchText;  // trimmed and lower-cased
};
