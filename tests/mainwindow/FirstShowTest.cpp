// The first showing of the main window: which road the settings choose,
// and that every road leads to the login window for now.

#include "QOR.Data.Properties.h"
#include "QOR.OSX.GUI.Forms.Main.FirstShow.h"
#include "TestSupport.h"
#include "uDMMain.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

struct TSettings {
    bool InDE;
    const char* ZIP;
    const char* SLat;
    const char* SLon;
    double Lat, Lon;
    bool Selected;
};

TEST(FirstShowDecision, ChoosesTheRoadFromTheLocationAndTheVersion)
{
    const struct {
        const char* Name;
        TSettings Settings;
        bool NewVersion;
        TFirstShowRoad Road;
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
        TProperties p;
        p.UserIsInDE = c.Settings.InDE;
        p.UserZIP = QString::fromUtf8(c.Settings.ZIP);
        p.UserSLat = QString::fromUtf8(c.Settings.SLat);
        p.UserSLon = QString::fromUtf8(c.Settings.SLon);
        p.UserLat = c.Settings.Lat;
        p.UserLon = c.Settings.Lon;
        p.PLZSelected = c.Settings.Selected;
        int asked = 0;
        const TFirstShowRoad road = FirstShowDecision(p, [&] {
            ++asked;
            return c.NewVersion;
        });
        EXPECT_EQ(road, c.Road) << c.Name;
        EXPECT_EQ(asked, c.VersionAsked ? 1 : 0) << c.Name;
    }
}

class TRecordingFirstShowView : public TFirstShowView {
public:
    QStringList Calls;
    void SetMainWindowVisible(bool AVisible) override { Calls << (AVisible ? "shown" : "hidden"); }
    void ShowLoginSheet() override { Calls << "login"; }
};

TEST(FirstShow, HidesTheWindowThenShowsItWithTheLoginOnce)
{
    qortest::TScopedDataHome home;
    TDMMain hub;
    TRecordingFirstShowView view;
    TFirstShow first(hub, view);
    first.DecisionDelayMs = 50;
    first.CheckForNewInstall = [] { return false; };
    QObject context;
    first.Start(&context);
    first.Start(&context);  // a second showing changes nothing
    EXPECT_EQ(view.Calls, QStringList{"hidden"});
    EXPECT_TRUE(qortest::WaitFor([&] { return view.Calls.size() == 3; }, 2000));
    EXPECT_EQ(view.Calls, (QStringList{"hidden", "shown", "login"}));
    EXPECT_EQ(first.Road(), frWizardGermany) << "a first start; its window is not there yet";
}

TEST(FirstShow, ADroppedWindowDropsTheDecision)
{
    qortest::TScopedDataHome home;
    TDMMain hub;
    TRecordingFirstShowView view;
    TFirstShow first(hub, view);
    first.DecisionDelayMs = 20;
    {
        QObject context;
        first.Start(&context);
    }
    qortest::WaitFor([] { return false; }, 100);
    EXPECT_EQ(view.Calls, QStringList{"hidden"});
}

}  // namespace
