// The system report window: the report it shows, and its one send through
// the stand-in's cloud mail service.

#include "QOR.GUI.MessageDialog.h"
#include "QOR.GUI.Translation.h"
#include "QOR.OSX.GUI.Forms.SystemInfo.h"
#include "QOR.OSX.Utils.System.h"
#include "Screenshot.h"
#include "StandIn.h"
#include "TestSupport.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <vector>

namespace {

using json = nlohmann::ordered_json;

class SystemInfoWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Checked in SetUp, where a failed ASSERT keeps the test body from running.
        ASSERT_TRUE(StandIn.IsRunning());
        Window.ReportGenerator = [] { return QStringLiteral("QOR Plus 1.0\nSpeicher: 8 GB"); };
    }
    // Clicks "Senden" answering the question with AAnswer; returns the texts shown after.
    std::vector<QString> Send(QMessageBox::StandardButton AAnswer)
    {
        std::vector<QString> notices;
        TDialogService::TScopedAnswers answers([&](TMsgDlgType AType, const QString& AText, QMessageBox::StandardButtons) {
            // Only the question gets AAnswer. Every other box is taken as a notice, recorded and
            // closed with Ok.
            if (AType == TMsgDlgType::mtConfirmation)
                return AAnswer;
            notices.push_back(AText);
            return QMessageBox::Ok;
        });
        Window.pCMDSendReport->click();
        // Only a Yes leads to a notice, which arrives later, so the wait of up to 10 seconds is
        // left out for No.
        if (AAnswer == QMessageBox::Yes) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !notices.empty(); }, 10000));
        }
        // Runs after the first notice too: the pool finishes and its queued events are handled, so
        // a second notice would still be in the list returned.
        Pool.waitForDone();
        QCoreApplication::processEvents();
        return notices;
    }

    qortest::TScopedDataHome FHome;
    qortest::TStandIn StandIn;
    QThreadPool Pool;
    TSystemInfo Window{nullptr, QStringLiteral("haendler7"), Pool, nullptr};
};

TEST_F(SystemInfoWindow, ShowsTheReport)
{
    Window.DoInit();
    EXPECT_EQ(Window.mSysInfo->toPlainText(), QStringLiteral("QOR Plus 1.0\nSpeicher: 8 GB"));
    EXPECT_TRUE(Window.mSysInfo->isReadOnly());
}

TEST_F(SystemInfoWindow, AFailingGeneratorShowsTheError)
{
    // The return type is written out because a body that only throws would give a lambda returning
    // void. The window shows its own text, not the exception's.
    Window.ReportGenerator = []() -> QString { throw std::runtime_error("no /proc"); };
    Window.DoInit();
    EXPECT_EQ(Window.mSysInfo->toPlainText(), QStringLiteral("Fehler beim Generieren."));
}

TEST_F(SystemInfoWindow, NoSendsNothing)
{
    Window.DoInit();
    EXPECT_TRUE(Send(QMessageBox::No).empty());
    EXPECT_TRUE(StandIn.Received(QStringLiteral("sendsysinfo")).isEmpty());
    EXPECT_TRUE(Window.pCMDSendReport->isEnabled());
}

TEST_F(SystemInfoWindow, YesSendsTheReportOnce)
{
    Window.DoInit();
    const std::vector<QString> notices = Send(QMessageBox::Yes);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_FALSE(Window.pCMDSendReport->isEnabled());
    // With exceptions switched off, a missing or broken body becomes a discarded value, which the
    // next check catches.
    const json body = json::parse(StandIn.Received(QStringLiteral("sendsysinfo")).toStdString(), nullptr, false);
    ASSERT_TRUE(body.is_object());
    std::vector<std::string> keys;
    // ordered_json keeps the keys as they arrived, so the comparison covers their order as well as
    // their names.
    for (const auto& [key, value] : body.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"username", "secret", "mailcontent"}));
    EXPECT_EQ(body["username"], "haendler7");
    EXPECT_EQ(body["mailcontent"], "QOR Plus 1.0\nSpeicher: 8 GB");
    // Requests count from 1, so an empty second one shows that the report went out once.
    EXPECT_TRUE(StandIn.Received(QStringLiteral("sendsysinfo"), 2).isEmpty());
}

// With the shipped language file, both dialogs of a send say something.
TEST_F(SystemInfoWindow, TheQuestionAndTheNoticeHaveTheirTexts)
{
    // Declared before the window, which holds a pointer to it, and so destroyed after it.
    const TTranslationHandling translation(TTranslationHandling::LanguageFile(QStringLiteral("Deutsch")));
    TSystemInfo window{nullptr, QStringLiteral("haendler7"), Pool, &translation};
    window.ReportGenerator = [] { return QStringLiteral("QOR Plus 1.0"); };
    window.DoInit();
    std::vector<std::pair<TMsgDlgType, QString>> shown;
    TDialogService::TScopedAnswers answers([&](TMsgDlgType AType, const QString& AText, QMessageBox::StandardButtons) {
        shown.emplace_back(AType, AText);
        return AType == TMsgDlgType::mtConfirmation ? QMessageBox::Yes : QMessageBox::Ok;
    });
    QTest::mouseClick(window.pCMDSendReport, Qt::LeftButton);
    // Waits for both boxes, the question from the click and the notice that follows the send.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.size() == 2; }, 10000));
    Pool.waitForDone();
    EXPECT_EQ(shown[0].first, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(shown[0].second, translation.GetMSG(149));
    EXPECT_EQ(shown[1].first, TMsgDlgType::mtInformation);
    EXPECT_EQ(shown[1].second, translation.GetMSG(150));
    for (const auto& [type, text] : shown)
        EXPECT_FALSE(text.trimmed().isEmpty());
}

TEST_F(SystemInfoWindow, AFailedSendKeepsTheButton)
{
    // The service answers with HTTP status 500, which has to bring one notice and an enabled
    // button, so the user can try again.
    StandIn.SetFault(QStringLiteral("/sendsysinfo"), QStringLiteral("status:500"));
    Window.DoInit();
    const std::vector<QString> notices = Send(QMessageBox::Yes);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], QStringLiteral("Die Systeminformationen konnten nicht gesendet werden."));
    EXPECT_TRUE(Window.pCMDSendReport->isEnabled());
}

TEST_F(SystemInfoWindow, Screenshot)
{
    // Takes the real report of this machine instead of the fixture's fixed text, so only its
    // presence is checked, not its wording.
    Window.ReportGenerator = [] { return TQORSystemInfo().GenerateSystemReport(); };
    Window.DoInit();
    Window.show();
    const QImage picture = qortest::Screenshot(Window, QStringLiteral("systeminfo"));
    // The report fills the text area, and the send button is there to press.
    EXPECT_FALSE(Window.mSysInfo->toPlainText().trimmed().isEmpty());
    // More than two colours mean that something is drawn in the area beyond a plain background.
    EXPECT_GT(qortest::ColourCount(picture, qortest::AreaIn(Window, *Window.mSysInfo)), 2);
    EXPECT_GT(qortest::ColourCount(picture, qortest::AreaIn(Window, *Window.pCMDSendReport)), 2);
    EXPECT_TRUE(Window.pCMDSendReport->isEnabled());
}

}  // namespace
