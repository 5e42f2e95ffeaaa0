/*
 * Looks up stored prices in a SQLite file kept per vehicle class and finds the marketplace's
 * vehicle id in a listing's URL. ExtractVID gives the id that GetOldPrice then searches for
 * together with the marketplace number. Zero is the answer for no match, a failed query and an
 * unreadable id alike.
 */
#include "QOR.Database.PriceHistory.h"

#include "QOR.Database.Files.h"
#include "QOR.Platform.Paths.h"
#include "QOR.Utils.Misc.h"

#include <QRegularExpression>

namespace {

// Group 1 of the leftmost match of APattern in AText, or a null text.
QString FirstGroup(const QString& APattern, const QString& AText)
{
    const QRegularExpression pattern(APattern);
    const QRegularExpressionMatch m = pattern.match(AText);
    return m.hasMatch() ? m.captured(1) : QString();
}

// The second pattern of a marketplace is tried only when the first finds nothing.
QString VIDText(int APID, const QString& AURL)
{
    QString id;
    switch (APID) {
    case 1:
        id = FirstGroup(QStringLiteral(R"(([0-9]+)\.html$)"), AURL);
        if (id.isNull())
            id = FirstGroup(QStringLiteral(R"(id=([0-9]+))"), AURL);
        return id;
    case 2:
        // The group runs to the end of the URL, and an "id=" preceded by e or h does not count.
        id = FirstGroup(QStringLiteral(R"([^eh]id=(.*?)$)"), AURL);
        if (id.isNull())
            id = FirstGroup(QStringLiteral(R"(classified\/([\d]+))"), AURL);
        return id;
    case 12:
        return FirstGroup(QStringLiteral(R"(\/(\d+)-)"), AURL);
    case 5:
        id = FirstGroup(QStringLiteral(R"(\/([a-z]?[\d]+[a-z]?[\d]+))"), AURL);
        // The match may hold letters: "/a123b45" gives "a123b45", which becomes "12345".
        return id.remove(QRegularExpression(QStringLiteral("[^0-9]+")));
    default:
        return QStringLiteral("0");
    }
}

}  // namespace

QString TDBPriceHistory::GetFolder()
{
    return TMiscUtils::GetQORDir() + QStringLiteral("stat/");
}

QString TDBPriceHistory::GetFileName(int AVT)
{
    return GetFolder() + QString::number(AVT) + QStringLiteral(".dat");
}

TDBPriceHistory::TDBPriceHistory(int AVT)
{
    if (AVT < 1 || AVT > 8) {
        FDB = TLiteDB::Unopened(QStringLiteral("no price history for vehicle class %1").arg(AVT));
        return;
    }
    // SQLite creates a missing file but not a missing folder.
    qor::ForceDirectories(GetFolder());
    FDB = OpenOwnDatabase(GetFileName(AVT));
    if (FDB->Exec(QStringLiteral(
            R"(CREATE TABLE IF NOT EXISTS "stats" ( "id" INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,)"
            R"( "last" DATE DEFAULT(CURRENT_DATE) NULL, "pid" INTEGER NOT NULL, "vid" INTEGER NOT NULL,)"
            R"( "price" FLOAT DEFAULT(0) NULL);)"))
        < 0)
        return;
    FDB->Exec(QStringLiteral(R"(CREATE INDEX IF NOT EXISTS IDX_ID ON "stats" ("pid" ASC, "vid" ASC);)"));
}

double TDBPriceHistory::GetOldPrice(int AID, int APlatform)
{
    TResultSet rows;
    // The index is not unique, so with several rows for one vehicle LIMIT 1 takes whichever comes
    // first.
    if (!FDB->GetResult(
            QStringLiteral(R"(SELECT "price" FROM "stats" WHERE "pid" = ? AND "vid" = ? LIMIT 1;)"),
            rows, {APlatform, AID}))
        return 0;
    rows.First();
    return rows.Eof() ? 0 : rows.FieldAsDouble(0);
}

int TDBPriceHistory::ExtractVID(int APID, const QString& AURL)
{
    const QString id = VIDText(APID, AURL);
    // Whole decimal numbers only, within 32 bits; anything else is no id.
    static const QRegularExpression whole(QStringLiteral(R"(^[+-]?[0-9]+$)"));
    // toInt would accept surrounding blanks; this check does not.
    if (!whole.match(id).hasMatch())
        return 0;
    bool ok = false;
    const int value = id.toInt(&ok);
    return ok ? value : 0;
}
