/*
 * Tests how the program remembers listings it has already seen, and the parking and clean-up that
 * work on the same rows. A marker is a row holding little more than a listing's id and the time it
 * was recorded; EntryAlreadyExists looks it up, MarkSeen filters and marks a whole answer, and the
 * clean-up removes it once it is too old. Vehicle classes have tables of their own, except the
 * partner sale, which reads the cars'. Time comes from the fixture's Clock, so ages are exact, and
 * RawInsert creates rows that the Gateway calls used here would not write.
 */
#include "OfferFixtures.h"

#include "QOR.Database.Utils.h"

namespace {

using namespace offertest;

class SeenOffersTest : public OfferDBTest {
protected:
    // Records the id through the gateway, stamped with the Clock's present time, and returns the
    // new row's ID. If the call fails without setting one, the expectation fails and 0 comes back.
    int Marker(const QString& AIntID, TSearchEntryType AType = sePKW)
    {
        int id = 0;
        EXPECT_TRUE(Gateway.AddIntID(AIntID, id, AType));
        return id;
    }
    // A row with the given date, parked or not, with a make.
    int Dated(TSearchEntryType AType, const QString& ADate, bool AParked)
    {
        // Written past the gateway, because a marker takes its date from the Clock, while the
        // clean-up cases need dates of their choice, even one without a time.
        return RawInsert(OfferTable(AType), {"IntID", "date", "IsParked", "carlabel"},
                         {QStringLiteral("x"), ADate, AParked ? "1" : "0", QStringLiteral("Make")});
    }
    bool Exists(const QString& ATable, int AID) { return Row(ATable, AID).RowCount() == 1; }
};

TEST_F(SeenOffersTest, MarkerHoldsTheIdAndTheTimeOfRecordingOnly)
{
    Clock->Set(QDateTime(QDate(2025, 3, 3), QTime(9, 5, 7)));
    const int first = Marker(QStringLiteral("123"));
    // AddIntID does not look for duplicates: the same id gets a second row. Leaving out known
    // listings is the work of MarkSeen's filter.
    const int second = Marker(QStringLiteral("123"));
    EXPECT_GT(first, 0);
    EXPECT_NE(first, second);
    TResultSet row = Row(QStringLiteral("qordata"), first);
    EXPECT_EQ(row.FieldAsString(QStringLiteral("IntID")), "123");
    EXPECT_EQ(row.FieldAsString(QStringLiteral("date")), "2025-03-03 09:05:07");
    EXPECT_TRUE(row.FieldIsNull(QStringLiteral("carlabel")));
    // Booleans read as text come back as the German words, Falsch and Wahr, though they are
    // inserted as 0 and 1.
    EXPECT_EQ(row.FieldAsString(QStringLiteral("IsParked")), "Falsch");
    EXPECT_TRUE(row.FieldIsNull(QStringLiteral("url")));
    EXPECT_TRUE(Gateway.EntryAlreadyExists(QStringLiteral("123"), sePKW));

    // A marker never shows as parked.
    TObjectList<TKFZDataEntry> parked;
    ASSERT_TRUE(Gateway.GetParkingEntries(parked, -1, QString(), QStringLiteral("0")));
    EXPECT_TRUE(parked.empty());
    EXPECT_EQ(Gateway.GetParkingEntriesCount(sePKW), 0);
}

TEST_F(SeenOffersTest, SeenTestTrimsTheAskedIdAndMatchesExactly)
{
    Marker(QStringLiteral("abc123"));
    Marker(QStringLiteral("it's"));
    Marker(QStringLiteral("trk-1"), seTruckBig);
    struct Case {
        QString IntID;
        TSearchEntryType Type;
        bool Seen;
    };
    // Only the ends of the asked id are cleaned, control characters included. Case and length must
    // match, and a marker in one class's table does not count for another.
    const QList<Case> cases = {
        {"abc123", sePKW, true},
        {" \t abc123\r\n\x01", sePKW, true},
        {"ABC123", sePKW, false},
        {"abc1234", sePKW, false},
        {"abc", sePKW, false},
        {"it's", sePKW, true},
        {"abc123", seTumbril, false},
        {"trk-1", seTruckBig, true},
        {"trk-1", sePKW, false},
        // The partner sale has no table of its own and asks the cars'.
        {"abc123", seFennimo, true},
        {"", sePKW, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Gateway.EntryAlreadyExists(c.IntID, c.Type), c.Seen) << c.IntID.toStdString() << " " << int(c.Type);
}

TEST_F(SeenOffersTest, MarkerIsStoredUnderTheIdTheSeenTestReads)
{
    for (const QString& id : {QStringLiteral(" abc "), QStringLiteral("\tdef\r\n"), QStringLiteral("\x01ghi")}) {
        const int row = Marker(id);
        // QString::trimmed strips white space but not the character 1, which therefore has to be
        // removed separately to get the stored form.
        const QString trimmed = id.trimmed().remove(QChar(1));
        EXPECT_EQ(Row(QStringLiteral("qordata"), row).FieldAsString(QStringLiteral("IntID")), trimmed);
        EXPECT_TRUE(Gateway.EntryAlreadyExists(id, sePKW)) << id.toStdString();
        EXPECT_TRUE(Gateway.EntryAlreadyExists(trimmed, sePKW)) << id.toStdString();
    }
}

TEST_F(SeenOffersTest, AnswerIsFilteredAndMarkedInOrder)
{
    const int old = Marker(QStringLiteral("old"), seTruckSmall);
    QList<TSeenListing> answer = {{"new-1"}, {" old "}, {"new-2"}, {"new-1"}, {"other"}};
    // The rest of the answer stops after the fourth listing.
    qsizetype asked = 0;
    // The callback answers true three times and false on the fourth call. The fourth listing is
    // still judged, and the fifth keeps ID 0 and gets no marker.
    EXPECT_TRUE(Gateway.MarkSeen(answer, seTruckSmall, true, [&](const TSeenListing&) { return ++asked < 4; }));
    EXPECT_EQ(asked, 4);
    // The second listing matches the older marker once its blanks are trimmed. The fourth repeats
    // the first, whose marker was written earlier in the same run, so a duplicate within one
    // answer is caught too.
    const QList<bool> seen = {false, true, false, true, false};
    for (qsizetype i = 0; i < answer.size(); ++i) {
        EXPECT_EQ(answer[i].Seen, seen[i]) << i;
        EXPECT_EQ(answer[i].ID > 0, i == 0 || i == 2) << i;
    }
    EXPECT_GT(answer[2].ID, answer[0].ID);
    EXPECT_GT(answer[0].ID, old);
    EXPECT_EQ(Row(QStringLiteral("qordata_trucksmall"), answer[2].ID).FieldAsString(QStringLiteral("IntID")), "new-2");
    EXPECT_FALSE(Gateway.EntryAlreadyExists(QStringLiteral("other"), seTruckSmall));
    EXPECT_FALSE(Gateway.EntryAlreadyExists(QStringLiteral("new-1"), sePKW));

    // Without the filter every listing gets a marker of its own.
    QList<TSeenListing> again = {{"new-1"}, {"new-1"}};
    EXPECT_TRUE(Gateway.MarkSeen(again, seTruckSmall, false));
    EXPECT_FALSE(again[0].Seen || again[1].Seen);
    EXPECT_GT(again[0].ID, answer[2].ID);
    EXPECT_GT(again[1].ID, again[0].ID);

    QList<TSeenListing> partner = {{"p"}};
    // The partner sale can be asked for seen ids through the cars' table, but nothing is marked
    // under it: the call fails and the listing keeps ID 0.
    EXPECT_FALSE(Gateway.MarkSeen(partner, seFennimo, true));
    EXPECT_EQ(partner[0].ID, 0);
}

TEST_F(SeenOffersTest, MarkersOfAnAnswerAreCommittedTogether)
{
    // A second connection sees committed rows only, which makes it the witness for when the
    // transaction ends.
    auto reader = TLiteDB::Create(Gateway.DBPath(), QStringLiteral("ReadOnly"));
    ASSERT_TRUE(reader);
    auto committed = [&] {
        TResultSet rows;
        reader->GetResult(QStringLiteral(R"(SELECT count(*) FROM "qordata";)"), rows);
        return rows.FieldAsInteger(0);
    };
    QList<TSeenListing> answer = {{"a"}, {"b"}, {"c"}};
    QList<int> seenMeanwhile;
    EXPECT_TRUE(Gateway.MarkSeen(answer, sePKW, true, [&](const TSeenListing&) {
        seenMeanwhile << committed();
        return true;
    }));
    // The count stays 0 during all three callbacks and is 3 after the call, so a reader never
    // meets half an answer.
    EXPECT_EQ(seenMeanwhile, QList<int>({0, 0, 0}));
    EXPECT_EQ(committed(), 3);
}

TEST_F(SeenOffersTest, ParkingStatusAndCounts)
{
    const int car = Marker(QStringLiteral("car"));
    EXPECT_TRUE(Gateway.SetParkingStatus(car, true, sePKW));
    // Parking a row that is already parked succeeds again: the result tells whether the row was
    // found, not whether it changed. The unknown ID in the next line gives false.
    EXPECT_TRUE(Gateway.SetParkingStatus(car, true, sePKW));
    EXPECT_FALSE(Gateway.SetParkingStatus(car + 100, true, sePKW));
    EXPECT_FALSE(Gateway.SetParkingStatus(car, true, seFennimo));
    // Parked, but a marker without make is neither counted nor read.
    EXPECT_EQ(Gateway.GetParkingEntriesCount(sePKW), 0);

    RawInsert("qordata", {"IsParked", "carlabel"}, {"1", "Audi"});
    // An empty make still counts, unlike the NULL of a marker, so the cars come to 2: this row and
    // the Audi. The BMW is not parked.
    RawInsert("qordata", {"IsParked", "carlabel"}, {"1", ""});
    RawInsert("qordata", {"IsParked", "carlabel"}, {"0", "BMW"});
    RawInsert("qordata_tumbril", {"IsParked", "carlabel"}, {"1", "Humbaur"});
    RawInsert("qordata_bike", {"IsParked", "carlabel"}, {"1", "Honda"});
    RawInsert("qordata_bike", {"IsParked", "carlabel"}, {"1", "Yamaha"});
    EXPECT_EQ(Gateway.GetParkingEntriesCount(sePKW), 2);
    EXPECT_EQ(Gateway.GetParkingEntriesCount(seTumbril), 1);
    EXPECT_EQ(Gateway.GetParkingEntriesCount(seTruckSmall), 0);
    EXPECT_EQ(Gateway.GetParkingEntriesCount(seBike), 2);
    // These are the cars' two rows again. The total below is 2 + 1 + 0 + 2 = 5; adding this class
    // as well would give 7.
    EXPECT_EQ(Gateway.GetParkingEntriesCount(seFennimo), 2);
    // The start-up total counts each class once.
    EXPECT_EQ(Gateway.GetParkingEntriesCount(), 5);
}

TEST_F(SeenOffersTest, CleanUpDeletesExpiredUnparkedRowsOnly)
{
    Clock->Set(QDateTime(QDate(2024, 3, 10), QTime(12, 0, 0)));
    struct Case {
        TSearchEntryType Type;
        QString Date;
        bool Parked, Kept;
    };
    // Cars expire after 48 hours, the other classes after 14 days, so from 10 March 12:00 the
    // limits are 8 March 12:00 and, in a leap year, 25 February 12:00. A row exactly at the limit
    // stays. A date without a time sorts before the same day's 12:00:00 and goes. Parked rows stay
    // whatever their age.
    const QList<Case> cases = {
        {sePKW, "2024-03-08 11:59:59", false, false},
        {sePKW, "2024-03-08 12:00:00", false, true},
        {sePKW, "2024-03-08", false, false},
        {sePKW, "2020-01-01 00:00:00", true, true},
        {seTumbril, "2024-03-08 11:59:59", false, true},
        {seTruckBig, "2024-02-26 12:00:01", false, true},
        {seTruckBig, "2024-02-25 12:00:00", false, true},
        {seTruckBig, "2024-02-25 11:59:59", false, false},
        {seTruckBig, "2024-02-25", false, false},
        {seTruckBig, "2019-05-01 10:00:00", true, true},
        {seBike, "2024-02-01 00:00:00", false, false},
    };
    QList<int> ids;
    for (const Case& c : cases)
        ids << Dated(c.Type, c.Date, c.Parked);
    Gateway.DeleteOldData();
    for (int i = 0; i < cases.size(); ++i)
        EXPECT_EQ(Exists(OfferTable(cases[i].Type), ids[i]), cases[i].Kept)
            << int(cases[i].Type) << " " << cases[i].Date.toStdString();
}

TEST_F(SeenOffersTest, MarkersAreRememberedUntilTheCleanUpAtAStartAfterTheirTime)
{
    Marker(QStringLiteral("car-old"));
    Marker(QStringLiteral("truck"), seTruckBig);
    // Two hours between the markers put the two cars on either side of the 48-hour limit at the
    // first clean-up: 49 hours for the old one, 47 for the young one.
    Clock->AdvanceSecs(2 * 3600);
    Marker(QStringLiteral("car-young"));

    // 47 and 49 hours later: only the old car marker goes.
    Clock->AdvanceSecs(47 * 3600);
    TDBClean().Start(Gateway);
    EXPECT_FALSE(Gateway.EntryAlreadyExists(QStringLiteral("car-old"), sePKW));
    EXPECT_TRUE(Gateway.EntryAlreadyExists(QStringLiteral("car-young"), sePKW));
    EXPECT_TRUE(Gateway.EntryAlreadyExists(QStringLiteral("truck"), seTruckBig));

    // 335 and 337 hours after the truck's marker.
    Clock->AdvanceSecs(286 * 3600);
    TDBClean().Start(Gateway);
    EXPECT_TRUE(Gateway.EntryAlreadyExists(QStringLiteral("truck"), seTruckBig));
    // The truck's marker is now 49 + 286 + 2 = 337 hours old, just past its limit of 336.
    Clock->AdvanceSecs(2 * 3600);
    TDBClean().Start(Gateway);
    EXPECT_FALSE(Gateway.EntryAlreadyExists(QStringLiteral("truck"), seTruckBig));
    EXPECT_TRUE(Gateway.DB->CheckIntegrety());
}

TEST_F(SeenOffersTest, ResetParkingClearsTheRemovalMarkOfCarsOnly)
{
    const int parked = RawInsert("qordata", {"IsParked", "IsDeleted"}, {"1", "1"});
    const int unparked = RawInsert("qordata", {"IsParked", "IsDeleted"}, {"0", "1"});
    const int trailer = RawInsert("qordata_tumbril", {"IsParked", "IsDeleted"}, {"1", "1"});
    Gateway.ResetParking();
    // The mark is cleared on every car row, parked or not, while the trailer in its own table
    // keeps it.
    EXPECT_EQ(Row("qordata", parked).FieldAsString(QStringLiteral("IsDeleted")), "Falsch");
    EXPECT_EQ(Row("qordata", unparked).FieldAsString(QStringLiteral("IsDeleted")), "Falsch");
    EXPECT_EQ(Row("qordata_tumbril", trailer).FieldAsString(QStringLiteral("IsDeleted")), "Wahr");
}

TEST_F(SeenOffersTest, UnreadableTablesAnswerNotSeenAndNothingCounted)
{
    Marker(QStringLiteral("abc"));
    // Dropping the table makes every later statement on the cars fail. The calls must then answer
    // false or 0 and not break off.
    Gateway.DB->Query(QStringLiteral(R"(DROP TABLE "qordata";)"));
    EXPECT_FALSE(Gateway.EntryAlreadyExists(QStringLiteral("abc"), sePKW));
    EXPECT_EQ(Gateway.GetParkingEntriesCount(sePKW), 0);
    EXPECT_FALSE(Gateway.SetParkingStatus(1, true, sePKW));
    // The other tables are still cleaned.
    Clock->AdvanceSecs(400 * 3600);
    const int old = Dated(seBike, "2024-01-01 00:00:00", false);
    // The failure on the cars' table must not end the pass, or the expired bike row would stay.
    Gateway.DeleteOldData();
    EXPECT_FALSE(Exists("qordata_bike", old));
}

}  // namespace
