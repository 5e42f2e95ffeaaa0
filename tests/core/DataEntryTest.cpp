/*
 * Checks the vehicle offers and the small records attached to them: copying, the stored,
 * notification, remote and import JSON, the features text, links, prices, reminders and the
 * hand-off from the parser. Typed tests run the same steps for eight vehicle classes, filling an
 * offer with FillStored for the shared part and FillOwn for the class's part. Tests of single
 * classes then pin the exact texts. Tests that need the current time install a fixed clock and
 * have to remove it again, because it is shared by the whole process.
 */
#include "QOR.Defines.Data.Helper.h"
#include "QOR.Platform.Clock.h"
#include "QOR.Platform.Format.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <type_traits>

namespace {

using qor::EncodeDateTime;

// --- shared across the eight vehicle classes ------------------------------

// Sets the first and last own field and a flag, so that a copy or a stored
// form that skips the class's fields is caught.
void FillOwn(TKFZDataFields& F) { F.Fuel = "Diesel"; F.HasSportPackage = true; F.Doors = 5; F.CubicCapacity = 1968.5; F.PreviousOwners = 2; }
// The overload is chosen at compile time from the offer's own field struct, so the typed tests can
// call FillOwn on each class. A class added to the type list needs an overload here.
void FillOwn(TTumbrilDataFields& F) { F.ConstructionYear = "2019"; F.Cargo = "750"; F.HasDiscBrake = true; }
void FillOwn(TTruckSmallDataFields& F) { F.Fuel = "Diesel"; F.TotalWeight = "3,5 t"; F.HasCentralLocking = true; }
void FillOwn(TTruckBigDataFields& F) { F.Fuel = "Diesel"; F.TotalWeight = "18 t"; F.HasRetarder = true; }
void FillOwn(TTrailerDataFields& F) { F.ConstructionYear = "2017"; F.Cargo = "24 t"; F.HasDiscBrake = true; }
void FillOwn(TTractorDataFields& F) { F.Fuel = "Diesel"; F.Axes = "2"; F.HasFullCasing = true; F.HasRetader = true; }
// HasEPC is also the field whose stored form is checked further down to appear only once.
void FillOwn(TCamperDataFields& F) { F.Fuel = "Diesel"; F.Gear = "Manuell"; F.HasTV = true; F.HasEPC = true; }
void FillOwn(TBikeDataFields& F) { F.Fuel = "Benzin"; F.CA = "1200"; F.HasElectricStarter = true; }

// The fields the stored form carries, at values that survive it exactly.
void FillStored(TDataEntry& E)
{
    E.ID = 42;
    E.IntID = "A-17";
    E.Date = EncodeDateTime(2024, 3, 1, 14, 30, 5);
    E.fMarketplace = 2;
    // The id holds no second equals sign, so normalising leaves this link as it is and the stored
    // text can be compared unchanged.
    E.SetURL("https://www.autoscout24.de/angebote/x?id=abc");
    E.PicURL = "https://img/p.jpg";
    E.Costs = 12345.5;
    E.CarLabel = "VW Golf";
    E.Postalcode = "10115";
    E.City = "Berlin";
    E.Country = "DE";
    // Becomes two numbers, one per line.
    E.Telephone.SetText("030 1\n0171 2");
    E.Description = "Gepflegt";
    E.Offeror = ofDealer;
    E.Lat = 52.52;
    E.Lon = 13.405;
    E.HasChanged = true;
    E.IsMwSt = true;
    E.IsVB = true;
    E.OldCosts = 13000;
    E.SetRankedCosts(12000.25);
    E.Distance = 12;
    E.HighlightVehicle = true;
    // Larger than a signed 32-bit number can hold, so reading it back through an int would be
    // noticed.
    E.HighlightColor = 0xFF00FF00u;
    E.SEID = 7;
}

// Empty fixture; each TYPED_TEST on it runs once for each class in the list below. The
// partner-sale offer is not in that list, since its stored form is empty and it could not pass the
// round trip.
template <class T>
class DataEntryClass : public ::testing::Test {};

using OfferClasses = ::testing::Types<TKFZDataEntry, TTumbrilDataEntry, TTruckSmallDataEntry, TTruckBigDataEntry,
                                      TTrailerDataEntry, TTractorDataEntry, TCamperDataEntry, TBikeDataEntry>;
// Has to stand before the first TYPED_TEST of this suite.
TYPED_TEST_SUITE(DataEntryClass, OfferClasses);

TYPED_TEST(DataEntryClass, NewOfferHasTheDefaults)
{
    TypeParam offer;
    // Compares the class's own fields with a freshly made set, so a default changed in the
    // constructor would show.
    EXPECT_EQ(static_cast<const typename TypeParam::TFields&>(offer), typename TypeParam::TFields());
    EXPECT_FALSE(offer.IsCheaper());
    EXPECT_FALSE(offer.IsCheaperRanked());
    EXPECT_EQ(offer.Profit(), "0");
    EXPECT_EQ(offer.ProfitResult(), 0);
    EXPECT_EQ(offer.RankedID, -1);
    EXPECT_EQ(offer.fMarketplace, 0);
    EXPECT_TRUE(offer.Telephone.isEmpty());
    EXPECT_FALSE(offer.HasPicture());
    EXPECT_TRUE(offer.Picture().isEmpty());
    // Asked again because reading the picture in between must not make the offer count as having
    // one.
    EXPECT_FALSE(offer.HasPicture());
}

TYPED_TEST(DataEntryClass, StoredFormRoundTrips)
{
    TypeParam offer;
    FillStored(offer);
    FillOwn(offer);
    const QString stored = offer.AsJSON();
    const auto back = CreateFromJson<TypeParam>(TOrderedJson::parse(stored.toStdString()));

    // Writing the read-back offer again must give the same text. That alone would miss a field
    // skipped in both directions, so the fields themselves are compared as well.
    EXPECT_EQ(back->AsJSON(), stored);
    EXPECT_EQ(static_cast<const typename TypeParam::TFields&>(*back),
              static_cast<const typename TypeParam::TFields&>(offer));
    EXPECT_EQ(back->Date, offer.Date);
    EXPECT_EQ(back->Costs, 12345.5);
    EXPECT_EQ(back->RankedCosts(), 12000.25);
    EXPECT_EQ(back->Telephone, offer.Telephone);
    EXPECT_EQ(back->Description, "Gepflegt");
    EXPECT_EQ(back->HighlightColor, 0xFF00FF00u);
    EXPECT_EQ(back->Offeror, ofDealer);
    // The number in the stored form is what tells the classes apart, so it must match the one
    // derived from the entry type.
    EXPECT_EQ(TOrderedJson::parse(stored.toStdString())["datatype"], FeedClassNumber(offer.AsSearchEntryType()));
}

TYPED_TEST(DataEntryClass, AssignCopiesEverythingButTheCaches)
{
    TypeParam source;
    FillStored(source);
    FillOwn(source);
    // These values and the ones after them are compared one by one below, in addition to the
    // stored forms.
    source.Fax = "030 9";
    source.Address = "Hauptstr. 1";
    source.Text = "frei";
    source.IsParked = true;
    source.Comments.SetText("anrufen");
    source.CommentFlags = 3;
    source.CommentReminder.Enabled = true;
    source.PriceHistory.Add(13000, EncodeDateTime(2024, 2, 1));
    source.AlreadyCalled = true;
    source.RankedID = 99;
    source.Picture() = "1234";

    TypeParam copy;
    // The order matters: this answer is computed while the copy has no price, so false is what it
    // remembers. Asked only after Assign, it would be worked out from the copied prices.
    EXPECT_FALSE(copy.IsCheaper());  // fills the copy's cache before the copy
    copy.PriceHistory.Add(14000, EncodeDateTime(2024, 1, 1));
    copy.Assign(&source);

    EXPECT_EQ(copy.AsJSON(), source.AsJSON());
    EXPECT_EQ(static_cast<const typename TypeParam::TFields&>(copy),
              static_cast<const typename TypeParam::TFields&>(source));
    EXPECT_EQ(copy.Fax, "030 9");
    EXPECT_EQ(copy.Address, "Hauptstr. 1");
    EXPECT_EQ(copy.Text, "frei");
    EXPECT_TRUE(copy.IsParked);
    EXPECT_EQ(copy.Comments, QStringList{"anrufen"});
    EXPECT_EQ(copy.CommentFlags, 3);
    EXPECT_TRUE(copy.CommentReminder.Enabled);
    EXPECT_TRUE(copy.AlreadyCalled);
    EXPECT_EQ(copy.RankedID, 99);
    // A 4-byte picture is copied but counts as none on both sides.
    EXPECT_EQ(copy.Picture(), QByteArray("1234"));
    EXPECT_FALSE(copy.HasPicture());
    EXPECT_FALSE(source.HasPicture());
    // The old points stay, the copied ones follow.
    ASSERT_EQ(copy.PriceHistory.Count(), 2);
    EXPECT_EQ(copy.PriceHistory.Items(0).Price, 14000);
    EXPECT_EQ(copy.PriceHistory.Items(1).Price, 13000);
    // The copy keeps its own cache; the source's prices would make it cheaper.
    EXPECT_TRUE(source.IsCheaper());
    EXPECT_FALSE(copy.IsCheaper());
}

TYPED_TEST(DataEntryClass, AssignFromAnotherClassCopiesOnlyTheBase)
{
    TKFZDataEntry car;
    car.CarLabel = "Audi";
    TBikeDataEntry bike;
    bike.CarLabel = "Honda";
    // Picks an offer of a class other than the one under test: the motorcycle when the car is
    // tested, the car otherwise.
    TDataEntry& other = std::is_same_v<TypeParam, TKFZDataEntry> ? static_cast<TDataEntry&>(bike) : car;
    TypeParam offer;
    FillOwn(offer);
    offer.Assign(&other);
    EXPECT_EQ(offer.CarLabel, other.CarLabel);
    // A second offer filled in the same way stands for the state before Assign. The own fields
    // must still equal it, although the label was taken over.
    TypeParam filled;
    FillOwn(filled);
    EXPECT_EQ(static_cast<const typename TypeParam::TFields&>(offer),
              static_cast<const typename TypeParam::TFields&>(filled));
    EXPECT_THROW(offer.Assign(nullptr), EConvertError);
}

TYPED_TEST(DataEntryClass, VisitorSeesTheOfferAsItsOwnClass)
{
    TypeParam entry;
    // The visitor gets only a reference to the base, so it has to find the real class at run time.
    // The lambda checks both the type it is called with and the address, which rules out a copy.
    const TDataEntry& base = entry;
    const bool own = VisitOffer(base, [&](const auto& AOffer) {
        return std::is_same_v<std::decay_t<decltype(AOffer)>, TypeParam>
               && static_cast<const TDataEntry*>(&AOffer) == &base;
    });
    EXPECT_TRUE(own);
}

TYPED_TEST(DataEntryClass, FeaturesTextReadsBackItsFlags)
{
    TypeParam offer;
    offer.ConstructionYear = "05/2018";
    offer.IsMwSt = true;
    offer.IsCrashCar = true;
    // Sets each flag in the class's word table through its member pointer, so a word added to the
    // table is tested without a change here.
    for (const auto& word : TypeParam::Spec().Words)
        offer.*word.Flag = true;
    const QString text = offer.GetFeaturesAsString(false, false);
    TypeParam back;
    back.ParseFeaturesFromString(text);
    EXPECT_EQ(static_cast<const typename TypeParam::TFields&>(back),
              static_cast<const typename TypeParam::TFields&>(offer)) << text.toStdString();
    // Checked apart, because it belongs to the shared part of the offer and the comparison of own
    // fields does not cover it.
    EXPECT_TRUE(back.IsMwSt);
    // Reading overwrites: a text without the words clears them again.
    back.ParseFeaturesFromString("EZ: 05/2018");
    for (const auto& word : TypeParam::Spec().Words)
        EXPECT_FALSE(back.*word.Flag) << word.Word;
}

TYPED_TEST(DataEntryClass, NotificationAndRemoteForms)
{
    TypeParam offer;
    FillStored(offer);
    FillOwn(offer);
    // Two members exist for the car only: oc in the notification and intid in the remote form.
    const bool car = std::is_same_v<TypeParam, TKFZDataEntry>;
    const TOrderedJson notify = TOrderedJson::parse(offer.AsQORNotifyJSON().toStdString());
    EXPECT_EQ(notify["dt"], FeedClassNumber(offer.AsSearchEntryType()));
    EXPECT_EQ(notify["c"], "12345,5");
    EXPECT_EQ(notify.contains("oc"), car);
    // The notification lists the numbers as an array, while the remote form below carries only the
    // first one. Prices are text with a decimal comma in both.
    EXPECT_EQ(notify["p"], TOrderedJson::parse(R"(["030 1","0171 2"])"));
    EXPECT_EQ(notify["hd"], offer.IsCrashCar);
    EXPECT_EQ(notify["mp"], 2);
    const TOrderedJson remote = TOrderedJson::parse(offer.AsQORRemoteJSON().toStdString());
    EXPECT_EQ(remote.contains("intid"), car);
    EXPECT_EQ(remote["price"], "12345,5");
    EXPECT_EQ(remote["phone"], "030 1");
    EXPECT_EQ(remote["imgurl"], "https://img/p.jpg");
}

// --- the car ----------------------------------------------------------------

void FillSampleCar(TKFZDataEntry& car)
{
    car.Kilometer = "125.000";
    car.ConstructionYear = "03/2015";
    // The short features text takes only the figure in brackets, so this shows up there as 150 PS.
    car.Power = "110 kW (150 PS)";
    car.Fuel = "Diesel";
    car.HasABS = true;
    car.HasXenon = true;
}

TEST(KFZDataEntry, FeaturesText)
{
    TKFZDataEntry car;
    FillSampleCar(car);
    // The two flags give three texts. With false, true the values stand without labels and include
    // power and fuel. With false, false mileage and year get their labels, and power and fuel are
    // left out. With true first, only the equipment remains.
    EXPECT_EQ(car.GetFeaturesAsString(false, true), "125.000, 03/2015, 150 PS, Diesel, ABS, Xenon");
    EXPECT_EQ(car.GetFeaturesAsString(false, false), "KM: 125.000, EZ: 03/2015, ABS, Xenon");
    EXPECT_EQ(car.GetFeaturesAsString(true, false), "ABS, Xenon");
    // VAT and accident words come before the equipment and only in the labelled text; the text
    // with both flags true does not show them.
    car.HasEPC = car.IsCrashCar = car.IsMwSt = true;
    EXPECT_EQ(car.GetFeaturesAsString(false, false),
              "KM: 125.000, EZ: 03/2015, MwSt. Ausw., Unfallwagen, ABS, Xenon, Einparkhilfe");
    EXPECT_EQ(car.GetFeaturesAsString(true, true), "ABS, Xenon");
    // A power of 0 counts as none and leaves no gap in the list.
    car.Power = "0";
    EXPECT_EQ(car.GetFeaturesAsString(false, true), "125.000, 03/2015, Diesel, ABS, Xenon");
    // Without a figure in brackets the place before PS stays empty, which is where the two blanks
    // in a row come from.
    car.Power = "viel PS";
    EXPECT_EQ(car.GetFeaturesAsString(false, true), "125.000, 03/2015,  PS, Diesel, ABS, Xenon");
    EXPECT_EQ(TKFZDataEntry().GetFeaturesAsString(true, false), "");
}

TEST(KFZDataEntry, ParsingAFeaturesText)
{
    TKFZDataEntry car;
    // Set beforehand to show what reading does to old values: a flag whose word is missing is
    // cleared, while the fuel, which this text never carries, is kept.
    car.HasESP = true;
    car.Fuel = "Benzin";
    car.ParseFeaturesFromString("KM: 125.000, EZ: 03/2015, ABS, Xenon");
    EXPECT_EQ(car.Kilometer, "125.000");
    EXPECT_EQ(car.ConstructionYear, "03/2015");
    EXPECT_TRUE(car.HasABS);
    EXPECT_TRUE(car.HasXenon);
    EXPECT_FALSE(car.HasESP);
    EXPECT_EQ(car.Fuel, "Benzin");

    // A label without a value empties the field, so the mileage read before does not survive.
    car.ParseFeaturesFromString("KM: , EZ: 03/2015, XABS, Leder");
    EXPECT_EQ(car.Kilometer, "");
    EXPECT_TRUE(car.HasABS);  // the token is found at the end of a longer item
    EXPECT_TRUE(car.HasLeather);
}

TEST(KFZDataEntry, NotificationObjectText)
{
    TKFZDataEntry car;
    FillSampleCar(car);
    car.IntID = "77";
    car.CarLabel = "BMW 320d";
    car.Costs = 9999.5;
    car.fMarketplace = 5;
    car.SetURL("https://www.quoka.de/x/77");
    car.Distance = 3;
    car.Postalcode = "50667";
    car.Lat = 50.5;
    car.Lon = 7.25;
    car.Offeror = ofPrivate;
    // The whole text is compared, so the order of the members is fixed too. For a car the features
    // come without labels here, ip follows from the private offeror and hd from the accident flag.
    EXPECT_EQ(car.AsQORNotifyJSON(),
              R"({"dt":1,"id":"77","cl":"BMW 320d","f":"125.000, 03/2015, 150 PS, Diesel, ABS, Xenon",)"
              R"("c":"9999,5","oc":"0","p":[],"u":"https://www.quoka.de/x/77","d":3,"hc":false,"mp":5,)"
              R"("z":"50667","la":50.5,"lo":7.25,"ip":true,"hd":false})");
}

TEST(KFZDataEntry, RemoteObjectUsesTheMobileLink)
{
    TKFZDataEntry car;
    FillSampleCar(car);
    car.IntID = "9";
    car.fMarketplace = 2;
    // In the remote form the host changes from www to m and classified/golf becomes -golf, while
    // the query stays. The features are the labelled ones here.
    car.SetURL("https://www.autoscout24.de/angebote/classified/golf/?ehid=abc12");
    car.Costs = 1500;
    EXPECT_EQ(car.AsQORRemoteJSON(),
              R"({"intid":"9","carlabel":"","features":"KM: 125.000, EZ: 03/2015, ABS, Xenon","price":"1500",)"
              R"("phone":"","url":"https://m.autoscout24.de/angebote/-golf/?ehid=abc12","imgurl":""})");
}

TEST(KFZDataEntry, StoredFormText)
{
    TKFZDataEntry car;
    car.Costs = 12345.5;
    car.CubicCapacity = 1598.5;
    car.Doors = 3;
    car.IsAP = car.IsRankedArea = true;
    car.ClimateType = 2;
    const QString stored = car.AsJSON();
    EXPECT_TRUE(stored.startsWith(
        R"({"id":0,"intid":"","date":)"))  // the date depends on the time zone
        << stored.toStdString();
    // Prices, the door count and the engine size are stored as text, the position and the distance
    // as numbers. The price with its fraction is written with a comma.
    EXPECT_TRUE(stored.contains(
        R"("url":"","picurl":"","costs":"12345,5","carlabel":"","postalcode":"","city":"","country":"",)"
        R"("telephone":"","offeror":0,"lat":0.0,"lon":0.0,"haschanged":false,"ismwst":false,"isvb":false,)"
        R"("oldcosts":"0","rankedcosts":"0","distance":0,"highlightvehicle":false,"highlightcolor":0,"seid":0,)"
        R"("datatype":1,"fuel":"")"))
        << stored.toStdString();
    EXPECT_TRUE(stored.contains(R"("doors":"3","cubiccapacity":"1598,5","emissionclass":"0")"));
    // IsAP, IsRankedArea and ClimateType are not part of the stored form.
    const auto back = CreateFromJson<TKFZDataEntry>(TOrderedJson::parse(stored.toStdString()));
    EXPECT_FALSE(back->IsAP);
    EXPECT_FALSE(back->IsRankedArea);
    EXPECT_EQ(back->ClimateType, 0);
    EXPECT_EQ(back->CubicCapacity, 1598.5);
}

TEST(KFZDataEntry, ImportForm)
{
    struct TCase {
        const char* Json;
        QStringList Phones;
    };
    // An array with numbers is added to those already there, so old stays in front. An empty array
    // or a missing member clears the list, and a single text replaces it.
    const TCase cases[] = {
        {R"({"phone":["030 1","0171 2"]})", {"old", "030 1", "0171 2"}},
        {R"({"phone":[]})", {}},
        {R"({})", {}},
        {R"({"phone":"030 5"})", {"030 5"}},
    };
    for (const TCase& c : cases) {
        TKFZDataEntry car;
        car.Telephone.SetText("old");
        car.AssignFromJSON(c.Json);
        EXPECT_EQ(car.Telephone, c.Phones) << c.Json;
    }
    TKFZDataEntry car;
    car.AssignFromJSON(R"({"intid":"5","carlabel":"Opel","price":"4500,5","url":"u?id=1=","imgurl":"i",)"
                       R"("features":"KM: 80.000, EZ: 01/2010, Klima"})");
    EXPECT_EQ(car.IntID, "5");
    EXPECT_EQ(car.CarLabel, "Opel");
    EXPECT_EQ(car.Costs, 4500.5);
    EXPECT_EQ(car.PicURL, "i");
    EXPECT_EQ(car.Kilometer, "80.000");
    EXPECT_TRUE(car.HasAirCondition);
    // An unreadable price sets the costs to 0; the 4500.5 from the import before is not kept.
    car.AssignFromJSON(R"({"price":"teuer"})");
    EXPECT_EQ(car.Costs, 0);
}

TEST(KFZDataEntry, SampleCar)
{
    const auto car = TKFZDataEntry::CreateFakeEntry();
    EXPECT_EQ(car->CarLabel, "QOR Super Car");
    EXPECT_EQ(car->fMarketplace, 1);
    EXPECT_EQ(car->Costs, 1000);
    EXPECT_EQ(car->HighlightColor, 0xFFFFFFFFu);
    EXPECT_EQ(car->Offeror, ofPrivate);
    // Only the upper bound of the id is checked, not a fixed value.
    EXPECT_LT(car->ID, 1000);
    EXPECT_EQ(car->Country, "DE");
    EXPECT_EQ(car->Telephone.size(), 1);
    EXPECT_TRUE(car->HasEPC && car->HasXenon && !car->HasLeather && !car->HasSunroof);
    EXPECT_EQ(car->Doors, 3);
    EXPECT_EQ(car->EmissionClass, 5);
}

// --- the other classes -----------------------------------------------------

TEST(VehicleDataEntry, FeaturesTextExamples)
{
    TTruckSmallDataEntry van;
    van.Kilometer = "80.000";
    van.ConstructionYear = "05/2018";
    van.Power = "100 kW (136 PS)";
    van.Fuel = "Diesel";
    van.HasHitch = van.HasNavigation = true;
    // The navigation flag shows only in the labelled text, while the hitch is in both.
    EXPECT_EQ(van.GetFeaturesAsString(false, true), "80.000, 05/2018, 136 PS, Diesel, AHK");
    EXPECT_EQ(van.GetFeaturesAsString(false, false), "KM: 80.000, EZ: 05/2018, AHK, Navi");

    TTumbrilDataEntry trailer;
    trailer.ConstructionYear = "2019";
    trailer.HasCrane = true;
    EXPECT_EQ(trailer.GetFeaturesAsString(false, false), "EZ: 2019, Kran");
    TTumbrilDataEntry back;
    // The trailer has no mileage label, so its text starts with the year. The lift gate was not
    // named and stays false.
    back.ParseFeaturesFromString("EZ: 2019, Kran");
    EXPECT_TRUE(back.HasCrane);
    EXPECT_FALSE(back.HasLiftgate);
    EXPECT_EQ(back.ConstructionYear, "2019");

    TTractorDataEntry tractor;
    tractor.Kilometer = "1";
    tractor.Power = "300 kW (408 PS)";
    tractor.Fuel = "Diesel";  // the tractor unit shows no fuel
    // The missing year keeps its place here, so an empty item stands between the mileage and the
    // power.
    EXPECT_EQ(tractor.GetFeaturesAsString(false, true), "1, , 408 PS");
}

TEST(VehicleDataEntry, TruckSwapsItsFeatureForms)
{
    TTruckBigDataEntry truck;
    truck.Kilometer = "300.000";
    truck.ConstructionYear = "2012";
    truck.IntID = "8";
    truck.Costs = 45000.5;
    truck.Telephone.SetText("0171 1");
    truck.fMarketplace = 15;
    truck.SetURL("https://x/t=");
    truck.IsCrashCar = true;
    // The reverse of the car: this truck's notification has the labelled text, including the
    // accident word, and its remote form the bare values. The remote form also has no intid.
    EXPECT_EQ(truck.AsQORNotifyJSON(),
              R"({"dt":4,"id":"8","cl":"","f":"KM: 300.000, EZ: 2012, Unfallwagen","c":"45000,5","p":["0171 1"],)"
              R"("u":"https://x/t=","d":0,"hc":false,"mp":15,"z":"","la":0.0,"lo":0.0,"ip":false,"hd":true})");
    EXPECT_EQ(truck.AsQORRemoteJSON(),
              R"({"carlabel":"","features":"300.000, 2012","price":"45000,5","phone":"0171 1",)"
              R"("url":"https://x/t=","imgurl":""})");
}

TEST(VehicleDataEntry, StoredFormOfTheMotorcycle)
{
    TBikeDataEntry bike;
    bike.CA = "1200";
    const QString stored = bike.AsJSON();
    // The class's own fields follow the class number directly, in this order.
    EXPECT_TRUE(stored.contains(R"("datatype":8,"fuel":"","kilometer":"","yoc":"","power":"","color":"",)"
                                R"("gear":"","iscrashcar":false,"hasabs":false,"ca":"1200","hascatalyzer":false,)"
                                R"("haskickstarter":false,"haselectricstarter":false)"))
        << stored.toStdString();
}

TEST(VehicleDataEntry, CaravanStoresParkingAidOnce)
{
    TCamperDataEntry camper;
    camper.HasEPC = true;
    const QString stored = camper.AsJSON();
    // Counted in the text, because a parser would accept a repeated member and the reading below
    // would not notice it.
    EXPECT_EQ(stored.count("\"hasepc\""), 1);
    EXPECT_TRUE(CreateFromJson<TCamperDataEntry>(TOrderedJson::parse(stored.toStdString()))->HasEPC);
}

TEST(VehicleDataEntry, ImportFormOfTheOtherClasses)
{
    TTruckSmallDataEntry van;
    van.IntID = "keep";
    // Unlike the car, this class ignores the intid, so the old one stays. The phone text is split
    // at the line break into two numbers.
    van.AssignFromJSON(R"({"intid":"x","carlabel":"Sprinter","price":"20000,5","phone":"0171 1\n030 2",)"
                       R"("url":"u","imgurl":"i","features":"KM: 50.000, AHK"})");
    EXPECT_EQ(van.IntID, "keep");
    EXPECT_EQ(van.CarLabel, "Sprinter");
    EXPECT_EQ(van.Costs, 20000.5);
    EXPECT_EQ(van.Telephone, (QStringList{"0171 1", "030 2"}));
    EXPECT_EQ(van.Kilometer, "50.000");
    EXPECT_TRUE(van.HasHitch);
}

TEST(VehicleDataEntry, CopyingATractorUnitKeepsItsAxles)
{
    TTractorDataEntry source;
    source.Axes = "3";
    // The axle text is the only value set, so the test fails if Assign leaves out this one field.
    TTractorDataEntry copy;
    copy.Assign(&source);
    EXPECT_EQ(copy.Axes, "3");
}

// --- the partner-sale offer --------------------------------------------------

TEST(FennimoDataEntry, OwnTitleAndDescription)
{
    TFennimoDataEntry offer;
    offer.Description = "Schöner Wagen";
    offer.CarLabel = "Fiat 500";
    EXPECT_EQ(offer.GetFeaturesAsString(true, true), "Schöner Wagen");
    // The offer has a title of its own that hides the one in the base. Code that holds the offer
    // as a TDataEntry reads the base's field, which stays empty.
    EXPECT_EQ(static_cast<TDataEntry&>(offer).CarLabel, "");
    // This class has neither a stored nor a notification form: the texts are empty and the object
    // is null. Its remote form exists, but with an empty price rather than a 0.
    EXPECT_EQ(offer.AsJSON(), "");
    EXPECT_EQ(offer.AsQORNotifyJSON(), "");
    EXPECT_TRUE(offer.AsQORNotifyObject().is_null());
    EXPECT_EQ(offer.AsSearchEntryType(), seFennimo);
    EXPECT_EQ(offer.AsQORRemoteJSON(),
              R"({"carlabel":"Fiat 500","features":"Schöner Wagen","price":"","phone":"","url":"","imgurl":""})");

    // Set first to show that reading a features text leaves it alone.
    offer.Build = "Kleinwagen";
    offer.ParseFeaturesFromString("KM: 45.000, EZ: 07/2016, ABS");
    EXPECT_EQ(offer.Kilometer, "45.000");
    EXPECT_EQ(offer.ConstructionYear, "07/2016");
    EXPECT_EQ(offer.Build, "Kleinwagen");

    // Text that is not JSON is ignored without an exception, and the old title stays.
    offer.AssignFromJSON("kein JSON");
    EXPECT_EQ(offer.CarLabel, "Fiat 500");
    offer.AssignFromJSON(R"({"carlabel":"Fiat 600","features":"KM: 1.000"})");
    EXPECT_EQ(offer.CarLabel, "Fiat 600");
    EXPECT_EQ(offer.Kilometer, "1.000");

    TFennimoDataEntry copy;
    copy.Assign(&offer);
    EXPECT_EQ(copy.CarLabel, "Fiat 600");
    EXPECT_EQ(copy.Build, "Kleinwagen");
}

// --- the base offer -----------------------------------------------------------

TEST(DataEntry, WebPageCallAndAbstractOperations)
{
    auto clock = std::make_shared<qor::TFixedClock>(QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
    // Must be in place before the entry is created, because creation takes the date from it.
    // Passing null afterwards gives the clock back to the rest of the run.
    qor::SetClock(clock);
    const auto entry = TDataEntry::CreateFakeEntry("Webseiten Anruf", "0301234", "about:blank", "Webseiten Anruf.");
    qor::SetClock(nullptr);
    EXPECT_EQ(entry->Date, EncodeDateTime(2024, 5, 1, 10));
    EXPECT_EQ(entry->URL(), "about:blank");
    EXPECT_EQ(entry->Telephone, QStringList{"0301234"});
    EXPECT_EQ(entry->AsQORRemoteJSON(),
              R"({"intid":"","carlabel":"Webseiten Anruf","features":"Webseiten Anruf.","price":"0",)"
              R"("phone":"0301234","url":"about:blank","imgurl":""})");
    // These operations exist only in the vehicle classes. On the plain base entry they throw
    // instead of returning something empty.
    EXPECT_THROW(entry->AsJSON(), EAbstractError);
    EXPECT_THROW(entry->GetFeaturesAsString(true, true), EAbstractError);
    EXPECT_THROW(entry->AsSearchEntryType(), EAbstractError);
}

TEST(DataEntry, PriceClass)
{
    struct TCase {
        double Costs, Ranked;
        int Result;
        const char* Profit;
    };
    // The result follows from ranked price minus costs. At costs of 5000 a difference of 500 still
    // gives 2 and one of 600 gives 1; a negative difference gives 3, and an offer without costs
    // gives 0 with a profit of 0. The last case rounds 999.875 to two places.
    const TCase cases[] = {
        {9000, 10000, 1, "1000"},   {10000, 10200, 2, "200"},    {120000, 121000, 1, "1000"},
        {120000, 120000, 2, "0"},   {11000, 10000, 3, "-1000"},  {0, 10000, 0, "0"},
        {5000, 5500, 2, "500"},     {5000, 5600, 1, "600"},
        {1000.125, 2000, 1, "999,88"},
    };
    for (const TCase& c : cases) {
        TKFZDataEntry car;
        car.Costs = c.Costs;
        car.SetRankedCosts(c.Ranked);
        EXPECT_EQ(car.ProfitResult(), c.Result) << c.Costs << " " << c.Ranked;
        EXPECT_EQ(car.Profit(), c.Profit) << c.Costs << " " << c.Ranked;
    }
}

TEST(DataEntry, CachedAnswers)
{
    TKFZDataEntry car;
    car.Costs = 9000;
    car.SetRankedCosts(10000);
    EXPECT_EQ(car.ProfitResult(), 1);
    EXPECT_TRUE(car.IsCheaperRanked());
    // Setting the ranked price discards the remembered ranking, so 8000 against costs of 9000 is
    // worked out anew as -1000.
    car.SetRankedCosts(8000);
    EXPECT_EQ(car.ProfitResult(), 3);
    EXPECT_FALSE(car.IsCheaperRanked());
    EXPECT_EQ(car.Profit(), "-1000");

    car.OldCosts = 9500;
    EXPECT_TRUE(car.IsCheaper());
    // Costs is a plain field, so the offer does not learn of the change. Worked out anew, 9900
    // against 9500 would no longer be cheaper.
    car.Costs = 9900;
    EXPECT_TRUE(car.IsCheaper());  // the first answer stays
}

TEST(DataEntry, IsCheaper)
{
    struct TCase {
        double Costs, OldCosts;
        std::vector<double> History;
        bool Cheaper;
    };
    // The old price is compared first, and an equal one counts as cheaper. With no old price the
    // last history point takes its place: 9500, 8000 is judged by 8000 and gives false, while
    // 8000, 9000 gives true. Without costs, or with nothing to compare, the answer is false.
    const TCase cases[] = {
        {9000, 9000, {}, true},      {9000, 8000, {}, false},       {0, 8000, {}, false},
        {9000, 0, {}, false},        {9000, 0, {9500, 8000}, false}, {9000, 0, {8000, 9000}, true},
    };
    for (const TCase& c : cases) {
        // A new offer for each case, since the first answer is remembered.
        TKFZDataEntry car;
        car.Costs = c.Costs;
        car.OldCosts = c.OldCosts;
        for (double price : c.History)
            car.PriceHistory.Add(price, EncodeDateTime(2024, 1, 1));
        EXPECT_EQ(car.IsCheaper(), c.Cheaper) << c.Costs << " " << c.OldCosts;
    }
}

TEST(DataEntry, LinksAndIdsPerMarketplace)
{
    struct TCase {
        int Marketplace;
        const char* Stored;
        const char* Normalised;
        const char* PlatformId;
        const char* Print;
    };
    // For marketplace 1 the id ends at a second equals sign, so 123=456 gives 123, and without an
    // id parameter it comes from the page name. For 2 the part after the second sign moves into
    // ehid with a 2 behind it: ab=cd gives ab&ehid=cd2. For 12 the id is what stands before the
    // first dash of the last path part. The others have no id, and their print link is empty,
    // derived from the link or the link itself.
    const TCase cases[] = {
        {1, "https://suchen.mobile.de/fahrzeuge/details.html?id=123=456",
         "https://m.mobile.de/fahrzeuge/details.html?id=123", "123",
         "https://suchen.mobile.de/fahrzeuge/printView.html?lang=de&id=123&pageNumber=1"},
        {1, "https://suchen.mobile.de/details.html?id=123=", "https://m.mobile.de/details.html?id=123", "123",
         "https://suchen.mobile.de/fahrzeuge/printView.html?lang=de&id=123&pageNumber=1"},
        {1, "https://x/a?source=api&b?source=api&id=5", "https://x/a&b&id=5", "5",
         "https://suchen.mobile.de/fahrzeuge/printView.html?lang=de&id=5&pageNumber=1"},
        {1, "https://x/auto/456.html", "https://x/auto/456.html", "456",
         "https://suchen.mobile.de/fahrzeuge/printView.html?lang=de&id=456&pageNumber=1"},
        {2, "https://x/angebote?id=abc", "https://x/angebote?id=abc", "abc", "https://x/angebote?id=abc"},
        {2, "https://x/angebote?id=ab=cd", "https://x/angebote?id=ab&ehid=cd2", "ab&ehid=cd2",
         "https://x/angebote?id=ab&ehid=cd2"},
        {2, "https://x/angebote?id=ab=", "https://x/angebote?id=ab", "ab", "https://x/angebote?id=ab"},
        {12, "https://www.kleinanzeigen.de/s-anzeige/golf/987-216-12", "https://www.kleinanzeigen.de/s-anzeige/golf/987-216-12",
         "987", "https://www.kleinanzeigen.de/s-druckansicht.html?adId=987"},
        {3, "https://x/y?id=1=", "https://x/y?id=1=", "", ""},
        {13, "https://x/expose.htm?id=1", "https://x/expose.htm?id=1", "", "https://x/drucken.htm?id=1"},
        {15, "https://x/t", "https://x/t", "", "https://x/t"},
    };
    for (const TCase& c : cases) {
        TKFZDataEntry car;
        car.fMarketplace = TMarketPlaces(c.Marketplace);
        car.SetURL(c.Stored);
        EXPECT_EQ(car.URL(), c.Normalised) << c.Stored;
        EXPECT_EQ(car.GetPlatformIntID(), c.PlatformId) << c.Stored;
        EXPECT_EQ(car.GetPrintURL(), c.Print) << c.Stored;
    }
}

TEST(DataEntry, ShortLinksAndNames)
{
    TKFZDataEntry car;
    car.fMarketplace = 1;
    car.SetURL("https://suchen.mobile.de/details.html?id=77");
    // With false the link is built from the marketplace and the platform id, here 1_77. With true
    // it points to the platform itself and is empty for marketplace 12.
    EXPECT_EQ(car.GetShortURL(false), "http://go.brenholt.de/1_77");
    EXPECT_EQ(car.GetShortURL(true), "http://suchen.mobile.de/fahrzeuge/details.html?id=77");
    car.fMarketplace = 12;
    EXPECT_EQ(car.GetShortURL(true), "");
    EXPECT_EQ(car.GetPlatformAsString(), "Kleinanzeigen");
    car.fMarketplace = 100;
    EXPECT_EQ(car.GetPlatformAsString(), "Fennimo");
    // A number without a name gives an empty text, and so does an offeror that was never set.
    car.fMarketplace = 16;
    EXPECT_EQ(car.GetPlatformAsString(), "");
    EXPECT_EQ(car.GetOfforerAsString(), "");
    car.Offeror = ofPrivate;
    EXPECT_EQ(car.GetOfforerAsString(), "Privat");
    car.Offeror = ofDealer;
    EXPECT_EQ(car.GetOfforerAsString(), "Händler");
}

TEST(DataEntry, CopyReceivesTheNormalisedLink)
{
    TKFZDataEntry source;
    source.fMarketplace = 1;
    source.SetURL("https://suchen.mobile.de/d.html?id=1=2");
    TKFZDataEntry copy;
    copy.Assign(&source);
    // Without the marketplace, reading the link cannot shorten it any more. The copy must
    // therefore have received it already normalised.
    copy.fMarketplace = 0;
    EXPECT_EQ(copy.URL(), "https://m.mobile.de/d.html?id=1");
}

TEST(DataEntry, StoredDateIsUniversalTime)
{
    {
        // One hour ahead of universal time, so noon on 1 January is stored as 11:00, which is
        // 1704106800 seconds. The minus sign is the POSIX way to write a zone east of Greenwich.
        const qortest::TScopedEnv zone("TZ", "CET-1");
        // The C library reads the variable only when told to. The second call after the block
        // makes it take up the restored value.
        tzset();
        TKFZDataEntry car;
        car.Date = EncodeDateTime(2024, 1, 1, 12);
        const TOrderedJson stored = TOrderedJson::parse(car.AsJSON().toStdString());
        EXPECT_EQ(stored["date"], 1704106800);
        EXPECT_EQ(CreateFromJson<TKFZDataEntry>(stored)->Date, car.Date);
    }
    tzset();
}

TEST(DataEntry, StoredFormReadsMissingAndIllTypedMembersAsEmpty)
{
    // A member of the wrong type reads like a missing one: the text 1 is no latitude and the
    // number 1 no flag. Offeror 9 is outside the known values and falls back to ofAll. The
    // negative colour is taken by its bits, so -16777216 becomes 0xFF000000.
    const auto car = CreateFromJson<TKFZDataEntry>(
        TOrderedJson::parse(R"({"id":"x","costs":"abc","lat":"1","haschanged":1,"offeror":9,"doors":"vier",)"
                           R"("highlightcolor":-16777216,"telephone":"1\n2\n"})"));
    EXPECT_EQ(car->ID, 0);
    EXPECT_EQ(car->Costs, 0);
    EXPECT_EQ(car->Lat, 0);
    EXPECT_FALSE(car->HasChanged);
    EXPECT_EQ(car->Offeror, ofAll);
    EXPECT_EQ(car->Doors, 0);
    EXPECT_EQ(car->Description, "");
    EXPECT_EQ(car->HighlightColor, 0xFF000000u);
    EXPECT_EQ(car->Telephone, (QStringList{"1", "2"}));
}

TEST(DataEntry, CastsGiveNothingOnAnotherClass)
{
    std::vector<std::unique_ptr<TDataEntry>> offers;
    offers.emplace_back(new TKFZDataEntry);
    offers.emplace_back(new TTumbrilDataEntry);
    offers.emplace_back(new TTruckSmallDataEntry);
    offers.emplace_back(new TTruckBigDataEntry);
    offers.emplace_back(new TTrailerDataEntry);
    offers.emplace_back(new TTractorDataEntry);
    offers.emplace_back(new TCamperDataEntry);
    offers.emplace_back(new TBikeDataEntry);
    offers.emplace_back(new TFennimoDataEntry);
    // In the same order as the offers above, and that order is also the numbering of
    // TSearchEntryType. A new class has to go to the same position in all three, or the index
    // comparisons below fail.
    const std::vector<std::function<void*(TDataEntry*)>> casts = {
        [](TDataEntry* e) -> void* { return AsKFZDataEntry(e); },
        [](TDataEntry* e) -> void* { return AsTumbrilDataEntry(e); },
        [](TDataEntry* e) -> void* { return AsTruckSmallDataEntry(e); },
        [](TDataEntry* e) -> void* { return AsTruckBigDataEntry(e); },
        [](TDataEntry* e) -> void* { return AsTrailerDataEntry(e); },
        [](TDataEntry* e) -> void* { return AsTractorDataEntry(e); },
        [](TDataEntry* e) -> void* { return AsCamperDataEntry(e); },
        [](TDataEntry* e) -> void* { return AsBikeDataEntry(e); },
        [](TDataEntry* e) -> void* { return AsFennimoDataEntry(e); },
    };
    for (std::size_t c = 0; c < casts.size(); ++c) {
        EXPECT_EQ(casts[c](nullptr), nullptr);
        for (std::size_t o = 0; o < offers.size(); ++o) {
            // Only the cast for the offer's own class may give its address. The other eight must
            // give null, as must a null input.
            void* expected = c == o ? static_cast<void*>(offers[o].get()) : nullptr;
            EXPECT_EQ(casts[c](offers[o].get()), expected) << c << " " << o;
            EXPECT_EQ(offers[o]->AsSearchEntryType(), TSearchEntryType(o));
        }
    }
}

// --- price history and comment reminder ------------------------------------

TEST(PriceHistory, TextForms)
{
    TPriceHistory history;
    history.Add(10000, EncodeDateTime(2024, 3, 1, 14, 30));
    history.Add(9500, EncodeDateTime(2024, 3, 5, 9, 15));
    // The short form keeps only the day, so the points read back below are dated at midnight. The
    // long form is for display, with a heading and grouped thousands.
    EXPECT_EQ(history.AsStr(false), "10000:01.03.2024|9500:05.03.2024");
    EXPECT_EQ(history.AsStr(true), "Preis-Historie:\n01.03.2024: 10.000 €\n05.03.2024: 9.500 €");
    EXPECT_EQ(TPriceHistory().AsStr(false), "");

    TPriceHistory back;
    back.FromStr(history.AsStr(false));
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Items(0).Price, 10000);
    EXPECT_EQ(back.Items(0).Date, EncodeDateTime(2024, 3, 1));
    EXPECT_EQ(back.Items(1).Date, EncodeDateTime(2024, 3, 5));
    EXPECT_EQ(back.Newest()->Price, 9500);
}

TEST(PriceHistory, ReadingOddTexts)
{
    // A point with an unreadable date gets the current time, which is only comparable while the
    // clock stands still.
    auto clock = std::make_shared<qor::TFixedClock>(QDateTime(QDate(2024, 6, 1), QTime(8, 0)));
    qor::SetClock(clock);
    struct TCase {
        const char* Text;
        std::vector<std::pair<double, TDateTime>> Points;
    };
    // Parts are separated by bars and need a colon, so 9500 and x give no point. An unreadable
    // price becomes 0 but the point stays. Anything after a second colon is ignored.
    const TCase cases[] = {
        {"", {}},
        {"9500", {}},
        {"abc:01.03.2024", {{0, EncodeDateTime(2024, 3, 1)}}},
        {"9999,5:kein Datum|x|100:02.03.2024:rest", {{9999.5, EncodeDateTime(2024, 6, 1, 8)}, {100, EncodeDateTime(2024, 3, 2)}}},
    };
    for (const TCase& c : cases) {
        TPriceHistory history;
        history.FromStr(c.Text);
        ASSERT_EQ(history.Count(), int(c.Points.size())) << c.Text;
        for (int i = 0; i < history.Count(); ++i) {
            EXPECT_EQ(history.Items(i).Price, c.Points[i].first) << c.Text;
            EXPECT_EQ(history.Items(i).Date, c.Points[i].second) << c.Text;
        }
    }
    qor::SetClock(nullptr);
}

TEST(PriceHistory, NewestIsTheLastAddedAndRemoveIgnoresBadIndexes)
{
    TPriceHistory history;
    EXPECT_EQ(history.Newest(), nullptr);
    history.Add(10000, EncodeDateTime(2024, 3, 5));
    // Added later but dated earlier, which shows that Newest goes by the order of adding and not
    // by the date.
    history.Add(9500, EncodeDateTime(2024, 3, 1));
    EXPECT_EQ(history.Newest()->Price, 9500);
    // Neither an index past the end nor a negative one removes anything or throws.
    history.Remove(5);
    history.Remove(-1);
    EXPECT_EQ(history.Count(), 2);
    history.Remove(0);
    EXPECT_EQ(history.Items(0).Price, 9500);
    history.Clear();
    EXPECT_EQ(history.Count(), 0);
}

TEST(CommentReminder, TextForms)
{
    auto clock = std::make_shared<qor::TFixedClock>(QDateTime(QDate(2024, 6, 1), QTime(8, 0)));
    qor::SetClock(clock);
    TCommentReminder reminder;
    reminder.Enabled = true;
    reminder.RemindDateTime = EncodeDateTime(2024, 3, 5, 9);
    // True is written as -1, and the time of day is left out when it is midnight.
    EXPECT_EQ(reminder.AsStr(), "-1|05.03.2024 09:00:00");
    reminder.RemindDateTime = EncodeDateTime(2024, 3, 5);
    EXPECT_EQ(reminder.AsStr(), "-1|05.03.2024");

    struct TCase {
        const char* Text;
        bool Enabled;
        TDateTime Time;
    };
    // Both -1 and 1 read as enabled; ja does not. A date that is missing or unreadable is replaced
    // by the clock's time, even when the reminder is off.
    const TCase cases[] = {
        {"0|garbage", false, EncodeDateTime(2024, 6, 1, 8)},
        {"-1|05.03.2024 09:00:00", true, EncodeDateTime(2024, 3, 5, 9)},
        {"1|05.03.2024", true, EncodeDateTime(2024, 3, 5)},
        {"ja|05.03.2024", false, EncodeDateTime(2024, 3, 5)},
        {"-1|", true, EncodeDateTime(2024, 6, 1, 8)},
    };
    for (const TCase& c : cases) {
        TCommentReminder read;
        read.FromStr(c.Text);
        EXPECT_EQ(read.Enabled, c.Enabled) << c.Text;
        EXPECT_EQ(read.RemindDateTime, c.Time) << c.Text;
    }
    TCommentReminder unchanged = reminder;
    // Without a bar the text is ignored as a whole, so the 0 does not switch the reminder off.
    unchanged.FromStr("0");
    EXPECT_TRUE(unchanged.Enabled);
    qor::SetClock(nullptr);
}

TEST(StringList, Text)
{
    TStringList list;
    // Each of the three line endings counts once, so the pair after a makes no empty line, while
    // the two line feeds after c do. Text() puts a line feed after each line, the last one
    // included, and an empty list gives an empty text.
    list.SetText("a\r\nb\rc\n\nd\n");
    EXPECT_EQ(list, (QStringList{"a", "b", "c", "", "d"}));
    EXPECT_EQ(list.Text(), "a\nb\nc\n\nd\n");
    list.SetText("");
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.Text(), "");
}

// --- parser hand-off --------------------------------------------------------

class TCountedOffer : public TTruckBigDataEntry {
public:
    // Counts destructions in a variable of the caller, held by reference, so that variable must
    // outlive the offers.
    explicit TCountedOffer(int& ACounter) : FCounter(ACounter) {}
    ~TCountedOffer() override { ++FCounter; }

private:
    int& FCounter;
};

TEST(ParserData, ListOwnsItsOffers)
{
    int freed = 0;
    {
        // The inner block ends the list's life before the count is read. Each entry holds its
        // offer through the base class, so 3 also shows that the derived destructor runs.
        TParserDataList list;
        for (int i = 0; i < 3; ++i)
            list.push_back(std::make_unique<TParserData>(std::make_unique<TCountedOffer>(freed), TDataThreadNotify()));
        EXPECT_EQ(freed, 0);
    }
    EXPECT_EQ(freed, 3);
}

TEST(ParserData, KeepsTheFlagsAndConvertsToJson)
{
    // Filled by position: call, vehicle type, mail, app. The values differ from one another enough
    // that two swapped flags would fail a check below.
    const TDataThreadNotify flags{false, seTruckBig, true, false};
    auto truck = std::make_unique<TTruckBigDataEntry>();
    truck->IntID = "T1";
    TParserData data(std::move(truck), flags);
    EXPECT_FALSE(data.NotifyData.TempDoCall);
    EXPECT_EQ(data.NotifyData.VehicleType, seTruckBig);
    EXPECT_TRUE(data.NotifyData.DoMailNotify);
    EXPECT_FALSE(data.NotifyData.DoAppNotify);

    // Starts with default flags and an empty offer of the same class. The values checked after the
    // import can therefore only come from the JSON.
    TParserData copy(std::make_unique<TTruckBigDataEntry>(), TDataThreadNotify());
    copy.AssignFromJSON(data.AsJSON(true, false));
    EXPECT_EQ(copy.NotifyData.VehicleType, seTruckBig);
    EXPECT_TRUE(copy.NotifyData.DoMailNotify);
    EXPECT_EQ(copy.DataItem->IntID, "T1");
}

}  // namespace
