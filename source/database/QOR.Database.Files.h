#pragma once
// Opening the small SQLite files the program keeps for itself beside the
// main database (the price-history files, the cache index).

#include "QOR.Database.Helper.h"

#include <QString>

#include <memory>

// Opens AFileName, creating a missing file with UTF-16 text. A file that
// SQLite finds is no database, or is corrupt, is deleted and created afresh:
// it holds nothing that cannot be had again. Any other failure (a lock, no
// access, a full disk) keeps the file as it is and answers an unopened
// connection, on which every statement fails; never nullptr.
std::unique_ptr<TLiteDB> OpenOwnDatabase(const QString& AFileName);

// True when SQLite reads AFileName and says it is no database or corrupt.
bool IsDamagedDatabase(const QString& AFileName);

// What the engine's quick check (every page and record, not the indexes'
// content) makes of a database file, read on a connection of its own that
// changes nothing. Unreadable: the file is missing, locked, of a newer
// format or cannot be read for another reason that is no damage.
enum class TFileState { fsIntact, fsDamaged, fsUnreadable };
TFileState QuickCheckFile(const QString& AFileName);
