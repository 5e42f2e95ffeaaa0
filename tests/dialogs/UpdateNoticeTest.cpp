// What the user sees when the version file names a newer version: a
// packaged copy shows the notice with the change log and the package
// manager and starts nothing; a copy with an updater starts it, and asks
// the update question when the data service offers a version.

#include "QOR.GUI.Translation.h"
#include "QOR.GUI.UpdateNotice.h"
#include "QOR.Hub.ControlServer.h"
#include "QOR.Platform.IniFile.h"
#include "QOR.Platform.Process.h"
#include "QOR.Services.Config.h"
#include "QOR.Utils.Misc.h"
#include "QOR.Utils.Update.h"
#include "Screenshot.h"
#include "StandIn.h"
#include "TestSupport.h"

#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Binds a probe to port 0, for which the system picks an unused port, and returns that number. The
// probe closes as the function returns, so that the control server can take the port itself.
int FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

class UpdateWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test checks against a
        // server that never came up.
        ASSERT_TRUE(StandIn.IsRunning());
        StandIn.WriteData(QStringLiteral("qorplus_osx_ver.ini"),
                          "[versionsinfo]\nversion=99.1\nurl=https://dl.example/q.zip\n[changes]\nurl_de="
                              + StandIn.BaseURL().toUtf8()
                              + "/data/changes_de.html\n[versionsinfoex]\nurl_intel=https://dl.example/i.zip\n");
        StandIn.WriteData(QStringLiteral("changes_de.html"),
                          "<html><body><h2>Version 99.1</h2><ul><li>Suchmasken lassen sich nach Namen sortieren.</li>"
                          "<li>Fehler beim Drucken behoben.</li></ul></body></html>");
        // No process is started: the call is noted by its first argument and reported as a
        // success, so that the hub goes on as if the updater ran.
        qor::SetProgramStarter([this](const QString&, const QStringList& AArguments) {
            Started << AArguments.value(0);
            return true;
        });
        Server.Prepare();
        Parent.resize(900, 600);
        Parent.show();
    }
    // The starter holds a pointer to this fixture, so it must be taken back before the fixture
    // goes. GoogleTest calls TearDown even after a fatal failure in SetUp.
    void TearDown() override { qor::SetProgramStarter({}); }

    // The copy the user unpacked himself names its updater.
    void ConfigureUpdater() const
    {
        qor::TMemIniFile config(StandIn.ConfigFile());
        config.WriteString(QStringLiteral("updater"), QStringLiteral("program"),
                           qortest::BuiltProgram(QStringLiteral("qor_test_updater")));
        // A failed ASSERT leaves only this helper, not the test that called it. The test's own
        // check of IsPackagedCopy then stops it.
        ASSERT_TRUE(config.UpdateFile());
        // Comes after the file is written, so that the settings read again contain the updater.
        TQORServiceConfig::Reload();
    }
    // The notice the check against the stand-in's version file opens.
    TUpdateNotice* NoticeOfTheCheck()
    {
        // Set before the check runs, since the notice is opened through the prompt while the
        // record is being handled.
        Update.Prompt = &Windows;
        CheckForUpdate(Update);
        // A notice that never shows gives a null pointer, so callers must assert on the result
        // before they use it.
        if (!qortest::WaitFor([&] { return Windows.Notice() && Windows.Notice()->isVisible(); }))
            return nullptr;
        EXPECT_EQ(Windows.Notice()->lblVersion->text(), QStringLiteral("Eine neue Version (99.1) ist verfügbar."));
        return Windows.Notice();
    }
    // Runs the check against the stand-in's version file until the hub has
    // taken its record.
    void CheckForUpdate(THubUpdate& AUpdate)
    {
        bool found = false;
        TQORUpdateHandler handler;
        // The hub takes the record before the flag is set, so the end of the wait means that
        // UpdateFound has returned. The lambda refers to locals of this function, which the wait
        // below keeps alive until the answer comes.
        handler.OnUpdateFound = [&](const TUpdateInfo& AInfo) {
            AUpdate.UpdateFound(AInfo);
            found = true;
        };
        handler.DoCheck();
        ASSERT_TRUE(qortest::WaitFor([&] { return found; }));
    }

    qortest::TScopedDataHome Home;
    qortest::TStandIn StandIn;
    QStringList Started;  // the first argument (the new version) of each updater start
    TQORControlServer Server{{FreePort()}};
    TTranslationHandling Translation{TTranslationHandling::LanguageFile(QStringLiteral("Deutsch"))};
    THubUpdate Update{Server, Translation};
    QWidget Parent;
    TUpdateWindows Windows{&Parent};
};

}  // namespace

TEST_F(UpdateWindows, APackagedCopyShowsTheNewVersionWithItsChangeLogAndNamesThePackageManager)
{
    // No updater is configured in this test, and that alone makes the copy count as a packaged
    // one; compare ConfigureUpdater.
    ASSERT_TRUE(TMiscUtils::IsPackagedCopy());
    TUpdateNotice* shown = NoticeOfTheCheck();
    ASSERT_TRUE(shown);
    TUpdateNotice& notice = *shown;
    EXPECT_EQ(notice.lblInstalled->text(), QStringLiteral("Installiert ist Version %1.").arg(TMiscUtils::GetLocalVersion(true)));
    EXPECT_TRUE(notice.memChanges->isVisible());
    // The heading becomes a line of its own and each list item a line with a bullet, so one h2 and
    // two li elements give three lines.
    EXPECT_EQ(notice.memChanges->toPlainText(), QStringLiteral("Version 99.1\n• Suchmasken lassen sich nach Namen "
                                                               "sortieren.\n• Fehler beim Drucken behoben."));
    EXPECT_EQ(notice.lblInstall->text(),
              QStringLiteral("Installieren Sie sie über die Paketverwaltung Ihres Systems (z. B. apt)."));
    for (const bool dark : {false, true}) {
        qortest::SetDark(dark);
        qortest::Screenshot(notice, dark ? QStringLiteral("update-notice-dark") : QStringLiteral("update-notice"));
    }
    // The dark look outlives this test, so it is switched back for the tests that follow.
    qortest::SetDark(false);

    QTest::mouseClick(notice.cmdOk, Qt::LeftButton);
    // From here on the reference to the notice must not be used, as its window is gone; the checks
    // below ask only the fixture's objects.
    EXPECT_TRUE(qortest::WaitFor([&] { return Windows.Notice() == nullptr; }));
    EXPECT_TRUE(Started.isEmpty()) << Started.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(Server.GetControlServerActive());
    EXPECT_EQ(Update.UpdaterPid(), 0);
    EXPECT_TRUE(Windows.Question() == nullptr);
}

TEST_F(UpdateWindows, ANoticeWithoutAChangeLogSaysTheRest)
{
    // Has to precede the check, which leads to the request for the change log. The version file is
    // still served, so the notice itself must appear.
    StandIn.SetFault(QStringLiteral("/data/changes_de.html"), QStringLiteral("status:404"));
    TUpdateNotice* shown = NoticeOfTheCheck();
    ASSERT_TRUE(shown);
    TUpdateNotice& notice = *shown;
    EXPECT_FALSE(notice.memChanges->isVisible());
    EXPECT_FALSE(notice.lblChanges->isVisible());
    EXPECT_TRUE(notice.lblInstall->isVisible());
    qortest::Screenshot(notice, QStringLiteral("update-notice-no-changelog"));
    QTest::mouseClick(notice.cmdOk, Qt::LeftButton);
    EXPECT_TRUE(qortest::WaitFor([&] { return Windows.Notice() == nullptr; }));
    EXPECT_TRUE(Started.isEmpty());
}

TEST_F(UpdateWindows, ACopyWithAnUpdaterStartsItAndAsksTheQuestionOfAnOfferedVersion)
{
    ConfigureUpdater();
    ASSERT_FALSE(TMiscUtils::IsPackagedCopy());
    // Only the answer differs between the cases: Yes must set WinEnd, No must leave it false.
    const struct {
        const char* Name;
        QMessageBox::StandardButton Click;
        bool WinEnd;
    } cases[] = {{"yes", QMessageBox::Yes, true}, {"no", QMessageBox::No, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The list belongs to the fixture and is shared by both cases; without clearing it, the
        // second would count two starts.
        Started.clear();
        // A fresh object for each case, so that the WinEnd set by the Yes case cannot carry over
        // into the No case.
        THubUpdate update(Server, Translation);
        update.Prompt = &Windows;
        CheckForUpdate(update);
        EXPECT_EQ(Started, QStringList{QStringLiteral("99.1")});
        EXPECT_TRUE(Windows.Notice() == nullptr);

        // Called directly, because the replaced starter runs no updater that could lead to this
        // call.
        update.OnGetUpdateInfo(QStringLiteral("99.1"));
        ASSERT_TRUE(qortest::WaitFor([&] { return Windows.Question() && Windows.Question()->isVisible(); }));
        QMessageBox& question = *Windows.Question();
        EXPECT_EQ(question.text(), Translation.GetMSG(45));
        // The comparison above would also hold if message 45 were the wrong text, so the German
        // wording is checked on its own.
        EXPECT_TRUE(question.text().contains(QStringLiteral("Möchten Sie das Update jetzt installieren?")));
        EXPECT_EQ(question.defaultButton(), question.button(QMessageBox::Yes));
        if (c.Click == QMessageBox::Yes)
            qortest::Screenshot(question, QStringLiteral("update-question"));
        QTest::mouseClick(question.button(c.Click), Qt::LeftButton);
        EXPECT_TRUE(qortest::WaitFor([&] { return Windows.Question() == nullptr; }));
        EXPECT_EQ(update.WinEnd, c.WinEnd);
        // Still the one start from the check: answering the question must not start the updater a
        // second time.
        EXPECT_EQ(Started.size(), 1);
    }
}

// The change log is the maker's page: its text is shown, its markup, styles,
// scripts and pictures are not.
TEST(UpdateNoticeText, AChangeLogPageShowsAsItsText)
{
    // The plain text loses its outer blanks but keeps its inner line break, and in markup the
    // entity &amp; comes out as a single character. An empty change log must stay empty.
    const struct {
        const char* Name;
        QString Changelog;
        QString Shown;
    } cases[] = {
        {"plain text", QStringLiteral("  3.7: Neu\nschneller\n"), QStringLiteral("3.7: Neu\nschneller")},
        {"a list", QStringLiteral("<p>3.7</p><ul><li>A &amp; B</li><li>C</li></ul>"), QStringLiteral("3.7\n• A & B\n• C")},
        {"style, script and picture",
         QStringLiteral("<html><head><style>p{color:red}</style><script>alert(1)</script></head>"
                        "<body><p>3.7<img src=\"file:///etc/hostname\"></p></body></html>"),
         QStringLiteral("3.7")},
        {"nothing", QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TUpdateNotice::ChangelogText(c.Changelog), c.Shown) << c.Name;
}
