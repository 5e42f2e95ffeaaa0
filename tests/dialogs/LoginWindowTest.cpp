// The login window against the stand-in of the data service: typed and
// automatic logins, the outcomes of refused and failed logins, what is
// stored on closing, and pictures of the window in both appearances.

#include "QOR.Data.Properties.h"
#include "QOR.GUI.LinkLabel.h"
#include "QOR.GUI.Presenter.h"
#include "QOR.GUI.Translation.h"
#include "QOR.OSX.GUI.Forms.Login.h"
#include "QOR.OSX.GUI.Frames.LoginInfo.h"
#include "QOR.Platform.CredentialStore.h"
#include "QOR.Services.Config.h"
#include "QOR.Utils.Misc.h"
#include "Screenshot.h"
#include "StandIn.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGraphicsEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <vector>

namespace {

using qortest::WaitFor;

struct TLogin {
    QString User, Pass;
};

class THubRecorder : public TLoginHub {
public:
    void LoginOk(const QString& AUsername, const QString& APassword) override { Logins.push_back({AUsername, APassword}); }
    void DoHalt() override { ++Halts; }
    bool IsDarkMode() const override { return Dark; }

    std::vector<TLogin> Logins;
    int Halts = 0;
    bool Dark = false;
};

class TWindowsRecorder : public TLoginWindows {
public:
    void ShowProperties(TTranslationHandling& ATranslation, TPropertiesHandling&) override
    {
        ++Properties;
        Language = ATranslation.CurrentLang();
    }
    int ShowRemoteTool() override
    {
        ++RemoteTools;
        return 0;
    }

    int Properties = 0;
    int RemoteTools = 0;
    QString Language;
};

TLoginData StoredLogin()
{
    TPropertiesHandling handling;
    TLoginData login;
    handling.GetLoginData(login);
    return login;
}

void StoreLogin(const QString& AUser, const QString& APass, bool ASave)
{
    TPropertiesHandling handling;
    handling.SetLoginData(TLoginData{AUser, APass, ASave, false, false, 0});
}

// No automatic login unless a test asks for it.
const QByteArray NoAutoLogin = "[general]\nautologin=0\n";

QPalette DarkPalette()
{
    QPalette p;
    const QColor window(0x2B, 0x2B, 0x2B), base(0x1E, 0x1E, 0x1E), text(0xE6, 0xE6, 0xE6);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x3A, 0x3A, 0x3A));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x5A, 0xA9, 0xF0));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    return p;
}

// Mean grey value (0..255) of ARegion.
double Luminance(const QImage& AImage, const QRect& ARegion)
{
    double sum = 0;
    for (int y = ARegion.top(); y <= ARegion.bottom(); ++y)
        for (int x = ARegion.left(); x <= ARegion.right(); ++x)
            sum += qGray(AImage.pixel(x, y));
    return sum / (double(ARegion.width()) * ARegion.height());
}

class LoginWindow : public qortest::TStandInSuite<true> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StandIn->IsRunning());
        TQORServiceConfig::Reload();
        StandIn->SetFault(QStringLiteral("/"), QString());
        qor::SetCredentialStore(std::make_unique<qor::TMemoryCredentialStore>(true));
        Configure(NoAutoLogin);
    }

    static void Configure(const QByteArray& AConfig)
    {
        qortest::WriteFile(TPropertiesHandling::ConfigFileName(), AConfig);
    }

    // A window over the settings file as it stands, shown and filled.
    std::unique_ptr<TFormLogin> Open()
    {
        auto window = std::make_unique<TFormLogin>(Hub, &Windows);
        window->Timing = {0, 50, 50};
        window->show();
        window->DoInit();
        EXPECT_TRUE(WaitFor([&] { return window->pcboLanguage->count() > 0; }));
        return window;
    }

    static void Type(TFormLogin& AWindow, const QString& AUser, const QString& APass)
    {
        AWindow.peUserName->clear();
        AWindow.pePassword->clear();
        QTest::keyClicks(AWindow.peUserName, AUser);
        QTest::keyClicks(AWindow.pePassword, APass);
    }

    static TLoginInfoFrame* Info(const TFormLogin& AWindow)
    {
        return dynamic_cast<TLoginInfoFrame*>(AWindow.FrameStand1->Frame());
    }

    static QString Msg(const TFormLogin& AWindow, int ACode) { return AWindow.Translation().GetMSG(ACode); }

    static bool Unlocked(const TFormLogin& AWindow)
    {
        return AWindow.peUserName->isEnabled() && AWindow.pePassword->isEnabled() && AWindow.pcmdLogin->isEnabled()
               && AWindow.pcmdClose->isEnabled() && AWindow.pchkSavePassword->isEnabled();
    }

    qortest::TScopedDataHome FHome;
    THubRecorder Hub;
    TWindowsRecorder Windows;
};

TEST_F(LoginWindow, TypedLoginLogsInAndHandsTheDataOn)
{
    auto window = Open();
    Type(*window, QStringLiteral("demo"), QStringLiteral("demo"));
    ASSERT_TRUE(window->pcmdLogin->isEnabled());
    QTest::mouseClick(window->pcmdLogin, Qt::LeftButton);
    EXPECT_EQ(window->lblStatus->text(), Msg(*window, 12));
    EXPECT_FALSE(window->peUserName->isEnabled());
    EXPECT_TRUE(window->lblStatus->isEnabled());

    ASSERT_TRUE(WaitFor([&] { return !Hub.Logins.empty(); }, 15000));
    EXPECT_EQ(Hub.Logins.front().User, QStringLiteral("demo"));
    EXPECT_EQ(Hub.Logins.front().Pass, QStringLiteral("demo"));
    EXPECT_EQ(Hub.Halts, 0);
    EXPECT_TRUE(window->LoginResult());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->lblStatus->text(), Msg(*window, 1));
    EXPECT_FALSE(Msg(*window, 1).isEmpty());
    // The data server the answer named, and the ticked password, are kept.
    TServerData server;
    TServerDataHandling().GetServerData(server);
    EXPECT_EQ(server.Server, QStringLiteral("127.0.0.1:") + QString::number(StandIn->Port()));
    EXPECT_TRUE(server.Alternative.isEmpty());
    const TLoginData stored = StoredLogin();
    EXPECT_EQ(stored.Username, QStringLiteral("demo"));
    EXPECT_EQ(stored.Password, QStringLiteral("demo"));
    EXPECT_TRUE(stored.SavePassword);
}

// The window is on screen and takes input before its first show has filled
// it: a quick dealer's login must be the one kept, not the empty file's.
TEST_F(LoginWindow, ALoginTypedBeforeTheFirstShowIsKept)
{
    TFormLogin window(Hub, &Windows);
    window.Timing = {0, 50, 50};
    window.show();
    window.DoInit();  // the first show waits for the event loop
    QTest::keyClicks(window.peUserName, QStringLiteral("demo"));
    QTest::keyClicks(window.pePassword, QStringLiteral("demo"));
    if (!window.pchkSavePassword->isChecked())
        QTest::mouseClick(window.pchkSavePassword, Qt::LeftButton, {}, QPoint(5, window.pchkSavePassword->height() / 2));
    ASSERT_TRUE(window.pchkSavePassword->isChecked());
    QTest::mouseClick(window.pcmdLogin, Qt::LeftButton);

    ASSERT_TRUE(WaitFor([&] { return !Hub.Logins.empty(); }, 15000));
    EXPECT_EQ(window.peUserName->text(), QStringLiteral("demo"));
    const TLoginData stored = StoredLogin();
    EXPECT_EQ(stored.Username, QStringLiteral("demo"));
    EXPECT_EQ(stored.Password, QStringLiteral("demo"));
    EXPECT_TRUE(stored.SavePassword);
}

TEST_F(LoginWindow, TheKeptLoginIsInTheWindowWhenItShows)
{
    StoreLogin(QStringLiteral("kunde"), QStringLiteral("geheim"), true);
    TFormLogin window(Hub, &Windows);
    window.DoInit();
    window.show();
    EXPECT_EQ(window.peUserName->text(), QStringLiteral("kunde"));
    EXPECT_EQ(window.pePassword->text(), QStringLiteral("geheim"));
    EXPECT_TRUE(window.pchkSavePassword->isChecked());
}

TEST_F(LoginWindow, RefusedLoginsShowTheirTexts)
{
    struct TCase {
        QString User, Pass, Fault;
        int Status, Info;
        TAlphaColor Colour;
    } cases[] = {
        {"demo", "falsch", "", 2, 3, 0xFF000000},
        {"niemand", "demo", "", 2, 3, 0xFF000000},
        {"gesperrt", "gesperrt", "", 4, 5, 0xFFFF0000},
        {"ruhend", "ruhend", "", 6, 7, 0xFF000000},
        // A foreign token is no answer: the network is up, the service is not.
        {"demo", "demo", "wrongtoken", 10, 11, 0xFFFF0000},
        {"demo", "demo", "status:500", 10, 11, 0xFFFF0000},
    };
    auto window = Open();
    for (const TCase& c : cases) {
        SCOPED_TRACE((c.User + QLatin1Char(' ') + c.Fault).toStdString());
        StandIn->SetFault(QStringLiteral("/"), c.Fault);
        Type(*window, c.User, c.Pass);
        QTest::mouseClick(window->pcmdLogin, Qt::LeftButton);
        ASSERT_TRUE(WaitFor([&] { return Info(*window) != nullptr; }, 15000));
        EXPECT_EQ(window->lblStatus->text(), Msg(*window, c.Status));
        EXPECT_EQ(Info(*window)->Text(), Msg(*window, c.Info));
        EXPECT_FALSE(Info(*window)->Text().isEmpty());
        EXPECT_EQ(Info(*window)->FontColor(), c.Colour);
        EXPECT_TRUE(Unlocked(*window));
        EXPECT_EQ(window->peUserName->text(), c.User);
        EXPECT_EQ(window->pePassword->text(), c.Pass);
        QTest::mouseClick(Info(*window)->cmdClose, Qt::LeftButton);
        EXPECT_EQ(Info(*window), nullptr);
    }
    EXPECT_TRUE(Hub.Logins.empty());
    EXPECT_EQ(Hub.Halts, 0);
}

TEST_F(LoginWindow, ServiceDownShowsNoConnectionAndTheWindowStaysUsable)
{
    qortest::TStandIn down(true);
    ASSERT_TRUE(down.IsRunning());
    down.Stop();
    TQORServiceConfig::Reload();
    auto window = Open();
    Type(*window, QStringLiteral("demo"), QStringLiteral("geheim"));
    QTest::mouseClick(window->pcmdLogin, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return Info(*window) != nullptr; }, 15000));
    EXPECT_EQ(window->lblStatus->text(), Msg(*window, 10));
    EXPECT_EQ(Info(*window)->Text(), Msg(*window, 107));
    EXPECT_EQ(Info(*window)->FontColor(), 0xFF000000u);
    EXPECT_TRUE(Unlocked(*window));

    // A second try is possible, and closing ends the program but keeps
    // what was typed.
    QTest::mouseClick(Info(*window)->cmdClose, Qt::LeftButton);
    QTest::mouseClick(window->pcmdLogin, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return Info(*window) != nullptr; }, 15000));
    QTest::mouseClick(window->pcmdClose, Qt::LeftButton);
    EXPECT_EQ(Hub.Halts, 1);
    EXPECT_TRUE(Hub.Logins.empty());
    EXPECT_FALSE(window->isVisible());
    const TLoginData stored = StoredLogin();
    EXPECT_EQ(stored.Username, QStringLiteral("demo"));
    EXPECT_EQ(stored.Password, QStringLiteral("geheim"));
}

TEST_F(LoginWindow, TimerLogsInWithoutAClick)
{
    Configure("[general]\nautologin=1\nlogintimer=1\nlogintimertime=1\n");
    StoreLogin(QStringLiteral("demo"), QStringLiteral("demo"), true);
    auto window = Open();
    EXPECT_EQ(window->peUserName->text(), QStringLiteral("demo"));
    EXPECT_EQ(window->pePassword->text(), QStringLiteral("demo"));
    EXPECT_TRUE(window->DoAutoLogin());
    EXPECT_TRUE(window->tmrDoLogin.isActive());
    EXPECT_EQ(window->tmrDoLogin.interval(), 1000);
    ASSERT_TRUE(WaitFor([&] { return !Hub.Logins.empty(); }, 15000));
    EXPECT_EQ(Hub.Logins.front().User, QStringLiteral("demo"));
    EXPECT_FALSE(window->DoAutoLogin());
}

TEST_F(LoginWindow, OpeningTheSettingsStopsTheAutomaticLogin)
{
    Configure("[general]\nautologin=1\nlogintimer=1\nlogintimertime=1\n");
    StoreLogin(QStringLiteral("demo"), QStringLiteral("demo"), true);
    auto window = Open();
    ASSERT_TRUE(window->tmrDoLogin.isActive());
    QTest::mouseClick(window->pcmdProperties, Qt::LeftButton);
    EXPECT_EQ(Windows.Properties, 1);
    EXPECT_EQ(Windows.Language, QStringLiteral("Deutsch"));
    EXPECT_FALSE(window->DoAutoLogin());
    // With its timer stopped nothing is left that could log in later.
    EXPECT_FALSE(window->tmrDoLogin.isActive());
    QCoreApplication::processEvents();
    EXPECT_TRUE(Hub.Logins.empty());
    EXPECT_EQ(window->lblStatus->text(), QStringLiteral("Bitte geben Sie Ihre Zugangsdaten ein."));
}

TEST_F(LoginWindow, SettingsOpenedBeforeTheFirstShowKeepTheAutomaticLoginOff)
{
    // The window takes clicks before its delayed first show: the user's
    // choice stands when that show comes.
    Configure("[general]\nautologin=1\nlogintimer=1\nlogintimertime=1\n");
    StoreLogin(QStringLiteral("demo"), QStringLiteral("demo"), true);
    auto window = std::make_unique<TFormLogin>(Hub, &Windows);
    window->Timing = {100, 50, 50};
    window->show();
    window->DoInit();
    QTest::mouseClick(window->pcmdProperties, Qt::LeftButton);
    EXPECT_EQ(Windows.Properties, 1);
    ASSERT_TRUE(WaitFor([&] { return window->pcboLanguage->count() > 0; }));
    EXPECT_FALSE(window->DoAutoLogin());
    EXPECT_FALSE(window->tmrDoLogin.isActive());
}

TEST_F(LoginWindow, ReturnLogsInOnlyWithBothFields)
{
    auto window = Open();
    QTest::keyClicks(window->peUserName, QStringLiteral("demo"));
    EXPECT_FALSE(window->pcmdLogin->isEnabled());
    QTest::keyClick(window->peUserName, Qt::Key_Return);
    // A login would have shown its status at once.
    EXPECT_EQ(window->lblStatus->text(), QStringLiteral("Bitte geben Sie Ihre Zugangsdaten ein."));
    EXPECT_TRUE(window->peUserName->isEnabled());

    QTest::keyClicks(window->pePassword, QStringLiteral("demo"));
    EXPECT_TRUE(window->pcmdLogin->isEnabled());
    QTest::keyClick(window->pePassword, Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return !Hub.Logins.empty(); }, 15000));
}

TEST_F(LoginWindow, UntickedPasswordIsNotStored)
{
    StoreLogin(QStringLiteral("alt"), QStringLiteral("altpass"), true);
    auto window = Open();
    EXPECT_EQ(window->peUserName->text(), QStringLiteral("alt"));
    window->pchkSavePassword->setChecked(false);
    Type(*window, QStringLiteral("demo"), QStringLiteral("demo"));
    QTest::mouseClick(window->pcmdLogin, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !Hub.Logins.empty(); }, 15000));
    EXPECT_EQ(Hub.Logins.front().Pass, QStringLiteral("demo"));
    const TLoginData stored = StoredLogin();
    EXPECT_EQ(stored.Username, QStringLiteral("demo"));
    EXPECT_TRUE(stored.Password.isEmpty());
    EXPECT_FALSE(stored.SavePassword);

    // The next start fills nothing.
    auto next = Open();
    EXPECT_FALSE(next->pchkSavePassword->isChecked());
    EXPECT_TRUE(next->peUserName->text().isEmpty());
    EXPECT_TRUE(next->pePassword->text().isEmpty());
}

TEST_F(LoginWindow, LanguagesAreListedByNameAndSwitchOnlyTheWindow)
{
    QTemporaryDir resources;
    QDir(resources.path()).mkpath(QStringLiteral("lang"));
    const QString lang = resources.path() + QStringLiteral("/lang/");
    QFile::copy(TMiscUtils::GetResourcesDir(QStringLiteral("lang")) + QStringLiteral("Deutsch.lng"),
                lang + QStringLiteral("Deutsch.lng"));
    qortest::WriteFile(lang + QStringLiteral("English.lng"), "[msg]\n12=Logging in ...\n");
    qortest::WriteFile(lang + QStringLiteral("notes.txt"), "");
    const qortest::TScopedEnv env("QOR_RESOURCES", resources.path());

    Configure("[general]\nautologin=0\nlanguage=Deutsch\n[misc]\nfirststart=1\n");
    auto window = Open();
    ASSERT_EQ(window->pcboLanguage->count(), 2);
    EXPECT_EQ(window->pcboLanguage->itemText(0), QStringLiteral("Deutsch"));
    EXPECT_EQ(window->pcboLanguage->itemText(1), QStringLiteral("English"));
    EXPECT_EQ(window->pcboLanguage->currentText(), QStringLiteral("Deutsch"));
    window->pcboLanguage->setCurrentIndex(1);
    EXPECT_EQ(window->Translation().CurrentLang(), QStringLiteral("English"));
    Type(*window, QStringLiteral("demo"), QStringLiteral("demo"));
    QTest::mouseClick(window->pcmdLogin, Qt::LeftButton);
    EXPECT_EQ(window->lblStatus->text(), QStringLiteral("Logging in ..."));
    ASSERT_TRUE(WaitFor([&] { return !Hub.Logins.empty(); }, 15000));

    TPropertiesHandling handling;
    TProperties properties;
    handling.GetProperties(properties, true);
    EXPECT_EQ(properties.SelectedLanguage, QStringLiteral("Deutsch"));
    EXPECT_FALSE(properties.FirstStart);
}

TEST_F(LoginWindow, RemoteSupportFallsBackToTheDownloadWindow)
{
    auto window = Open();
    QTest::mouseClick(window->Label11, Qt::LeftButton);
    EXPECT_EQ(Windows.RemoteTools, 1);
}

TEST_F(LoginWindow, ShowsItsControlsAndTexts)
{
    auto window = Open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("QOR Plus - Login"));
    EXPECT_EQ(window->size(), QSize(577, 270));
    struct TText {
        const char* Name;
        QString Text;
    } texts[] = {
        {"lblLanuage", "Sprache"}, {"lblLogin", "Login"}, {"Label2", "Benutzername:"}, {"Label3", "Passwort:"},
        {"Label10", "Sie benötigen Hilfe?"}, {"Label11", "Fernwartung starten"}, {"Label1", "Bei Fragen:"},
        {"Label9", "Web-Chat (WhatsApp etc.)"}, {"Label8", "* Zum Ortstarif"},
        {"lblStatus", "Bitte geben Sie Ihre Zugangsdaten ein."},
        {"lblVersion", QStringLiteral("Version: ") + TMiscUtils::GetLocalVersion(false)},
        {"Label5", "support@qorplus.example"}, {"Label6", "Tel.: 0800 7674 000*"}, {"Label7", "Fax: 0800 7674 001*"},
    };
    for (const TText& t : texts) {
        auto* label = window->findChild<QLabel*>(QLatin1String(t.Name));
        ASSERT_NE(label, nullptr) << t.Name;
        EXPECT_EQ(label->text(), t.Text) << t.Name;
        EXPECT_TRUE(label->isVisible()) << t.Name;
    }
    struct TButton {
        const char* Name;
        QString Text;
    } buttons[] = {{"pcmdLogin", "Einloggen"}, {"pcmdProperties", "Einstellungen"}, {"pcmdClose", "Schließen"}};
    for (const TButton& b : buttons) {
        auto* button = window->findChild<QPushButton*>(QLatin1String(b.Name));
        ASSERT_NE(button, nullptr) << b.Name;
        EXPECT_EQ(button->text(), b.Text);
    }
    EXPECT_EQ(window->pchkSavePassword->text(), QStringLiteral("Passwort speichern"));
    EXPECT_EQ(window->pePassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(window->pcboLanguage->focusPolicy(), Qt::ClickFocus);
}

class LoginWindowPicture : public LoginWindow, public ::testing::WithParamInterface<bool> {};

TEST_P(LoginWindowPicture, BothAppearances)
{
    const bool dark = GetParam();
    const QPalette before = QApplication::palette();
    if (dark)
        QApplication::setPalette(DarkPalette());
    Hub.Dark = dark;
    StoreLogin(QStringLiteral("autohaus.demo"), QString(), true);
    auto window = Open();
    ASSERT_TRUE(WaitFor([&] { return !window->Rectangle1->graphicsEffect()->isEnabled(); }));
    const QString name = dark ? QStringLiteral("login_dark") : QStringLiteral("login_light");
    const QImage shown = qortest::Screenshot(*window, name);
    ASSERT_EQ(shown.size(), QSize(577, 270));
    const QRect status(window->StatusBar1->mapTo(window.get(), QPoint(0, 0)), window->StatusBar1->size());
    const QRect panel(10, 10, 60, 8);
    if (dark) {
        EXPECT_LT(Luminance(shown, panel), 90);
        EXPECT_LT(Luminance(shown, status), 110);
    } else {
        EXPECT_GT(Luminance(shown, panel), 220);
        EXPECT_GT(Luminance(shown, status), 190);
    }

    // While the login runs, its fields are locked but "Schließen" is not;
    // the answer then refuses it, with the information panel over the window.
    StandIn->SetFault(QStringLiteral("/"), QStringLiteral("slow:1500"));
    Type(*window, QStringLiteral("autohaus.demo"), QStringLiteral("falsch"));
    QTest::mouseClick(window->pcmdLogin, Qt::LeftButton);
    EXPECT_FALSE(window->peUserName->isEnabled());
    EXPECT_TRUE(window->pcmdClose->isEnabled());
    qortest::Screenshot(*window, name + QStringLiteral("_logging_in"));
    ASSERT_TRUE(WaitFor([&] { return Info(*window) != nullptr; }, 15000));
    StandIn->SetFault(QStringLiteral("/"), QString());
    const QImage failed = qortest::Screenshot(*window, name + QStringLiteral("_refused"));
    const QRect card(Info(*window)->mapTo(window.get(), QPoint(0, 0)), Info(*window)->size());
    // The card takes the appearance, as the notice's texts do.
    const int cardLuminance = Luminance(failed, card.adjusted(4, 4, -card.width() + 24, -card.height() + 10));
    if (dark)
        EXPECT_LT(cardLuminance, 90);
    else
        EXPECT_GT(cardLuminance, 240);
    // The window behind is dimmed.
    EXPECT_LT(Luminance(failed, QRect(10, 10, 60, 8)), Luminance(shown, QRect(10, 10, 60, 8)));
    QApplication::setPalette(before);
}

INSTANTIATE_TEST_SUITE_P(LoginWindow, LoginWindowPicture, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& AInfo) { return AInfo.param ? "Dark" : "Light"; });

}  // namespace
