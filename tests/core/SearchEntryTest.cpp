/*
 * Checks the search masks of eight classes: their defaults, copying by Assign, the checked casts,
 * the name built from the criteria and the wording of a stored text search. Three typed tests run
 * once for each class, with FillBase setting the criteria all masks share and a FillOwn overload
 * setting those of the class. The comparisons split a mask into its TSearchEntryData part and its
 * TFields part, so a copy that forgets either one fails. The remaining tests work on chosen
 * classes or on all eight side by side.
 */
#include "QOR.Defines.Searches.Helper.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Sets the first and the last own criterion of each class, so that a copy
// that skips the class's fields is caught.
void FillOwn(TKFZSearchEntry& E) { E.Build = "Kombi"; E.ClimateType = "Klimaautomatik"; E.CrashCars = ccOnlyShow; }
// The typed test passes the concrete class, so overload resolution picks the matching function. A
// class added to MaskClasses needs its own overload here for its fields to be covered.
void FillOwn(TTumbrilSearchEntry& E) { E.Category = "Kipper"; E.Country = "DE"; E.HasCrane = true; }
void FillOwn(TTruckSmallSearchEntry& E) { E.Category = "Kasten"; E.Country = "AT"; E.HasAllWheel = true; }
void FillOwn(TTruckBigSearchEntry& E) { E.Category = "Sattel"; E.Country = "NL"; E.Offeror = ofDealer; }
void FillOwn(TTrailerSearchEntry& E) { E.Category = "Plane"; E.Country = "PL"; E.HasABS = true; }
void FillOwn(TTractorSearchEntry& E) { E.Category = "Standard"; E.DaysOld = "3"; E.HasHydraulic = true; }
void FillOwn(TCamperSearchEntry& E) { E.Category = "Alkoven"; E.DaysOld = "7"; E.HasSpeedControl = true; }
void FillOwn(TBikeSearchEntry& E) { E.Category = "Chopper"; E.Country = "IT"; E.HasElectroStarter = true; }

// The name stays unset, so Name() has to build one. One price limit is a number and the other
// "beliebig", which is enough for the price to be named. The mileage is set too but does not show
// in that name, because the price comes first.
void FillBase(TSearchEntry& E)
{
    E.ID = 17;
    E.CarLabel = "Audi";
    E.Model = "A4";
    E.CostsFrom = "1000";
    E.CostsTo = "beliebig";
    E.KilometerFrom = "10000";
    E.KilometerTo = "50000";
    E.Lat = 50.5;
    E.TextSearch = "{}";
    E.HighlightColor = 0xFF112233u;
    E.DoDirectCall = true;
}

// Empty, since it only gives the type list a suite to hang on. Each TYPED_TEST below is
// instantiated once per class, with the class as TypeParam.
template <class T>
class SearchEntryClass : public ::testing::Test {};

using MaskClasses = ::testing::Types<TKFZSearchEntry, TTumbrilSearchEntry, TTruckSmallSearchEntry,
                                     TTruckBigSearchEntry, TTrailerSearchEntry, TTractorSearchEntry,
                                     TCamperSearchEntry, TBikeSearchEntry>;
TYPED_TEST_SUITE(SearchEntryClass, MaskClasses);

TYPED_TEST(SearchEntryClass, NewMaskHasTheDefaults)
{
    TypeParam mask;
    // The casts cut the mask down to one part each, so the shared criteria and the class's own
    // ones are compared separately with freshly built defaults.
    EXPECT_EQ(static_cast<const TSearchEntryData&>(mask), TSearchEntryData());
    EXPECT_EQ(static_cast<const typename TypeParam::TFields&>(mask), typename TypeParam::TFields());
    // Make and model are joined by a blank even when both are empty, so an untouched mask is named
    // by a single blank.
    EXPECT_EQ(mask.Name(), " ");
}

TYPED_TEST(SearchEntryClass, AssignCopiesEveryCriterionAndFixesTheName)
{
    // For these two classes Assign leaves the target's KilometerFrom as it was and empties
    // KilometerTo. The other six take both values from the source.
    constexpr bool noMileage = std::is_same_v<TypeParam, TTumbrilSearchEntry>
                               || std::is_same_v<TypeParam, TTrailerSearchEntry>;
    TypeParam source;
    FillBase(source);
    FillOwn(source);
    TypeParam copy;
    // Marks the target before the copy: afterwards it reads "10000" where the mileage is copied
    // and still "kept" where it is not.
    copy.KilometerFrom = "kept";
    copy.Assign(&source);

    EXPECT_EQ(static_cast<const typename TypeParam::TFields&>(copy),
              static_cast<const typename TypeParam::TFields&>(source));
    // Starts as a plain copy of the source's shared part and is then adjusted for the two classes
    // without mileage, so that every other criterion is still compared.
    TSearchEntryData expected = source;
    if (noMileage) {
        expected.KilometerFrom = "kept";
        expected.KilometerTo.clear();
    }
    EXPECT_EQ(static_cast<const TSearchEntryData&>(copy), expected);
    // The copy stores the source's summary name, which no longer follows its criteria.
    EXPECT_EQ(copy.Name(), "Audi A4 Preis von 1000 bis beliebig");
    // A name built afresh would now say 2000; the unchanged text shows that the name was stored by
    // Assign.
    copy.CostsFrom = "2000";
    EXPECT_EQ(copy.Name(), "Audi A4 Preis von 1000 bis beliebig");
}

// Three sources have to be refused: a mask of another class, an object of the base class and a
// null pointer. Each refusal is an EConvertError, and the make set beforehand must outlast all
// three.
TYPED_TEST(SearchEntryClass, AssignRefusesOtherClassesAndLeavesTheMaskAlone)
{
    TypeParam mask;
    mask.CarLabel = "BMW";
    // The source has to differ from the class under test, so the car mask gets a bike and the
    // others get a car. Both branches are wrapped in the same pointer type because the conditional
    // operator needs a common one.
    const std::unique_ptr<TSearchEntry> other =
        std::is_same_v<TypeParam, TKFZSearchEntry> ? std::unique_ptr<TSearchEntry>(new TBikeSearchEntry)
                                                   : std::unique_ptr<TSearchEntry>(new TKFZSearchEntry);
    TSearchEntry bare;
    const TSearchEntry* sources[] = {other.get(), &bare, nullptr};
    for (const TSearchEntry* source : sources) {
        try {
            mask.Assign(source);
            ADD_FAILURE() << "assign accepted " << (source ? source->ClassName() : "nil").toStdString();
        } catch (const EConvertError& e) {
            // The message names the source first and the target second; a null source is called
            // "nil".
            const QString from = source ? source->ClassName() : QStringLiteral("nil");
            EXPECT_EQ(e.Message(), from + " kann nicht zu " + mask.ClassName() + " zugewiesen werden");
        }
    }
    EXPECT_EQ(mask.CarLabel, "BMW");
}

// The base class accepts nothing, not even a source derived from it.
TEST(SearchEntry, BareMaskRefusesEveryAssign)
{
    TSearchEntry bare;
    TKFZSearchEntry car;
    EXPECT_THROW(bare.Assign(&car), EConvertError);
}

// Masks and casts are listed in the same order, so a cast fits exactly when both indexes are
// equal. Of the 64 pairs 8 must succeed and 56 must raise EInvalidCast. A new class has to be
// added at the same place in both lists.
TEST(SearchEntry, CastsTypeTheirOwnClassAndRaiseOnOthers)
{
    std::vector<std::unique_ptr<TSearchEntry>> masks;
    masks.emplace_back(new TKFZSearchEntry);
    masks.emplace_back(new TTumbrilSearchEntry);
    masks.emplace_back(new TTruckSmallSearchEntry);
    masks.emplace_back(new TTruckBigSearchEntry);
    masks.emplace_back(new TTrailerSearchEntry);
    masks.emplace_back(new TTractorSearchEntry);
    masks.emplace_back(new TCamperSearchEntry);
    masks.emplace_back(new TBikeSearchEntry);
    // The lambdas hide the different result types behind void*, so that the casts fit into one
    // vector.
    const std::vector<std::function<void*(TSearchEntry*)>> casts = {
        [](TSearchEntry* e) -> void* { return AsKFZSearchEntry(e); },
        [](TSearchEntry* e) -> void* { return AsTumbrilSearchEntry(e); },
        [](TSearchEntry* e) -> void* { return AsTruckSmallSearchEntry(e); },
        [](TSearchEntry* e) -> void* { return AsTruckBigSearchEntry(e); },
        [](TSearchEntry* e) -> void* { return AsTrailerSearchEntry(e); },
        [](TSearchEntry* e) -> void* { return AsTractorSearchEntry(e); },
        [](TSearchEntry* e) -> void* { return AsCamperSearchEntry(e); },
        [](TSearchEntry* e) -> void* { return AsBikeSearchEntry(e); },
    };
    for (std::size_t c = 0; c < casts.size(); ++c) {
        // Null passes through every cast without an exception.
        EXPECT_EQ(casts[c](nullptr), nullptr);
        for (std::size_t m = 0; m < masks.size(); ++m) {
            if (c == m) {
                // Both pointers are compared as void*, so a mask and its TSearchEntry part have to
                // start at the same address.
                EXPECT_EQ(casts[c](masks[m].get()), static_cast<void*>(masks[m].get()));
                continue;
            }
            try {
                casts[c](masks[m].get());
                ADD_FAILURE() << "cast " << c << " accepted mask " << m;
            } catch (const EInvalidCast& e) {
                EXPECT_EQ(e.Message(), "Ungültige Typumwandlung");
            }
        }
    }
}

// One row of input for a mask. The model has no column and stays empty, which is why two blanks
// follow "VW" in the expected names.
struct TNameCase {
    const char* Name;
    const char* Make;
    const char* PLZ;
    const char* Radius;
    const char* CostsFrom;
    const char* CostsTo;
    const char* YearFrom;
    const char* KmTo;
    const char* Expected;
};

// A name that was set wins over all criteria. Otherwise a postal code brings in the radius text,
// even with an empty radius. The price is passed over when both limits are empty or both are
// exactly "beliebig"; with one of them empty or written "Beliebig" it is still named.
TEST(SearchEntry, SummaryName)
{
    const TNameCase cases[] = {
        {"", "", "", "", "", "", "", "", " "},
        {"Mein Golf", "VW", "", "", "1", "", "", "", "Mein Golf"},
        // The radius wins over a price range; an empty radius leaves two blanks.
        {"", "VW", "10115", "50 km", "1", "2", "", "", "VW  Umkreis 50 km um 10115"},
        {"", "VW", "10115", "", "", "", "", "", "VW  Umkreis  um 10115"},
        {"", "VW", "", "", "beliebig", "", "", "", "VW  Preis von beliebig bis "},
        {"", "VW", "", "", "Beliebig", "beliebig", "", "", "VW  Preis von Beliebig bis beliebig"},
        {"", "VW", "", "", "beliebig", "beliebig", "2015", "", "VW  EZ von 2015 bis "},
        {"", "VW", "", "", "", "", "", "90000", "VW  KM von  bis 90000"},
    };
    for (const TNameCase& c : cases) {
        TKFZSearchEntry mask;
        // Setting an empty name has the same effect as setting none: the summary is built.
        mask.SetName(c.Name);
        mask.CarLabel = c.Make;
        mask.PostalCode = c.PLZ;
        mask.PostalRadius = c.Radius;
        mask.CostsFrom = c.CostsFrom;
        mask.CostsTo = c.CostsTo;
        mask.ConstructionYearFrom = c.YearFrom;
        mask.KilometerTo = c.KmTo;
        EXPECT_EQ(mask.Name(), QString::fromUtf8(c.Expected)) << c.Expected;
    }
}

// Both price limits are "beliebig", so the price is passed over and the year is named. There one
// limit is 2015, so the other appears as "beliebig". With a model set, single blanks separate the
// parts.
TEST(SearchEntry, SummaryNameOfTheDocumentedExample)
{
    TTruckSmallSearchEntry mask;
    mask.CarLabel = "Audi";
    mask.Model = "A4";
    mask.CostsFrom = mask.CostsTo = "beliebig";
    mask.ConstructionYearFrom = "2015";
    mask.ConstructionYearTo = "beliebig";
    EXPECT_EQ(mask.Name(), "Audi A4 EZ von 2015 bis beliebig");
}

// Text that is not a JSON object, or has a count of 0, gives an empty description and no error.
// The outer type joins the cases with "und" for 0 and "oder" for 1. In a case, field chooses the
// first word and type the comparison.
TEST(SearchEntry, TextSearchDescription)
{
    // Unknown numbers turn into empty words while their blanks stay: field 7 with type 9 leaves
    // three blanks between "und" and "y". The skipped element 3 in the last row adds no second
    // "und".
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"[]", ""},
        {"Golf GTI", ""},
        {"{kaputt", ""},
        {R"({"count":0,"type":0,"cases":[{"field":0,"type":0,"value":"a"}]})", ""},
        {R"({"count":1,"type":0,"cases":[{"field":0,"type":2,"value":"a"}]})", "Bezeichnung exakt \"a\""},
        {R"({"count":2,"type":1,"cases":[{"field":0,"type":0,"value":"rot"},{"field":1,"type":1,"value":"Unfall"}]})",
         "Bezeichnung enhält \"rot\" oder Beschreibung enthält nicht \"Unfall\""},
        {R"({"count":2,"type":0,"cases":[{"field":2,"type":3,"value":"x"},{"field":7,"type":9,"value":"y"}]})",
         "Egal phonetisch \"x\" und   \"y\""},
        // A count beyond the array and elements that are no objects are not read.
        {R"({"count":5,"type":0,"cases":[{"field":0,"type":0,"value":"a"},3,{"field":1,"type":0,"value":"b"}]})",
         "Bezeichnung enhält \"a\" und Beschreibung enhält \"b\""},
    };
    for (const auto& [text, expected] : cases) {
        TKFZSearchEntry mask;
        mask.TextSearch = QString::fromUtf8(text);
        EXPECT_EQ(mask.GetTextSearchDesc(), QString::fromUtf8(expected)) << text;
    }
}

}  // namespace
