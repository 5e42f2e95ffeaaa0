#include "QOR.Database.Base.h"

#include "QOR.Data.Properties.h"
#include "QOR.Database.Files.h"
#include "QOR.Database.Masks.h"
#include "QOR.Database.Prompts.h"
#include "QOR.Database.Schema.h"
#include "QOR.Defines.Searches.KFZ.h"
#include "QOR.Platform.Log.h"
#include "QOR.Platform.Paths.h"
#include "QOR.Utils.Misc.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace {

// A file that is there but holds no database: empty (SQLite would take it
// for a new one), without the header, or with pages or records that the
// engine's quick check finds damaged. A file that cannot be read for
// another reason (a lock, a newer format) is no damage.
bool IsDamagedFile(const QString& AFileName)
{
    const QFileInfo info(AFileName);
    if (!info.exists() || !info.isFile() || info.isSymLink())
        return false;
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (file.read(16) != QByteArray("SQLite format 3", 16))
        return true;
    return QuickCheckFile(AFileName) == TFileState::fsDamaged;
}

// The damaged files kept aside beside ADBFile, newest first.
QFileInfoList DamagedFilesKept(const QString& ADBFile)
{
    const QFileInfo db(ADBFile);
    QFileInfoList kept;
    for (const QFileInfo& file : QDir(db.path()).entryInfoList({db.fileName() + QStringLiteral(".damaged*")},
                                                              QDir::Files | QDir::NoSymLinks, QDir::Time))
        if (!file.fileName().endsWith(QLatin1String("-wal")) && !file.fileName().endsWith(QLatin1String("-shm")))
            kept << file;
    return kept;
}

// A start that kept the damaged file aside and was ended before the
// question was answered leaves no file; the next start asks again rather
// than begin with an empty one.
bool RecoveryUnanswered(const QString& ADBFile)
{
    return !QFileInfo::exists(ADBFile) && !QFileInfo::exists(ADBFile + QStringLiteral("-wal"))
           && (QFileInfo::exists(ADBFile + QStringLiteral(".restore")) || !DamagedFilesKept(ADBFile).isEmpty());
}

QString GermanTime(const QDateTime& ATime)
{
    return ATime.toString(QStringLiteral("dd.MM.yyyy 'um' HH:mm 'Uhr'"));
}

// A backup ready to be moved in: a checked copy beside the database.
struct TIntactBackup {
    QString Copy;
    QDateTime Time;
};

// Copies the backups, newest first, beside ADBFile until one passes the
// integrity check; the backups themselves are only read.
std::optional<TIntactBackup> NewestIntactBackup(const QString& ADBFile)
{
    QFileInfoList backups = QDir(TMiscUtils::GetQORBackupDir())
                                .entryInfoList({QStringLiteral("backup*.pdb")}, QDir::Files | QDir::NoSymLinks);
    std::ranges::sort(backups, [](const QFileInfo& A, const QFileInfo& B) { return A.lastModified() > B.lastModified(); });
    const QString copy = ADBFile + QStringLiteral(".restore");
    for (const QFileInfo& backup : backups) {
        QFile::remove(copy);
        if (backup.size() == 0 || !QFile::copy(backup.filePath(), copy))
            continue;
        bool intact = false;
        if (std::unique_ptr<TLiteDB> db = TLiteDB::Create(copy, QStringLiteral("ReadWrite")))
            intact = db->CheckIntegrety();
        QFile::remove(copy + QStringLiteral("-shm"));
        QFile::remove(copy + QStringLiteral("-wal"));
        if (intact)
            return TIntactBackup{copy, backup.lastModified()};
    }
    QFile::remove(copy);
    return std::nullopt;
}

}  // namespace

TDBHandling::TDBHandling(bool ACheckStructure)
    : FDBFile(TMiscUtils::GetQORDBFile())
{
    QString error;
    QString restoredFrom;
    // Only the hub's gateway, made first at start, deals with a damaged file.
    if (ACheckStructure && (IsDamagedFile(FDBFile) || RecoveryUnanswered(FDBFile)) && !RecoverDamagedFile(restoredFrom))
        return;
    DB = TLiteDB::Create(FDBFile, QStringLiteral("CreateUTF16"), &error);
    if (!DB) {
        qCWarning(lcDB).noquote() << "qor.pdb cannot be opened:" << error;
        TDBOpenFailurePrompt* prompt = DBOpenFailurePrompt();
        OpenFailureAnswer(!prompt || prompt->AskYesNo(GetDBText(DBTextCannotOpen)));
        DB = TLiteDB::Unopened(QStringLiteral("qor.pdb is not open: ") + error);
        return;
    }
    if (!ACheckStructure)
        return;
    if (!CheckTables()) {
        CreateTables(false);
        AddExampleSearchEntry();
    }
    CreateSeenIndexes();
    if (!restoredFrom.isEmpty())
        if (TDBOpenFailurePrompt* prompt = DBOpenFailurePrompt())
            prompt->ShowInformation(QStringLiteral("Die Sicherung vom %1 wurde wiederhergestellt: %2 Suchfilter und "
                                                   "%3 geparkte Fahrzeuge.")
                                        .arg(restoredFrom)
                                        .arg(GetSearchEntriesCount(scAll))
                                        .arg(GetParkingEntriesCount()));
}

// Keeps the damaged file aside, offers the newest intact backup, and
// otherwise asks whether to go on with a new, empty file. False when the
// program goes on without a database (DB is set then).
bool TDBHandling::RecoverDamagedFile(QString& ARestoredFrom)
{
    TDBOpenFailurePrompt* prompt = DBOpenFailurePrompt();
    const bool present = QFileInfo::exists(FDBFile);
    const QFileInfoList kept = DamagedFilesKept(FDBFile);
    const QString aside = present ? qor::SetAsideDamagedFile(FDBFile) : kept.isEmpty() ? QString() : kept.first().filePath();
    if (present && aside.isEmpty()) {
        qCWarning(lcDB).noquote() << "qor.pdb is damaged and cannot be moved aside";
        OpenFailureAnswer(!prompt || prompt->AskYesNo(GetDBText(DBTextCannotOpen)));
        DB = TLiteDB::Unopened(QStringLiteral("qor.pdb is damaged"));
        return false;
    }
    if (present) {
        // Its journal belongs to it; the shared-memory index is rebuilt.
        if (QFileInfo::exists(FDBFile + QStringLiteral("-wal")))
            qor::ReplaceFile(FDBFile + QStringLiteral("-wal"), aside + QStringLiteral("-wal"));
        QFile::remove(FDBFile + QStringLiteral("-shm"));
        qor::SyncFolder(QFileInfo(FDBFile).path());
        qCWarning(lcDB).noquote() << "qor.pdb is damaged, kept as" << aside;
    } else {
        qCWarning(lcDB).noquote() << "qor.pdb is missing after an unanswered restore; the damaged file is"
                             << (aside.isEmpty() ? QStringLiteral("gone") : aside);
    }
    QString reason = aside.isEmpty() ? QStringLiteral("Die Datenbank fehlt.")
                                     : QStringLiteral("Die Datenbank ist beschädigt. Sie wurde unverändert als „%1“ "
                                                      "aufbewahrt.")
                                           .arg(QFileInfo(aside).fileName());
    if (const std::optional<TIntactBackup> backup = NewestIntactBackup(FDBFile)) {
        const QString when = GermanTime(backup->Time);
        const bool restore = !prompt || prompt->AskYesNo(reason + QStringLiteral("\r\n\r\nDie Sicherung vom %1 ist intakt. "
                                                                                 "Möchten Sie sie wiederherstellen?")
                                                                      .arg(when));
        if (restore && qor::SyncFile(backup->Copy) && qor::ReplaceFile(backup->Copy, FDBFile)) {
            qor::SyncFolder(QFileInfo(FDBFile).path());
            ARestoredFrom = when;
            return true;
        }
        QFile::remove(backup->Copy);
        if (restore)
            reason += QStringLiteral(" Die Sicherung konnte nicht wiederhergestellt werden.");
    } else {
        reason += QStringLiteral(" Es gibt keine intakte Sicherung.");
    }
    // Going on starts a new, empty file; the damaged one stays where it was put.
    const bool goOn = !prompt || prompt->AskYesNo(reason + QStringLiteral("\r\n\r\n") + GetDBText(DBTextCannotOpen));
    OpenFailureAnswer(goOn);
    if (!goOn) {
        DB = TLiteDB::Unopened(QStringLiteral("qor.pdb is damaged"));
        return false;
    }
    // The backups of the new, empty file must not push out those of the old.
    const QStringList backups = TMiscUtils::KeepBackupsAside();
    if (!backups.isEmpty())
        qCWarning(lcDB).noquote() << "the backups of the damaged database are kept as"
                                  << backups.join(QStringLiteral(", "));
    return true;
}

void TDBHandling::OpenFailureAnswer(bool AYes)
{
    if (AYes)
        return;
    TDBOpenFailurePrompt* prompt = DBOpenFailurePrompt();
    prompt->ShowError(GetDBText(DBTextProgramEnds));
    qCWarning(lcApp) << "the database cannot be used: the program ends, exit code 1";
    prompt->EndProgram();
}

bool TDBHandling::CheckTables()
{
    QStringList names;
    DB->GetResultsAsStrings(QStringLiteral(R"(SELECT "tbl_name" FROM "sqlite_master";)"), names);
    if (names.isEmpty())
        return false;
    for (QString& name : names)
        name = name.toLower();
    for (const char* required : RequiredTables)
        if (!names.contains(QString::fromLatin1(required)))
            return false;
    if (!MessagesTableExists())
        CreateTables(true);
    MigrateColumns();
    return true;
}

bool TDBHandling::MessagesTableExists()
{
    QStringList names;
    DB->GetResultsAsStrings(QStringLiteral(R"(SELECT "tbl_name" FROM "sqlite_master";)"), names);
    return names.contains(QStringLiteral("messages"), Qt::CaseInsensitive);
}

void TDBHandling::CreateTables(bool AOnlyMessages)
{
    if (AOnlyMessages) {
        DB->Query(CreateTableStatement(MessagesTable()));
        return;
    }
    // Tables that exist already fail here and keep their rows.
    for (const TTableLayout& table : MainTables)
        DB->Query(CreateTableStatement(table));
}

void TDBHandling::MigrateColumns()
{
    QList<TColumnAddition> added;
    for (const TColumnAddition& column : MigrationColumns())
        if (!ColumnExists(column.Table, column.Column)) {
            AddColumn(column.Table, column.Definition);
            added.append(column);
        }
    for (const TColumnAddition& column : added)
        if (!ColumnExists(column.Table, column.Column))
            FMissingColumns << column.Table + QLatin1Char('.') + column.Column;
    if (!FMissingColumns.isEmpty())
        qCWarning(lcDB).noquote() << "qor.pdb: columns could not be added:"
                             << FMissingColumns.join(QStringLiteral(", ")) << "-" << DB->LastError();
}

bool TDBHandling::ColumnExists(const QString& ATable, const QString& AColumn)
{
    // An empty table still names its columns.
    TResultSet rows;
    return DB->GetResult(QStringLiteral(R"(SELECT * FROM "%1" LIMIT 1;)").arg(ATable), rows)
        && rows.FieldExists(AColumn);
}

void TDBHandling::AddColumn(const QString& ATable, const QString& ADefinition)
{
    DB->Query(QStringLiteral(R"(ALTER TABLE "%1" ADD %2;)").arg(ATable, ADefinition));
}

void TDBHandling::CreateSeenIndexes()
{
    for (TSearchEntryType type : VehicleClasses)
        DB->Exec(SeenIndexStatement(type));
}

// A new file starts with one active car mask around the user's postal code.
void TDBHandling::AddExampleSearchEntry()
{
    QString postalCode;
    try {
        TPropertiesHandling handling;
        TProperties properties;
        if (handling.GetProperties(properties, false))
            postalCode = !properties.UserZIP.isEmpty() ? properties.UserZIP : properties.Postalcode;
    } catch (const std::exception& e) {
        qCWarning(lcDB).noquote() << "settings unreadable, no example mask:" << e.what();
    }
    if (postalCode.size() != 5)
        return;
    TKFZSearchEntry entry;
    entry.SetName(QStringLiteral("Beispiel Suchfilter"));
    entry.PostalRadius = QStringLiteral("25 km");
    entry.PostalCode = postalCode;
    entry.IsActive = true;
    entry.CarLabel = QStringLiteral("Alle");
    const QString any = QStringLiteral("beliebig");
    for (QString* field : {&entry.Build, &entry.Fuel, &entry.CostsFrom, &entry.CostsTo,
                           &entry.KilometerFrom, &entry.KilometerTo, &entry.ConstructionYearFrom,
                           &entry.ConstructionYearTo, &entry.PowerFrom, &entry.PowerTo,
                           &entry.Color, &entry.Gear})
        *field = any;
    entry.Offeror = ofAll;
    entry.CrashCars = ccShow;
    entry.Country = QStringLiteral("Deutschland");
    AddSearchEntry(entry);
}

// --- mask storage -------------------------------------------------------

bool TDBHandling::InsertSearchEntry(TSearchEntryType AType, const TMaskRow& ARow, int& AResultID)
{
    const bool stored = DB->Query(MaskInsertStatement(MaskTable(AType), ARow), ARow.Values);
    // A failed insert must not hand out the id of an earlier one.
    AResultID = stored ? int(DB->LastInsertID()) : 0;
    return stored;
}

void TDBHandling::NotifySearchEntryStatusChanged()
{
    if (OnSearchEntryStatusChanged)
        OnSearchEntryStatusChanged(*this);
}

bool TDBHandling::AddSearchEntry(const TKFZSearchEntry& Entry)
{
    int id = 0;
    return AddSearchEntry(Entry, id);
}

bool TDBHandling::AddSearchEntry(const TKFZSearchEntry& Entry, int& ResultID)
{
    const bool stored = InsertSearchEntry(sePKW, MaskRow(Entry), ResultID);
    NotifySearchEntryStatusChanged();
    return stored;
}
