// Single switches of stored masks and the mask counts over all classes.

#include "QOR.Database.Base.h"
#include "QOR.Database.Schema.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

class MaskSwitchTest : public ::testing::Test {
protected:
    // A bare row; IsActive and DoAppNotify as given (a null QVariant stores NULL).
    int AddMask(TSearchEntryType AType, const QVariant& AActive, const QVariant& AAppNotify = "0")
    {
        // Columns not named here take the table's defaults. A table name cannot be bound as a
        // parameter and is put in as text, while the values are bound.
        const QString statement = QStringLiteral(R"(INSERT INTO "%1" ("IsActive", "DoAppNotify") VALUES (?, ?);)")
                                      .arg(MaskTable(AType));
        EXPECT_TRUE(Gateway.DB->Query(statement, {AActive, AAppNotify}));
        return int(Gateway.DB->LastInsertID());
    }
    QString Stored(TSearchEntryType AType, int AID, const char* AColumn)
    {
        TResultSet rows;
        Gateway.DB->GetResult(QStringLiteral(R"(SELECT "%1" FROM "%2" WHERE "id" = ?;)")
                                  .arg(QString::fromLatin1(AColumn), MaskTable(AType)),
                              rows, {AID});
        return rows.FieldAsString(0);
    }

    // Declared before Gateway so that it is constructed first and destroyed last; the database is
    // opened and closed within this home.
    qortest::TScopedDataHome Home;
    TDBHandling Gateway{true};
};

TEST_F(MaskSwitchTest, EachSetterWritesItsOwnColumnOfOneRow)
{
    using TSetter = bool (TDBHandling::*)(TSearchEntryType, int, bool);
    struct Case {
        const char* Column;
        TSetter Set;
    };
    const QList<Case> cases = {
        {"IsActive", &TDBHandling::SetSearchEntryStatus},
        {"DoDirectCall", &TDBHandling::SetDirectCalLStatus},
        {"DoEMailNotify", &TDBHandling::SetEMailNotifyStatus},
        {"DoAppNotify", &TDBHandling::SetAppNotifyStatus},
        {"IsInit", &TDBHandling::SetSearchEntryInitStatus},
    };
    const int id = AddMask(seTractor, "0");
    const int neighbour = AddMask(seTractor, "0");
    // Every setter goes on, on again and off, with the neighbour row watched for a write that
    // reaches too far. True means that a row was found, not that its value changed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Column);
        EXPECT_TRUE((Gateway.*c.Set)(seTractor, id, true));
        EXPECT_EQ(Stored(seTractor, id, c.Column), QStringLiteral("Wahr"));
        EXPECT_EQ(Stored(seTractor, neighbour, c.Column), QStringLiteral("Falsch"));
        EXPECT_TRUE((Gateway.*c.Set)(seTractor, id, true)) << "the same value again still counts";
        EXPECT_TRUE((Gateway.*c.Set)(seTractor, id, false));
        EXPECT_EQ(Stored(seTractor, id, c.Column), QStringLiteral("Falsch"));
        EXPECT_FALSE((Gateway.*c.Set)(seTractor, neighbour + 1, true)) << "no such row";
        EXPECT_FALSE((Gateway.*c.Set)(seFennimo, id, true)) << "no mask table";
    }
    // The calls for a missing row and for a type without a table must not have added anything.
    EXPECT_EQ(Gateway.GetSearchEntriesCount(scAll), 2);
}

TEST_F(MaskSwitchTest, GettersReadTheActiveAndInitialisedMarks)
{
    const int active = AddMask(seBike, "1");
    // Stored as the word instead of 1. The getter accepts both, whereas the counts take only 1 as
    // active.
    const int wahr = AddMask(seBike, "Wahr");
    const int inactive = AddMask(seBike, "0");
    ASSERT_TRUE(Gateway.SetSearchEntryInitStatus(seBike, inactive, true));

    EXPECT_TRUE(Gateway.GetSearchEntryStatus(seBike, active));
    EXPECT_TRUE(Gateway.GetSearchEntryStatus(seBike, wahr));
    EXPECT_FALSE(Gateway.GetSearchEntryStatus(seBike, inactive));
    EXPECT_FALSE(Gateway.GetSearchEntryStatus(seBike, inactive + 1));
    EXPECT_FALSE(Gateway.GetSearchEntryStatus(seFennimo, active));
    EXPECT_TRUE(Gateway.IsSearchEntryInit(seBike, inactive));
    EXPECT_FALSE(Gateway.IsSearchEntryInit(seBike, active));
    EXPECT_FALSE(Gateway.IsSearchEntryInit(seBike, inactive + 1));
}

TEST_F(MaskSwitchTest, CountsRunOverEveryClass)
{
    EXPECT_EQ(Gateway.GetSearchEntriesActiveCount(), 0);
    AddMask(sePKW, "1");
    AddMask(sePKW, "1");
    AddMask(seTruckSmall, "1");
    AddMask(seTruckSmall, "1");
    AddMask(seBike, "0");
    AddMask(seBike, "Wahr");
    AddMask(seCamper, QVariant());

    // Two cars and two vans make 4 active masks. The bike with "0" is the only inactive one; the
    // bike with Wahr and the camper with NULL fall under neither, so 4 and 1 do not add up to 7.
    EXPECT_EQ(Gateway.GetSearchEntriesActiveCount(), 4);
    EXPECT_EQ(Gateway.GetSearchEntriesCount(scActive), 4);
    EXPECT_EQ(Gateway.GetSearchEntriesCount(scInactive), 1);
    EXPECT_EQ(Gateway.GetSearchEntriesCount(scAll), 7) << "\"Wahr\" and NULL only here";
}

TEST_F(MaskSwitchTest, AppNotifyCountStopsAtTheFirstClassThatHasOne)
{
    EXPECT_EQ(Gateway.GetSearchEntriesCountWithAppNotify(), 0);
    const int car1 = AddMask(sePKW, "1", "1");
    const int car2 = AddMask(sePKW, "1", "1");
    AddMask(sePKW, "0", "1");
    for (int i = 0; i < 5; ++i)
        AddMask(seTruckSmall, "1", "1");
    AddMask(seTumbril, "1", "0");
    // The two active cars decide the answer: the third is inactive, and the five vans are not
    // added, so it is 2 and not 7. With both cars switched off, the count goes on to the vans and
    // gives 5.
    EXPECT_EQ(Gateway.GetSearchEntriesCountWithAppNotify(), 2);
    Gateway.SetSearchEntryStatus(sePKW, car1, false);
    Gateway.SetSearchEntryStatus(sePKW, car2, false);
    EXPECT_EQ(Gateway.GetSearchEntriesCountWithAppNotify(), 5);
}

TEST_F(MaskSwitchTest, FailingCountAnswersZeroAndKeepsTheError)
{
    const int car = AddMask(sePKW, "1", "1");
    AddMask(seBike, "1", "1");
    // Takes away a table that the app-notify count reaches after the cars and before the bikes.
    ASSERT_GE(Gateway.DB->Exec(QStringLiteral(R"(DROP TABLE "qorsearches_tumbril";)")), 0);
    QString recorded;
    Gateway.DB->OnError = [&](TLiteDB&, const QString& AMessage) { recorded = AMessage; };

    // One failing class voids the whole sum: the car and the bike exist, but no partial count of 1
    // or 2 is returned.
    EXPECT_EQ(Gateway.GetSearchEntriesCount(scAll), 0);
    EXPECT_TRUE(recorded.contains("qorsearches_tumbril")) << recorded.toStdString();
    recorded.clear();
    EXPECT_EQ(Gateway.GetSearchEntriesActiveCount(), 0);
    EXPECT_FALSE(recorded.isEmpty());
    // The car masks are counted before the missing table is reached.
    EXPECT_EQ(Gateway.GetSearchEntriesCountWithAppNotify(), 1);
    // Without an app-notify car the count has to go on, meets the missing table and ends there
    // with 0.
    ASSERT_TRUE(Gateway.SetAppNotifyStatus(sePKW, car, false));
    recorded.clear();
    EXPECT_EQ(Gateway.GetSearchEntriesCountWithAppNotify(), 0) << "not the bike's 1";
    EXPECT_FALSE(recorded.isEmpty());
}

}  // namespace
