#include "QOR.Database.Base.h"

#include "QOR.Data.Properties.h"
#include "QOR.Database.Masks.h"
#include "QOR.Database.Prompts.h"
#include "QOR.Database.Schema.h"
#include "QOR.Defines.Searches.KFZ.h"
#include "QOR.Utils.Misc.h"

#include <QDebug>

#include <stdexcept>

TDBHandling::TDBHandling(bool ACheckStructure)
    : FDBFile(TMiscUtils::GetQORDBFile())
{
    QString error;
    DB = TLiteDB::Create(FDBFile, QStringLiteral("CreateUTF16"), &error);
    if (!DB) {
        qWarning().noquote() << "qor.pdb cannot be opened:" << error;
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
}

void TDBHandling::OpenFailureAnswer(bool AYes)
{
    if (AYes)
        return;
    TDBOpenFailurePrompt* prompt = DBOpenFailurePrompt();
    prompt->ShowError(GetDBText(DBTextProgramEnds));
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
        qWarning().noquote() << "qor.pdb: columns could not be added:"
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
        qWarning().noquote() << "settings unreadable, no example mask:" << e.what();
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
