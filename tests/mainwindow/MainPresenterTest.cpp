// What the window shows over its pages: where sheets and pop-ups go, the
// toast, the in-window notice, the message centre and the questions.

#include "MainWindowFixture.h"

#include "QOR.GUI.MessageDialog.h"
#include "QOR.GUI.Presenter.h"
#include "QOR.GUI.StandLayout.h"
#include "QOR.OSX.GUI.Frames.InternNotification.h"
#include "QOR.OSX.GUI.Forms.Login.h"
#include "QOR.OSX.GUI.Forms.SystemInfo.h"
#include "QOR.OSX.GUI.Frames.Toast.h"
#include "Screenshot.h"
#include "qorexpender.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QStackedWidget>
#include <QToolButton>

using namespace mainwindowtest;

namespace {

// Checks the margins that place sheets and pop-ups, then drives the real window through what it
// lays over its pages. Calls go in through HubView, Stands, StartView or a click, and the tests
// read back the frame that the stand holds, its place and its texts. Toasts, timed notices,
// questions and logins finish later, so those steps wait instead of checking at once. The tests
// share one plain fixture, and each logs in before it shows anything.
TEST(StandLayout, SheetsHangFromTheTopAndPopupsSitInTheMiddle)
{
    // Margins run left, top, right, bottom and are the gaps between the subject and the edges of
    // the base.
    struct TCase {
        QSize Subject, Base;
        QMargins Sheet, Popup;
        int PopupHeight;
    };
    // First case: the sheet has (1000 - 600) / 2 = 200 at each side, 0 above and 700 - 400 = 300
    // below. The pop-up is centred and 2 larger all round: 200 - 2 = 198, 150 - 2 = 148, height
    // 400 + 4 = 404. In the third case the sheet's side is 330 where plain halving gives 333; the
    // pop-up does halve, 333 - 2 = 331.
    const TCase cases[] = {
        {{600, 400}, {1000, 700}, {200, 0, 200, 300}, {198, 148, 198, 148}, 404},
        // Larger than the base: the sheet fills it, the pop-up reaches 2 beyond each edge.
        {{1200, 900}, {1000, 700}, {0, 0, 0, 0}, {-2, -2, -2, -2}, 704},
        // Fractions are cut at every step: p = 66, side = 330.
        {{333, 100}, {1000, 700}, {330, 0, 330, 600}, {331, 298, 331, 298}, 104},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(SheetLayout(c.Subject, c.Base).Margins, c.Sheet) << c.Subject.width();
        const TStandLayout popup = PopupLayout(c.Subject, c.Base);
        EXPECT_EQ(popup.Margins, c.Popup) << c.Subject.width();
        EXPECT_EQ(popup.ContentHeight, c.PopupHeight) << c.Subject.width();
    }
}

// Adds nothing to the window fixture but a name of its own. The later unnamed namespaces in this
// source are the same namespace, so their tests can use it too.
class MainPresenter : public TMainWindowTest {};

TEST_F(MainPresenter, ToastIsFilledAgainWhileShownAndGoesAfterItsTime)
{
    LoggedIn();
    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exVehicles")));
    // The long time keeps the toast up through the checks and the screenshot below.
    Main->HubView().ShowToastFrame(QStringLiteral("Parkplatz Info"), QStringLiteral("2 Fahrzeuge wurden entfernt."), ttDeleted,
                         5000, 0);
    auto* toast = dynamic_cast<TToastFrame*>(Main->Stands().ToastFrame());
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->isVisible());
    EXPECT_EQ(toast->CaptionText(), QStringLiteral("Parkplatz Info"));
    // It spans the list side at the bottom of the window.
    const QRect at(toast->mapTo(Main->findChild<QWidget*>(QStringLiteral("pMain")), QPoint(0, 0)), toast->size());
    // Both sides are measured in pMain's coordinates: the toast starts no further left than the
    // width of mvMain and lies in the lower half.
    EXPECT_GE(at.left(), Main->findChild<QWidget*>(QStringLiteral("mvMain"))->width());
    EXPECT_LE(at.right(), Main->findChild<QWidget*>(QStringLiteral("pMain"))->width());
    EXPECT_GT(at.top(), Main->findChild<QWidget*>(QStringLiteral("pMain"))->height() / 2);
    // A shot taken during the fade would show mixed colours, so the animation has to stop first.
    ASSERT_TRUE(qortest::WaitFor([toast] { return toast->OnShowAni.state() == QAbstractAnimation::Stopped; }));
    const QImage shot = qortest::Screenshot(*Main, QStringLiteral("mainwindow_toast"));
    // Faded in: the toast's text stands on its own colour.
    EXPECT_GT(qortest::ColourCount(shot, qortest::AreaIn(*Main, *toast)), 8);

    // The second call must refill the same frame, hence the pointer comparison. Its time of 80
    // replaces the 5000, or the wait at the end would run out.
    Main->HubView().ShowToastFrame(QStringLiteral("Verbindung Ok"), QString(), ttInfo, 80, 0);
    EXPECT_EQ(Main->Stands().ToastFrame(), toast);
    EXPECT_EQ(toast->CaptionText(), QStringLiteral("Verbindung Ok"));
    EXPECT_EQ(toast->ToastType(), int(ttInfo));
    // Once the stand reports null, the toast pointer must no longer be used.
    EXPECT_TRUE(qortest::WaitFor([this] { return Main->Stands().ToastFrame() == nullptr; }));
}

TEST_F(MainPresenter, MessageCentreShowsTheHubsEntriesAndTheirDetails)
{
    LoggedIn();
    int cleared = 0;
    Main->Stands().OnMessageCenterClear = [&cleared] { ++cleared; };
    // Each entry carries the line for the list, the detail text and the type. The detail appears
    // only after a row is chosen.
    Main->HubView().MessageCenterChanged({{QStringLiteral("09:12 Keine Verbindung"), QStringLiteral("Netz weg"), ttWarning},
                                {QStringLiteral("09:14 Verbindung Ok"), QStringLiteral("Netz wieder da"), ttInfo}});
    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exMessageCenter")));
    ASSERT_TRUE(Main->findChild<QWidget*>(QStringLiteral("popMessageCenter"))->isVisible());
    ASSERT_EQ(Main->findChild<QListWidget*>(QStringLiteral("lbMessageCenter"))->count(), 2);
    EXPECT_EQ(Main->findChild<QListWidget*>(QStringLiteral("lbMessageCenter"))->item(0)->text(), QStringLiteral("09:12 Keine Verbindung"));
    EXPECT_FALSE(Main->findChild<QWidget*>(QStringLiteral("layDetailsMessageCenter"))->isVisible());
    // The item's rectangle is in viewport coordinates, so the click is sent to the list's
    // viewport.
    const QRect second = Main->findChild<QListWidget*>(QStringLiteral("lbMessageCenter"))->visualItemRect(Main->findChild<QListWidget*>(QStringLiteral("lbMessageCenter"))->item(1));
    QTest::mouseClick(Main->findChild<QListWidget*>(QStringLiteral("lbMessageCenter"))->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_TRUE(Main->findChild<QWidget*>(QStringLiteral("layDetailsMessageCenter"))->isVisible());
    EXPECT_EQ(Main->findChild<QLabel*>(QStringLiteral("lblMessageCenterDetail"))->text(), QStringLiteral("Netz wieder da"));
    qortest::Screenshot(*Main, QStringLiteral("mainwindow_messagecentre"));

    // Clearing has three effects to check: the list empties, the open details close, and the
    // handler set above runs exactly once.
    QTest::mouseClick(Main->findChild<QToolButton*>(QStringLiteral("sbMessageCenterClear")), Qt::LeftButton);
    EXPECT_EQ(Main->findChild<QListWidget*>(QStringLiteral("lbMessageCenter"))->count(), 0);
    EXPECT_FALSE(Main->findChild<QWidget*>(QStringLiteral("layDetailsMessageCenter"))->isVisible());
    EXPECT_EQ(cleared, 1);
    QTest::mouseClick(Main->findChild<QToolButton*>(QStringLiteral("sbMessageCenterClose")), Qt::LeftButton);
    EXPECT_FALSE(Main->findChild<QWidget*>(QStringLiteral("popMessageCenter"))->isVisible());
}

TEST_F(MainPresenter, NoticeHangsFromTheTopAndEscapeClosesIt)
{
    LoggedIn();
    EXPECT_FALSE(Main->HubView().NoticeShown());
    QTest::keyClick(Main.get(), Qt::Key_Escape);  // nothing shown: nothing happens
    // A time of 0 sets no end, so this notice stays until Escape. The colour is given as alpha,
    // red, green, blue and must come back unchanged.
    Main->HubView().ShowNotice(QStringLiteral("Ihr Parkplatz ist voll."), 0xFFFF0000, 0);
    auto* notice = dynamic_cast<TInternNotificationFrame*>(Main->Stands().NoticeFrame());
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(Main->HubView().NoticeShown());
    EXPECT_EQ(notice->Text(), QStringLiteral("Ihr Parkplatz ist voll."));
    EXPECT_EQ(notice->FontColor(), 0xFFFF0000u);
    EXPECT_EQ(notice->mapTo(Main->findChild<QWidget*>(QStringLiteral("lBase")), QPoint(0, 0)).y(), 0);
    // Centred with whole-number division, so an odd remainder is cut to the left.
    EXPECT_EQ(notice->mapTo(Main->findChild<QWidget*>(QStringLiteral("lBase")), QPoint(0, 0)).x(), (Main->findChild<QWidget*>(QStringLiteral("lBase"))->width() - notice->width()) / 2);
    EXPECT_FALSE(Main->findChild<QWidget*>(QStringLiteral("MainBrowser"))->isVisible());
    qortest::Screenshot(*Main, QStringLiteral("mainwindow_notice"));
    QTest::keyClick(Main.get(), Qt::Key_Escape);
    EXPECT_FALSE(Main->HubView().NoticeShown());

    // A notice with a time ends by itself; its Ok ends it too.
    Main->HubView().ShowNotice(QStringLiteral("Kurz"), 0, 60);
    // Nothing closes this one: the time of 60 has to end it, which the wait confirms before the
    // next notice goes up.
    EXPECT_TRUE(qortest::WaitFor([this] { return !Main->HubView().NoticeShown(); }));
    Main->HubView().ShowNotice(QStringLiteral("Ok drücken"), 0, 0);
    // The frame is asked for again, because the pointer from the first notice belongs to one that
    // has already been closed.
    QTest::mouseClick(dynamic_cast<TInternNotificationFrame*>(Main->Stands().NoticeFrame())->cmdClose,
                      Qt::LeftButton);
    EXPECT_FALSE(Main->HubView().NoticeShown());
}

TEST_F(MainPresenter, QuestionsAnswerAfterTheCallerReturned)
{
    LoggedIn();
    QStringList asked;
    // Stands in for the user while it is in scope: it notes the text, then cancels confirmations
    // and answers Ok to the rest. It writes to asked, which is declared before it and so outlives
    // it.
    TDialogService::TScopedAnswers answers([&asked](TMsgDlgType AType, const QString& AText, auto) {
        asked << AText;
        return AType == TMsgDlgType::mtConfirmation ? QMessageBox::Cancel : QMessageBox::Ok;
    });
    // Empty means not answered yet, which a plain bool could not tell from a refusal.
    std::optional<bool> answer;
    Main->HubView().AskOkCancel(QStringLiteral("Direktanruf eingeschaltet lassen?"), [&answer](bool AOk) { answer = AOk; });
    // The callback must not run inside AskOkCancel; a caller may rely on finishing its own work
    // first.
    EXPECT_FALSE(answer.has_value());
    EXPECT_TRUE(qortest::WaitFor([&answer] { return answer.has_value(); }));
    // Cancel from the scripted answers arrives as false.
    EXPECT_EQ(answer, false);
    Main->HubView().ShowWarning(QStringLiteral("Alle Listen sind voll."));
    // Two texts are expected: the question above and this warning.
    EXPECT_TRUE(qortest::WaitFor([&asked] { return asked.size() == 2; }));
    EXPECT_EQ(asked.last(), QStringLiteral("Alle Listen sind voll."));
}

}  // namespace

namespace {

TEST_F(MainPresenter, SystemStatusHangsAsASheetAndClosesAgain)
{
    LoggedIn();
    // Starts from the ranking page, so that the change to the overview can be seen.
    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exPriceRanking")));
    Main->findChild<QAction*>(QStringLiteral("acShowSystemStatus"))->trigger();
    // The ranking page gives way to the overview first.
    EXPECT_EQ(Main->findChild<QStackedWidget*>(QStringLiteral("tcMain"))->currentIndex(), tpOverview);
    auto* info = dynamic_cast<TSystemInfo*>(Main->Stands().SheetFrame());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->mapTo(Main->findChild<QWidget*>(QStringLiteral("lBase")), QPoint(0, 0)).y(), 0);
    EXPECT_FALSE(Main->findChild<QWidget*>(QStringLiteral("MainBrowser"))->isVisible());
    // The sheet with its texts, drawn over the page.
    const QRect sheet = qortest::AreaIn(*Main, *info);
    // The shot is accepted once the sheet's area has more than 8 colours. The same count is
    // checked again below, so a sheet that was never drawn fails the test.
    const QImage shot = qortest::ScreenshotWhen(*Main, QStringLiteral("mainwindow_systemstatus"),
                                                [&](const QImage& AShot) { return qortest::ColourCount(AShot, sheet) > 8; });
    EXPECT_GT(qortest::ColourCount(shot, sheet), 8);
    Main->findChild<QAction*>(QStringLiteral("acShowSystemStatus"))->trigger();  // open already: nothing new
    EXPECT_EQ(Main->Stands().SheetFrame(), info);
    QTest::mouseClick(info->cmdClose, Qt::LeftButton);
    // Closing may take a while, so the stand is polled until it is empty; after that the browser
    // hidden under the sheet must be back.
    EXPECT_TRUE(qortest::WaitFor([this] { return Main->Stands().SheetFrame() == nullptr; }));
    EXPECT_TRUE(Main->findChild<QWidget*>(QStringLiteral("MainBrowser"))->isVisible());
}

}  // namespace

namespace {

// Takes the place of the hub behind the login window and keeps only the user names, in order of
// arrival. The second argument of LoginOk is dropped.
class TLoginRecorder : public TLoginHub {
public:
    void LoginOk(const QString& AUsername, const QString&) override { Logins << AUsername; }
    void DoHalt() override {}
    bool IsDarkMode() const override { return false; }
    QStringList Logins;
};

TEST_F(MainPresenter, ReturnReachesTheLoginWindowOnly)
{
    LoggedIn();
    Main->StartView().DoOnGlobalReturn();  // no login window: nothing happens
    // The login window is built on this recorder, so the recorder must exist first and live as
    // long as the window may report to it.
    TLoginRecorder recorder;
    auto* login = new TFormLogin(recorder, nullptr);
    // Set on this window alone, before it is shown, so that its steps run without delay.
    login->Timing = {0, 0, 0};
    // Both fields are filled before Return is passed on, since that key submits what they hold.
    login->peUserName->setText(QStringLiteral("demo"));
    login->pePassword->setText(QStringLiteral("demo"));
    Main->Stands().ShowPopup(login);
    EXPECT_EQ(login->mapTo(Main->findChild<QWidget*>(QStringLiteral("lBase")), QPoint(0, 0)).x(), (Main->findChild<QWidget*>(QStringLiteral("lBase"))->width() - login->width()) / 2);
    // The same call that did nothing above now has a login window to reach. The name is waited
    // for, as it need not arrive within the call.
    Main->StartView().DoOnGlobalReturn();
    EXPECT_TRUE(qortest::WaitFor([&recorder] { return !recorder.Logins.isEmpty(); }));
    EXPECT_EQ(recorder.Logins, QStringList{QStringLiteral("demo")});
    // The recorder ends with this test body, before the fixture's window does, so the pop-up is
    // put away while the recorder still exists.
    Main->findChild<TFramePresenter*>(QStringLiteral("PopupStand"))->Hide();
}

}  // namespace
