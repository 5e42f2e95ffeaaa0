#pragma once
// How the search masks of each vehicle class lie in their table: which
// column holds which property, in the order inserts and updates write them.
// "id" is SQLite's and "IsInit" is left to its default.

#include "QOR.Database.Helper.h"

#include <QStringList>

class TKFZSearchEntry;

// The stored form of one mask: column names and their bound texts.
struct TMaskRow {
    QStringList Columns;
    TSQLParams Values;
};

TMaskRow MaskRow(const TKFZSearchEntry& AEntry);

// INSERT of ARow into ATable, the columns named in their order.
QString MaskInsertStatement(const QString& ATable, const TMaskRow& ARow);
