#pragma once
// The list model over a row store, and the text filter of the custom-drawn
// presentation. The native table builds its own model on the same store.

#include "qordatalist_items.h"

#include <QAbstractListModel>

#include <vector>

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

// The rows shown of a list model: all of them while the search text is
// empty, else those whose search string holds it (A to Z lower-cased on both
// sides), in the list's order. Without a search text a shown row is its
// list row: asking for a row's index costs nothing, which the view does for
// every row at each insertion. A changed row is tested again; a new search
// text keeps the selection on the rows still shown.
class TQORDataListFilter : public QAbstractListModel {
    Q_OBJECT
public:
    explicit TQORDataListFilter(QObject* AParent = nullptr);
    void setSourceModel(TQORDataListModel* AModel);
    TQORDataListModel* sourceModel() const { return FSource; }
    QModelIndex mapToSource(const QModelIndex& AIndex) const;
    QModelIndex mapFromSource(const QModelIndex& ASourceIndex) const;
    // Tests every row again.
    void invalidate();

    void SetSearchText(const QString& AText);
    const QString& SearchText() const { return FSearchText; }
    bool IsActive() const { return !FSearchText.isEmpty(); }
    static bool Passes(const TQORDataEntry& ARow, const QString& ALowerText);

    int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& AIndex, int ARole) const override;

private:
    bool Accepts(int ASourceRow) const;
    // The first shown position whose list row is ASourceRow or later.
    int LowerBound(int ASourceRow) const;
    void SourceInserted(int AFirst, int ALast);
    void SourceAboutToRemove(int AFirst, int ALast);
    void SourceRemoved(int AFirst, int ALast);
    void SourceChanged(int AFirst, int ALast, const QList<int>& ARoles);
    std::vector<int> Filtered() const;
    // Shows the rows that pass ALowerText.
    void Refilter(const QString& ALowerText);

    TQORDataListModel* FSource = nullptr;
    QString FSearchText;  // trimmed and lower-cased
    std::vector<int> FShown;  // the list rows shown, ascending, while active
    std::pair<int, int> FRemoving{0, 0};  // shown positions of rows about to go
};
