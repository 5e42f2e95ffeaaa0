#include "QOR.Database.Base.h"

#include "QOR.Database.Prompts.h"
#include "QOR.Database.Schema.h"
#include "QOR.Utils.Misc.h"

#include <QDebug>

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
