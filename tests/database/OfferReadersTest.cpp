/*
 * Plants rows with raw SQL and checks what the gateway's readers make of them, so column values
 * are tested apart from the writers. Parked inserts a row that the parked list will show,
 * ReadParked fetches that list, and ReadOne joins the two to convert a single column value. The
 * readers differ in what they take: the parked list turns a missing check time into a day ago,
 * while the other readers tested here leave it 0. True from a reader means that the query ran, not
 * that a row was found.
 */
#include "OfferFixtures.h"

namespace {

using namespace offertest;

class OfferReadersTest : public OfferDBTest {
protected:
    // A parked row with a make and the given further columns.
    int Parked(const QString& ATable, QStringList AColumns = {}, TSQLParams AValues = {})
    {
        // Both lists are taken by value because the required columns are appended here. A caller
        // that names carlabel keeps its own value, even NULL. Without the default make the parked
        // list would leave the row out, and ReadOne would find nothing.
        AColumns << "IsParked";
        AValues << "1";
        if (!AColumns.contains(QStringLiteral("carlabel"))) {
            AColumns << "carlabel";
            AValues << "Make";
        }
        return RawInsert(ATable, AColumns, AValues);
    }
    template <class T>
    TObjectList<T> ReadParked(int AFromSEID = -1, const QString& AFrom = QString(), const QString& ATo = "0")
    {
        // The defaults ask for everything: -1 switches the mask off, and a null AFrom switches the
        // window off whatever ATo holds.
        TObjectList<T> list;
        EXPECT_TRUE(Gateway.GetParkingEntries(list, AFromSEID, AFrom, ATo));
        return list;
    }
    template <class T>
    std::unique_ptr<T> ReadOne(const QString& AColumn, const QVariant& AValue)
    {
        // Emptying the table first lets a test call this repeatedly and still find exactly one
        // row.
        Gateway.DB->Query(QStringLiteral(R"(DELETE FROM "%1";)").arg(OfferTable(T::Spec().Type)));
        Parked(OfferTable(T::Spec().Type), {AColumn}, {AValue});
        TObjectList<T> list = ReadParked<T>();
        EXPECT_EQ(list.size(), 1u);
        // A default entry stands in when nothing was read, so the caller's -> has an object to
        // work on; the size check has already failed the test by then.
        return list.empty() ? std::make_unique<T>() : std::move(list.front());
    }
    static QStringList Labels(const TObjectList<TKFZDataEntry>& AList)
    {
        QStringList labels;
        for (const auto& e : AList)
            labels << e->CarLabel;
        return labels;
    }
};

TEST_F(OfferReadersTest, ParkedListIsNewestFirstWithoutRowsLackingAMake)
{
    Parked("qordata", {"carlabel", "date"}, {"A", "2025-03-01 10:00:00"});
    Parked("qordata", {"carlabel", "date"}, {"B", "2025-03-02 09:00:00"});
    // NULL and an empty text are treated differently. This row is the newest and would head the
    // list, yet must not appear, while the empty label below is listed ahead of B.
    Parked("qordata", {"carlabel", "date"}, {QVariant(), "2025-03-05 09:00:00"});
    Parked("qordata", {"carlabel", "date"}, {"", "2025-03-03 09:00:00"});
    RawInsert("qordata", {"carlabel", "date", "IsParked"}, {"unparked", "2025-03-04 09:00:00", "0"});
    RawInsert("qordata_tumbril", {"carlabel", "IsParked"}, {"other class", "1"});

    TObjectList<TKFZDataEntry> list;
    // The list starts with an entry to show that the reader appends to it and does not clear it.
    list.push_back(std::make_unique<TKFZDataEntry>());
    list.front()->CarLabel = QStringLiteral("kept");
    ASSERT_TRUE(Gateway.GetParkingEntries(list, -1, QString(), QStringLiteral("0")));
    EXPECT_EQ(Labels(list), QStringList({"kept", "", "B", "A"}));
}

TEST_F(OfferReadersTest, MaskFilterAndRowWindow)
{
    // Odd cars get seid 12, even ones 3, and car4 is the newest. Mask 12 leaves car3 and car1.
    // With the window from "1", car4 drops out and car2 appears in spite of its seid 3.
    for (int i = 0; i < 5; ++i)
        Parked("qordata", {"carlabel", "seid", "date"},
               {QStringLiteral("car%1").arg(i), i % 2 ? 12 : 3, QStringLiteral("2025-03-0%1 10:00:00").arg(i + 1)});
    EXPECT_EQ(Labels(ReadParked<TKFZDataEntry>(12)), QStringList({"car3", "car1"}));
    EXPECT_EQ(Labels(ReadParked<TKFZDataEntry>(99)), QStringList());
    // The window skips the first EFrom rows and ignores the mask.
    EXPECT_EQ(Labels(ReadParked<TKFZDataEntry>(12, "1", "2")), QStringList({"car3", "car2"}));
    EXPECT_EQ(Labels(ReadParked<TKFZDataEntry>(-1, "0", "50")).size(), 5);
    // Without a start the other bound has no effect: "1" still gives all five rows.
    EXPECT_EQ(Labels(ReadParked<TKFZDataEntry>(-1, QString(), "1")).size(), 5);
    TObjectList<TKFZDataEntry> list;
    // The bounds arrive as text. This one holds more than a number, so the call answers false and
    // adds nothing.
    EXPECT_FALSE(Gateway.GetParkingEntries(list, -1, QStringLiteral("1; DROP TABLE qordata"), QStringLiteral("2")));
    EXPECT_TRUE(list.empty());
}

TEST_F(OfferReadersTest, StoredCodesAndNumbersConvert)
{
    struct Marketplace {
        QVariant Stored;
        int Code;
    };
    // The codes 1, 6, 10, 12, 16 and 17 pass unchanged; the others listed, and NULL, become 0.
    for (const Marketplace& c : QList<Marketplace>{{1, 1}, {6, 6}, {7, 0}, {8, 0}, {9, 0}, {10, 10}, {12, 12},
                                                 {16, 16}, {17, 17}, {18, 0}, {100, 0}, {QVariant(), 0}})
        EXPECT_EQ(ReadOne<TTractorDataEntry>("marketplace", c.Stored)->fMarketplace, c.Code) << c.Stored.toInt();

    struct Offeror {
        QVariant Stored;
        TOfferors Value;
    };
    // Of these values "1" and "2" select a kind of offeror; NULL and the unknown "3" fall back to
    // ofAll.
    for (const Offeror& c : QList<Offeror>{{"0", ofAll}, {"1", ofPrivate}, {"2", ofDealer}, {"3", ofAll},
                                           {QVariant(), ofAll}})
        EXPECT_EQ(ReadOne<TKFZDataEntry>("offeror", c.Stored)->Offeror, c.Value) << c.Stored.toInt();

    struct Price {
        QString Stored;
        double Value;
    };
    // Prices are texts with a decimal comma, so "950,5" is 950.5. A thousands point is not
    // understood: "1.234,5" gives 0, just like an empty text or letters.
    for (const Price& c : QList<Price>{{"950", 950}, {"950,5", 950.5}, {"7,5", 7.5}, {"", 0}, {"abc", 0},
                                       {"1.234,5", 0}})
        EXPECT_DOUBLE_EQ(ReadOne<TCamperDataEntry>("costs", c.Stored)->Costs, c.Value) << c.Stored.toStdString();

    // NULL does not read as 0 in these columns: distance and seid give -1, the comment flags 255.
    auto nulls = ReadOne<TKFZDataEntry>("distance", QVariant());
    EXPECT_EQ(nulls->Distance, -1);
    auto row = ReadOne<TKFZDataEntry>("seid", QVariant());
    EXPECT_EQ(row->SEID, -1);
    EXPECT_EQ(ReadOne<TKFZDataEntry>("commentflags", QVariant())->CommentFlags, 255);
    EXPECT_EQ(ReadOne<TKFZDataEntry>("cubiccapacity", "1598,5")->CubicCapacity, 1598.5);
    // The car's field is a number, so "Euro 6" ends up as 0, while the big truck and the tractor
    // keep their text as it is.
    EXPECT_EQ(ReadOne<TKFZDataEntry>("emissionclass", "Euro 6")->EmissionClass, 0);
    EXPECT_EQ(ReadOne<TKFZDataEntry>("emissionclass", "6")->EmissionClass, 6);
    EXPECT_EQ(ReadOne<TTruckBigDataEntry>("emissionclass", "Euro 6")->EmissionClass, "Euro 6");
    EXPECT_EQ(ReadOne<TTractorDataEntry>("emissionclass", "EEV")->EmissionClass, "EEV");
}

TEST_F(OfferReadersTest, FlagsAreTrueOnlyForOneAndWahr)
{
    struct Case {
        QVariant Stored;
        bool Value;
    };
    // The comparison is exact, including case. "Wahr" is the form the gateway itself writes, as
    // OfferStorageTest shows.
    for (const Case& c : QList<Case>{{"1", true}, {"Wahr", true}, {"0", false}, {QVariant(), false},
                                     {"wahr", false}, {"WAHR", false}, {"True", false}, {"yes", false}}) {
        EXPECT_EQ(ReadOne<TCamperDataEntry>("HasTempomat", c.Stored)->HasTempomat, c.Value) << c.Stored.toString().toStdString();
        // The tractor's field HasRetader is filled from the column HasRetarder.
        EXPECT_EQ(ReadOne<TTractorDataEntry>("HasRetarder", c.Stored)->HasRetader, c.Value);
        EXPECT_EQ(ReadOne<TTruckBigDataEntry>("HasRetarder", c.Stored)->HasRetarder, c.Value);
    }
}

TEST_F(OfferReadersTest, ListsPicturesAndDates)
{
    // The line feed after the last number must not produce an empty third entry.
    auto phones = ReadOne<TKFZDataEntry>("telephone", "030 1\n0171 2\n");
    EXPECT_EQ(phones->Telephone, QStringList({"030 1", "0171 2"}));
    EXPECT_FALSE(ReadOne<TKFZDataEntry>("picture", QVariant())->HasPicture());
    // These bytes include CR LF and another control character, and have to come back unchanged.
    auto picture = ReadOne<TBikeDataEntry>("picture", QByteArray("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(picture->Picture(), QByteArray("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(ReadOne<TBikeDataEntry>("pricehistory", "")->PriceHistory.Count(), 0);
    EXPECT_EQ(ReadOne<TBikeDataEntry>("ca", "599 ccm")->CA, "599 ccm");

    // A check time never stored reads as a day ago in the parked list.
    const TDateTime dayAgo = qor::ToDateTime(AtNow().addDays(-1));
    // With the clock held at 2025-03-10 12:00 the expected time is 2025-03-09 12:00, for the zero
    // date and for NULL alike.
    EXPECT_DOUBLE_EQ(ReadOne<TKFZDataEntry>("lastupdate", "1899-12-30 00:00:00")->LastUpdate, dayAgo);
    EXPECT_DOUBLE_EQ(ReadOne<TKFZDataEntry>("lastupdate", QVariant())->LastUpdate, dayAgo);
    EXPECT_DOUBLE_EQ(ReadOne<TKFZDataEntry>("date", "2025-03-03 09:05:07")->Date,
                     qor::EncodeDateTime(2025, 3, 3, 9, 5, 7));
}

TEST_F(OfferReadersTest, CountryIsReadOnlyWhereTheClassesReadersTakeIt)
{
    // Each class gets the same stored value; the tractor, camper and bike leave the field at its
    // empty default.
    EXPECT_EQ(ReadOne<TKFZDataEntry>("country", "DE")->Country, "DE");
    EXPECT_EQ(ReadOne<TTumbrilDataEntry>("country", "DE")->Country, "DE");
    EXPECT_EQ(ReadOne<TTruckSmallDataEntry>("country", "DE")->Country, "DE");
    EXPECT_EQ(ReadOne<TTruckBigDataEntry>("country", "DE")->Country, "DE");
    EXPECT_EQ(ReadOne<TTrailerDataEntry>("country", "DE")->Country, "DE");
    EXPECT_EQ(ReadOne<TTractorDataEntry>("country", "DE")->Country, "");
    EXPECT_EQ(ReadOne<TCamperDataEntry>("country", "DE")->Country, "");
    EXPECT_EQ(ReadOne<TBikeDataEntry>("country", "DE")->Country, "");
}

TEST_F(OfferReadersTest, ReadingByIdTakesChangeMarkButNotHistoryOrReminder)
{
    const int id = Parked("qordata_bike", {"haschanged", "pricehistory", "cmtreminder", "lastupdate", "country",
                                           "marketplace", "comments"},
                          {"1", "9000:01.03.2025", "-1|05.03.2025 09:00:00", "1899-12-30 00:00:00", "DE", 16,
                           "a\nb\n"});
    // The stored mark is "1", yet the parked list reports no change; reading by id below does take
    // it over.
    EXPECT_FALSE(ReadParked<TBikeDataEntry>().front()->HasChanged);

    TBikeDataEntry bike;
    // Filled beforehand to tell a field left alone from one that was read: appending the stored
    // price would make the count 2, and reading the country would replace "kept".
    bike.PriceHistory.Add(1, qor::EncodeDateTime(2020, 1, 1));
    bike.Country = QStringLiteral("kept");
    ASSERT_TRUE(Gateway.GetDataEntry(id, bike));
    EXPECT_EQ(bike.ID, id);
    EXPECT_TRUE(bike.HasChanged);
    EXPECT_EQ(bike.PriceHistory.Count(), 1);
    EXPECT_FALSE(bike.CommentReminder.Enabled);
    // Here the zero date stays 0; the replacement by a day ago belongs to the parked list.
    EXPECT_EQ(bike.LastUpdate, 0);
    EXPECT_EQ(bike.Country, "kept");
    EXPECT_EQ(bike.fMarketplace, 16);
    EXPECT_EQ(bike.Comments, QStringList({"a", "b"}));

    // No row: true and untouched; no table: false and untouched.
    TBikeDataEntry untouched;
    // Since a missing row also answers true, a caller has to recognise it by the ID, which stays
    // 0.
    untouched.CarLabel = QStringLiteral("mine");
    EXPECT_TRUE(Gateway.GetDataEntry(id + 1, untouched));
    EXPECT_EQ(untouched.CarLabel, "mine");
    Gateway.DB->Query(QStringLiteral(R"(DROP TABLE "qordata_bike";)"));
    EXPECT_FALSE(Gateway.GetDataEntry(id, untouched));
    EXPECT_EQ(untouched.CarLabel, "mine");
    EXPECT_EQ(untouched.ID, 0);
}

TEST_F(OfferReadersTest, UnreadableTableIsNotAnEmptyParkingList)
{
    Gateway.DB->Query(QStringLiteral(R"(DROP TABLE "qordata_camper";)"));
    TObjectList<TCamperDataEntry> list;
    EXPECT_FALSE(Gateway.GetParkingEntries(list, -1, QString(), QStringLiteral("0")));
    EXPECT_TRUE(list.empty());
    // The contrast: a table that exists but has no rows answers true.
    TObjectList<TTractorDataEntry> empty;
    EXPECT_TRUE(Gateway.GetParkingEntries(empty, -1, QString(), QStringLiteral("0")));
}

TEST_F(OfferReadersTest, UnparkedCarsWithoutMaskAndComments)
{
    // The columns checked below hold values other than the defaults, so the zeros and empty lists
    // further down show that this reader does not take them over.
    RawInsert("qordata", {"carlabel", "IsParked", "IsDeleted", "seid", "comments", "commentflags",
                          "pricehistory", "lastupdate"},
              {"seen", "0", "0", 12, "note", 7, "9000:01.03.2025", "1899-12-30 00:00:00"});
    RawInsert("qordata", {"carlabel", "IsParked", "IsDeleted"}, {"removed", "0", "1"});
    RawInsert("qordata", {"carlabel", "IsParked", "IsDeleted"}, {"parked", "1", "0"});
    // The unparked reader takes rows without a make too.
    RawInsert("qordata", {"IsParked", "IsDeleted"}, {"0", "0"});

    TObjectList<TKFZDataEntry> list;
    ASSERT_TRUE(Gateway.GetDataEntries(list, false));
    EXPECT_EQ(Labels(list), QStringList({"seen", ""}));
    const TKFZDataEntry& seen = *list.front();
    EXPECT_EQ(seen.SEID, 0);
    EXPECT_TRUE(seen.Comments.isEmpty());
    EXPECT_EQ(seen.CommentFlags, 0);
    EXPECT_EQ(seen.PriceHistory.Count(), 0);
    EXPECT_EQ(seen.LastUpdate, 0);

    list.clear();
    // True as second argument adds the rows marked as deleted; the parked row stays out either
    // way.
    ASSERT_TRUE(Gateway.GetDataEntries(list, true));
    EXPECT_EQ(Labels(list), QStringList({"seen", "removed", ""}));
}

TEST_F(OfferReadersTest, SingleParkedCar)
{
    const int parked = Parked("qordata", {"marketplace", "lastupdate", "comments"},
                              {12, "1899-12-30 00:00:00", "note"});
    const int unparked = RawInsert("qordata", {"carlabel", "IsParked"}, {"unparked", "0"});
    TKFZDataEntry car;
    ASSERT_TRUE(Gateway.GetParkingEntry(parked, car));
    EXPECT_EQ(car.ID, parked);
    EXPECT_EQ(car.fMarketplace, 12);
    // The zero date stays 0 here too, unlike in the parked list.
    EXPECT_EQ(car.LastUpdate, 0);
    EXPECT_EQ(car.Comments, QStringList({"note"}));

    TKFZDataEntry untouched;
    untouched.CarLabel = QStringLiteral("mine");
    // The row exists but is not parked, which is treated like a missing row: true, with the entry
    // left as it was.
    EXPECT_TRUE(Gateway.GetParkingEntry(unparked, untouched));
    EXPECT_EQ(untouched.CarLabel, "mine");
}

}  // namespace
