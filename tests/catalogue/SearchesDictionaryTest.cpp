/*
 * Checks how TISearchesHandling turns the texts of a search form into the codes of a query, mostly
 * through tables of input and expected result. The first tests cover the plain text rules and the
 * size and shape of the shared dictionaries behind them. The later ones follow a make and model to
 * its code, and where that code is a regular expression, on to matching it against listing texts.
 * The last test runs these lookups from several threads on one const instance.
 */
#include "QOR.Data.Searches.Dictionaries.h"
#include "QOR.Data.Searches.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

// One row is one call. The rules share a signature, so a pointer to the member function picks the
// rule and a single loop can run them all.
struct TCase {
    const char* Name;
    QString (TISearchesHandling::*Rule)(const QString&, TSearchEntryType) const;
    TSearchEntryType CarType;
    const char* Input;
    const char* Expected;
};

using H = TISearchesHandling;

// Rows pin exact results, including the spelling of the input: for a PKW build, beliebig gives 0
// but Beliebig gives an empty string. The vehicle class matters too: Kipper is 18 for seTruckSmall
// and 17 for seTruckBig. Weights come back in thousandths of the number typed, so 3.5 t becomes
// 3500. What a rule returns for text it can't use differs by rule: 0, 1, an empty string or the
// input itself.
const TCase Cases[] = {
    {"country any", &H::CountryToID, sePKW, "Beliebig", ""},
    {"country any lower", &H::CountryToID, sePKW, "beliebig", ""},
    {"country any caps", &H::CountryToID, sePKW, "BELIEBIG", ""},
    {"country umlaut", &H::CountryToID, sePKW, "Österreich", "AT"},
    {"country case", &H::CountryToID, sePKW, "deutschland", ""},
    {"build pkw any", &H::BuildToID, sePKW, "beliebig", "0"},
    {"build pkw Any", &H::BuildToID, sePKW, "Beliebig", ""},
    {"build pkw doors", &H::BuildToID, sePKW, "2/3 Türer", "1"},
    {"build pkw small", &H::BuildToID, sePKW, "Kleinwagen", "1"},
    {"build pkw coupe", &H::BuildToID, sePKW, "Sportwagen/Coupè", "3"},
    {"build bike any", &H::BuildToID, seBike, "Beliebig", ""},
    {"build bike quad", &H::BuildToID, seBike, "Quad", "11"},
    {"build truck kombi", &H::BuildToID, seTruckBig, "Kombi", ""},
    {"build van vs truck", &H::BuildToID, seTruckSmall, "Kipper", "18"},
    {"build truck kipper", &H::BuildToID, seTruckBig, "Kipper", "17"},
    {"build tractor", &H::BuildToID, seTractor, "Volumen-SZM", "5"},
    {"build fennimo", &H::BuildToID, seFennimo, "Kombi", "Kombi"},
    {"climate pkw", &H::ClimatisationTypeToID, sePKW, "Klimaanlage", "2"},
    {"climate camper", &H::ClimatisationTypeToID, seCamper, "Klimaanlage", "Klimaanlage"},
    {"gear manual", &H::GearToID, sePKW, "Schaltgetriebe", "2"},
    {"gear any", &H::GearToID, sePKW, "beliebig", "0"},
    {"gear Any", &H::GearToID, sePKW, "Beliebig", "1"},
    {"gear empty", &H::GearToID, sePKW, "", "1"},
    {"power kw", &H::PowerFromToID, sePKW, "75 kW (102 PS)", "75"},
    {"power kw thousands", &H::PowerToToID, sePKW, "1.000 kW (1360 PS)", "000"},
    {"power kw alone", &H::PowerFromToID, sePKW, "kW", "0"},
    {"power bare", &H::PowerToToID, sePKW, "110", "110"},
    {"power empty", &H::PowerFromToID, sePKW, "", "0"},
    {"power any", &H::PowerFromToID, sePKW, "beliebig", "0"},
    {"radius", &H::ZipRadiusToID, sePKW, "50 km", "50"},
    {"radius any", &H::ZipRadiusToID, sePKW, "Beliebig", ""},
    {"radius no digits", &H::ZipRadiusToID, sePKW, "weit", "0"},
    {"weight decimal", &H::TWToId, seTruckSmall, "3.5 t", "3500"},
    {"weight whole", &H::TWToId, seTruckBig, "12 t", "12000"},
    {"weight bare", &H::TWToId, seTrailer, "7.5", "7500"},
    {"weight empty", &H::TWToId, seTumbril, "", "0"},
    {"weight any", &H::TWToId, seTumbril, "Beliebig", "0"},
    {"weight no digits", &H::TWToId, seTumbril, "schwer", "0"},
    {"emission", &H::EmissionClassToID, sePKW, "Euro 5", "5"},
    {"emission no digits", &H::EmissionClassToID, sePKW, "Euro", ""},
    {"emission any", &H::EmissionClassToID, sePKW, "Beliebig", ""},
    {"days one", &H::DaysOldToID, sePKW, "seit 1 Tag", "1"},
    {"days fourteen", &H::DaysOldToID, sePKW, "seit 14 Tagen", "14"},
    {"days any", &H::DaysOldToID, sePKW, "beliebig", "0"},
    {"days no digits", &H::DaysOldToID, sePKW, "heute", "1"},
    {"ccm bare", &H::CCMToId, seBike, "125", "125"},
    {"ccm any", &H::CCMToId, seBike, "Beliebig", ""},
    {"km unchanged", &H::KMFromToID, sePKW, "beliebig", "beliebig"},
    {"colour any", &H::ColorToID, sePKW, "beliebig", ""},
    {"colour Any", &H::ColorToID, sePKW, "Beliebig", ""},
    {"colour white", &H::ColorToID, sePKW, "Weiss", "12"},
    {"colour unknown", &H::ColorToID, sePKW, "Weiß", ""},
    {"fuel other", &H::FuelToID, sePKW, "andere", "8"},
    {"fuel Any", &H::FuelToID, sePKW, "Beliebig", ""},
};

TEST(SearchesDictionary, TextRulesAndDictionaries)
{
    const TISearchesHandling h;
    // The texts hold umlauts, so both sides are decoded as UTF-8. The row's name is printed on
    // failure, since the loop gives all rows the same source position.
    for (const TCase& c : Cases)
        EXPECT_EQ((h.*c.Rule)(QString::fromUtf8(c.Input), c.CarType), QString::fromUtf8(c.Expected)) << c.Name;
}

TEST(SearchesDictionary, SizesOfTheDictionaries)
{
    const TSearchDictionaries& d = SearchDictionaries();
    EXPECT_EQ(d.Countries.size(), 68);
    EXPECT_EQ(d.Colors.size(), 14);
    EXPECT_EQ(d.Fuels.size(), 8);
    EXPECT_EQ(d.CTypes.size(), 4);
    EXPECT_EQ(d.ModelsPKW.size(), 2539);
    // Indexed by vehicle class, so the numbers must stay in the order of that enumeration. A class
    // added without a number here would be compared with 0.
    const int builds[VehicleClassCount] = {10, 18, 11, 19, 18, 5, 9, 13};
    for (int i = 0; i < VehicleClassCount; ++i)
        EXPECT_EQ(d.Builds[i].size(), builds[i]) << i;
}

TEST(SearchesDictionary, ModelTableShape)
{
    const TSearchDictionaries& d = SearchDictionaries();
    QSet<QString> makes;
    int alle = 0, dotZero = 0, unchanged = 0;
    // Sorts each entry into one of three regular kinds and counts the rest as exceptions. The four
    // counts add up to the table: 148 + 18 + 2261 + 112 = 2539. An edit to the table that moves an
    // entry from one kind to another shows up here even when the total stays the same.
    for (auto it = d.ModelsPKW.cbegin(); it != d.ModelsPKW.cend(); ++it) {
        // The first underscore separates make from model, so a model with an underscore of its
        // own, such as pro_cee´d, stays whole.
        const int cut = it.key().indexOf(QLatin1Char('_'));
        const QString model = it.key().mid(cut + 1);
        makes.insert(it.key().left(cut));
        if (model == QLatin1String("Alle") && it->isEmpty())
            ++alle;
        else if (model.endsWith(QLatin1String(".0")) && *it == model.chopped(2))
            ++dotZero;
        else if (*it == model)
            ++unchanged;
    }
    EXPECT_EQ(makes.size(), 167);
    EXPECT_EQ(alle, 148);
    EXPECT_EQ(dotZero, 18);
    EXPECT_EQ(unchanged, 2261);
    EXPECT_EQ(d.ModelsPKW.size() - alle - dotZero - unchanged, 112); // the exceptions
}

struct TModelCase {
    const char* Make;
    const char* Model;
    TSearchEntryType CarType;
    const char* Expected;
};

// Make and model must match the table to the letter: vw finds nothing, and ( alle) and ( alle )
// are different models. For a PKW an unknown pair gives an empty code, while other vehicle classes
// get the model text back unchanged, as Audi with Golf shows for sePKW and seBike.
const TModelCase ModelCases[] = {
    {"VW", "Golf", sePKW, "Golf"},
    {"VW", "Golf ( alle )", sePKW, "Golf"},
    {"vw", "Golf", sePKW, ""},
    {"BMW", "1er Reihe (alle)", sePKW, "PREGEXP('((1[\\d]{2}[\\s|id]{1})\\s?)(?!ps|kw|t?km)')"},
    {"Mercedes-Benz", "A-Klasse ( alle)", sePKW, "REGEXP('Mercedes-Benz.*\\sA\\s?\\d{2,}')"},
    {"Mercedes-Benz", "A-Klasse ( alle )", sePKW, ""},
    {"Nio", "eT5", sePKW, "eT5"},
    {"NIO", "ET5", sePKW, "ET5"},
    // One make under two spellings: the other spelling's models count too.
    {"Nio", "ET5", sePKW, "ET5"},
    {"Porsche", "997.0", sePKW, "997"},
    {"BMW", "640.0", sePKW, "REGEXP('BMW\\s(645|650)\\s[^PS][^KW]')"},
    {"VW", "Multivan", sePKW, "$Multivan"},
    {"Smart", "#3", sePKW, "#3"},
    {"Honda", "e:Ny1", sePKW, "e:Ny1"},
    {"MG", "EHS", sePKW, "MG_EHS"},
    {"Kia", "pro_cee´d", sePKW, "REGEXP('Kia_.*Pro\\sceed|Kia_.*Pro#ceed|Kia_.*Pro\\scee$d|Kia_.*Pro\\scee´d')"},
    {"Audi", "Alle", sePKW, ""},
    {"GMC", "Acadia", sePKW, ""},
    {"Audi", "Golf", sePKW, ""},
    {"Audi", "Golf", seBike, "Golf"},
    {"", "Alle", seTruckBig, "Alle"},
};

TEST(SearchesDictionary, ModelCodes)
{
    const TISearchesHandling h;
    for (const TModelCase& c : ModelCases)
        EXPECT_EQ(h.ModelToID(QString::fromUtf8(c.Make), QString::fromUtf8(c.Model), c.CarType),
                  QString::fromUtf8(c.Expected))
            << c.Make << " " << c.Model;
}

TEST(SearchesDictionary, ModelExpressionPatterns)
{
    EXPECT_EQ(H::ModelExpressionPattern(QStringLiteral("REGEXP('Kia_.*Pro#ceed|Kia_.*Pro\\scee$d')")),
              QStringLiteral("Kia .*Pro_ceed|Kia .*Pro\\scee'd"));
    EXPECT_EQ(H::ModelExpressionPattern(QStringLiteral("PREGEXP('((1[\\d]{2}[\\s|id]{1})\\s?)(?!ps|kw|t?km)')")),
              QStringLiteral("((1[\\d]{2}[\\s|id]{1})\\s?)(?!ps|kw|t?km)"));
    EXPECT_TRUE(H::IsModelExpression(QStringLiteral("REGEXP('x')")));
    EXPECT_TRUE(H::IsModelExpression(QStringLiteral("PREGEXP('x')")));
    // A leading $ doesn't make an expression; such a code is not to be handed to the matcher.
    EXPECT_FALSE(H::IsModelExpression(QStringLiteral("$Multivan")));
}

struct TMatchCase {
    const char* Make;
    const char* Model;
    const char* Text;
    bool Expected;
};

// Pairs of near misses show where each expression draws its line. For 640.0 the code asks for 645
// or 650, a space, then a character other than P or S and one other than K or W: BMW 645 Ci
// passes, BMW 640 Ci fails on the number. KIA against a pattern written with Kia shows that case
// is ignored.
const TMatchCase MatchCases[] = {
    {"Kia", "pro_cee´d", "Kia Pro ceed GT", true},
    {"Kia", "pro_cee´d", "KIA pro_ceed 1.6", true},
    {"Kia", "pro_cee´d", "Kia Pro cee'd", true},
    {"Kia", "pro_cee´d", "Kia Pro cee´d", true},
    {"Kia", "pro_cee´d", "Kia Ceed", false},
    {"BMW", "3er Reihe (alle)", "BMW 320d Touring", true},
    {"BMW", "3er Reihe (alle)", "BMW 320 PS Touring", false},
    {"BMW", "3er Reihe (alle)", "BMW 320 d Touring", true},
    {"BMW", "3er Reihe (alle)", "BMW 330i ", true},
    {"BMW", "3er Reihe (alle)", "BMW 1er 190 PS", false},
    {"BMW", "640.0", "BMW 645 Ci", true},
    {"BMW", "640.0", "BMW 640 Ci", false},
    {"Mercedes-Benz", "E-Klasse ( alle )", "Mercedes-Benz E 220 CDI", true},
    {"Mercedes-Benz", "E-Klasse ( alle )", "Mercedes-Benz C 220 CDI", false},
};

TEST(SearchesDictionary, ModelExpressionsMatchListings)
{
    const TISearchesHandling h;
    for (const TMatchCase& c : MatchCases) {
        // The code comes from the table rather than being written out here, so the row tests
        // lookup, translation and matching together.
        const QString code = h.ModelToID(QString::fromUtf8(c.Make), QString::fromUtf8(c.Model), sePKW);
        EXPECT_EQ(h.MatchModelExpression(code, QString::fromUtf8(c.Text)), c.Expected) << c.Text;
    }
}

TEST(SearchesDictionary, EveryModelExpressionCompiles)
{
    // An invalid regular expression matches nothing and raises no error, so a typing mistake in
    // the table would otherwise just look like a search without hits.
    for (auto it = SearchDictionaries().ModelExpressions.cbegin(); it != SearchDictionaries().ModelExpressions.cend(); ++it)
        EXPECT_TRUE(it->isValid()) << it.key().toStdString();
    // Without this, an empty table would pass the loop above unnoticed.
    EXPECT_FALSE(SearchDictionaries().ModelExpressions.isEmpty());
}

TEST(SearchesDictionary, ABrokenExpressionMatchesNothing)
{
    const TISearchesHandling h;
    // The text equals the pattern literally, so falling back to a plain text search would be
    // caught as well.
    EXPECT_FALSE(h.MatchModelExpression(QStringLiteral("REGEXP('(unclosed')"), QStringLiteral("(unclosed")));
}

TEST(SearchesDictionary, ThreadsReadOneInstance)
{
    const TISearchesHandling h;
    // One round touches the model table, a text rule whose result depends on i, and an expression
    // match. The varying number would expose a result mixed up between threads.
    const auto work = [&h](int i) {
        const bool ok = h.ModelToID(QStringLiteral("Porsche"), QStringLiteral("997.0"), sePKW) == QLatin1String("997")
            && h.PowerFromToID(QStringLiteral("%1 kW (1 PS)").arg(i), sePKW) == QString::number(i)
            && h.MatchModelExpression(h.ModelToID(QStringLiteral("Porsche"), QStringLiteral("911 (997)"), sePKW),
                                      QStringLiteral("Porsche 911 997 Carrera"));
        return ok ? 1 : 0;
    };
    // Plain threads, whose start and end the thread sanitizer sees.
    constexpr int Inputs = 2000;
    // Two threads at the least, so that reads overlap even where one core is reported.
    const int count = std::max(QThread::idealThreadCount(), 2);
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    // The loop variable t is captured by value because it changes while the threads start. The
    // rest is captured by reference, which holds because all threads are joined before the test
    // returns.
    for (int t = 0; t < count; ++t)
        threads.emplace_back([&, t] {
            // Each thread strides through the inputs from its own offset: with four threads,
            // thread 1 takes 1, 5, 9 and so on. Every input is done once, so the sum must equal
            // Inputs.
            for (int i = t; i < Inputs; i += count)
                good += work(i);
        });
    // Joining comes before reading the sum, and a std::thread destroyed while still joinable would
    // end the program.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(good.load(), Inputs);
}

} // namespace
