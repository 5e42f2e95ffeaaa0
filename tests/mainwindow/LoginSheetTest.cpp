// The login window as the main window shows it at start: its settings and
// remote-support commands work before anyone is logged in, and a close
// during the automatic login's countdown ends the program every time.

#include "MainWindowFixture.h"

#include "QOR.Data.Properties.h"
#include "QOR.GUI.LinkLabel.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.GUI.MainFrame.h"
#include "QOR.GUI.Presenter.h"
#include "QOR.OSX.GUI.Forms.Login.h"
#include "QOR.OSX.GUI.Forms.Properties.h"
#include "QOR.OSX.GUI.Forms.RemoteSupport.h"
#include "Screenshot.h"
#include "TopLevel.h"

#include <QApplication>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWindow>
#include <QTest>
#include <QTimer>

using namespace mainwindowtest;

namespace {

class LoginSheet : public TMainWindowTest {
protected:
    TFormLogin* ShownLogin()
    {
        Main->resize(1000, 650);
        Main->show();
        Main->StartView().ShowLoginSheet();
        TFormLogin* login = nullptr;
        const bool shown = qortest::WaitFor(
            [&] {
                login = dynamic_cast<TFormLogin*>(Main->Stands().PopupFrame());
                return login && login->isVisible() && login->pcmdProperties->isVisible();
            });
        return shown ? login : nullptr;
    }
};

TEST_F(LoginSheet, TheSettingsOpenFromTheLoginAndLeaveThePhoneLinkingOff)
{
    TFormLogin* login = ShownLogin();
    ASSERT_TRUE(login);
    // The dialog is modal: it is seen and closed from inside its own loop.
    bool opened = false, fromLogin = false;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        TfrProperties* window = qortest::TopLevel<TfrProperties>();
        if (window == nullptr || !window->isVisible())
            return;
        opened = true;
        fromLogin = window->FIsLogin;
        window->reject();
    });
    answer.start();
    QTest::mouseClick(login->pcmdProperties, Qt::LeftButton);
    answer.stop();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(fromLogin);
    EXPECT_FALSE(TfrProperties::IsOpen());
    EXPECT_FALSE(login->DoAutoLogin());
}

TEST_F(LoginSheet, RemoteSupportOpensTheDownloadWithTheSameSupportNumber)
{
    TFormLogin* login = ShownLogin();
    ASSERT_TRUE(login);
    // The tool is not in the program's files folder: the download window comes.
    QTest::mouseClick(login->Label11, Qt::LeftButton, {}, login->Label11->rect().center());
    TRemoteSupportForm* support = nullptr;
    ASSERT_TRUE(qortest::WaitFor(
        [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* form = qobject_cast<TRemoteSupportForm*>(w); form && form->isVisible())
                    support = form;
            return support != nullptr;
        }));
    const auto* phone = support->findChild<QLabel*>(QStringLiteral("lblPhone"));
    ASSERT_TRUE(phone);
    EXPECT_FALSE(phone->text().isEmpty());
    EXPECT_EQ(login->Label6->text(), QStringLiteral("Tel.: ") + phone->text() + QLatin1Char('*'));
    support->reject();
}

// --- from the login to the main page -----------------------------------------------

// Whether ARegion of APicture is one colour nearly all over.
bool Plain(const QImage& APicture, const QRect& ARegion)
{
    QHash<QRgb, int> counts;
    int samples = 0;
    const QRect region = ARegion & APicture.rect();
    for (int y = region.top(); y <= region.bottom(); y += 3)
        for (int x = region.left(); x <= region.right(); x += 3, ++samples)
            ++counts[(APicture.pixel(x, y) >> 3) & 0x1F1F1Fu];
    int most = 0;
    for (const int count : std::as_const(counts))
        most = std::max(most, count);
    return samples > 0 && most > samples * 97 / 100;
}

class LoginChange : public LoginSheet, public ::testing::WithParamInterface<bool> {
protected:
    // The dark look is the application's: the next tests start light.
    void TearDown() override
    {
        LoginSheet::TearDown();
        qortest::SetDark(false);
    }
};

TEST_P(LoginChange, TheSuccessGoesStraightToTheMainPage)
{
    const bool dark = GetParam();
    // Wide enough for the full side menu, whose rows tell the pages from an empty sheet.
    ScreenWidth(1600);
    if (dark) {
        Hub->SetDarkMode(true);
        Main->Frame().UpdateTheme(true);
    }
    TFormLogin* login = ShownLogin();
    ASSERT_TRUE(login);
    Main->resize(1500, 800);
    ASSERT_TRUE(qortest::WaitFor([&] { return !SideMenu().Small(); }));
    QWidget& body = Main->Frame().Base();
    for (QLineEdit* field : {login->peUserName, login->pePassword}) {
        field->clear();
        QTest::keyClicks(field, QStringLiteral("demo"));
    }
    // The window has faded in.
    const auto* fade = login->findChild<QGraphicsOpacityEffect*>();
    ASSERT_TRUE(qortest::WaitFor([&] { return login->pcmdLogin->isEnabled() && (!fade || fade->opacity() >= 1); }));
    // An empty sheet: neither the login's content where it stood, nor the
    // side menu's rows.
    const QRect sheet(login->mapTo(&body, QPoint(0, 0)), login->size());
    const QRect menu(SideMenu().mapTo(&body, QPoint(0, 0)), SideMenu().size());
    // Every frame the window paints from the click until the pages are up
    // and have shown for a while.
    std::vector<QImage> frames;
    int afterwards = 0;
    QTimer grab;
    grab.setInterval(10);
    QObject::connect(&grab, &QTimer::timeout, [&] {
        frames.push_back(body.grab().toImage().convertToFormat(QImage::Format_RGB32));
        if (!Main->StartView().RunLogin().first.isEmpty())
            ++afterwards;
    });
    grab.start();
    QTest::mouseClick(login->pcmdLogin, Qt::LeftButton);
    const bool done = qortest::WaitFor([&] { return afterwards >= 10; }, 20000);
    grab.stop();
    ASSERT_TRUE(done) << "no login";
    qortest::Screenshot(*Main, dark ? "login_change_after_dark" : "login_change_after_light");
    for (size_t i = 0; i < frames.size(); ++i)
        if (Plain(frames[i], sheet) && Plain(frames[i], menu)) {
            frames[i].save(qortest::ScreenshotDir() + QStringLiteral("/login_change_blank_%1.png").arg(dark));
            ADD_FAILURE() << "frame " << i << " of " << frames.size() << " is an empty sheet";
            break;
        }
}

INSTANTIATE_TEST_SUITE_P(LoginSheet, LoginChange, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& AInfo) { return AInfo.param ? "Dark" : "Light"; });

// --- a close during the countdown -------------------------------------------------

// The moment of the close, and the way the user closes.
enum TMoment { cmBeforeItShows, cmJustShown, cmLateInTheCountdown, cmAsTheCountdownLogsIn };
enum TWay { cwButton, cwCloseBox, cwEscape, cwSignal };

class LoginCountdown : public LoginSheet, public ::testing::WithParamInterface<std::tuple<TMoment, TWay>> {
protected:
    void SetUp() override
    {
        LoginSheet::SetUp();
        // A dealer's start: the saved password, the automatic login after its countdown.
        TPropertiesHandling handling;
        TProperties settings;
        handling.GetProperties(settings, true);
        settings.AutoLogin = true;
        settings.LoginTimer = true;
        settings.LoginTimerTime = 1;
        ASSERT_TRUE(handling.SetProperties(&settings));
        TLoginData login;
        handling.GetLoginData(login);
        login.Username = login.Password = QStringLiteral("demo");
        login.SavePassword = true;
        ASSERT_TRUE(handling.SetLoginData(login));
    }

    bool LoggedInByItself() const { return !Main->StartView().RunLogin().first.isEmpty(); }

    // Waits for the moment in the login's life; false when it never came.
    static bool WaitForMoment(TFormLogin& ALogin, TMoment AMoment)
    {
        switch (AMoment) {
        case cmBeforeItShows:
            return ALogin.pcboLanguage->count() == 0;
        case cmJustShown:
            return qortest::WaitFor([&] { return ALogin.pcboLanguage->count() > 0; })
                   && ALogin.tmrDoLogin.isActive();
        case cmLateInTheCountdown:
            return qortest::WaitFor(
                [&] { return ALogin.tmrDoLogin.isActive() && ALogin.tmrDoLogin.remainingTime() < 400; });
        case cmAsTheCountdownLogsIn:
            // The countdown is over: the login runs and the fields are locked.
            return qortest::WaitFor([&] { return !ALogin.peUserName->isEnabled(); });
        }
        return false;
    }

    void Close(TFormLogin& ALogin, TWay AWay)
    {
        switch (AWay) {
        case cwButton:
            QTest::mouseClick(ALogin.pcmdClose, Qt::LeftButton);
            break;
        case cwCloseBox:
            // What the window manager does for the close box.
            Main->windowHandle()->close();
            break;
        case cwEscape: {
            QWidget* focus = QApplication::focusWidget();
            QWidget* target = focus && focus->isEnabled() && ALogin.isAncestorOf(focus) ? focus : ALogin.pcmdClose;
            QTest::keyClick(target, Qt::Key_Escape);
            break;
        }
        case cwSignal:
            // What a termination signal does once no modal window is left.
            Hub->DoHalt();
            break;
        }
    }
};

TEST_P(LoginCountdown, ACloseEndsTheProgramWithoutALogin)
{
    const auto [moment, way] = GetParam();
    std::vector<QString> asked;
    TDialogService::TScopedAnswers answers([&](TMsgDlgType, const QString& AText, QMessageBox::StandardButtons) {
        asked.push_back(AText);
        return QMessageBox::Yes;
    });
    Main->resize(1000, 650);
    Main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Main.get()));
    Main->StartView().ShowLoginSheet();
    QPointer<TFormLogin> login = dynamic_cast<TFormLogin*>(Main->Stands().PopupFrame());
    ASSERT_TRUE(login);
    ASSERT_TRUE(WaitForMoment(*login, moment)) << "the moment did not come";
    Close(*login, way);

    EXPECT_TRUE(qortest::WaitFor([&] { return !Main->isVisible(); }, 10000)) << "the program did not end";
    EXPECT_TRUE(asked.empty()) << "asked: " << asked.front().toStdString();
    // Nothing is left that could log in afterwards.
    EXPECT_TRUE(!login || (!login->tmrDoLogin.isActive() && !login->LoginResult()));
    EXPECT_FALSE(LoggedInByItself());
}

std::string CloseName(const ::testing::TestParamInfo<LoginCountdown::ParamType>& AInfo)
{
    static const char* const moments[] = {"BeforeItShows", "JustShown", "LateInTheCountdown", "AsTheCountdownLogsIn"};
    static const char* const ways[] = {"Button", "CloseBox", "Escape", "Signal"};
    return std::string(ways[std::get<1>(AInfo.param)]) + "_" + moments[std::get<0>(AInfo.param)];
}

INSTANTIATE_TEST_SUITE_P(LoginSheet, LoginCountdown,
                         ::testing::Combine(::testing::Values(cmBeforeItShows, cmJustShown, cmLateInTheCountdown,
                                                              cmAsTheCountdownLogsIn),
                                            ::testing::Values(cwButton, cwCloseBox, cwEscape, cwSignal)),
                         CloseName);

}  // namespace
