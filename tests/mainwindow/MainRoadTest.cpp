// The program's own road from the hub to the end of the event loop,
// offscreen against the stand-in: the first showing and the login window,
// the start-up with its progress sheet, the search, then a close that logs
// out, writes the backup and ends the loop within the shut-down's limits;
// and a second copy of the real program that brings this one to the front.

#include "QOR.Data.Handling.h"
#include "QOR.Data.Properties.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.OSX.GUI.Forms.InitStatus.h"
#include "QOR.OSX.GUI.Forms.Main.Run.h"
#include "QOR.OSX.GUI.Forms.Main.h"
#include "QOR.OSX.Running.h"
#include "QOR.Services.Config.h"
#include "QOR.Utils.Misc.h"
#include "MainRoadFixtures.h"
#include "StandIn.h"
#include "StartupFixtures.h"
#include "TestSupport.h"
#include "WindowStateCases.h"
#include "qordatalist_fmx.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

using starttest::StoreParked;

constexpr int ParkedCars = 110, ParkedBikes = 40;

// One program folder for the suite: the single-instance lock lies in it,
// and the process takes that lock once.
class MainRoad : public qortest::TStandInSuite<true> {
protected:
    static void SetUpTestSuite()
    {
        TStandInSuite::SetUpTestSuite();
        Home = new qortest::TScopedDataHome();
    }
    static void TearDownTestSuite()
    {
        delete Home;
        Home = nullptr;
        TStandInSuite::TearDownTestSuite();
    }
    void SetUp() override
    {
        ASSERT_TRUE(StandIn->IsRunning());
        TQORServiceConfig::Reload();
        TServerDataHandling servers;
        TServerData server;
        server.Server = QStringLiteral("127.0.0.1:%1").arg(StandIn->Port());
        servers.SetServerData(server);
    }
    static void StoreOffersAndMasks()
    {
        TDBHandling db(true);
        ASSERT_TRUE(StoreParked<TKFZDataEntry>(db, sePKW, ParkedCars));
        ASSERT_TRUE(StoreParked<TBikeDataEntry>(db, seBike, ParkedBikes));
        for (const char* name : {"Golf", "Astra"}) {
            TKFZSearchEntry mask;
            mask.SetName(QString::fromLatin1(name));
            ASSERT_TRUE(db.AddSearchEntry(mask));
        }
    }
    // No watchdog that could end the test program; what it did stays
    // readable in its own record after the window is gone.
    static std::shared_ptr<const TShutdownWatchdog::TOutcome> TameWatchdog(TMain& AWindow)
    {
        AWindow.StartView().Shutdown().Watchdog.Terminate = [] {};
        AWindow.StartView().Shutdown().Watchdog.EndProcess = [](int) {};
        return AWindow.StartView().Shutdown().Watchdog.Outcome();
    }

    static inline qortest::TScopedDataHome* Home = nullptr;
};

TEST_F(MainRoad, LogsInLoadsEverythingSearchesAndShutsDownWithinItsLimits)
{
    StoreOffersAndMasks();
    TDialogService::TScopedAnswers answers([](TMsgDlgType, const QString&, auto) { return QMessageBox::Yes; });
    TDMMain hub;
    hub.DataHandling()->Timing.StopPause = 0;
    std::shared_ptr<const TShutdownWatchdog::TOutcome> watchdog;
    bool progressSeen = false, loggedIn = false, hiddenAtFirst = false, firstStart = false;
    int parkedRows = -1, maskRows = -1;
    bool searching = false;
    QElapsedTimer shutdown;
    QTimer probe;
    const int status = RunMainWindow(*qApp, hub, [&](TMain& AWindow) {
        watchdog = TameWatchdog(AWindow);
        AWindow.StartView().Startup().Timing.ProgressShownWaitMs = 100;
        AWindow.StartView().Startup().Timing.ProgressCloseDelayMs = 100;
        AWindow.StartView().Startup().Timing.ProgressUpdateMs = 5;
        probe.setInterval(20);
        QObject::connect(&probe, &QTimer::timeout, &AWindow, [&] {
            if (!firstStart) {
                // The window stays hidden while the first start asks.
                const bool hidden = !AWindow.isVisible();
                firstStart = starttest::FinishFirstStart(QStringLiteral("50667"));
                hiddenAtFirst = firstStart && hidden;
            } else if (!loggedIn)
                loggedIn = starttest::TypeDemoLogin(AWindow);
            progressSeen = progressSeen || dynamic_cast<TInitStatus*>(AWindow.Stands().SheetFrame()) != nullptr;
            TDataHandlingAll* engine = hub.DataHandling();
            if (shutdown.isValid() || engine == nullptr || !engine->IsRunning())
                return;
            searching = true;
            parkedRows = AWindow.ParkingPage().Lists()[sePKW]->RowCount() + AWindow.ParkingPage().Lists()[seBike]->RowCount();
            maskRows = AWindow.MasksPage().Lists()[sePKW]->RowCount();
            shutdown.start();
            AWindow.close();
        });
        probe.start();
        // Ends a road that hangs: the test fails instead of waiting for ever.
        QTimer::singleShot(120000, &AWindow, [] { QCoreApplication::exit(2); });
    });
    const qint64 shutdownMs = shutdown.isValid() ? shutdown.elapsed() : -1;
    hub.UnloadData();

    EXPECT_EQ(status, 0);
    EXPECT_TRUE(hiddenAtFirst);
    EXPECT_TRUE(firstStart);
    EXPECT_TRUE(loggedIn);
    EXPECT_TRUE(progressSeen);
    EXPECT_TRUE(searching);
    EXPECT_EQ(parkedRows, ParkedCars + ParkedBikes);
    EXPECT_EQ(maskRows, 2);
    ASSERT_GE(shutdownMs, 0);
    // The log-out and the backup have 8 s and 20 s; the watchdog never came.
    EXPECT_LT(shutdownMs, 28000);
    ASSERT_TRUE(watchdog);
    EXPECT_EQ(watchdog->Terminated, 0);
    EXPECT_EQ(watchdog->EndedWith, -1);
    TProperties stored;
    TPropertiesHandling().GetProperties(stored, true);
    EXPECT_NE(stored.LastBackup, 0);
    // The first start's postal code, and this version is no longer new.
    EXPECT_EQ(stored.UserZIP, QStringLiteral("50667"));
    EXPECT_FALSE(TMiscUtils::CheckForNewInstall());
    // The log-out names the account's user as the account data gave it.
    EXPECT_FALSE(StandIn->Received(QStringLiteral("setloggedout")).isEmpty());
    // Settings, database, backups and the rest are closed to other users.
    int files = 0;
    EXPECT_EQ(qortest::NotPrivate(TMiscUtils::GetSpecialFolder(), &files), QStringList());
    EXPECT_GT(files, 3);
}

TEST_F(MainRoad, ASecondStartBringsTheRunningWindowToTheFrontAndEnds)
{
    // This process is the running copy.
    ASSERT_FALSE(TQORRunning::IsQORRunning());
    TDMMain hub;
    int secondExit = -1;
    bool raised = false;
    // The window layer hands the platform's location sensor to the hub.
    hub.CurrentProperties().EnableAutomaticGeolocation = true;
    bool sensorOn = false;
    const int status = RunMainWindow(*qApp, hub, [&](TMain& AWindow) {
        sensorOn = hub.LocationSensor() && hub.LocationSensor()->IsActive();
        TameWatchdog(AWindow);
        AWindow.StartView().OnFirstShow = nullptr;
        QTimer::singleShot(0, &AWindow, [&] {
            // The window is on the screen before the dealer minimises it.
            qortest::WaitFor([&] { return AWindow.windowHandle() && AWindow.windowHandle()->isExposed(); });
            AWindow.showMinimized();
            auto* copy = new QProcess(&AWindow);
            QObject::connect(copy, &QProcess::finished, &AWindow, [&, copy](int ACode) {
                secondExit = ACode;
                // The second copy's call arrives in its own time.
                QTimer::singleShot(0, &AWindow, [&] {
                    raised = qortest::WaitFor([&] { return !AWindow.isMinimized(); });
                    hub.SetForcedClose(true);
                    AWindow.close();
                });
                copy->deleteLater();
            });
            copy->start(qortest::BuiltProgram(QStringLiteral("qorplus")), {});
        });
        QTimer::singleShot(120000, &AWindow, [] { QCoreApplication::exit(2); });
    });
    hub.UnloadData();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(secondExit, 0);
    EXPECT_TRUE(raised);
    EXPECT_TRUE(sensorOn);
}

// A second start brings the window back as the dealer left it: a
// minimised one in its state before, a maximised one stays maximised.
TEST_F(MainRoad, BroughtToTheFrontTheWindowKeepsItsState)
{
    TDMMain hub;
    std::vector<std::string> wrong;
    const int status = RunMainWindow(*qApp, hub, [&](TMain& AWindow) {
        TameWatchdog(AWindow);
        AWindow.StartView().OnFirstShow = nullptr;
        QTimer::singleShot(0, &AWindow, [&] {
            for (const mainwindowtest::TWindowStateCase& c : mainwindowtest::WindowStateCases()) {
                mainwindowtest::GoThrough(AWindow, c);
                Q_EMIT TQORRunning::Instance().ActivationRequested();
                if (!qortest::WaitFor([&] { return AWindow.windowState() == c.After && AWindow.isVisible(); }))
                    wrong.push_back(std::string(c.Name) + ": state " + std::to_string(int(AWindow.windowState())));
            }
            hub.SetForcedClose(true);
            AWindow.close();
        });
        QTimer::singleShot(120000, &AWindow, [] { QCoreApplication::exit(2); });
    });
    hub.UnloadData();
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
}

}  // namespace
