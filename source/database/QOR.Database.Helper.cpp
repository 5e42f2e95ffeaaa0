/*
 * Wraps an SQLite connection with its cache of prepared statements, results held in memory, and
 * transactions. Statements go through TLiteDB::Run, which leases a prepared statement, binds the
 * values, steps to the end, copies the rows into a TResultSet and gives the statement back, so a
 * result holds no lock. Failures are told by return value, with the text kept by RecordFailure. A
 * writing connection created on the main thread leaves most copying of its write-ahead log to a
 * pool thread. A TLiteTransaction brackets several calls and must end before its connection does.
 */
#include "QOR.Database.Helper.h"

#include "QOR.Defines.h"
#include "QOR.Platform.Handover.h"
#include "QOR.Platform.MainThread.h"

#include <QDate>
#include <QRegularExpression>
#include <QThreadPool>
#include <QTime>

#include <sqlite3.h>

#include <atomic>
#include <cmath>

namespace {

// How long a statement waits for another connection's lock before it fails with SQLITE_BUSY.
constexpr int BusyTimeoutMs = 8000;
// SQLite's own threshold for a checkpoint, in pages of the log.
constexpr int CheckpointPages = 1000;
// Statements kept prepared per connection: the seen test and marker of all
// eight classes fit, with room for the readers around them.
constexpr size_t KeptStatements = 32;

bool IsBooleanType(const char* ADeclared)
{
    // A computed column such as count(*) has no declared type and so is never Boolean.
    if (!ADeclared)
        return false;
    const QByteArray type = QByteArray(ADeclared).trimmed().toUpper();
    return type == "BOOLEAN" || type == "BOOL";
}

// The storage class of the single value decides, not the column's declared type, since SQLite may
// hold different types in one column. NULL becomes an invalid QVariant, which is what FieldIsNull
// tests for.
QVariant ColumnValue(sqlite3_stmt* AStatement, int AIndex)
{
    switch (sqlite3_column_type(AStatement, AIndex)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(AStatement, AIndex)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(AStatement, AIndex));
    case SQLITE_TEXT: {
        // The text call comes first: it may convert UTF-16 to UTF-8, and the byte count must be
        // that of the converted text.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(AStatement, AIndex));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(AStatement, AIndex)));
    }
    case SQLITE_BLOB: {
        // An empty blob comes as a null pointer with length 0; the QVariant is still valid, so the
        // field does not count as NULL.
        const auto* data = static_cast<const char*>(sqlite3_column_blob(AStatement, AIndex));
        return QVariant(QByteArray(data, sqlite3_column_bytes(AStatement, AIndex)));
    }
    default:
        return QVariant();
    }
}

bool IsText(const QVariant& AValue)
{
    return AValue.typeId() == QMetaType::QString;
}

// Stored date texts: "yyyy-mm-dd", optionally with a time of day.
qor::TDateTime TextToDateTime(const QString& AText)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T](\d{1,2}):(\d{2})(?::(\d{2})(?:[.,](\d{1,3})\d*)?)?)?\s*$)"));
    const QRegularExpressionMatch m = pattern.match(AText);
    if (!m.hasMatch())
        return 0;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Filled up on the right because the digits are a fraction: ".5" becomes "500" ms and ".05"
    // becomes "050". Digits after the third are dropped.
    const QString msecs = m.captured(7).leftJustified(3, QLatin1Char('0'));
    // Parts that are absent are captured as empty text and convert to 0, so a bare date means
    // midnight.
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(),
                     msecs.toInt());
    // The pattern lets 2023-02-30 through; the calendar test turns it into 0, like any text that
    // does not match.
    if (!date.isValid() || !time.isValid())
        return 0;
    return qor::ToDateTime(QDateTime(date, time));
}

}  // namespace

// --- TResultSet -----------------------------------------------------------

void TResultSet::Close()
{
    FColumns.clear();
    FRows.clear();
    FRow = 0;
}

int TResultSet::IndexOf(const QString& AName) const
{
    // When a join yields a name twice, the first column wins. An unknown name gives -1, which
    // Value answers with NULL.
    for (int i = 0; i < FColumns.size(); ++i)
        if (FColumns[i].Name.compare(AName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const QVariant& TResultSet::Value(int AIndex) const
{
    // Static because the function returns a reference, which must outlive the call. A row or
    // column out of range reads as NULL instead of failing.
    static const QVariant null;
    if (Eof() || FRow < 0 || AIndex < 0 || AIndex >= FRows[FRow].size())
        return null;
    return FRows[FRow][AIndex];
}

bool TResultSet::IsBooleanColumn(int AIndex) const
{
    return AIndex >= 0 && AIndex < FColumns.size() && FColumns[AIndex].IsBoolean;
}

QString TResultSet::FieldAsString(int AIndex) const
{
    const QVariant& v = Value(AIndex);
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Double:
        // A 1 in a BOOLEAN column reads "Wahr", in an INTEGER column "1"; SQLBoolToBool accepts
        // both. NULL gives an empty string, so only FieldIsNull tells it from empty text.
        if (IsBooleanColumn(AIndex))
            return v.toDouble() != 0 ? QStringLiteral("Wahr") : QStringLiteral("Falsch");
        if (v.typeId() == QMetaType::LongLong)
            return QString::number(v.toLongLong());
        return qor::FloatToStr(v.toDouble(), EnglishFormatSettings);
    case QMetaType::QString:
        return v.toString();
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    default:
        return QString();
    }
}

// NULL, an unknown column and text that is no number all give -1, the same as a stored -1; where
// that matters, ask FieldIsNull first.
int TResultSet::FieldAsInteger(int AIndex) const
{
    const QVariant& v = Value(AIndex);
    switch (v.typeId()) {
    case QMetaType::LongLong:
        // Keeps the low 32 bits, so a colour reads the same whether stored unsigned or signed:
        // 4278190080 and -16777216 both give -16777216.
        return int(quint32(v.toLongLong()));
    case QMetaType::Double:
        if (!std::isfinite(v.toDouble()))
            return -1;
        return int(quint32(qor::RoundHalfEven(v.toDouble())));
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return qor::StrToIntDef(FieldAsString(AIndex), -1);
    default:
        return -1;
    }
}

bool TResultSet::FieldIsNull(int AIndex) const
{
    // Also true for an unknown column name and when no row is current.
    return !Value(AIndex).isValid();
}

QByteArray TResultSet::FieldAsBlob(int AIndex) const
{
    const QVariant& v = Value(AIndex);
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    // Numbers and texts give the UTF-8 bytes of their text form, 42 the two bytes "42".
    return v.isValid() ? FieldAsString(AIndex).toUtf8() : QByteArray();
}

double TResultSet::FieldAsDouble(int AIndex) const
{
    const QVariant& v = Value(AIndex);
    // The fallback here is 0, not the -1 of FieldAsInteger, and a blob is not parsed as text.
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double)
        return v.toDouble();
    if (IsText(v))
        return qor::StrToFloatDef(v.toString(), 0, EnglishFormatSettings);
    return 0;
}

qor::TDateTime TResultSet::FieldAsDateTime(int AIndex) const
{
    const QVariant& v = Value(AIndex);
    // A number counts days from the zero date 1899-12-30 with the time as fraction: 1.5 is noon on
    // 1899-12-31.
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double)
        return v.toDouble();
    if (IsText(v))
        return TextToDateTime(v.toString());
    return 0;
}

QString TResultSet::FieldAsString(const QString& AFieldName) const
{
    // The getters by name search the columns anew at each call; in a loop over many rows a fixed
    // index is cheaper.
    return FieldAsString(IndexOf(AFieldName));
}

int TResultSet::FieldAsInteger(const QString& AFieldName) const
{
    return FieldAsInteger(IndexOf(AFieldName));
}

bool TResultSet::FieldIsNull(const QString& AFieldName) const
{
    return FieldIsNull(IndexOf(AFieldName));
}

QByteArray TResultSet::FieldAsBlob(const QString& AFieldName) const
{
    return FieldAsBlob(IndexOf(AFieldName));
}

double TResultSet::FieldAsDouble(const QString& AFieldName) const
{
    return FieldAsDouble(IndexOf(AFieldName));
}

qor::TDateTime TResultSet::FieldAsDateTime(const QString& AFieldName) const
{
    return FieldAsDateTime(IndexOf(AFieldName));
}

// --- TLiteDB --------------------------------------------------------------

std::unique_ptr<TLiteDB> TLiteDB::Create(const QString& AFileName, const QString& AEncoding,
                                         QString* AError)
{
    auto fail = [AError](const QString& AMessage) {
        if (AError)
            *AError = AMessage;
        return std::unique_ptr<TLiteDB>();
    };
    // Modes are compared in lower case, so "CreateUTF16" and "createutf16" are the same.
    const QString mode = AEncoding.toLower();
    int flags = SQLITE_OPEN_PRIVATECACHE;
    if (mode == QLatin1String("createutf16") || mode == QLatin1String("createutf8"))
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    else if (mode == QLatin1String("readwrite"))
        flags |= SQLITE_OPEN_READWRITE;
    else if (mode == QLatin1String("readonly"))
        flags |= SQLITE_OPEN_READONLY;
    else
        return fail(QStringLiteral("unknown open mode \"%1\"").arg(AEncoding));

    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(AFileName.toUtf8().constData(), &handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        // The message lives in the handle and has to be copied before the close. Without a handle,
        // only the code can be put into words.
        const QString message = handle ? QString::fromUtf8(sqlite3_errmsg(handle))
                                       : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(handle);
        return fail(message);
    }
    // From here on db owns the handle, and each early return below closes it.
    std::unique_ptr<TLiteDB> db(new TLiteDB(handle));
    sqlite3_extended_result_codes(handle, 1);
    // Set before the setup statements, since the switch to WAL may itself have to wait for a lock.
    sqlite3_busy_timeout(handle, BusyTimeoutMs);

    // The order counts: switching to WAL already writes a new file, and from then on its text
    // encoding is fixed.
    QStringList setup;
    if (mode == QLatin1String("createutf16"))
        setup << QStringLiteral("PRAGMA encoding = 'UTF-16';");  // takes effect on a new file only
    // A read-only connection cannot change the journal mode and takes the file as it is.
    if (mode != QLatin1String("readonly"))
        setup << QStringLiteral("PRAGMA journal_mode = WAL;")
              << QStringLiteral("PRAGMA synchronous = NORMAL;");
    // Reads the header: a file that is no database fails here, not later.
    setup << QStringLiteral("SELECT count(*) FROM sqlite_master;");
    for (const QString& statement : setup)
        if (!db->Run(statement, {}, nullptr, nullptr))
            return fail(db->LastError());
    // Connections made on other threads keep SQLite's automatic checkpoint and copy in place
    // during their commits.
    if (mode != QLatin1String("readonly") && qor::IsMainThread())
        db->CheckpointInBackground(AFileName);
    return db;
}

// A checkpoint copies the log into the file and syncs both to disk, which
// can take tens of milliseconds; on the main thread the window would stand
// still that long. The commits stay as durable as before: with WAL and
// synchronous=NORMAL only the checkpoints wait for the disk. The log starts
// over at the first commit that finds it all copied; should commits come
// faster than the pool copies, the connection copies in place once the log
// has grown to four times the usual size.
struct TLiteDB::TCheckpointer : std::enable_shared_from_this<TLiteDB::TCheckpointer> {
    QString FileName;
    // True from the hook's decision until the pool job ends, so that at most one job per
    // connection is under way.
    std::atomic<bool> Running{false};

    // Replaces the connection's own checkpoints after commits.
    static int OnCommit(void* AContext, sqlite3* AHandle, const char* ADatabase, int APages)
    {
        // APages is the length of the log after the commit: below 1000 nothing happens, from 1000
        // to 3999 a job starts unless one runs, from 4000 the committing thread copies. PASSIVE
        // copies what it can without waiting for readers or writers.
        auto* self = static_cast<TCheckpointer*>(AContext);
        if (APages >= 4 * CheckpointPages)
            sqlite3_wal_checkpoint_v2(AHandle, ADatabase, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        else if (APages >= CheckpointPages && !self->Running.exchange(true))
            self->Start();
        // The result would become that of the commit, so a checkpoint that failed is not reported:
        // the data is already in the log.
        return SQLITE_OK;
    }
    void Start()
    {
        // The job holds a shared reference, so the connection may be closed while it runs. It
        // works on its own handle and never touches the connection's.
        qor::StartInPool(*QThreadPool::globalInstance(), [file = FileName.toUtf8(), self = shared_from_this()] {
            sqlite3* handle = nullptr;
            // A first read opens the log; before it the connection knows of none.
            if (sqlite3_open_v2(file.constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_PRIVATECACHE, nullptr)
                    == SQLITE_OK
                && sqlite3_exec(handle, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr) == SQLITE_OK)
                CopyLog(handle);
            sqlite3_close_v2(handle);
            // Reached after a failure as well; otherwise no background copy would ever start
            // again.
            self->Running = false;
        });
    }
    // Until the log is copied as far as it reached when the copy ended, a
    // few rounds at most: commits go on meanwhile.
    static void CopyLog(sqlite3* AHandle)
    {
        for (int round = 0; round < 4; ++round) {
            int logged = 0, copied = 0;
            // With 1200 pages logged and 1100 copied another round follows; 1200 of 1200 ends it.
            // An error ends it too, and a later commit starts a new job.
            if (sqlite3_wal_checkpoint_v2(AHandle, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, &copied) != SQLITE_OK
                || copied >= logged)
                return;
        }
    }
};

void TLiteDB::CheckpointInBackground(const QString& AFileName)
{
    FCheckpointer = std::make_shared<TCheckpointer>();
    FCheckpointer->FileName = AFileName;
    // SQLite keeps only the raw pointer. FCheckpointer owns the object and outlives the handle,
    // which the destructor's body closes before the members go.
    sqlite3_wal_hook(FHandle, &TCheckpointer::OnCommit, FCheckpointer.get());
}

std::unique_ptr<TLiteDB> TLiteDB::Unopened(const QString& AReason)
{
    std::unique_ptr<TLiteDB> db(new TLiteDB(nullptr));
    // Run finds no handle and reports this text for each statement, so callers need no separate
    // path for a failed open.
    db->FUnopenedReason = AReason;
    return db;
}

TLiteDB::~TLiteDB()
{
    // Statements go before the connection: with one left over, sqlite3_close_v2 would put off the
    // real closing.
    for (const TPrepared& p : FPrepared)
        sqlite3_finalize(p.Statement);
    sqlite3_close_v2(FHandle);
}

// A statement taken for one run; it goes back to the cache on every way out.
class TLiteDB::TLease {
public:
    TLease(TLiteDB& ADB, const QString& AQuery) : FDB(ADB), FQuery(AQuery), Statement(ADB.Acquire(AQuery)) {}
    ~TLease()
    {
        if (Statement)
            FDB.Release(FQuery, Statement);
    }
    // A copy would release the same statement twice.
    TLease(const TLease&) = delete;
    TLease& operator=(const TLease&) = delete;

private:
    TLiteDB& FDB;
    // Only a reference: the query text must outlive the lease, as Run's own parameter does.
    const QString& FQuery;

public:
    // Null when preparing failed; the failure is then already recorded.
    sqlite3_stmt* const Statement;
};

// Takes the statement out of the cache for as long as it is in use, so a nested run of the same
// text prepares its own instead of disturbing this one. The search starts at the back, where the
// latest used lie.
sqlite3_stmt* TLiteDB::Acquire(const QString& AQuery)
{
    for (auto it = FPrepared.rbegin(); it != FPrepared.rend(); ++it) {
        if (it->Query != AQuery)
            continue;
        sqlite3_stmt* statement = it->Statement;
        // A reverse iterator's base lies one element further on, hence the next: for the last of
        // three entries it.base() is the end and std::next(it).base() is index 2.
        FPrepared.erase(std::next(it).base());
        return statement;
    }
    sqlite3_stmt* statement = nullptr;
    if (Prepare(AQuery, statement))
        return statement;
    // Prepare can fail with a statement already made, when the text holds a second one. Finalizing
    // null does nothing.
    sqlite3_finalize(statement);
    return nullptr;
}

void TLiteDB::Release(const QString& AQuery, sqlite3_stmt* AStatement)
{
    // A reset statement holds no lock and no values of its last run.
    sqlite3_reset(AStatement);
    sqlite3_clear_bindings(AStatement);
    // Each release appends at the back, so the front is the statement unused for longest.
    if (FPrepared.size() >= KeptStatements) {
        sqlite3_finalize(FPrepared.front().Statement);
        FPrepared.erase(FPrepared.begin());
    }
    FPrepared.push_back({AQuery, AStatement});
}

// Describes the latest call on this handle, so it has to be read before any further one.
QString TLiteDB::EngineMessage() const
{
    return QString::fromUtf8(sqlite3_errmsg(FHandle));
}

void TLiteDB::RecordFailure(const QString& AMessage)
{
    // Stored before the handler runs, which may already ask for it.
    FLastError = AMessage;
    if (OnError)
        OnError(*this, AMessage);
}

bool TLiteDB::Prepare(const QString& AQuery, sqlite3_stmt*& AStatement)
{
    const QByteArray sql = AQuery.toUtf8();
    const char* tail = nullptr;
    // The tail points into sql, so those bytes must stay alive until the rest has been examined.
    if (sqlite3_prepare_v2(FHandle, sql.constData(), int(sql.size()), &AStatement, &tail)
        != SQLITE_OK) {
        RecordFailure(EngineMessage());
        return false;
    }
    // Blank text or a mere comment compiles without error but gives no statement.
    if (!AStatement) {
        RecordFailure(QStringLiteral("empty statement"));
        return false;
    }
    // A second statement in the text would be silently skipped otherwise.
    const QByteArray rest = QByteArray(tail).trimmed();
    // Spare semicolons pass: "SELECT 1;;" leaves only ";". Anything else is refused, even a
    // comment after the semicolon.
    if (QByteArray(rest).replace(';', "").simplified().size() > 0) {
        RecordFailure(QStringLiteral("only one statement at a time: \"%1\"")
                          .arg(QString::fromUtf8(rest)));
        return false;
    }
    return true;
}

bool TLiteDB::Bind(sqlite3_stmt* AStatement, const TSQLParams& AParams)
{
    const int expected = sqlite3_bind_parameter_count(AStatement);
    // SQLite would take a placeholder without a value as NULL, so a wrong count is refused instead
    // of writing NULL unnoticed.
    if (expected != AParams.size()) {
        RecordFailure(QStringLiteral("%1 values for %2 placeholders").arg(AParams.size()).arg(expected));
        return false;
    }
    for (int i = 0; i < AParams.size(); ++i) {
        const QVariant& v = AParams[i];
        // Placeholders count from 1, the list from 0.
        const int at = i + 1;
        int rc = SQLITE_OK;
        // A variant without a value is bound as NULL, whatever type it names.
        switch (v.isNull() ? QMetaType::UnknownType : v.typeId()) {
        case QMetaType::UnknownType:
            rc = sqlite3_bind_null(AStatement, at);
            break;
        case QMetaType::Bool:
            rc = sqlite3_bind_int(AStatement, at, v.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::UChar:
        case QMetaType::SChar:
        case QMetaType::Long:
        case QMetaType::ULong:
            rc = sqlite3_bind_int64(AStatement, at, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(AStatement, at, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = v.toByteArray();
            // An empty array is stored as a blob of length 0, not as NULL. SQLITE_TRANSIENT makes
            // SQLite copy the bytes, which are gone after this block.
            rc = bytes.isEmpty() ? sqlite3_bind_zeroblob(AStatement, at, 0)
                                 : sqlite3_bind_blob(AStatement, at, bytes.constData(),
                                                     int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            // Strings, and all types not named above, are stored as their text form.
            const QByteArray text = v.toString().toUtf8();
            rc = sqlite3_bind_text(AStatement, at, text.constData(), int(text.size()),
                                   SQLITE_TRANSIENT);
            break;
        }
        }
        if (rc != SQLITE_OK) {
            RecordFailure(EngineMessage());
            return false;
        }
    }
    return true;
}

bool TLiteDB::Run(const QString& AQuery, const TSQLParams& AParams, TResultSet* AResult,
                  qint64* AChanged)
{
    if (!FHandle) {
        RecordFailure(FUnopenedReason);
        return false;
    }
    // Held to the end of Run, so the engine's message is read before the release resets the
    // statement.
    const TLease guard(*this, AQuery);
    if (!guard.Statement || !Bind(guard.Statement, AParams))
        return false;

    // A difference of totals, because SQLite's count for the last change keeps its old value after
    // statements that change no rows. From 120 to 123 gives 3, including rows changed by triggers.
    const qint64 before = sqlite3_total_changes64(FHandle);
    int rc = sqlite3_step(guard.Statement);
    // Columns only now: a kept statement is prepared again at its first step
    // when the table changed since, and may then have others.
    TResultSet rows;
    if (AResult) {
        const int count = sqlite3_column_count(guard.Statement);
        for (int i = 0; i < count; ++i)
            rows.FColumns.append({QString::fromUtf8(sqlite3_column_name(guard.Statement, i)),
                                  IsBooleanType(sqlite3_column_decltype(guard.Statement, i))});
    }
    // Steps to the end even if nobody wants the rows, since a statement left halfway would not be
    // complete.
    for (; rc == SQLITE_ROW; rc = sqlite3_step(guard.Statement)) {
        if (!AResult)
            continue;
        QList<QVariant> row;
        row.reserve(rows.FColumns.size());
        for (int i = 0; i < rows.FColumns.size(); ++i)
            row.append(ColumnValue(guard.Statement, i));
        rows.FRows.append(std::move(row));
    }
    // Rows may have arrived before the error, for instance a lock or damage; they are dropped, and
    // AResult and AChanged keep their values.
    if (rc != SQLITE_DONE) {
        RecordFailure(EngineMessage());
        return false;
    }
    if (AChanged)
        *AChanged = sqlite3_total_changes64(FHandle) - before;
    if (AResult)
        *AResult = std::move(rows);
    return true;
}

bool TLiteDB::Query(const QString& AQuery, const TSQLParams& AParams)
{
    // False does not have to mean an error: an UPDATE that matches no row and a CREATE TABLE give
    // false too. Exec tells the cases apart with 0 and -1.
    qint64 changed = 0;
    return Run(AQuery, AParams, nullptr, &changed) && changed > 0;
}

bool TLiteDB::GetResult(const QString& AQuery, TResultSet& AResult, const TSQLParams& AParams)
{
    // Emptied first, so that after a failure the caller does not read the rows of an earlier
    // query.
    AResult.Close();
    if (!Run(AQuery, AParams, &AResult, nullptr))
        return false;
    AResult.First();
    return true;
}

bool TLiteDB::GetResultsAsStrings(const QString& AQuery, QStringList& AResult,
                                  const TSQLParams& AParams)
{
    // Takes the first column only and appends to AResult, whose former entries stay.
    TResultSet rows;
    if (GetResult(AQuery, rows, AParams))
        for (; !rows.Eof(); rows.Next())
            AResult.append(rows.FieldAsString(0));
    return true;
}

int TLiteDB::Exec(const QString& AQuery, const TSQLParams& AParams)
{
    // Success without changes is 0, so callers test for >= 0, as TLiteTransaction does.
    qint64 changed = 0;
    return Run(AQuery, AParams, nullptr, &changed) ? int(changed) : -1;
}

qint64 TLiteDB::LastInsertID() const
{
    // Belongs to this connection alone; 0 also when it has not inserted anything yet.
    return FHandle ? sqlite3_last_insert_rowid(FHandle) : 0;
}

void TLiteDB::Vacuum()
{
    // VACUUM cannot run inside a transaction; such a failure shows only in the recorded error and
    // through OnError.
    Exec(QStringLiteral("VACUUM;"));
}

bool TLiteDB::CheckIntegrety()
{
    TResultSet rows;
    // False here means that the check could not run, which is not yet a finding of damage.
    if (!GetResult(QStringLiteral("pragma integrity_check;"), rows))
        return false;
    // Exactly "ok": a report of damage may well contain those two letters.
    return rows.FieldAsString(0).trimmed().compare(QLatin1String("ok"), Qt::CaseInsensitive) == 0;
}

QString TLiteDB::BoolToSQLBool(bool AValue)
{
    return AValue ? QStringLiteral("1") : QStringLiteral("0");
}

bool TLiteDB::SQLBoolToBool(const QString& AValue)
{
    // The comparison is exact: "wahr" and "true" are false.
    return AValue == QLatin1String("Wahr") || AValue == QLatin1String("1");
}

QString TLiteDB::EscapeVal(const QString& AValue)
{
    // Quotes inside are doubled and the outer ones added, so O'Neil becomes 'O''Neil' and the
    // caller adds none.
    QString inner = AValue;
    inner.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

// --- TLiteTransaction -----------------------------------------------------

TLiteTransaction::TLiteTransaction(TLiteDB& ADB) : FDB(ADB)
{
    // IMMEDIATE: a read followed by a write inside must not meet another
    // writer's newer state, which no busy wait would resolve.
    FOpen = ADB.IsOpen() && sqlite3_get_autocommit(ADB.Handle()) != 0
        && ADB.Exec(QStringLiteral("BEGIN IMMEDIATE;")) >= 0;
}

TLiteTransaction::~TLiteTransaction()
{
    // Leaving the scope keeps what was written instead of undoing it. The result is lost here; who
    // needs it calls Commit first.
    Commit();
}

bool TLiteTransaction::Commit()
{
    // Nothing to end: already committed, or created inside another transaction, whose own end then
    // decides about these writes.
    if (!FOpen)
        return true;
    // Cleared before the attempt, so the destructor does not try again after a failure.
    FOpen = false;
    if (FDB.Exec(QStringLiteral("COMMIT;")) >= 0)
        return true;
    // A COMMIT that met a lock leaves the transaction open, and it must be ended before the next
    // can begin. After some errors SQLite has rolled back by itself; a ROLLBACK would then fail
    // and replace the recorded message.
    if (sqlite3_get_autocommit(FDB.Handle()) == 0)
        FDB.Exec(QStringLiteral("ROLLBACK;"));
    return false;
}
