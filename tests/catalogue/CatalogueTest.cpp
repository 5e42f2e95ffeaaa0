/*
 * Tests the search catalogue that supplies the entries of the search masks and turns a chosen
 * entry back into the code a query needs. The fixture tests run on a small database they fill
 * themselves, so that order, merging and fallbacks can be checked against known rows. The later
 * tests read the shipped catalogue and require that the entries it offers resolve to codes, mostly
 * by comparison with the built-in dictionaries of TISearchesHandling. The readers append to the
 * list they are given, so a test clears it between reads unless appending is the point.
 */
#include "QOR.Data.Searches.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

namespace {

using TReader = void (TDBSearchesHandling::*)(QStringList&, TSearchEntryType);

// A small catalogue written by the test, for the order and lookup rules.
class CatalogueFixture : public ::testing::Test {
protected:
    // Runs before each fixture test on a fresh object and directory, so a test may insert further
    // rows without touching the others. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        // The handling reads through its DB member, so assigning it points the reads and lookups
        // at the test file.
        FCatalogue.DB = TLiteDB::Create(FDir.filePath(QStringLiteral("c.db")), QStringLiteral("CreateUTF8"));
        ASSERT_TRUE(FCatalogue.DB);
        // The rows are stored out of alphabetical order and in mixed letter case, so a sorted read
        // and a plain one give different lists. Golf belongs to VW, which has no make row, and
        // serves as a model of the wrong make. In price, ID 2 is inserted before ID 1, which tells
        // ID order from insertion order. The doubled quote in O''Brien is SQL for a single one. A
        // negative result from Exec counts as failure.
        for (const char* sql : {
                 R"(CREATE TABLE "pkw_manufacturers" (ID INTEGER, name TEXT, value TEXT))",
                 R"(INSERT INTO "pkw_manufacturers" VALUES (1, 'bmw', 'B'), (2, 'Audi', 'A'), (3, 'Alle', ''), (4, 'Citroën', 'C'))",
                 R"(CREATE TABLE "pkw_models" (ID INTEGER, name TEXT, manufacturer TEXT, value TEXT, custval1 TEXT))",
                 R"(INSERT INTO "pkw_models" VALUES (1, 'Zeta', 'Audi', 'Z', '0'), (2, 'Alle', 'Audi', '', NULL),
                    (3, 'Beta Reihe', 'Audi', 'B', '1'), (4, 'alle Kombis', 'Audi', 'K', '2'), (5, 'Golf', 'VW', 'G', '0'))",
                 R"(CREATE TABLE "price" (ID INTEGER, name TEXT, value TEXT))",
                 R"(INSERT INTO "price" VALUES (2, '1000', '1000'), (1, 'beliebig', ''), (3, 'O''Brien', 'x'))",
                 R"(CREATE TABLE "power" (ID INTEGER, name TEXT, value TEXT))",
                 R"(INSERT INTO "power" VALUES (1, 'beliebig', ''), (2, 'stark', '200'))",
                 R"(CREATE TABLE "pkw_extras_build" (ID INTEGER, name TEXT, value TEXT))",
                 R"(INSERT INTO "pkw_extras_build" VALUES (1, 'Kombi', '5'))",
                 R"(CREATE TABLE "truckbig_extras_categories" (ID INTEGER, name TEXT, value TEXT))",
                 R"(INSERT INTO "truckbig_extras_categories" VALUES (1, 'Kombi', '77'))",
             })
            ASSERT_GE(FCatalogue.DB->Exec(QString::fromUtf8(sql)), 0) << FCatalogue.DB->LastError().toStdString();
    }

    // Members are destroyed in reverse order, so FCatalogue goes before FDir removes the directory
    // with the database file. Keep this order.
    QTemporaryDir FDir;
    TDBSearchesHandling FCatalogue;
};

// Decodes the literals as UTF-8, which entries such as "Citroën" need in order to compare equal to
// what the database returns.
QStringList Words(std::initializer_list<const char*> AWords)
{
    QStringList list;
    for (const char* w : AWords)
        list << QString::fromUtf8(w);
    return list;
}

// The last argument chooses sorting. Sorted, "Alle" leads and letter case is ignored, so "bmw"
// stands between "Audi" and "Citroën", where a plain byte order would put it last. Unsorted, the
// makes come as stored, with IDs 1 to 4.
TEST_F(CatalogueFixture, MakesBeginWithAlleThenByName)
{
    QStringList list;
    FCatalogue.ReadCarlabels(list, sePKW, true);
    EXPECT_EQ(list, Words({"Alle", "Audi", "bmw", "Citroën"}));
    list.clear();
    FCatalogue.ReadCarlabels(list, sePKW, false);
    EXPECT_EQ(list, Words({"bmw", "Audi", "Alle", "Citroën"}));
}

// The fourth argument selects the parallel search and the fifth sorts. Sorting puts the exact
// entry "Alle" before "alle Kombis", then goes on by name without regard to case.
TEST_F(CatalogueFixture, ModelOrderAndParallelChoice)
{
    QStringList list;
    FCatalogue.ReadModelsFromLabel(QStringLiteral("Audi"), list, sePKW, false, true);
    EXPECT_EQ(list, Words({"Alle", "alle Kombis", "Beta Reihe", "Zeta"}));
    list.clear();
    FCatalogue.ReadModelsFromLabel(QStringLiteral("Audi"), list, sePKW, false, false);
    EXPECT_EQ(list, Words({"Zeta", "Alle", "Beta Reihe", "alle Kombis"}));
    list.clear();
    // The parallel search leaves out flag "1" and rows without a flag.
    FCatalogue.ReadModelsFromLabel(QStringLiteral("Audi"), list, sePKW, true, false);
    // Of the four Audi rows, Zeta has flag "0" and alle Kombis has "2", so both stay. Beta Reihe
    // has "1" and Alle has NULL, so both drop out.
    EXPECT_EQ(list, Words({"Zeta", "alle Kombis"}));
    // The fixture stores car models only. A read for another class finds nothing and must leave
    // the earlier content of the list alone.
    list = Words({"x"});
    FCatalogue.ReadModelsFromLabel(QStringLiteral("Audi"), list, seBike, false, true);
    EXPECT_EQ(list, Words({"x"}));
}

// Both cost readers draw on the price table, so the second call adds the same three entries again.
// They come in ID order, with "beliebig" first although it was inserted second.
TEST_F(CatalogueFixture, ListsAppend)
{
    QStringList list;
    FCatalogue.ReadCostsFrom(list, sePKW);
    FCatalogue.ReadCostsTo(list, sePKW);
    EXPECT_EQ(list, Words({"beliebig", "1000", "O'Brien", "beliebig", "1000", "O'Brien"}));
    list.clear();
    // Neither seFennimo nor the construction year has a table in the fixture, and such reads add
    // nothing.
    FCatalogue.ReadCarlabels(list, seFennimo, true);
    FCatalogue.ReadCategories(list, seFennimo);
    FCatalogue.ReadConstructionYearFrom(list, sePKW);
    EXPECT_TRUE(list.isEmpty());
}

// Turns shown texts back into codes. QString() compares equal to an empty string, so these checks
// accept a null and an empty result alike.
TEST_F(CatalogueFixture, Lookups)
{
    TDBSearchesHandling& c = FCatalogue;
    // A stored price gives its value column. "beliebig" in whatever letter case means no limit and
    // gives an empty code, as does a price that is not in the table, such as 999.
    EXPECT_EQ(c.CostsFromToID(QStringLiteral("1000"), sePKW), QStringLiteral("1000"));
    EXPECT_EQ(c.CostsFromToID(QStringLiteral("Beliebig"), sePKW), QString());
    EXPECT_EQ(c.CostsFromToID(QStringLiteral("BELIEBIG"), sePKW), QString());
    EXPECT_EQ(c.CostsToToID(QStringLiteral("999"), sePKW), QString());
    // Quotes in the input are part of the name to look up. O'Brien finds its row and the longer
    // text matches no name, so it gives an empty code.
    EXPECT_EQ(c.CostsToToID(QStringLiteral("O'Brien"), sePKW), QStringLiteral("x"));
    EXPECT_EQ(c.CostsToToID(QStringLiteral("x' OR '1'='1"), sePKW), QString());
    // A power text with a unit need not be in the table: "75 kW (102 PS)" gives the number before
    // the unit, 75, and "kW" with no number gives 0. "stark" has no number and takes its stored
    // value, 200.
    EXPECT_EQ(c.PowerFromToID(QStringLiteral("75 kW (102 PS)"), sePKW), QStringLiteral("75"));
    EXPECT_EQ(c.PowerFromToID(QStringLiteral("kW"), sePKW), QStringLiteral("0"));
    EXPECT_EQ(c.PowerFromToID(QStringLiteral("beliebig"), sePKW), QString());
    EXPECT_EQ(c.PowerToToID(QStringLiteral("stark"), sePKW), QStringLiteral("200"));
    // The fixture has no table for days or years, so these codes come without one: "seit 14 Tagen"
    // gives 14, "heute" gives 1, and a year is its own code. "beliebig" gives "0" for days but an
    // empty text for years.
    EXPECT_EQ(c.DaysOldToID(QStringLiteral("seit 14 Tagen"), sePKW), QStringLiteral("14"));
    EXPECT_EQ(c.DaysOldToID(QStringLiteral("beliebig"), sePKW), QStringLiteral("0"));
    EXPECT_EQ(c.DaysOldToID(QStringLiteral("heute"), sePKW), QStringLiteral("1"));
    EXPECT_EQ(c.CYToToID(QStringLiteral("2015"), sePKW), QStringLiteral("2015"));
    EXPECT_EQ(c.CYFromToID(QStringLiteral("Beliebig"), sePKW), QString());
    // The same word has a different code in each class: Kombi is 5 in the car table and 77 in the
    // table for big trucks.
    EXPECT_EQ(c.BuildToID(QStringLiteral("Kombi"), sePKW), QStringLiteral("5"));
    EXPECT_EQ(c.BuildToID(QStringLiteral("Kombi"), seTruckBig), QStringLiteral("77"));
    EXPECT_EQ(c.CategoryToID(QStringLiteral("Kombi"), seFennimo), QString());
    EXPECT_EQ(c.CarlabelToID(QStringLiteral("Audi"), sePKW), QStringLiteral("A"));
    EXPECT_EQ(c.CarlabelToID(QStringLiteral("Audi"), seFennimo), QString());
}

// Golf is stored under VW, so asking for it under Audi gives an empty code. For bikes, which have
// no model rows here, the text itself comes back. With the last argument true, "alle Kombis" (flag
// "2") also comes back as text instead of K, while Zeta (flag "0") still gives Z.
TEST_F(CatalogueFixture, ModelLookup)
{
    TDBSearchesHandling& c = FCatalogue;
    EXPECT_EQ(c.ModelToID(QStringLiteral("Audi"), QStringLiteral("Zeta"), sePKW, false), QStringLiteral("Z"));
    EXPECT_EQ(c.ModelToID(QStringLiteral("Audi"), QStringLiteral("Golf"), sePKW, false), QString());
    EXPECT_EQ(c.ModelToID(QStringLiteral("Audi"), QStringLiteral("Golf"), seBike, false), QStringLiteral("Golf"));
    EXPECT_EQ(c.ModelToID(QStringLiteral("Audi"), QStringLiteral("alle Kombis"), sePKW, false), QStringLiteral("K"));
    EXPECT_EQ(c.ModelToID(QStringLiteral("Audi"), QStringLiteral("alle Kombis"), sePKW, true),
              QStringLiteral("alle Kombis"));
    EXPECT_EQ(c.ModelToID(QStringLiteral("Audi"), QStringLiteral("Zeta"), sePKW, true), QStringLiteral("Z"));
}

TEST_F(CatalogueFixture, TwoSpellingsOfAMakeAreOneEntryWithTheModelsOfBoth)
{
    // Citroen and Citroën each get an "Alle" and a C4 row, the latter with different codes, while
    // C5 X exists under one spelling only. DS gets no model row of its own; its DS7 stands under
    // DS Automobiles.
    for (const char* sql : {
             R"(INSERT INTO "pkw_manufacturers" VALUES (5, 'Citroen', 'C2'), (6, 'DS Automobiles', 'D2'), (7, 'DS', 'D'))",
             R"(INSERT INTO "pkw_models" VALUES (6, 'Alle', 'Citroen', '', NULL), (7, 'C4', 'Citroen', 'C4', '0'),
                (8, 'Alle', 'Citroën', '', NULL), (9, 'C5 X', 'Citroën', 'C5X', '0'), (10, 'C4', 'Citroën', 'C4b', '0'),
                (11, 'DS7', 'DS Automobiles', 'D7', '0'))",
         })
        ASSERT_GE(FCatalogue.DB->Exec(QString::fromUtf8(sql)), 0) << FCatalogue.DB->LastError().toStdString();
    QStringList list;
    FCatalogue.ReadCarlabels(list, sePKW, true);
    EXPECT_EQ(list, Words({"Alle", "Audi", "bmw", "Citroen", "DS"}));
    list.clear();
    FCatalogue.ReadCarlabels(list, sePKW, false);
    // The row of Citroën (ID 4) is stored before that of Citroen (ID 5), yet the entry reads
    // "Citroen". The shown name is therefore not simply the first one found.
    EXPECT_EQ(list, Words({"bmw", "Audi", "Alle", "Citroen", "DS"}));

    // Either spelling brings the models of both, each once.
    for (const char* make : {"Citroen", "Citroën"}) {
        list.clear();
        FCatalogue.ReadModelsFromLabel(QString::fromUtf8(make), list, sePKW, false, false);
        // Both spellings give the same order, that of rows 6, 7 and 9. Rows 8 and 10 repeat names
        // already listed.
        EXPECT_EQ(list, Words({"Alle", "C4", "C5 X"})) << make;
    }
    list.clear();
    FCatalogue.ReadModelsFromLabel(QStringLiteral("DS"), list, sePKW, false, true);
    EXPECT_EQ(list, Words({"DS7"}));
    // A model of the other spelling has its code; the make's own comes first.
    EXPECT_EQ(FCatalogue.ModelToID(QStringLiteral("Citroen"), QStringLiteral("C5 X"), sePKW, false), QStringLiteral("C5X"));
    // C4 is stored under both spellings, and the one asked for decides: Citroen gives C4, Citroën
    // gives C4b. Passing the other spelling can therefore change the code.
    EXPECT_EQ(FCatalogue.ModelToID(QStringLiteral("Citroen"), QStringLiteral("C4"), sePKW, false), QStringLiteral("C4"));
    EXPECT_EQ(FCatalogue.ModelToID(QStringLiteral("Citroën"), QStringLiteral("C4"), sePKW, false), QStringLiteral("C4b"));

    // These two need no catalogue object. MakeSpellings puts the spelling it was given first, and
    // a make with a single spelling comes back alone.
    EXPECT_EQ(TISearchesHandling::ShownMake(QStringLiteral("DS Automobiles")), QStringLiteral("DS"));
    EXPECT_EQ(TISearchesHandling::ShownMake(QStringLiteral("Audi")), QStringLiteral("Audi"));
    EXPECT_EQ(TISearchesHandling::MakeSpellings(QStringLiteral("Citroën")), Words({"Citroën", "Citroen"}));
    EXPECT_EQ(TISearchesHandling::MakeSpellings(QStringLiteral("Audi")), Words({"Audi"}));
}

// The rows for 4 and 5 axles fold into one entry, "mehr als 3", while the smaller counts keep
// their own. The "x" put in beforehand shows that this reader appends too.
TEST_F(CatalogueFixture, AxleCountsAboveThreeAreOneChoice)
{
    for (const char* sql : {
             R"(CREATE TABLE "axes" (ID INTEGER, name TEXT, value TEXT))",
             R"(INSERT INTO "axes" VALUES (0, 'beliebig', ''), (1, '1', '1'), (2, '2', '2'), (3, '3', '3'), (4, '4', '4'), (5, '5', '5'))",
         })
        ASSERT_GE(FCatalogue.DB->Exec(QString::fromUtf8(sql)), 0) << FCatalogue.DB->LastError().toStdString();
    QStringList list{QStringLiteral("x")};
    FCatalogue.ReadAxes(list, seTruckBig);
    EXPECT_EQ(list, Words({"x", "beliebig", "1", "2", "3", "mehr als 3"}));
    // ShownAxes maps a stored count to its entry, including counts with no row, such as 12. Texts
    // that are already entries, and an empty text, come back unchanged, so applying it twice does
    // no harm.
    const struct {
        const char* Stored;
        const char* Shown;
    } cases[] = {{"4", "mehr als 3"}, {"5", "mehr als 3"}, {"12", "mehr als 3"}, {"3", "3"},
                 {"beliebig", "beliebig"}, {"mehr als 3", "mehr als 3"}, {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(TDBSearchesHandling::ShownAxes(QString::fromUtf8(c.Stored)), QString::fromUtf8(c.Shown)) << c.Stored;
}

TEST(Catalogue, AMissingFileLeavesListsAndGivesEmptyCodes)
{
    QTemporaryDir dir;
    // Set before the handling is created, so that it looks for its database in this empty
    // directory.
    qortest::TScopedEnv resources("QOR_RESOURCES", dir.path());
    TDBSearchesHandling c;
    QStringList list = Words({"x"});
    c.ReadFuel(list, sePKW);
    c.ReadCarlabels(list, sePKW, true);
    EXPECT_EQ(list, Words({"x"}));
    EXPECT_EQ(c.FuelToID(QStringLiteral("Benzin"), sePKW), QString());
    // SQLite by default creates a missing file when it opens one, so this makes sure that a failed
    // read leaves no empty database behind.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("qordata.db"))));
}

// Every choice the shipped catalogue offers a mask window has a code in the
// built-in dictionaries that the mask filter uses.
TEST(Catalogue, EveryShippedChoiceHasACode)
{
    // c reads the shipped catalogue, and d answers from the built-in dictionaries.
    TDBSearchesHandling c;
    const TISearchesHandling d;
    using TCheck = std::function<bool(const QString&)>;
    // A "0" counts as no code here, just like an empty text.
    const auto nonEmpty = [](const QString& s) { return !s.isEmpty() && s != QLatin1String("0"); };
    // toInt gives 0 for text that is not a plain number, so such text fails this test as well.
    const auto number = [](const QString& s) { return s.toInt() > 0; };
    // Reads one list and tests each entry after the first, which has to be "beliebig" and needs no
    // code. The ASSERT leaves only this lambda, so one short list does not stop the checks that
    // follow, and first() is not reached on an empty list.
    const auto check = [&](const char* AName, TReader AReader, TSearchEntryType AType, const TCheck& AHasCode) {
        QStringList list;
        (c.*AReader)(list, AType);
        ASSERT_GT(list.size(), 1) << AName << " " << int(AType);
        EXPECT_EQ(list.first().toLower(), QStringLiteral("beliebig")) << AName;
        for (const QString& entry : list.mid(1))
            EXPECT_TRUE(AHasCode(entry)) << AName << ": " << entry.toStdString();
    };
    // The class is captured by value because the returned lambda outlives the parameter t. A
    // reference to it would dangle.
    const auto build = [&](TSearchEntryType t) { return [&d, t](const QString& s) { return !d.BuildToID(s, t).isEmpty(); }; };
    check("build", &TDBSearchesHandling::ReadBuild, sePKW, build(sePKW));
    // Cars take their body types from ReadBuild and the other classes from ReadCategories, but
    // both kinds are resolved through BuildToID.
    for (TSearchEntryType t : VehicleClasses)
        if (t != sePKW)
            check("categories", &TDBSearchesHandling::ReadCategories, t, build(t));
    check("fuel", &TDBSearchesHandling::ReadFuel, sePKW, [&](const QString& s) { return nonEmpty(d.FuelToID(s, sePKW)); });
    check("colour", &TDBSearchesHandling::ReadColors, sePKW, [&](const QString& s) { return nonEmpty(d.ColorToID(s, sePKW)); });
    check("country", &TDBSearchesHandling::ReadCountries, sePKW, [&](const QString& s) { return nonEmpty(d.CountryToID(s, sePKW)); });
    check("climate", &TDBSearchesHandling::ReadClimatisationTypes, sePKW,
          [&](const QString& s) { return nonEmpty(d.ClimatisationTypeToID(s, sePKW)); });
    // The lower bound is resolved by the dictionaries and the upper by the catalogue, so an entry
    // has to give a positive number in both.
    check("power", &TDBSearchesHandling::ReadPowerFrom, sePKW,
          [&](const QString& s) { return number(d.PowerFromToID(s, sePKW)) && number(c.PowerToToID(s, sePKW)); });
    check("radius", &TDBSearchesHandling::ReadPostalRadius, sePKW, [&](const QString& s) { return number(d.ZipRadiusToID(s, sePKW)); });
    // Here the two sources must also agree on the number.
    check("weight", &TDBSearchesHandling::ReadTWFrom, seTruckBig,
          [&](const QString& s) { return d.TWToId(s, seTruckBig) == c.TWFromToID(s, seTruckBig) && number(c.TWFromToID(s, seTruckBig)); });
    check("emission", &TDBSearchesHandling::ReadEmissonClass, sePKW, [&](const QString& s) { return number(d.EmissionClassToID(s, sePKW)); });
    check("capacity", &TDBSearchesHandling::ReadCAFrom, seBike, [&](const QString& s) { return number(d.CCMToId(s, seBike)); });
    // The entry itself must be plain digits as well: "1.000" would give 0 in toInt and fail.
    check("price", &TDBSearchesHandling::ReadCostsFrom, sePKW, [&](const QString& s) { return number(s) && number(c.CostsFromToID(s, sePKW)); });
    check("mileage", &TDBSearchesHandling::ReadKilometerTo, sePKW, [&](const QString& s) { return number(s) && number(c.KMToToID(s, sePKW)); });
    check("gear", &TDBSearchesHandling::ReadGears, sePKW, [&](const QString& s) { return d.GearToID(s, sePKW) == c.GearToID(s, sePKW); });
    // The entry for more than three axles covers several counts, so it is not held to a single
    // number.
    check("axes", &TDBSearchesHandling::ReadAxes, seTruckBig, [&](const QString& s) {
        return s == TDBSearchesHandling::MoreThanThreeAxles || number(c.AxesToID(s, seTruckBig));
    });

    // For these two lists only the length is fixed, at three entries each.
    QStringList offeror, crash;
    c.ReadOfferor(offeror, sePKW);
    c.ReadCrashCars(crash, sePKW);
    EXPECT_EQ(offeror.size(), 3);
    EXPECT_EQ(crash.size(), 3);
}

TEST(Catalogue, EveryShippedMakeAndModelHasACode)
{
    TDBSearchesHandling c;
    const TISearchesHandling d;
    for (TSearchEntryType t : VehicleClasses) {
        QStringList makes;
        c.ReadCarlabels(makes, t, true);
        ASSERT_GT(makes.size(), 1) << int(t);
        EXPECT_EQ(makes.first(), QStringLiteral("Alle"));
    }
    QStringList makes;
    c.ReadCarlabels(makes, sePKW, true);
    // 168 rows, six of them a second spelling of a make.
    EXPECT_EQ(makes.size(), 162);
    // Counts the models over all shown makes. The total at the end has to be updated whenever the
    // shipped catalogue gains or loses a model.
    int models = 0;
    for (const QString& make : makes.mid(1)) {
        QStringList list;
        c.ReadModelsFromLabel(make, list, sePKW, false, true);
        EXPECT_FALSE(list.isEmpty()) << make.toStdString();
        for (const QString& model : list) {
            ++models;
            // The code from the database has to equal the one from the built-in dictionaries, so a
            // model changed in one place must be changed in the other.
            const QString code = c.ModelToID(make, model, sePKW, false);
            EXPECT_EQ(code, d.ModelToID(make, model, sePKW)) << make.toStdString() << " " << model.toStdString();
            // Only "Alle" and three models match by make alone.
            if (model != QLatin1String("Alle") && code.isEmpty()) {
                EXPECT_TRUE(make == QLatin1String("Asia Motors") || make == QLatin1String("GMC") || make == QLatin1String("KTM"))
                    << make.toStdString() << " " << model.toStdString();
            }
        }
    }
    // "DS7 Crossback" stands under both spellings of DS.
    EXPECT_EQ(models, 2538);
}

// A make written two ways in the shipped catalogue (letter case, accents)
// is known as one make, so that its list shows it once.
TEST(Catalogue, EveryShippedMakeWrittenTwoWaysIsOneMake)
{
    TDBSearchesHandling c;
    QStringList all;
    // Reads the raw names, because ReadCarlabels would already have merged the spellings.
    c.DB->GetResultsAsStrings(QStringLiteral("SELECT \"name\" FROM \"pkw_manufacturers\";"), all);
    // Without enough rows the pair loop below would pass without comparing anything.
    ASSERT_GT(all.size(), 100);
    // Form D splits an accented letter into its base and a combining mark. Dropping the marks and
    // lowering the case turns "Citroën" into "citroen", the same as for "Citroen".
    const auto folded = [](const QString& AName) {
        QString plain;
        for (const QChar ch : AName.normalized(QString::NormalizationForm_D))
            if (ch.category() != QChar::Mark_NonSpacing)
                plain += ch.toLower();
        return plain;
    };
    // Starting j after i takes each pair once; 168 rows make 14028 pairs.
    for (qsizetype i = 0; i < all.size(); ++i)
        for (qsizetype j = i + 1; j < all.size(); ++j) {
            if (folded(all[i]) == folded(all[j])) {
                EXPECT_TRUE(TISearchesHandling::MakeSpellings(all[i]).contains(all[j]))
                    << all[i].toStdString() << " / " << all[j].toStdString();
            }
        }
    QStringList shown;
    c.ReadCarlabels(shown, sePKW, true);
    // "DS Automobiles" and "DS" do not fold to the same text, so the loop above cannot pair them
    // and they are checked here. No rule of letter case tells which spelling is kept: BAIC stays
    // over Baic, but Ferrari over FERRARI.
    for (const char* hidden : {"Baic", "Citroën", "DS Automobiles", "FERRARI", "HONGQI", "Nio"})
        EXPECT_FALSE(shown.contains(QString::fromUtf8(hidden))) << hidden;
    for (const char* kept : {"BAIC", "Citroen", "DS", "Ferrari", "Hongqi", "NIO"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(kept))) << kept;
}

} // namespace
