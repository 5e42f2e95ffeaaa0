// A termination signal that comes while a question is open: the question
// is closed, then the window's shut-down runs as a forced close.

#include "QOR.App.Start.h"
#include "QOR.OSX.GUI.Forms.Main.Run.h"
#include "QOR.OSX.GUI.Forms.Main.h"
#include "QOR.Utils.Misc.h"
#include "uDMMain.h"

#include "StandIn.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

#include <csignal>

namespace {

TEST(SignalShutdown, AQuestionOpenWhenTheSignalComesIsClosedAndTheShutDownRuns)
{
    qortest::TStandIn standIn;
    ASSERT_TRUE(standIn.IsRunning());
    qortest::TScopedDataHome home;
    bool watchdogEnded = false;
    int answer = -1;
    int status = -1;
    {
        TDMMain hub;
        TTerminationSignals signals;
        TSignalShutdown onSignal(signals, hub);
        status = RunMainWindow(*qApp, hub, [&](TMain& AWindow) {
            // No watchdog that could end the test program.
            AWindow.StartView().Shutdown().Watchdog.Terminate = [] {};
            AWindow.StartView().Shutdown().Watchdog.EndProcess = [&watchdogEnded](int) { watchdogEnded = true; };
            onSignal.SetWindow(&AWindow);
            QTimer::singleShot(0, &AWindow, [&] {
                QMessageBox question(QMessageBox::Question, QStringLiteral("QOR Plus"),
                                     QStringLiteral("Wirklich alle Fahrzeuge löschen?"),
                                     QMessageBox::Yes | QMessageBox::No, &AWindow);
                // The signal comes while the question waits for its answer.
                QTimer::singleShot(0, &question, [] { std::raise(SIGTERM); });
                answer = question.exec();
            });
        });
        hub.UnloadData();
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(answer, QMessageBox::No);  // closed as its close box does
    EXPECT_FALSE(watchdogEnded);
    const QString folder = TMiscUtils::GetQORDir();
    EXPECT_GT(QFileInfo(folder + QStringLiteral("backup/backup.pdb")).size(), 0);
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("qor.pdb-wal")));
}

}  // namespace
