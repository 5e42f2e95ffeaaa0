#pragma once
// The list model over a row store, and the text filter of the custom-drawn
// presentation. The native table builds its own model on the same store.

#include "qordatalist_items.h"

#include <QAbstractListModel>
#include <QSortFilterProxyModel>

class TQORDataListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum { RowRole = Qt::UserRole + 1 };
    explicit TQORDataListModel(TQORDataListItems& AItems, QObject* AParent = nullptr);

    int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& AIndex, int ARole) const override;

    TQORDataListItems& Items() const { return FItems; }
    static TQORDataEntry* RowOf(const QModelIndex& AIndex);

private:
    TQORDataListItems& FItems;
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
