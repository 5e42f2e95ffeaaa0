// The first showing of the main window: which road the settings choose,
// and that every road leads to the login window for now.

#include "QOR.Data.Properties.h"
#include "QOR.OSX.GUI.Forms.Main.FirstShow.h"
#include "TestSupport.h"
#include "uDMMain.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTimer>

namespace {

// One row's settings. The coordinates appear twice, as text with a decimal comma and as numbers,
// because TProperties keeps both forms; the rows keep them in step, such as "52,52" with 52.52.
struct TSettings {
    bool InDE;
    const char* ZIP;
    const char* SLat;
    const char* SLon;
    double Lat, Lon;
    bool Selected;
};

// Each row runs the decision on its own settings and checks two things: the road and whether the
// version was asked for. A postal code alone is enough to skip the wizard, even if it was only
// typed, while in Germany no location at all leads to frWizardGermany.
TEST(FirstShowDecision, ChoosesTheRoadFromTheLocationAndTheVersion)
{
    const struct {
        const char* Name;
        TSettings Settings;
        bool NewVersion;
        TFirstShowRoad Road;
        // Coordinates alone do not lead to the question: the row abroad with "47,37" and "8,54"
        // goes to the login without it.
        bool VersionAsked;  // only with a known location
    } cases[] = {
        {"first start with defaults", {true, "", "0", "0", 0, 0, false}, false, frWizardGermany, false},
        {"German postal code chosen", {true, "10115", "52,52", "13,40", 52.52, 13.4, true}, false, frLogin, true},
        {"new version, location known", {true, "10115", "52,52", "13,40", 52.52, 13.4, true}, true,
         frWizardNewVersion, true},
        {"coordinates both \"0\": no what's-new", {true, "10115", "0", "0", 0, 0, true}, true, frLogin, false},
        {"one coordinate \"0\" is known", {true, "10115", "0", "13,40", 0, 13.4, true}, true, frWizardNewVersion,
         true},
        {"abroad without coordinates", {false, "", "0", "0", 0, 0, false}, false, frWizardAbroad, false},
        {"abroad with coordinates", {false, "", "47,37", "8,54", 47.37, 8.54, false}, false, frLogin, false},
        {"postal code typed but not chosen", {true, "10115", "0", "0", 0, 0, false}, false, frLogin, false},
    };
    for (const auto& c : cases) {
        // Made anew for each row, so no setting carries over from the row before.
        TProperties p;
        p.UserIsInDE = c.Settings.InDE;
        p.UserZIP = QString::fromUtf8(c.Settings.ZIP);
        p.UserSLat = QString::fromUtf8(c.Settings.SLat);
        p.UserSLon = QString::fromUtf8(c.Settings.SLon);
        p.UserLat = c.Settings.Lat;
        p.UserLon = c.Settings.Lon;
        p.PLZSelected = c.Settings.Selected;
        int asked = 0;
        // The version check is passed in as a callback and counted, so a decision that asks
        // needlessly or twice fails even when its road is right.
        const TFirstShowRoad road = FirstShowDecision(p, [&] {
            ++asked;
            return c.NewVersion;
        });
        EXPECT_EQ(road, c.Road) << c.Name;
        EXPECT_EQ(asked, c.VersionAsked ? 1 : 0) << c.Name;
    }
}

// Germany: 10115 lies at 52.53, 13.38 in a test's geo data.
class TFixedGeo : public TGeoLookup {
public:
    // Lets a test prove that the look-up was left out, not only that the result was right.
    int Asked = 0;
    bool GetLatLonFromPLZ(const QString& APostalcode, double& ALat, double& ALon) override
    {
        ++Asked;
        // An unknown code leaves ALat and ALon untouched, so the caller may not rely on them after
        // false.
        if (APostalcode != QLatin1String("10115"))
            return false;
        ALat = 52.53;
        ALon = 13.38;
        return true;
    }
};

TEST(FirstStartAnswer, TakesTheConfirmedLocation)
{
    // The fields are, in order, whether the answer was confirmed, whether the user is in Germany,
    // the postal code, and latitude and longitude as text.
    TSelectPLZResult zurich{true, false, QString(), QStringLiteral("47,37"), QStringLiteral("8,54")};
    TProperties p;
    p.UserIsInDE = true;
    // No look-up object is given: an answer from abroad has to be applied without one.
    ApplyFirstStartAnswer(frWizardAbroad, zurich, p, nullptr);
    EXPECT_FALSE(p.UserIsInDE);
    EXPECT_EQ(p.UserSLat, QStringLiteral("47,37"));
    EXPECT_TRUE(p.PLZSelected);
    EXPECT_EQ(p.UserLat, 0) << "the numbers are not recomputed abroad";

    TFixedGeo geo;
    // TFixedGeo does not know 10117, so 52.52 and 13.4 can only come from reading the text with
    // its decimal comma.
    TSelectPLZResult typed{true, true, QStringLiteral("10117"), QStringLiteral("52,52"), QStringLiteral("13,40")};
    TProperties berlin;
    ApplyFirstStartAnswer(frWizardGermany, typed, berlin, &geo);
    EXPECT_DOUBLE_EQ(berlin.UserLat, 52.52);
    EXPECT_DOUBLE_EQ(berlin.UserLon, 13.4);
    EXPECT_EQ(geo.Asked, 0) << "coordinates given: no look-up";

    // Both coordinates "0" count as not given, so the postal code is looked up. The geo data's
    // 52.53 and 13.38 differ from the 52.52 and 13.4 used above, which shows where the numbers
    // came from.
    TSelectPLZResult zipOnly{true, true, QStringLiteral("10115"), QStringLiteral("0"), QStringLiteral("0")};
    TProperties looked;
    ApplyFirstStartAnswer(frWizardGermany, zipOnly, looked, &geo);
    EXPECT_DOUBLE_EQ(looked.UserLat, 52.53);
    EXPECT_DOUBLE_EQ(looked.UserLon, 13.38);

    // Cancelled: the settings keep their values, the numbers are derived all the same.
    TProperties cancelled;
    cancelled.UserZIP = QStringLiteral("99999");
    cancelled.UserSLat = QStringLiteral("0");
    // A stale number that must not survive: 99999 is unknown to the look-up, so 7 has to turn into
    // 0.
    cancelled.UserLat = 7;
    ApplyFirstStartAnswer(frWizardGermany, TSelectPLZResult{}, cancelled, &geo);
    EXPECT_EQ(cancelled.UserZIP, QStringLiteral("99999"));
    EXPECT_FALSE(cancelled.PLZSelected);
    EXPECT_EQ(cancelled.UserLat, 0) << "an unknown postal code gives 0";
}

// Only the postal code is filled in, so it alone replaces its setting, 10115 by 80331, while
// "52,52" stays. The answer also says not in Germany, but without coordinates that does not take
// effect.
TEST(FirstStartAnswer, ANewVersionKeepsWhatTheAnswerLeavesEmpty)
{
    TProperties p;
    p.UserIsInDE = true;
    p.UserZIP = QStringLiteral("10115");
    p.UserSLat = QStringLiteral("52,52");
    p.UserSLon = QStringLiteral("13,40");
    ApplyFirstStartAnswer(frWizardNewVersion, {true, false, QStringLiteral("80331"), QString(), QString()}, p,
                          nullptr);
    EXPECT_TRUE(p.UserIsInDE) << "abroad only with coordinates";
    EXPECT_EQ(p.UserZIP, QStringLiteral("80331"));
    EXPECT_EQ(p.UserSLat, QStringLiteral("52,52"));
    EXPECT_TRUE(p.PLZSelected);
}

// Stands in for the main window and notes what it is told in one common list, so the tests can
// check the order across the different calls.
class TRecordingFirstShowView : public TFirstShowView {
public:
    QStringList Calls;
    bool HasFirstStartWindow = false;
    std::function<void(const TSelectPLZResult&)> Answer;
    void SetMainWindowVisible(bool AVisible) override { Calls << (AVisible ? "shown" : "hidden"); }
    void ShowLoginSheet() override { Calls << "login"; }
    bool ShowFirstStartWindow(bool AWithLocation, std::function<void(const TSelectPLZResult&)> ADone) override
    {
        // False tells the caller that no window opened and that ADone will not be called; the
        // login then has to follow without an answer.
        if (!HasFirstStartWindow)
            return false;
        Calls << (AWithLocation ? "first start with location" : "first start");
        // Kept for the test to call, which thereby chooses the moment at which the user answers.
        Answer = std::move(ADone);
        return true;
    }
};

// A hub on a fresh program folder: a first start.
class FirstShow : public ::testing::Test {
protected:
    // The order of the members matters: the data folder is set up before the hub is built and
    // outlives it, and First comes last because it is built from Hub and View.
    qortest::TScopedDataHome Home;
    TDMMain Hub;
    TRecordingFirstShowView View;
    TFirstShow First{Hub, View};
};

TEST_F(FirstShow, HidesTheWindowThenShowsItWithTheLoginOnce)
{
    First.DecisionDelayMs = 50;
    // Replaces the real check, so the result does not depend on what is installed on the machine.
    First.CheckForNewInstall = [] { return false; };
    // The pending decision is tied to this object, so it has to live until the wait below is over.
    QObject context;
    First.Start(&context);
    First.Start(&context);  // a second showing changes nothing
    // Right after Start the window is only hidden; the rest waits for DecisionDelayMs.
    EXPECT_EQ(View.Calls, QStringList{"hidden"});
    EXPECT_TRUE(qortest::WaitFor([&] { return View.Calls.size() == 3; }));
    EXPECT_EQ(View.Calls, (QStringList{"hidden", "shown", "login"}));
    // Road keeps what was decided, even though the view could not open the window and the login
    // came instead.
    EXPECT_EQ(First.Road(), frWizardGermany) << "there is no first-start window yet";
}

TEST_F(FirstShow, TheFirstStartAnswerIsStoredThenTheLoginFollows)
{
    View.HasFirstStartWindow = true;
    // Called directly, without Start, so "hidden" is missing from the calls and no timer has to be
    // awaited.
    First.Decide();
    EXPECT_EQ(View.Calls, QStringList{"first start with location"}) << "the window stays hidden";
    // Calling an empty std::function would throw, so the test stops here if no callback was handed
    // over.
    ASSERT_TRUE(View.Answer);
    View.Answer({true, true, QStringLiteral("10117"), QStringLiteral("52,52"), QStringLiteral("13,40")});
    EXPECT_EQ(View.Calls, (QStringList{"first start with location", "shown", "login"}));
    // Read back into a fresh object to show that the answer was stored; the hub's own properties
    // are checked separately below, with the latitude worked out from "52,52".
    TProperties stored;
    TPropertiesHandling().GetProperties(stored, true);
    EXPECT_EQ(stored.UserZIP, QStringLiteral("10117"));
    EXPECT_TRUE(stored.PLZSelected);
    EXPECT_DOUBLE_EQ(Hub.CurrentProperties().UserLat, 52.52);
}

TEST_F(FirstShow, ADroppedWindowDropsTheDecision)
{
    First.DecisionDelayMs = 20;
    {
        // The context dies long before the 20 ms are up, which must cancel the decision: neither
        // "shown" nor "login" may follow.
        QObject context;
        First.Start(&context);
    }
    // A timer of the same length armed afterwards runs after the dropped one
    // would have.
    bool later = false;
    QTimer::singleShot(First.DecisionDelayMs, [&later] { later = true; });
    ASSERT_TRUE(qortest::WaitFor([&later] { return later; }));
    EXPECT_EQ(View.Calls, QStringList{"hidden"});
}

}  // namespace
