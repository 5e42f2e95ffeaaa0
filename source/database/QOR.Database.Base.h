#pragma once
// The gateway to the main database qor.pdb in the program folder. It owns
// one connection to the file and carries every operation on it, in one
// overload per vehicle class. Operations report a failed statement by their
// result; a gateway whose file could not be opened answers every operation
// as a failed statement.

#include "QOR.Database.Helper.h"
#include "QOR.Defines.h"

#include <QStringList>

#include <functional>
#include <memory>

class TKFZSearchEntry;
struct TMaskRow;

class TDBHandling {
public:
    // Opens qor.pdb, creating a missing file. With ACheckStructure (the hub's
    // gateway) the file is also brought to the current layout: missing tables
    // are created (a new file also gets an example mask), older tables gain
    // missing columns, the offer tables their seen-test index. Without it
    // (the one-off search) the file is left as it is.
    explicit TDBHandling(bool ACheckStructure);

    const QString& DBPath() const { return FDBFile; }
    // Never null; without an open file every statement on it fails.
    std::unique_ptr<TLiteDB> DB;
    // Called, with the gateway, after a mask was stored, changed or removed.
    std::function<void(TDBHandling& Sender)> OnSearchEntryStatusChanged;

    // "table.column" of every column the migration could not add.
    const QStringList& MissingColumns() const { return FMissingColumns; }

    // --- mask storage ---------------------------------------------------
    // Inserts a new mask; true when the row was stored. ResultID gets the new
    // row's id, 0 when nothing was stored. The mask itself is not changed.
    bool AddSearchEntry(const TKFZSearchEntry& Entry);
    bool AddSearchEntry(const TKFZSearchEntry& Entry, int& ResultID);

private:
    bool InsertSearchEntry(TSearchEntryType AType, const TMaskRow& ARow, int& AResultID);
    void NotifySearchEntryStatusChanged();
    void AddExampleSearchEntry();
    void OpenFailureAnswer(bool AYes);
    bool CheckTables();
    bool MessagesTableExists();
    void CreateTables(bool AOnlyMessages);
    void MigrateColumns();
    bool ColumnExists(const QString& ATable, const QString& AColumn);
    void AddColumn(const QString& ATable, const QString& ADefinition);
    void CreateSeenIndexes();

    QString FDBFile;
    QStringList FMissingColumns;
};
