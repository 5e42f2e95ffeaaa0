/*
 * Sends offers through the gateway's insert, update, comment and removal calls and checks the
 * result both with the readers and in the raw columns. The typed tests repeat each case for the
 * eight vehicle classes, with TClassTraits holding the expected differences and ExpectSameOffer
 * the field comparison. Parking takes several calls in order: AddIntID creates a marker row,
 * AddOrUpdateEntry fills it, SetParkingStatus marks it as parked. Comments need
 * UpdateDataEntryComment on top of that. The untyped tests use one class each for rules about text
 * forms, row matching and failures.
 */
#include "OfferFixtures.h"

namespace {

using namespace offertest;

// What each class's readers give back of "country", and how it is removed.
template <class T>
struct TClassTraits;
// ParkedCountry describes the whole round trip, not the reader alone: OfferReadersTest shows that
// a tumbril's parked reader takes a country planted in the column, so false here means that
// parking such an offer leaves none to read. Hard means that removing the offer deletes its row;
// otherwise the row stays, marked as deleted. The primary template has no body, so a class without
// an entry here does not compile.
template <> struct TClassTraits<TKFZDataEntry> { static constexpr bool ParkedCountry = true, Hard = false; };
template <> struct TClassTraits<TTumbrilDataEntry> { static constexpr bool ParkedCountry = false, Hard = false; };
template <> struct TClassTraits<TTruckSmallDataEntry> { static constexpr bool ParkedCountry = false, Hard = false; };
template <> struct TClassTraits<TTruckBigDataEntry> { static constexpr bool ParkedCountry = false, Hard = true; };
template <> struct TClassTraits<TTrailerDataEntry> { static constexpr bool ParkedCountry = false, Hard = false; };
template <> struct TClassTraits<TTractorDataEntry> { static constexpr bool ParkedCountry = false, Hard = true; };
template <> struct TClassTraits<TCamperDataEntry> { static constexpr bool ParkedCountry = false, Hard = true; };
template <> struct TClassTraits<TBikeDataEntry> { static constexpr bool ParkedCountry = false, Hard = false; };

// Inserted and read by id, or parked through the update and read as parked.
enum TRead { rdInsertedById, rdParked };

// Only the car's update writes these.
void ForgetUpdateOnly(TKFZDataEntry& E)
{
    // After a plain insert these three come back as 0, whatever the offer held.
    E.Doors = 0;
    E.CubicCapacity = 0;
    E.EmissionClass = 0;
}
void ForgetUpdateOnly(TDataEntry&) {}

// Every field a stored offer gives back, compared with the offer written.
template <class T>
void ExpectSameOffer(const T& AWritten, const T& ARead, TRead AHow, bool AWithCountry)
{
    EXPECT_EQ(ARead.IntID, AWritten.IntID);
    EXPECT_EQ(ARead.Date, AWritten.Date);
    EXPECT_EQ(ARead.fMarketplace, AWritten.fMarketplace);
    EXPECT_EQ(ARead.URL(), AWritten.URL());
    EXPECT_EQ(ARead.PicURL, AWritten.PicURL);
    EXPECT_DOUBLE_EQ(ARead.Costs, AWritten.Costs);
    EXPECT_EQ(ARead.CarLabel, AWritten.CarLabel);
    EXPECT_EQ(ARead.Address, AWritten.Address);
    EXPECT_EQ(ARead.Postalcode, AWritten.Postalcode);
    EXPECT_EQ(ARead.City, AWritten.City);
    // When no country is expected the field must be empty, so a class that starts to return one
    // fails here and needs its trait changed.
    EXPECT_EQ(ARead.Country, AWithCountry ? AWritten.Country : QString());
    EXPECT_EQ(ARead.Telephone, AWritten.Telephone);
    EXPECT_EQ(ARead.Fax, AWritten.Fax);
    EXPECT_EQ(ARead.Description, AWritten.Description);
    EXPECT_EQ(ARead.Offeror, AWritten.Offeror);
    EXPECT_DOUBLE_EQ(ARead.Lat, AWritten.Lat);
    EXPECT_DOUBLE_EQ(ARead.Lon, AWritten.Lon);
    EXPECT_EQ(ARead.IsMwSt, AWritten.IsMwSt);
    EXPECT_EQ(ARead.LastUpdate, AWritten.LastUpdate);
    EXPECT_EQ(ARead.IsDeleted, AWritten.IsDeleted);
    EXPECT_EQ(ARead.Distance, AWritten.Distance);
    EXPECT_EQ(ARead.SEID, AWritten.SEID);
    // The expected own fields are built in a copy, because AWritten has to stay as it was. The
    // cast assigns only the TFields part; IsVB lies outside it and is copied separately.
    T own;
    static_cast<typename T::TFields&>(own) = AWritten;
    own.IsVB = AWritten.IsVB;
    ForgetUnstored(own);
    if (AHow == rdInsertedById)
        ForgetUpdateOnly(own);
    // The cast limits the comparison to the class's own fields, so ID, parking state and the
    // shared fields checked above play no part in it.
    EXPECT_TRUE(static_cast<const typename T::TFields&>(ARead) == static_cast<const typename T::TFields&>(own));
    EXPECT_EQ(ARead.IsVB, own.IsVB);
    if (AHow == rdInsertedById) {
        EXPECT_EQ(ARead.HasChanged, AWritten.HasChanged);
        return;
    }
    // This holds even for seed 0, which is written with HasChanged true.
    EXPECT_FALSE(ARead.HasChanged);
    EXPECT_EQ(ARead.Comments, AWritten.Comments);
    EXPECT_EQ(ARead.CommentFlags, AWritten.CommentFlags);
    // Reminder and price history are compared in their text form.
    EXPECT_EQ(ARead.CommentReminder.AsStr(), AWritten.CommentReminder.AsStr());
    EXPECT_EQ(ARead.PriceHistory.AsStr(false), AWritten.PriceHistory.AsStr(false));
}

template <class T>
class OfferClassTest : public OfferDBTest {
protected:
    static TSearchEntryType Type() { return T::Spec().Type; }
    static QString Table() { return OfferTable(Type()); }
    // Parks an offer the way the main window does: marker, full row, mark.
    int Park(T& AEntry)
    {
        // The id from the marker has to be in the entry before AddOrUpdateEntry runs. With ID 0
        // that call would insert a second row and the check against id would fail.
        int id = 0;
        EXPECT_TRUE(Gateway.AddIntID(AEntry.IntID, id, Type()));
        AEntry.ID = id;
        int written = 0;
        EXPECT_TRUE(Gateway.AddOrUpdateEntry(AEntry, written));
        EXPECT_EQ(written, id);
        // A separate step is needed because filling the row leaves IsParked at "Falsch", and the
        // parked list would not show it.
        EXPECT_TRUE(Gateway.SetParkingStatus(written, true, Type()));
        AEntry.IsParked = true;
        return written;
    }
};

using OfferClasses = ::testing::Types<TKFZDataEntry, TTumbrilDataEntry, TTruckSmallDataEntry,
                                      TTruckBigDataEntry, TTrailerDataEntry, TTractorDataEntry,
                                      TCamperDataEntry, TBikeDataEntry>;
// Adding a class to OfferClasses runs every typed test for it, and calls for a Fill overload and a
// TClassTraits entry as well.
TYPED_TEST_SUITE(OfferClassTest, OfferClasses);

TYPED_TEST(OfferClassTest, InsertedOfferReadsBackById)
{
    // Both seeds are needed, since one alone would leave each flag tested in a single state.
    for (int seed : {0, 1}) {
        SCOPED_TRACE(seed);
        auto written = FilledOffer<TypeParam>(seed);
        int id = 0;
        ASSERT_TRUE(this->Gateway.AddDataEntry(*written, id));
        EXPECT_GT(id, 0);
        // The new id comes back through the parameter alone. The entry keeps ID 0, so a caller
        // that wants to update it next has to copy the id over.
        EXPECT_EQ(written->ID, 0);
        TypeParam read;
        ASSERT_TRUE(this->Gateway.GetDataEntry(id, read));
        EXPECT_EQ(read.ID, id);
        // Read by id, an inserted offer is expected without a country in every class, the car
        // included.
        ExpectSameOffer(*written, read, rdInsertedById, false);
        // The insert leaves the comment columns to the comment update.
        EXPECT_TRUE(read.Comments.isEmpty());
        // Read as a raw column, because the reader by id would not show a stored price history.
        EXPECT_TRUE(this->Row(this->Table(), id).FieldIsNull(QStringLiteral("pricehistory")));
    }
}

TYPED_TEST(OfferClassTest, ParkedMarkerReadsBackWithCommentsAndPriceHistory)
{
    // The written offers are kept until both rows exist, as the parked list returns them together.
    std::vector<std::unique_ptr<TypeParam>> written;
    for (int seed : {0, 1}) {
        written.push_back(FilledOffer<TypeParam>(seed));
        const int id = this->Park(*written.back());
        ASSERT_TRUE(this->Gateway.UpdateDataEntryComment(*written.back()));
        // A later update keeps the comment.
        ASSERT_TRUE(this->Gateway.UpdateDataEntry(*written.back(), true));
        // One row per offer shows that the update filled the marker's row and did not add another.
        EXPECT_EQ(this->Rows(this->Table()).RowCount(), seed + 1);
        EXPECT_EQ(this->Row(this->Table(), id).FieldAsString(QStringLiteral("comments")),
                  written.back()->Comments.Text());
    }
    TObjectList<TypeParam> parked;
    ASSERT_TRUE(this->Gateway.GetParkingEntries(parked, -1, QString(), QStringLiteral("0")));
    ASSERT_EQ(parked.size(), 2u);
    // Newest date first: seed 1 is a second younger.
    for (int i = 0; i < 2; ++i) {
        // The list runs opposite to the seeds: the offer of seed 0, dated 09:05:07, is parked[1],
        // and that of seed 1, dated 09:05:08, is parked[0].
        SCOPED_TRACE(i);
        const TypeParam& read = *parked[1 - i];
        EXPECT_EQ(read.ID, written[i]->ID);
        EXPECT_TRUE(read.IsParked);
        ExpectSameOffer(*written[i], read, rdParked, TClassTraits<TypeParam>::ParkedCountry);
    }
}

TYPED_TEST(OfferClassTest, RemovalOfTheOfferKeepsAMarkerOrDeletesTheRow)
{
    auto entry = FilledOffer<TypeParam>(0);
    const int id = this->Park(*entry);
    ASSERT_TRUE(this->Gateway.UpdateDataEntryComment(*entry));
    // The picture is planted with SQL so that there are bytes for the removal to drop.
    ASSERT_TRUE(this->Gateway.DB->Query(
        QStringLiteral(R"(UPDATE "%1" SET "picture" = ? WHERE "id" = ?;)").arg(this->Table()),
        {QByteArray("\x89PNG data"), id}));

    EXPECT_TRUE(this->Gateway.RemoveDataEntry(*entry));
    TObjectList<TypeParam> parked;
    ASSERT_TRUE(this->Gateway.GetParkingEntries(parked, -1, QString(), QStringLiteral("0")));
    EXPECT_TRUE(parked.empty());
    TResultSet row = this->Row(this->Table(), id);
    // With the row deleted nothing remembers the listing, so EntryAlreadyExists answers false and
    // a second removal finds nothing to do.
    if (TClassTraits<TypeParam>::Hard) {
        EXPECT_EQ(row.RowCount(), 0);
        EXPECT_FALSE(this->Gateway.EntryAlreadyExists(entry->IntID, this->Type()));
        EXPECT_FALSE(this->Gateway.RemoveDataEntry(*entry));
        return;
    }
    ASSERT_EQ(row.RowCount(), 1);
    EXPECT_EQ(row.FieldAsString(QStringLiteral("IsParked")), "Falsch");
    EXPECT_EQ(row.FieldAsString(QStringLiteral("IsDeleted")), "Wahr");
    // The picture is replaced by an empty blob, not by NULL. The image bytes are gone, while
    // comments, price history and label stay with the marker.
    EXPECT_FALSE(row.FieldIsNull(QStringLiteral("picture")));
    EXPECT_TRUE(row.FieldAsBlob(QStringLiteral("picture")).isEmpty());
    EXPECT_EQ(row.FieldAsString(QStringLiteral("comments")), entry->Comments.Text());
    EXPECT_EQ(row.FieldAsString(QStringLiteral("pricehistory")), entry->PriceHistory.AsStr(false));
    EXPECT_EQ(row.FieldAsString(QStringLiteral("carlabel")), entry->CarLabel);
    // The kept row still carries the listing's IntID, so the listing is recognised when it turns
    // up again.
    EXPECT_TRUE(this->Gateway.EntryAlreadyExists(entry->IntID, this->Type()));
    // Again: same state, still an answer of true.
    EXPECT_TRUE(this->Gateway.RemoveDataEntry(*entry));
    EXPECT_EQ(this->Row(this->Table(), id).FieldAsString(QStringLiteral("IsDeleted")), "Wahr");
}

TYPED_TEST(OfferClassTest, RemovalByIdAlwaysKeepsTheRow)
{
    auto entry = FilledOffer<TypeParam>(0);
    const int id = this->Park(*entry);
    // Given just an id and a type, the gateway marks the row even in the classes whose rows
    // RemoveDataEntry deletes when it gets the offer itself.
    EXPECT_TRUE(this->Gateway.RemoveDataEntry(id, this->Type()));
    TResultSet row = this->Row(this->Table(), id);
    ASSERT_EQ(row.RowCount(), 1);
    EXPECT_EQ(row.FieldAsString(QStringLiteral("IsParked")), "Falsch");
    EXPECT_EQ(row.FieldAsString(QStringLiteral("IsDeleted")), "Wahr");
    EXPECT_TRUE(this->Gateway.EntryAlreadyExists(entry->IntID, this->Type()));
    // The table holds a single row, so id + 100 matches none. Unlike GetDataEntry, a removal
    // answers false for a missing row.
    EXPECT_FALSE(this->Gateway.RemoveDataEntry(id + 100, this->Type()));
}

TYPED_TEST(OfferClassTest, ReCheckThroughTheDispatcherStoresRemovalMarkAndPrice)
{
    auto entry = FilledOffer<TypeParam>(0);
    const int id = this->Park(*entry);
    // These changes are made to the entry alone; the row still has the parked state until the
    // update below.
    entry->IsDeleted = true;
    entry->LastUpdate = qor::EncodeDateTime(2025, 3, 9, 8, 30, 0);
    entry->Costs = 14500;
    entry->PriceHistory.Add(14500, qor::EncodeDateTime(2025, 3, 9));
    // Through a base reference the call picks the TDataEntry overload, which has to find the
    // class, and so the table, at run time.
    const TDataEntry& base = *entry;
    EXPECT_TRUE(this->Gateway.UpdateDataEntry(base, false));
    TResultSet row = this->Row(this->Table(), id);
    EXPECT_EQ(row.FieldAsString(QStringLiteral("IsDeleted")), "Wahr");
    EXPECT_EQ(row.FieldAsString(QStringLiteral("lastupdate")), "2025-03-09 08:30:00");
    EXPECT_EQ(row.FieldAsString(QStringLiteral("costs")), "14500");
    EXPECT_EQ(row.FieldAsString(QStringLiteral("pricehistory")), entry->PriceHistory.AsStr(false));
    // A row that is gone is a failure, through the class and the dispatcher.
    entry->ID = id + 100;
    // base refers to the same object as entry, so it has the changed ID too.
    EXPECT_FALSE(this->Gateway.UpdateDataEntry(*entry, false));
    EXPECT_FALSE(this->Gateway.UpdateDataEntry(base, false));
    EXPECT_FALSE(this->Gateway.UpdateDataEntryComment(*entry));
}

// --- one class is enough for what the classes share ---------------------

class OfferStorageTest : public OfferDBTest {};

TEST_F(OfferStorageTest, ParkingACarMarkerFillsEveryColumnButTheCommentsAndPicture)
{
    auto car = FilledOffer<TKFZDataEntry>(0);
    // Seed 0 leaves IsCrashCar false, since it has the odd index 9 in FillOwn. Setting it gives
    // the last check a value that differs from the default.
    car->IsCrashCar = true;
    int id = 0;
    ASSERT_TRUE(Gateway.AddIntID(car->IntID, id, sePKW));
    car->ID = id;
    int written = 0;
    ASSERT_TRUE(Gateway.AddOrUpdateEntry(*car, written));
    TResultSet row = Row(QStringLiteral("qordata"), id);
    ASSERT_EQ(row.RowCount(), 1);
    QStringList columns;
    // Ordered by cid, the names come in table order, which also fixes the order of the NULL names
    // compared below.
    Gateway.DB->GetResultsAsStrings(QStringLiteral(R"(SELECT "name" FROM pragma_table_info('qordata') ORDER BY "cid";)"),
                                    columns);
    // A column added to the table changes this count. It then needs either a value from this path
    // or a place in the list of NULL columns below.
    ASSERT_EQ(columns.size(), 53);
    QStringList nullNames;
    for (const QString& column : columns)
        if (row.FieldIsNull(column))
            nullNames << column;
    // These three stay NULL because no comment update has run and no picture was stored.
    EXPECT_EQ(nullNames, QStringList({"picture", "comments", "cmtreminder"}));
    EXPECT_EQ(row.FieldAsString(QStringLiteral("IsParked")), "Falsch");
    // The offer itself says HasChanged true, but this path stores "Falsch".
    EXPECT_EQ(row.FieldAsString(QStringLiteral("haschanged")), "Falsch");
    // The number is written with a decimal comma, the form the reader turns back into 1598.5.
    EXPECT_EQ(row.FieldAsString(QStringLiteral("cubiccapacity")), "1598,5");
    EXPECT_EQ(row.FieldAsString(QStringLiteral("doors")), "4");
    EXPECT_EQ(row.FieldAsString(QStringLiteral("country")), "DE");
    TKFZDataEntry read;
    ASSERT_TRUE(Gateway.GetDataEntry(id, read));
    EXPECT_TRUE(read.IsCrashCar);
}

TEST_F(OfferStorageTest, InsertStoresValuesInTheirTextForms)
{
    struct Case {
        double Costs;
        QString Phones, StoredCosts, StoredPhones;
    };
    // Costs use a decimal comma and drop an empty fraction: 15999.5 becomes "15999,5", 16000 stays
    // "16000". Each phone number is stored with a line feed after it, the last one too, while an
    // empty list gives an empty text.
    const QList<Case> cases = {
        {15999.5, "030 1\n0171 2", "15999,5", "030 1\n0171 2\n"},
        {16000, "", "16000", ""},
        {0.25, "030 1", "0,25", "030 1\n"},
    };
    for (const Case& c : cases) {
        TTruckBigDataEntry truck;
        truck.Costs = c.Costs;
        truck.Telephone.SetText(c.Phones);
        truck.IsAP = true;
        truck.IsVB = false;
        truck.Lat = 52.5163;
        // The text holds a quote, CR LF and a DELETE on the very table it is written to. It must
        // come back unchanged, and the row count at the end shows that no row was removed.
        truck.Description = QStringLiteral("Bob's truck\r\n'; DELETE FROM \"qordata_truckbig\"; --");
        int id = 0;
        ASSERT_TRUE(Gateway.AddDataEntry(truck, id));
        TResultSet row = Row(QStringLiteral("qordata_truckbig"), id);
        EXPECT_EQ(row.FieldAsString(QStringLiteral("costs")), c.StoredCosts);
        EXPECT_EQ(row.FieldAsString(QStringLiteral("telephone")), c.StoredPhones);
        EXPECT_EQ(row.FieldAsString(QStringLiteral("IsAP")), "Wahr");
        EXPECT_EQ(row.FieldAsString(QStringLiteral("IsVB")), "Falsch");
        // Coordinates keep the decimal point, unlike the costs.
        EXPECT_EQ(row.FieldAsString(QStringLiteral("lat")), "52.5163");
        EXPECT_EQ(row.FieldAsString(QStringLiteral("description")), truck.Description);
        // A date-time never set is the zero date.
        EXPECT_EQ(row.FieldAsString(QStringLiteral("lastupdate")), "1899-12-30 00:00:00");
    }
    EXPECT_EQ(Rows(QStringLiteral("qordata_truckbig")).RowCount(), cases.size());
}

TEST_F(OfferStorageTest, AddOrUpdateRewritesOnlyTheOffersOwnRow)
{
    // Both markers exist before the cases run, so the table starts with two rows: one for the
    // listing used below and one that must stay untouched.
    int markerID = 0;
    ASSERT_TRUE(Gateway.AddIntID(QStringLiteral("listing-0"), markerID, sePKW));
    int otherID = 0;
    ASSERT_TRUE(Gateway.AddIntID(QStringLiteral("someone-else"), otherID, sePKW));

    struct Case {
        const char* Name;
        int ID;
        QString IntID;
        bool Updates;
    };
    // A row is rewritten only if the ID finds it and it also carries the entry's IntID. The second
    // case has the right listing but no ID, the fourth an existing ID with a different listing;
    // both insert. The cases share one table, so its two rows stay two after the first case and
    // grow to six by the last.
    const QList<Case> cases = {
        {"own marker", markerID, "listing-0", true},
        {"no id yet", 0, "listing-0", false},
        {"marker cleaned up", 9999, "listing-0", false},
        {"id of another listing's row", otherID, "listing-0", false},
        {"id whose listing has no row", markerID, "never-seen", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto car = FilledOffer<TKFZDataEntry>(0);
        car->ID = c.ID;
        car->IntID = c.IntID;
        // Counted anew for each case, as the earlier ones have already added rows.
        const qint64 before = Rows(QStringLiteral("qordata")).RowCount();
        int written = -1;
        ASSERT_TRUE(Gateway.AddOrUpdateEntry(*car, written));
        // When the marker is used, the returned id is the entry's own; otherwise it is that of a
        // new row and must differ, even from 0.
        EXPECT_EQ(written == c.ID, c.Updates);
        EXPECT_EQ(Rows(QStringLiteral("qordata")).RowCount(), before + (c.Updates ? 0 : 1));
        EXPECT_EQ(Row(QStringLiteral("qordata"), written).FieldAsString(QStringLiteral("carlabel")), car->CarLabel);
    }
    // A marker has no label until an update fills it, so NULL shows that the fourth case did not
    // write into this row.
    EXPECT_TRUE(Row(QStringLiteral("qordata"), otherID).FieldIsNull(QStringLiteral("carlabel")));
}

TEST_F(OfferStorageTest, CommentUpdateWritesItsThreeColumnsOnly)
{
    auto van = FilledOffer<TTruckSmallDataEntry>(0);
    int id = 0;
    ASSERT_TRUE(Gateway.AddDataEntry(*van, id));
    // Needed because AddDataEntry does not set the entry's ID, and the comment update looks for
    // its row by it.
    van->ID = id;
    // Flags and label are changed after the insert. The new flags must arrive in the row and the
    // new label must not, so "Make 0" below is still the inserted value.
    van->CommentFlags = 0;
    van->CarLabel = QStringLiteral("not written by the comment update");
    ASSERT_TRUE(Gateway.UpdateDataEntryComment(*van));
    TResultSet row = Row(QStringLiteral("qordata_trucksmall"), id);
    EXPECT_EQ(row.FieldAsString(QStringLiteral("comments")), "first line\nsecond 0\n");
    EXPECT_EQ(row.FieldAsString(QStringLiteral("commentflags")), "0");
    EXPECT_EQ(row.FieldAsString(QStringLiteral("cmtreminder")), van->CommentReminder.AsStr());
    EXPECT_EQ(row.FieldAsString(QStringLiteral("carlabel")), "Make 0");
}

TEST_F(OfferStorageTest, PartnerSaleOffersAreNeverStored)
{
    TFennimoDataEntry partner;
    partner.ID = 1;
    int id = -1;
    EXPECT_FALSE(Gateway.UpdateDataEntry(partner, false));
    // id starts at -1 to show that the refusal itself sets it to 0.
    EXPECT_FALSE(Gateway.AddIntID(QStringLiteral("p-1"), id, seFennimo));
    EXPECT_EQ(id, 0);
    EXPECT_FALSE(Gateway.RemoveDataEntry(1, seFennimo));
    EXPECT_FALSE(Gateway.SetParkingStatus(1, true, seFennimo));
    // Besides being refused, the offer must not have landed in the table of another class.
    for (TSearchEntryType type : VehicleClasses)
        EXPECT_EQ(Rows(OfferTable(type)).RowCount(), 0);
}

TEST_F(OfferStorageTest, FailedInsertGivesIdZero)
{
    // One insert succeeds first, so the connection has a last insert id. SQLite keeps that id when
    // a later insert fails, and without a reset the failing call could hand out the id of the
    // first row.
    int id = 0;
    ASSERT_TRUE(Gateway.AddIntID(QStringLiteral("first"), id, seCamper));
    ASSERT_GT(id, 0);
    Gateway.DB->Query(QStringLiteral(R"(DROP TABLE "qordata_camper";)"));
    EXPECT_FALSE(Gateway.AddIntID(QStringLiteral("second"), id, seCamper));
    EXPECT_EQ(id, 0);
    TCamperDataEntry camper;
    // Set to -1 again, as the call before has already left 0 and a parameter left alone would go
    // unnoticed.
    id = -1;
    EXPECT_FALSE(Gateway.AddDataEntry(camper, id));
    EXPECT_EQ(id, 0);
    // The camper has ID 0, so this takes the insert path and fails on the dropped table as well.
    EXPECT_FALSE(Gateway.AddOrUpdateEntry(camper, id));
    EXPECT_EQ(id, 0);
}

}  // namespace
