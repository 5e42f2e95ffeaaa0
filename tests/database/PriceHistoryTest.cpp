/*
 * Tests the store of earlier prices, which keeps one database file per vehicle class, and the
 * reading of a listing's number from its address. Prices are inserted with plain SQL through the
 * history's own connection and read back by GetOldPrice, also after the file is reopened. A price
 * that is not known, or a history that is off, answers 0 and no error. ExtractVID is static and is
 * tested without a file.
 */
#include "QOR.Database.PriceHistory.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace {

class PriceHistoryTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so this member is set up before the test's
    // body and torn down after it.
    qortest::TScopedDataHome Home;
};

TEST_F(PriceHistoryTest, NewFileIsCreatedWithItsTableAndAnswersStoredPrices)
{
    {
        // The block ends this history before the file is opened again, so the prices read further
        // down come from the disk.
        TDBPriceHistory history(4);
        ASSERT_TRUE(history.IsEnabled()) << history.FDB->LastError().toStdString();
        EXPECT_EQ(history.GetOldPrice(4711, 1), 0);
        EXPECT_EQ(history.FDB->Exec(QStringLiteral(
                      R"(INSERT INTO "stats" ("pid", "vid", "price") VALUES (1, 4711, 12500.5), (2, 4711, 99), (1, 42, NULL);)")),
                  3);
    }
    const QString file = TDBPriceHistory::GetFileName(4);
    EXPECT_TRUE(file.endsWith(QLatin1String("/com.brenholt.qorplus/qorplus/stat/4.dat"))) << file.toStdString();
    EXPECT_TRUE(QFileInfo(file).isFile());

    TDBPriceHistory history(4);
    // The arguments run vid, pid, the reverse of the columns in the INSERT: the row (1, 4711,
    // 12500.5) answers to (4711, 1).
    EXPECT_EQ(history.GetOldPrice(4711, 1), 12500.5);
    EXPECT_EQ(history.GetOldPrice(4711, 2), 99);
    EXPECT_EQ(history.GetOldPrice(42, 1), 0) << "a NULL price";
    EXPECT_EQ(history.GetOldPrice(4711, 5), 0);
    EXPECT_EQ(TDBPriceHistory(1).GetOldPrice(4711, 1), 0) << "every class has its own file";
}

TEST_F(PriceHistoryTest, ADamagedFileIsReplacedAndOtherwiseHistoryIsOff)
{
    const QString file = TDBPriceHistory::GetFileName(2);
    // No history has been constructed yet, so the test makes the folder itself before it writes
    // the file.
    QDir().mkpath(TDBPriceHistory::GetFolder());
    qortest::WriteFile(file, QByteArray("this is no database, just text").repeated(200));
    TDBPriceHistory replaced(2);
    ASSERT_TRUE(replaced.IsEnabled()) << replaced.FDB->LastError().toStdString();
    EXPECT_EQ(replaced.GetOldPrice(1, 1), 0);
    EXPECT_GE(replaced.FDB->Exec(QStringLiteral(R"(SELECT * FROM "stats";)")), 0) << "fresh table";

    // Something that cannot be opened and is no damaged database stays put,
    // and price history is off for this instance.
    const QString blocked = TDBPriceHistory::GetFileName(3);
    // A folder with something in it takes the place of the file: it cannot be opened as a
    // database, and the entry inside shows afterwards that nothing was cleared away.
    ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/inside")));
    TDBPriceHistory off(3);
    EXPECT_FALSE(off.IsEnabled());
    EXPECT_EQ(off.GetOldPrice(1, 1), 0);
    EXPECT_TRUE(QFileInfo(blocked + QStringLiteral("/inside")).isDir());

    // Class numbers without a history switch it off quietly, and the check after the loop shows
    // that no file was made for 9.
    for (int vt : {0, 9, -1}) {
        TDBPriceHistory none(vt);
        EXPECT_FALSE(none.IsEnabled()) << vt;
        EXPECT_EQ(none.GetOldPrice(1, 1), 0) << vt;
    }
    EXPECT_FALSE(QFileInfo::exists(TDBPriceHistory::GetFileName(9)));
}

TEST(PriceHistoryVID, FromTheListingURL)
{
    struct Case {
        int PID;
        const char* URL;
        // 0 means that no number was found. The result has to fit an int: 2147483647 passes, while
        // 2147483648 gives 0 and does not wrap to a negative number.
        int VID;
    } cases[] = {
        {1, "https://suchen.example.de/fahrzeuge/details/4711.html", 4711},
        {1, "https://suchen.example.de/fahrzeuge/details/4711.html?id=5", 5},
        {1, "https://suchen.example.de/auto/show?lang=de&id=815&x=1", 815},
        {1, "https://suchen.example.de/fahrzeuge/details", 0},
        {2, "https://www.example.com/angebote?id=123", 123},
        {2, "https://www.example.com/angebote?id=123&lang=de", 0},
        {2, "https://www.example.com/classified/98765?sid=x", 0},  // "sid=" counts first
        {2, "https://www.example.com/classified/98765?ref=home", 98765},
        {2, "https://www.example.com/view?hid=77", 0},
        {2, "https://www.example.com/view?eid=77", 0},
        {2, "id=77", 0},
        {12, "https://www.example.de/s-anzeige/golf-7/2233445566-216-1234", 0},
        {12, "https://www.example.de/s-anzeige/golf-7/22334455-216-1234", 22334455},
        {12, "https://www.example.de/s-anzeige/2147483647-216", 2147483647},
        {12, "https://www.example.de/s-anzeige/2147483648-216", 0},
        {12, "https://www.example.de/s-anzeige/golf", 0},
        {5, "https://www.example.de/autos/c12a34/golf.html", 1234},
        {5, "https://www.example.de/12", 12},
        {5, "https://www.example.de/a/b", 0},
        {5, "https://www.example.de/x5", 0},
        {3, "https://www.example.de/4711.html?id=5", 0},
        {100, "https://www.example.de/4711.html", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TDBPriceHistory::ExtractVID(c.PID, QString::fromLatin1(c.URL)), c.VID)
            << c.PID << " " << c.URL;
}

}  // namespace
