#pragma once
// Layout of the main database qor.pdb. It carries no schema version: a file
// is recognised by its table and column names, tables are created whole and
// older tables gain the columns added since, at their end. So no statement
// may rely on the position of a column.

#include "QOR.Defines.h"

#include <QList>
#include <QString>

#include <array>

struct TTableLayout {
    const char* Name;
    // Column declarations after "id", in table order, joined by "; ".
    const char* Columns;
};

// The seventeen tables in the order they are created.
extern const std::array<TTableLayout, 17> MainTables;
// The tables a file must hold to count as a main database ("messages" is not one).
extern const std::array<const char*, 16> RequiredTables;

struct TColumnAddition {
    QString Table;
    QString Column;      // probed without regard to case
    QString Definition;  // as appended by ALTER TABLE ... ADD
};
// The columns that older files gain, in the order they are probed.
QList<TColumnAddition> MigrationColumns();

QString CreateTableStatement(const TTableLayout& ATable);
const TTableLayout& MessagesTable();

// "qordata", "qordata_tumbril", ... and "qorsearches", ...; empty for the
// partner sale, which has no tables.
QString OfferTable(TSearchEntryType AType);
QString MaskTable(TSearchEntryType AType);

// Index on the offer table's marketplace offer id, for the seen test.
QString SeenIndexStatement(TSearchEntryType AType);
