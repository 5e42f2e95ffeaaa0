#pragma once
// The one road to every SQLite file of the program.
//
// One TLiteDB is one open connection to one file, used only by the thread
// that opened it (every thread opens its own). Statements never throw: a
// failure answers false (or -1), keeps the engine's message in LastError and
// calls OnError when set. Every value travels as a bound "?" parameter, never
// spliced into the statement text. Each statement commits on its own unless
// a TLiteTransaction groups it with others. Statements are prepared once and
// kept (the most recently used few) for the connection's life.
//
// Connection options: no shared cache, normal locking, journal mode WAL with
// synchronous=NORMAL, busy time-out 8000 ms (a statement that meets a lock
// held by another connection waits that long before it fails). A connection
// opened on the main thread leaves its checkpoints, the only moments that
// wait for the disk, to a pool thread with a connection of its own.

#include "QOR.Platform.Format.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// Values for the "?" placeholders of one statement, in order. An invalid or
// null QVariant binds NULL, bool binds 1/0, integer types bind integers,
// double binds a real, QByteArray binds a blob, anything else binds its text.
// The count must match the statement's placeholders.
using TSQLParams = QList<QVariant>;

// The rows of one query, read into memory when the query runs; the statement
// itself is finished by then, so a result set holds no lock on the file.
// Columns are found by their 0-based position in the select list or by name
// (without regard to case). Reading a column the result does not have, or a
// row past the end, reads like NULL.
class TResultSet {
public:
    void First() { FRow = 0; }
    void Next() { ++FRow; }
    bool Eof() const { return FRow >= FRows.size(); }
    // Rows of the open result; 0 once closed or after a failed query.
    qint64 RowCount() const { return FRows.size(); }
    void Close();

    bool FieldExists(const QString& AField) const { return IndexOf(AField) >= 0; }

    // Text form: integers in decimal, reals with a decimal point, a column
    // declared BOOLEAN as "Wahr" or "Falsch", NULL as empty text.
    QString FieldAsString(int AIndex) const;
    QString FieldAsString(const QString& AFieldName) const;
    // -1 for NULL and for text that is no whole number; larger integers keep
    // their low 32 bits, so a stored colour comes back with the same bits.
    int FieldAsInteger(int AIndex) const;
    int FieldAsInteger(const QString& AFieldName) const;
    bool FieldIsNull(int AIndex) const;
    bool FieldIsNull(const QString& AFieldName) const;
    // The value's bytes; empty for NULL.
    QByteArray FieldAsBlob(int AIndex) const;
    QByteArray FieldAsBlob(const QString& AFieldName) const;
    // 0 for NULL and for text that is no number (read with a decimal point).
    double FieldAsDouble(int AIndex) const;
    double FieldAsDouble(const QString& AFieldName) const;
    // Text "yyyy-mm-dd[ hh:mm[:ss[.zzz]]]" (local time) or a day count since
    // 1899-12-30; 0 (the zero date) for NULL and for anything else.
    qor::TDateTime FieldAsDateTime(int AIndex) const;
    qor::TDateTime FieldAsDateTime(const QString& AFieldName) const;

private:
    friend class TLiteDB;
    struct TColumn {
        QString Name;
        bool IsBoolean = false;
    };
    int IndexOf(const QString& AName) const;
    const QVariant& Value(int AIndex) const;
    bool IsBooleanColumn(int AIndex) const;

    QList<TColumn> FColumns;
    QList<QList<QVariant>> FRows;
    qsizetype FRow = 0;
};

class TLiteDB {
public:
    // AEncoding is the open mode: "CreateUTF16" (read and write; a missing
    // file is created with UTF-16 text), "CreateUTF8", "ReadWrite" (the file
    // must exist) or "ReadOnly". Gives nullptr when the file cannot be opened
    // or is no database, with the engine's message in AError.
    static std::unique_ptr<TLiteDB> Create(const QString& AFileName, const QString& AEncoding,
                                           QString* AError = nullptr);
    // A connection that never opened: every statement fails with AReason.
    // Lets an owner go on without its file and never crash.
    static std::unique_ptr<TLiteDB> Unopened(const QString& AReason);

    ~TLiteDB();
    TLiteDB(const TLiteDB&) = delete;
    TLiteDB& operator=(const TLiteDB&) = delete;

    bool IsOpen() const { return FHandle != nullptr; }

    // Runs one statement that returns no rows. True exactly when it changed
    // at least one row, so CREATE and ALTER answer false even on success
    // (LastError tells a failure apart).
    bool Query(const QString& AQuery, const TSQLParams& AParams = {});
    // Runs a query into AResult, which the caller owns. On failure AResult is
    // closed (no rows) and the answer is false.
    bool GetResult(const QString& AQuery, TResultSet& AResult, const TSQLParams& AParams = {});
    // Appends the text of the first column of every row to AResult (not
    // cleared first). A failing statement appends nothing and is recorded;
    // the answer is still true.
    bool GetResultsAsStrings(const QString& AQuery, QStringList& AResult,
                             const TSQLParams& AParams = {});
    // Runs one statement; the number of rows it changed, -1 on failure.
    int Exec(const QString& AQuery, const TSQLParams& AParams = {});

    // Row id of the last row inserted through this connection (0 if none).
    qint64 LastInsertID() const;
    void Vacuum();
    // True when "pragma integrity_check" answers "ok".
    bool CheckIntegrety();

    // Message of the most recent failure; a success does not clear it.
    const QString& LastError() const { return FLastError; }
    // Called on every recorded failure, with the message.
    std::function<void(TLiteDB& Sender, const QString& AMessage)> OnError;

    // The raw connection, for SQLite's online backup and user functions.
    sqlite3* Handle() const { return FHandle; }

    static QString BoolToSQLBool(bool AValue);
    // True exactly for "1" and "Wahr" (the text a BOOLEAN column reads as).
    static bool SQLBoolToBool(const QString& AValue);
    // AValue as an SQL string literal. Statements bind their values instead.
    static QString EscapeVal(const QString& AValue);

private:
    struct TPrepared {
        QString Query;
        sqlite3_stmt* Statement = nullptr;
    };
    class TLease;
    struct TCheckpointer;

    explicit TLiteDB(sqlite3* AHandle) : FHandle(AHandle) {}
    void CheckpointInBackground(const QString& AFileName);
    // Prepares, binds and steps one statement; rows go to AResult when given.
    bool Run(const QString& AQuery, const TSQLParams& AParams, TResultSet* AResult,
             qint64* AChanged);
    // A kept statement of that text, taken out of the cache while it runs,
    // else a newly prepared one; nullptr when it cannot be prepared.
    sqlite3_stmt* Acquire(const QString& AQuery);
    // Resets AStatement and keeps it, dropping the least recently used one
    // when the cache is full.
    void Release(const QString& AQuery, sqlite3_stmt* AStatement);
    bool Prepare(const QString& AQuery, sqlite3_stmt*& AStatement);
    bool Bind(sqlite3_stmt* AStatement, const TSQLParams& AParams);
    void RecordFailure(const QString& AMessage);
    QString EngineMessage() const;

    sqlite3* FHandle = nullptr;
    QString FLastError;
    QString FUnopenedReason;
    std::vector<TPrepared> FPrepared;  // least recently used first
    std::shared_ptr<TCheckpointer> FCheckpointer;
};

// Groups the statements run on a connection while it lives into one
// transaction, which takes the write lock at once (waiting the busy
// time-out), so reads and writes inside see one state and commit together.
// It commits when it ends, also after a failed statement: what succeeded
// stays, as it would have with single statements. Inside a transaction that
// is already open it does nothing of its own.
class TLiteTransaction {
public:
    explicit TLiteTransaction(TLiteDB& ADB);
    ~TLiteTransaction();
    TLiteTransaction(const TLiteTransaction&) = delete;
    TLiteTransaction& operator=(const TLiteTransaction&) = delete;

    // Commits now. False only when the commit failed: the transaction was
    // rolled back and nothing of it stays. When it could not be opened (the
    // file locked beyond the busy time-out) its statements ran one by one,
    // each with its own result.
    bool Commit();

private:
    TLiteDB& FDB;
    bool FOpen = false;
};
