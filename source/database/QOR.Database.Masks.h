#pragma once
// How the search masks of each vehicle class lie in their table: which
// column holds which property, in the order inserts and updates write them.
// "id" is SQLite's and "IsInit" is left to its default. Reads find the same
// columns by name, so older tables whose migrated columns sit at the end
// read alike.

#include "QOR.Database.Helper.h"

#include <QStringList>

class TKFZSearchEntry;
class TTumbrilSearchEntry;
class TTruckSmallSearchEntry;
class TTruckBigSearchEntry;
class TTrailerSearchEntry;
class TTractorSearchEntry;
class TCamperSearchEntry;
class TBikeSearchEntry;

// The stored form of one mask: column names and their bound texts.
struct TMaskRow {
    QStringList Columns;
    TSQLParams Values;
};

TMaskRow MaskRow(const TKFZSearchEntry& AEntry);
TMaskRow MaskRow(const TTumbrilSearchEntry& AEntry);
TMaskRow MaskRow(const TTruckSmallSearchEntry& AEntry);
TMaskRow MaskRow(const TTruckBigSearchEntry& AEntry);
TMaskRow MaskRow(const TTrailerSearchEntry& AEntry);
TMaskRow MaskRow(const TTractorSearchEntry& AEntry);
TMaskRow MaskRow(const TCamperSearchEntry& AEntry);
TMaskRow MaskRow(const TBikeSearchEntry& AEntry);

// INSERT of ARow into ATable, the columns named in their order.
QString MaskInsertStatement(const QString& ATable, const TMaskRow& ARow);
