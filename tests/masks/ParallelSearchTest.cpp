// The stock search: the request the search thread sends (read back
// from the stand-in's kept bodies), its answers, the marking of known
// offers, the withdrawal of a closed caller, and the search window.

#include "MaskTestSupport.h"
#include "QOR.Data.ParallelSearch.h"
#include "QOR.Database.Geo.h"
#include "QOR.OSX.GUI.Forms.Masks.KFZ.Parallel.h"
#include "QOR.Threads.Data.h"
#include "Screenshot.h"
#include "StandIn.h"
#include "uDMMasks.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>

namespace {

using namespace masktest;
using nlohmann::json;

// Hands the same key to each request. SetUp registers the address of the fixture's own provider,
// and TearDown takes it out before the fixture is destroyed.
class TFixedKey : public TRequestKeyProvider {
public:
    QString GetCurHash() override { return QStringLiteral("AB12CD34"); }
};

class ParallelSearch : public qortest::TStandInSuite<true> {
protected:
    // Each suite has a stand-in of its own, whose kept bodies count from 1.
    static void SetUpTestSuite()
    {
        TStandInSuite::SetUpTestSuite();
        Sent = 0;
    }
    void SetUp() override
    {
        SetRequestKeyProvider(&Key);
        StandIn->SetFault(QStringLiteral("/search"), QString());
        StandIn->WriteData(QStringLiteral("search.ini"), "[search]\nlistings=12\n");
        QFile::remove(StandIn->DataDir() + QStringLiteral("/search-answer.json"));
        // 2500 is the delay in milliseconds that the window's close timer must show later.
        TKFZParallelSearch::Timing = {0, 2500, 0};
    }
    void TearDown() override
    {
        SetRequestKeyProvider(nullptr);
        // The timing is static and would otherwise reach into other suites.
        TKFZParallelSearch::Timing = {};
    }

    // A definition as the window writes it when nothing is chosen.
    static std::unique_ptr<TKFZSearchEntry> Definition()
    {
        // The type's defaults stay for what is not set here, such as the empty postal code. Tests
        // change single fields of the result.
        auto d = std::make_unique<TKFZSearchEntry>();
        d->CarLabel = QStringLiteral("VW");
        d->Model = QStringLiteral("Golf");
        // The loop runs over pointers, so it writes into the definition's own strings and not into
        // copies.
        for (QString* any : {&d->ConstructionYearFrom, &d->ConstructionYearTo, &d->KilometerFrom, &d->KilometerTo,
                             &d->PowerFrom, &d->PowerTo, &d->CostsFrom, &d->CostsTo, &d->Gear, &d->Build,
                             &d->Color, &d->Fuel, &d->PostalRadius, &d->DaysOld})
            *any = QStringLiteral("beliebig");
        d->Country = QStringLiteral("Deutschland");
        return d;
    }

    // Lives on the heap because the search holds a reference to Offers and the callback a pointer
    // to the run; returning the unique_ptr moves neither.
    struct TRun {
        bool Finished = false;
        TObjectList<TKFZDataEntry> Offers;
    };

    // Runs a search to its end; the stand-in keeps its body as number ++Sent.
    std::unique_ptr<TRun> Run(const TKFZSearchEntry& ADefinition, int AOrder = 1)
    {
        // The callback is set before Start, so an early end is not missed. On a timeout the
        // expectation fails, but the count still goes up and the run is returned with Finished
        // false, so callers can go on.
        auto run = std::make_unique<TRun>();
        auto search = TQORAssetSearchHandling::Create(run->Offers, ADefinition, 52.52, 13.405, AOrder, false);
        search->FinishCallback = [r = run.get()] { r->Finished = true; };
        search->Start();
        EXPECT_TRUE(qortest::WaitFor([&] { return run->Finished; }, 10000));
        ++Sent;
        return run;
    }

    // Valid only after a search that left a body. An empty text is no JSON, and parse would throw.
    json LastBody() const { return json::parse(StandIn->Received(QStringLiteral("search"), Sent).toStdString()); }

    TFixedKey Key;
    static inline int Sent = 0;
    TQuickMasks Quick;
    TMaskHome Home;
};

// --- the request ----------------------------------------------------------------

struct TBodyCase {
    const char* Name;
    // Changes a fresh Definition, so no case sees the fields of another.
    std::function<void(TKFZSearchEntry&)> Change;
    // Keys with the value they must have; nullopt: the key is left out.
    std::vector<std::pair<const char*, std::optional<json>>> Expected;
};

TEST_F(ParallelSearch, DefinitionsBecomeTheKeptBodies)
{
    const auto none = std::nullopt;
    // A single choice is sent as a plain value and several as an array of texts: "Kombi" gives the
    // number 5, "Kombi;Limousine" gives ["5","6"]. The braces of json{"Golf", "Polo"} make an
    // array, since its elements are not pairs themselves. A key listed with none must be missing,
    // which differs from being sent empty or as 0. "seit 99999999999 Tagen" does not fit a 32-bit
    // number and is sent as 14.
    const TBodyCase cases[] = {
        {"one model", [](auto&) {}, {{"brand", "VW"}, {"model", "Golf"}}},
        {"two models", [](auto& d) { d.Model = QStringLiteral("Golf;Polo"); }, {{"model", json{"Golf", "Polo"}}}},
        {"a PREGEXP code without its look-ahead",
         [](auto& d) {
             // The make changes along with the model, as this model name belongs to BMW. The
             // window's name for the series is replaced by a pattern in REGEXP('...').
             d.CarLabel = QStringLiteral("BMW");
             d.Model = QStringLiteral("1er Reihe (alle)");
         },
         {{"model", "REGEXP('((1[\\d]{2}[\\s|id]{1})\\s?)')"}}},
        {"a code with blanks",
         [](auto& d) {
             // The code that is sent differs from the shown model: "EHS" goes out as "MG EHS",
             // blank included.
             d.CarLabel = QStringLiteral("MG");
             d.Model = QStringLiteral("EHS");
         },
         {{"model", "MG EHS"}}},
        {"one body type", [](auto& d) { d.Build = QStringLiteral("Kombi"); }, {{"build", 5}}},
        {"two body types", [](auto& d) { d.Build = QStringLiteral("Kombi;Limousine"); }, {{"build", json{"5", "6"}}}},
        {"two fuels and one colour",
         [](auto& d) {
             // Two fuels give an array while one colour gives a number, so each field chooses its
             // form on its own.
             d.Fuel = QStringLiteral("Benzin;Diesel");
             d.Color = QStringLiteral("Rot");
         },
         {{"fuel", json{"1", "2"}}, {"color", 8}}},
        {"first registration months",
         [](auto& d) {
             // The same month at both ends is still a range: From becomes its 1st day and To its
             // 28th, a day that February has too.
             d.ConstructionYearFrom = QStringLiteral("03/2019");
             d.ConstructionYearTo = QStringLiteral("03/2019");
         },
         {{"yocf", "2019-03-01"}, {"yoct", "2019-03-28"}}},
        {"open first registration", [](auto&) {}, {{"yocf", none}, {"yoct", none}}},
        {"a day count beyond any number", [](auto& d) { d.DaysOld = QStringLiteral("seit 99999999999 Tagen"); },
         {{"timespan", 14}}},
        {"seven days", [](auto& d) { d.DaysOld = QStringLiteral("seit 7 Tagen"); }, {{"timespan", 7}}},
        {"any country", [](auto& d) { d.Country = QStringLiteral("BELIEBIG"); }, {{"country", none}}},
        {"two countries as one text", [](auto& d) { d.Country = QStringLiteral("Deutschland;Österreich"); },
         {{"country", ""}}},
        {"no postal code", [](auto&) {}, {{"lat", none}, {"lon", none}, {"zip", ""}, {"radius", 0}}},
        {"a postal code with its position",
         [](auto& d) {
             // Position keys are not expected here, because they need the coordinate database; the
             // next test looks at them when it exists.
             d.PostalCode = QStringLiteral("10115");
             d.PostalRadius = QStringLiteral("50 km");
         },
         {{"zip", "10115"}, {"radius", 50}}},
        {"ranges and switches",
         [](auto& d) {
             // Of "75 kW (102 PS)" the kilowatts are sent. The untouched lower mileage,
             // "beliebig", becomes 0 and not a missing key. Switches go out as the texts "1" and
             // "0", and those not set are sent too.
             d.KilometerTo = QStringLiteral("100000");
             d.PowerFrom = QStringLiteral("75 kW (102 PS)");
             d.CostsTo = QStringLiteral("15000");
             d.Gear = QStringLiteral("Schaltgetriebe");
             d.Offeror = ofDealer;
             d.CrashCars = ccDontShow;
             d.IsMwSt = true;
             d.HasParkAssistance = true;
         },
         {{"kmf", 0}, {"kmt", 100000}, {"pwf", 75}, {"pt", 15000}, {"gear", 2}, {"offeror", 2}, {"crashcars", 0},
          {"isvat", "1"}, {"hasepc", "1"}, {"hasabs", "0"}}},
    };
    for (const TBodyCase& c : cases) {
        const auto definition = Definition();
        c.Change(*definition);
        // Order 0 differs from Run's default of 1, so the check of "order" below shows that the
        // argument reaches the body.
        Run(*definition, 0);
        const json body = LastBody();
        for (const auto& [key, value] : c.Expected) {
            // value() gives null for a missing key, so a missing key fails the comparison and does
            // not throw.
            if (value)
                EXPECT_EQ(body.value(key, json()), *value) << c.Name << ": " << key;
            else
                EXPECT_FALSE(body.contains(key)) << c.Name << ": " << key;
        }
        // The default of -1 keeps a missing key from passing as 0.
        EXPECT_EQ(body.value("order", -1), 0) << c.Name;
    }
}

TEST_F(ParallelSearch, APositionIsSentWithDecimalPoints)
{
    // The position comes from the postal-code coordinates.
    if (!QFile::exists(TGeoHandling::FileName()))
        GTEST_SKIP() << "built without geo.db";
    auto definition = Definition();
    definition->PostalCode = QStringLiteral("10115");
    definition->PostalRadius = QStringLiteral("50 km");
    Run(*definition);
    const json body = LastBody();
    ASSERT_TRUE(body.contains("lat"));
    // The latitude is sent as text, so its separator depends on how it was formatted. A comma, as
    // German number formats write it, must not appear.
    const QString lat = QString::fromStdString(body["lat"].get<std::string>());
    EXPECT_TRUE(lat.startsWith(QLatin1String("52."))) << lat.toStdString();
    EXPECT_FALSE(lat.contains(QLatin1Char(',')));
    // The keys in the service's order: the position before the postal code.
    const std::string text = StandIn->Received(QStringLiteral("search"), Sent).toStdString();
    // The order can be read only from the raw text, because nlohmann's json sorts its keys when
    // parsing.
    EXPECT_LT(text.find("\"lon\""), text.find("\"zip\""));
    EXPECT_LT(text.find("\"brand\""), text.find("\"model\""));
    // No value of this definition contains a blank, so a blank or line break could come only from
    // the formatting.
    EXPECT_EQ(text.find_first_of(" \n"), std::string::npos);  // compact
}

// --- the answer ---------------------------------------------------------------------

TEST_F(ParallelSearch, AnswersGiveTheirOffers)
{
    // A complete listing whose title contains the word "error". It must give an offer, while the
    // plain answer "error: kaputt" gives none. Braces around pairs that start with a text make a
    // JSON object.
    const json error = {{"intid", "E1"}, {"platform", "2"}, {"carlabel", "VW Golf error edition"},
                        {"date", "2024-05-01T12:30:15"}, {"price", "9999"}};
    // Any unusable answer ends in zero offers, and the search still finishes. The nested case puts
    // the good listing after the deep one and still expects 0: the answer is refused as a whole
    // and not up to the bad element. The large case is a valid one-listing array padded with 33
    // MiB of blanks, so nothing but its size can be the cause.
    struct TAnswerCase {
        const char* Name;
        std::optional<QByteArray> Answer;  // none: the stand-in's listings
        int Offers;
    } const cases[] = {
        {"twelve listings", std::nullopt, 12},
        {"no-data", QByteArray("no-data"), 0},
        {"a listing text with error", QByteArray::fromStdString(json::array({error}).dump()), 1},
        {"an error text", QByteArray("error: kaputt"), 0},
        {"an object", QByteArray(R"({"items":[]})"), 0},
        {"no JSON", QByteArray("Wartung"), 0},
        {"nested too deeply",
         R"([{"intid":)" + qortest::DeeplyNestedJson() + R"(,"date":"2024-05-01T12:30:15"},)" +
             QByteArray::fromStdString(error.dump()) + "]",
         0},
        {"too large", "[" + QByteArray::fromStdString(error.dump()) + QByteArray(33 * 1024 * 1024, ' ') + "]", 0},
    };
    for (const TAnswerCase& c : cases) {
        // Without an answer of its own the case needs the file gone, or the answer of the case
        // before would be served again.
        if (c.Answer)
            StandIn->WriteData(QStringLiteral("search-answer.json"), *c.Answer);
        else
            QFile::remove(StandIn->DataDir() + QStringLiteral("/search-answer.json"));
        const auto run = Run(*Definition());
        EXPECT_TRUE(run->Finished) << c.Name;
        EXPECT_EQ(int(run->Offers.size()), c.Offers) << c.Name;
    }
}

TEST_F(ParallelSearch, RefusedOrFailedRequestsGiveNoOffers)
{
    SetRequestKeyProvider(nullptr);  // no key in the user agent: 403
    // The callback comes for a refused request as well; without it Run would wait its 10 seconds
    // and fail.
    EXPECT_TRUE(Run(*Definition())->Offers.empty());
    SetRequestKeyProvider(&Key);
    StandIn->SetFault(QStringLiteral("/search"), QStringLiteral("status:500"));
    EXPECT_TRUE(Run(*Definition())->Offers.empty());
    // Run has counted the failed search, so the count goes back by one. Otherwise each later
    // LastBody of the suite would ask for a body that does not exist yet.
    --Sent;  // a fault's answer keeps no body
    StandIn->SetFault(QStringLiteral("/search"), QString());
    // After the fault is gone the next search works, so a failure leaves nothing behind.
    EXPECT_EQ(Run(*Definition())->Offers.size(), 12u);
}

TEST_F(ParallelSearch, StoredOffersComeBackParked)
{
    int id = 0;
    // Stores the identifier of one listing in the database before the search; the offers are
    // compared with it when they arrive.
    ASSERT_TRUE(Home.DB->AddIntID(QStringLiteral("S700003"), id, sePKW));
    const auto run = Run(*Definition());
    ASSERT_EQ(run->Offers.size(), 12u);
    for (const auto& offer : run->Offers) {
        EXPECT_EQ(offer->IsParked, offer->IntID == QLatin1String("S700003")) << offer->IntID.toStdString();
        EXPECT_TRUE(offer->HasChanged);
        // These offers come from no stored mask, so they carry -1 as their mask number.
        EXPECT_EQ(offer->SEID, -1);
        EXPECT_GT(offer->Distance, 0);
    }
}

// --- the window ---------------------------------------------------------------------

QComboBox* Combo(TMaskFrame& AWindow, const char* AName)
{
    return AWindow.ControlAs<QComboBox>(QLatin1String(AName));
}

QString PickerText(TMaskFrame& AWindow, const char* AName)
{
    return AWindow.ControlAs<TMaskPicker>(QLatin1String(AName))->text();
}

TEST_F(ParallelSearch, OpensEmptyWithItsPresets)
{
    TKFZParallelSearch window({Home.Context(), 0, 0});
    ASSERT_TRUE(OpenAndFill(window));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("QOR Plus - Suche definieren"));
    EXPECT_EQ(window.size(), QSize(784, 470));
    EXPECT_EQ(window.tcMain->currentWidget(), window.tiMask);
    const QString make = TDMMasks::ComboText(Combo(window, "pecboCarLabel"));
    EXPECT_FALSE(make.isEmpty());
    EXPECT_NE(make, QStringLiteral("Alle"));
    // The row "Alle" is missing from the make list, so a make is chosen from the start and a
    // search cannot run over all makes.
    EXPECT_EQ(Combo(window, "pecboCarLabel")->findText(QStringLiteral("Alle")), -1);
    EXPECT_EQ(PickerText(window, "txtCountries"), QStringLiteral("[Deutschland]"));
    EXPECT_EQ(Combo(window, "pcboDaysOld")->currentText(), QStringLiteral("beliebig"));
    EXPECT_EQ(Combo(window, "pcboDaysOld")->count(), 7);
    EXPECT_EQ(Combo(window, "pcboSortFilter")->currentText(), QStringLiteral("Datum"));
    EXPECT_EQ(window.ControlAs<QPushButton>(QStringLiteral("pcmdSave"))->text(), QStringLiteral("Suchen"));
    // Controls of the mask windows that the stock search does not have; Control must give null for
    // each.
    for (const char* absent : {"peName", "pecboClimatisation", "pchkDoDirectCall", "pchkDoEMailNotify",
                               "pchkDoAppNotify", "pchkDoHighlightVehicles", "pcsVehicleColor"})
        EXPECT_EQ(window.Control(QLatin1String(absent)), nullptr) << absent;
    EXPECT_TRUE(window.Control(QStringLiteral("pchkAirCondition"))->isVisible());
    EXPECT_EQ(window.findChild<QAction*>(QStringLiteral("EllipsesEditButton1")), nullptr);
    EXPECT_FALSE(window.cmdSearchBack->isVisible());
}

// The values cover the ways a stored text reaches a control: several picks joined by semicolons, a
// single pick, "beliebig", a month, a bare year and switches. Two tests use it, one for what the
// window shows and one for what it sends, so a change here alters both expectations.
std::unique_ptr<TKFZSearchEntry> StoredCarMask()
{
    auto mask = std::make_unique<TKFZSearchEntry>();
    mask->CarLabel = QStringLiteral("BMW");
    mask->Model = QStringLiteral("116;118");
    mask->Build = QStringLiteral("Kombi;Limousine");
    mask->Fuel = QStringLiteral("Diesel");
    mask->Color = QStringLiteral("beliebig");
    mask->Country = QStringLiteral("Österreich");
    mask->KilometerFrom = QStringLiteral("beliebig");
    mask->KilometerTo = QStringLiteral("100000");
    mask->CostsFrom = QStringLiteral("beliebig");
    mask->CostsTo = QStringLiteral("20000");
    mask->PowerFrom = QStringLiteral("75 kW (102 PS)");
    mask->PowerTo = QStringLiteral("beliebig");
    mask->ConstructionYearFrom = QStringLiteral("03/2019");
    // A year without a month stands for January: the window shows 2021-01-01 and sends 2021-01-28
    // as the upper end.
    mask->ConstructionYearTo = QStringLiteral("2021");
    mask->Gear = QStringLiteral("Schaltgetriebe");
    mask->PostalRadius = QStringLiteral("beliebig");
    mask->Offeror = ofPrivate;
    mask->CrashCars = ccOnlyShow;
    mask->HasNavigation = true;
    mask->HasSportPackage = true;
    mask->IsMwSt = true;
    mask->TextSearch = QStringLiteral("scheckheft");
    // The window opens with its own age preset, so this value must be replaced. The direct call
    // has no control in the window, so that one must survive.
    mask->DaysOld = QStringLiteral("seit 3 Tagen");
    mask->DoDirectCall = true;
    return mask;
}

TEST_F(ParallelSearch, OpensPresetFromAStoredMask)
{
    TKFZParallelSearch window({Home.Context(), 0, 0});
    // Called before the window is opened. The flag checked next shows that the preset is still to
    // be applied, which happens while the lists are filled.
    window.LoadSearch(*StoredCarMask());
    EXPECT_TRUE(window.FDoLoadSearch());
    ASSERT_TRUE(OpenAndFill(window));
    // The models depend on the make and can arrive after the other lists, so their text is waited
    // for before anything is compared.
    ASSERT_TRUE(qortest::WaitFor([&] { return PickerText(window, "pcboModel") == QStringLiteral("[116, 118]"); }));
    EXPECT_EQ(TDMMasks::ComboText(Combo(window, "pecboCarLabel")), QStringLiteral("BMW"));
    EXPECT_EQ(PickerText(window, "txtBuild"), QStringLiteral("[Kombi, Limousine]"));
    EXPECT_EQ(PickerText(window, "txtFuel"), QStringLiteral("[Diesel]"));
    EXPECT_EQ(PickerText(window, "txtCountries"), QStringLiteral("[Österreich]"));
    EXPECT_EQ(Combo(window, "pecboKilometerTo")->currentText(), QStringLiteral("100000"));
    EXPECT_EQ(Combo(window, "pecboPowerFrom")->currentText(), QStringLiteral("75 kW (102 PS)"));
    // The row and the sent value are different numbers: a private offeror is row 2 here, but 1 in
    // the request.
    EXPECT_EQ(Combo(window, "pecboOfferor")->currentIndex(), 2);
    EXPECT_EQ(Combo(window, "pecboShowCrashCars")->currentIndex(), 2);
    EXPECT_EQ(Combo(window, "pcboGear")->currentText(), QStringLiteral("Schaltgetriebe"));
    EXPECT_TRUE(window.ControlAs<QCheckBox>(QStringLiteral("pchkNavigation"))->isChecked());
    EXPECT_TRUE(window.ControlAs<QCheckBox>(QStringLiteral("pchkSportPackage"))->isChecked());
    EXPECT_EQ(window.ControlAs<QLineEdit>(QStringLiteral("peTextSearch"))->text(), QStringLiteral("scheckheft"));
    const auto* from = window.ControlAs<TMaskDateEdit>(QStringLiteral("pecboConstructionYearFrom"));
    const auto* to = window.ControlAs<TMaskDateEdit>(QStringLiteral("pecboConstructionYearTo"));
    EXPECT_TRUE(from->IsChecked());
    // The fields hold months, so the date is the first day of the month.
    EXPECT_EQ(from->Date(), QDate(2019, 3, 1));
    EXPECT_EQ(to->Date(), QDate(2021, 1, 1));
    // Age and order keep their presets.
    EXPECT_EQ(Combo(window, "pcboDaysOld")->currentText(), QStringLiteral("beliebig"));
    EXPECT_EQ(Combo(window, "pcboSortFilter")->currentText(), QStringLiteral("Datum"));
}

TEST_F(ParallelSearch, ThePresetWindowSendsItsDefinition)
{
    TKFZParallelSearch window({Home.Context(), 0, 0});
    window.LoadSearch(*StoredCarMask());
    ASSERT_TRUE(OpenAndFill(window));
    ASSERT_TRUE(qortest::WaitFor([&] { return PickerText(window, "pcboModel") == QStringLiteral("[116, 118]"); }));
    window.pcmdSaveClick();
    // The flag is set within the click, so waiting for it to fall cannot end before the search has
    // begun.
    ASSERT_TRUE(window.fStarted);
    ASSERT_TRUE(qortest::WaitFor([&] { return !window.fStarted; }, 10000));
    // Searches started by a window do not pass through Run, so they are counted by hand.
    ++Sent;
    // Compared byte for byte, which also fixes the key order, the missing blanks and the type of
    // each value. "timespan" is 0 because the window's "beliebig" has replaced the stored three
    // days, and "order" 1 goes with its preset "Datum".
    const QByteArray expected =
        R"({"brand":"BMW","model":["116","118"],"freetext":"scheckheft","yocf":"2019-03-01","yoct":"2021-01-28",)"
        R"("kmf":0,"kmt":100000,"build":["5","6"],"color":0,"pwf":75,"pwt":0,"fuel":2,"gear":2,"pf":0,"pt":20000,)"
        R"("offeror":1,"crashcars":2,"isvat":"1","zip":"","radius":0,"timespan":0,"order":1,"country":"AT",)"
        R"("hasaircondition":"0","hasnavigation":"1","hasleather":"0","hasxenon":"0","hasallwheel":"0",)"
        R"("hasepc":"0","hassunroof":"0","hasaluminiumwheels":"0","hasseatheating":"0","hastempomat":"0",)"
        R"("hashitch":"0","hasesp":"0","hasabs":"0","hasatd":"0","hascentrallocking":"0","hasparticlefilter":"0",)"
        R"("hassportpackage":"1"})";
    EXPECT_EQ(StandIn->Received(QStringLiteral("search"), Sent), expected);
    // The definition keeps what the window does not set.
    EXPECT_TRUE(window.FSearchEntry().DoDirectCall);
    // The age has a control in the window, so what that shows wins over the stored mask.
    EXPECT_EQ(window.FSearchEntry().DaysOld, QStringLiteral("beliebig"));
}

TEST_F(ParallelSearch, ChecksRefuseBeforeAnySearch)
{
    // Created before the window, so that its answers are in force until the window is gone.
    // Without them a message would wait for a user.
    TRecordedMessages messages;
    TKFZParallelSearch window({Home.Context(), 0, 0});
    ASSERT_TRUE(OpenAndFill(window));
    const auto msg = [&](int ACode) { return Home.Translation.GetMSG(ACode); };
    // Three refusals, one after another, each with a single fault: a radius without a postal code,
    // a postal code without a radius, and a reversed first registration. Each fault is removed
    // before the next, so that an earlier check does not hide a later one.
    SelectText(window, QStringLiteral("pecboPostalRadius"), QStringLiteral("50 km"));
    window.pcmdSaveClick();
    SelectText(window, QStringLiteral("pecboPostalRadius"), QStringLiteral("beliebig"));
    TypeInto(window, QStringLiteral("pePostalcode"), QStringLiteral("10115"));
    window.pcmdSaveClick();
    TypeInto(window, QStringLiteral("pePostalcode"), QString());
    SetDate(window, QStringLiteral("pecboConstructionYearFrom"), QDate(2020, 5, 1));
    SetDate(window, QStringLiteral("pecboConstructionYearTo"), QDate(2019, 3, 1));
    window.pcmdSaveClick();
    // One message for each click. A failure has to stop the test here, as the texts are read by
    // index next.
    ASSERT_EQ(messages.Texts.size(), 3);
    EXPECT_EQ(messages.Texts[0], msg(70));
    EXPECT_EQ(messages.Texts[1], msg(71));
    EXPECT_TRUE(messages.Texts[2].contains(msg(75)));
    // No request went out, so Sent stays as it is.
    EXPECT_FALSE(window.fStarted);
    EXPECT_EQ(window.tcMain->currentWidget(), window.tiMask);
}

TEST_F(ParallelSearch, NoDataShowsZeroAndTheWayBack)
{
    StandIn->WriteData(QStringLiteral("search.ini"), "[search]\nlistings=0\n");
    TKFZParallelSearch window({Home.Context(), 0, 0});
    int found = 0;
    QObject::connect(&window, &TKFZParallelSearch::SearchFound, [&found] { ++found; });
    ASSERT_TRUE(OpenAndFill(window));
    window.pcmdSaveClick();
    // The page and the status change within the click, before any answer can be handled.
    EXPECT_EQ(window.tcMain->currentWidget(), window.tiSearch);
    EXPECT_EQ(window.lblPSStatus->text(), QStringLiteral("Suche wird durchgeführt..."));
    ASSERT_TRUE(qortest::WaitFor([&] { return !window.fStarted; }, 10000));
    ++Sent;
    EXPECT_EQ(window.lblPSStatus->text(), QStringLiteral("Es wurden 0 Fahrzeuge gefunden."));
    EXPECT_TRUE(window.cmdSearchBack->isVisible());
    // With nothing found the close timer stays off. The window remains open, and the back button
    // leads to the mask again.
    EXPECT_FALSE(window.tmrDoClose.isActive());
    EXPECT_TRUE(window.isVisible());
    window.cmdSearchBack->click();
    EXPECT_EQ(window.tcMain->currentWidget(), window.tiMask);
    // SearchFound is not emitted for an empty result.
    EXPECT_EQ(found, 0);
}

TEST_F(ParallelSearch, FoundOffersAreHandedOverAfterTheClose)
{
    // Made with new, because the window deletes itself after handing over its offers; the QPointer
    // shows when that has happened.
    TKFZParallelSearch* window = new TKFZParallelSearch({Home.Context(), 52.52, 13.405});
    QPointer<TKFZParallelSearch> alive(window);
    int found = 0, handed = 0;
    QString make;
    std::vector<TDateTime> dates;
    QObject::connect(window, &TKFZParallelSearch::SearchFound,
                     [&](const TKFZSearchEntry& ASearch, const std::vector<const TDataEntry*>& AEntries) {
                         // The make and the dates are copied while the signal runs, so the checks
                         // below need neither the definition nor the entries again.
                         ++found;
                         handed = int(AEntries.size());
                         make = ASearch.CarLabel;
                         for (const TDataEntry* entry : AEntries)
                             dates.push_back(entry->Date);
                     });
    ASSERT_TRUE(OpenAndFill(*window));
    SelectText(*window, QStringLiteral("pecboCarLabel"), QStringLiteral("VW"));
    window->pcmdSaveClick();
    window->pcmdSaveClick();  // a second start while one runs starts nothing
    ASSERT_TRUE(qortest::WaitFor([&] { return !window->fStarted; }, 10000));
    ++Sent;
    // The second click would have left a body with the next number; an empty text shows that there
    // is none.
    EXPECT_EQ(StandIn->Received(QStringLiteral("search"), Sent + 1), QByteArray());
    EXPECT_EQ(window->lblPSStatus->text(), QStringLiteral("Es wurden 12 Fahrzeuge gefunden."));
    EXPECT_EQ(window->FEntries().size(), 12u);
    // The close waits on the window's timer, 2500 ms.
    EXPECT_TRUE(window->tmrDoClose.isActive());
    EXPECT_EQ(window->tmrDoClose.interval(), 2500);
    EXPECT_FALSE(window->cmdSearchBack->isVisible());
    // Until the close the offers are counted and kept in the window, but not handed over.
    EXPECT_EQ(found, 0);
    // Calls the timer's handler directly, which saves the wait of 2.5 seconds.
    window->tmrDoCloseTimer();
    EXPECT_EQ(found, 1);
    EXPECT_EQ(handed, 12);
    EXPECT_EQ(make, QStringLiteral("VW"));
    // "Sortierung: Datum": each goes on top of the list, so the newest comes
    // last and is shown first (the stand-in answers newest first).
    ASSERT_EQ(dates.size(), 12u);
    // Equal neighbours count as sorted, so comparing the two ends makes sure that the dates really
    // rise.
    EXPECT_LT(dates.front(), dates.back());
    EXPECT_TRUE(std::is_sorted(dates.begin(), dates.end()));
    EXPECT_EQ(window->iResult, 2);
    // Deferred deletions are not carried out by ordinary event processing at this level, so they
    // are sent explicitly. The window's members must be read before this line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST_F(ParallelSearch, Screenshots)
{
    // No listings, so the window stays open with its back button and the last picture can be
    // taken.
    StandIn->WriteData(QStringLiteral("search.ini"), "[search]\nlistings=0\n");
    for (const bool dark : {false, true}) {
        qortest::SetDark(dark);
        // A new window for each mode, built after the switch.
        TKFZParallelSearch window({Home.Context(), 0, 0});
        window.LoadSearch(*StoredCarMask());
        ASSERT_TRUE(OpenAndFill(window));
        ASSERT_TRUE(qortest::WaitFor([&] { return PickerText(window, "pcboModel") == QStringLiteral("[116, 118]"); }))
            << PickerText(window, "pcboModel").toStdString();
        const QString suffix = dark ? QStringLiteral("_dark") : QString();
        PictureChecked(window, QStringLiteral("KFZParallelSearch") + suffix, dark,
                       {QStringLiteral("pecboCarLabel"), QStringLiteral("pcboModel"), QStringLiteral("pcmdSave")});
        window.pcmdSaveClick();
        // The answer is handed over only once the event loop runs: the
        // busy bar shows meanwhile.
        EXPECT_TRUE(window.aniPPSearch->isVisible());
        PictureChecked(window, QStringLiteral("KFZParallelSearch_Searching") + suffix, dark, {QStringLiteral("aniPPSearch")});
        ASSERT_TRUE(qortest::WaitFor([&] { return !window.fStarted; }, 10000));
        ++Sent;
        EXPECT_EQ(window.lblPSStatus->text(), QStringLiteral("Es wurden 0 Fahrzeuge gefunden."));
        PictureChecked(window, QStringLiteral("KFZParallelSearch_Progress") + suffix, dark,
                       {QStringLiteral("lblPSStatus"), QStringLiteral("cmdSearchBack")});
    }
    // The mode holds for the whole application, so it is set back for the tests that follow.
    qortest::SetDark(false);
}

// A slowed answer keeps a body only when its 20 s have passed: these run on
// a stand-in of their own.
class SlowedSearch : public ParallelSearch {
protected:
    // The base SetUp clears the fault of /search, so the slow answer has to be set after it.
    void SetUp() override
    {
        ParallelSearch::SetUp();
        StandIn->SetFault(QStringLiteral("/search"), QStringLiteral("slow:20000"));
    }
};

TEST_F(SlowedSearch, AWithdrawnSearchEndsAtOnceAndTouchesNothing)
{
    // Declared before the search, so both outlive it even if it wrote to them late.
    TObjectList<TKFZDataEntry> offers;
    bool finished = false;
    auto search = TQORAssetSearchHandling::Create(offers, *Definition(), 0, 0, 1, false);
    search->FinishCallback = [&finished] { finished = true; };
    // The count covers the suite, so the wait looks for growth over this value and not for a fixed
    // number.
    const int held = StandIn->Slowed(QStringLiteral("/search"));
    search->Start();
    // Terminate must meet a request that is already held. Sooner, it could stop the search before
    // any transfer, and the test would show nothing about cutting one.
    ASSERT_TRUE(qortest::WaitFor([&] { return StandIn->Slowed(QStringLiteral("/search")) > held; }, 10000))
        << "the request waits for its answer";
    QElapsedTimer ended;
    ended.start();
    search->Terminate();
    // Far sooner than the held answer would come: the transfer was cut.
    EXPECT_TRUE(search->WaitFor(10000));
    EXPECT_LT(ended.elapsed(), 10000);
    // A finish that was already queued would run now, so the false flag below means that none was
    // on its way.
    ASSERT_TRUE(qortest::WaitForQueuedCalls());
    EXPECT_FALSE(finished);
    EXPECT_TRUE(offers.empty());
}

TEST_F(SlowedSearch, AClosedWindowGetsNothingAndEndsItsTransfer)
{
    auto* window = new TKFZParallelSearch({Home.Context(), 0, 0});
    int found = 0;
    QObject::connect(window, &TKFZParallelSearch::SearchFound, [&found] { ++found; });
    ASSERT_TRUE(OpenAndFill(*window));
    const int held = StandIn->Slowed(QStringLiteral("/search"));
    window->pcmdSaveClick();
    // This share keeps the search alive beyond its window, so its end can still be awaited after
    // the delete.
    const std::shared_ptr<TQORAssetSearchHandling> search = window->Search();
    ASSERT_TRUE(search);
    ASSERT_TRUE(qortest::WaitFor([&] { return StandIn->Slowed(QStringLiteral("/search")) > held; }, 10000));
    QElapsedTimer ended;
    ended.start();
    // Closing and deleting while the request is held: the window must let go of its search, which
    // may still be ending on its thread.
    window->close();
    delete window;
    // Far sooner than the held answer would come: the transfer was cut.
    EXPECT_TRUE(search->WaitFor(10000));
    EXPECT_LT(ended.elapsed(), 10000);
    ASSERT_TRUE(qortest::WaitForQueuedCalls());
    // The queued calls have run by now, so no late result has reached the closed window's signal.
    EXPECT_EQ(found, 0);
}

}  // namespace
