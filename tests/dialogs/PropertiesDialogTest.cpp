// The settings window offscreen: every control round-trips its setting,
// the dependent controls follow, phone linking against the stand-in, the
// database copy, and a picture of every page.

#include "QOR.Data.Properties.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.GUI.Settings.General.h"
#include "QOR.GUI.Settings.Notifications.h"
#include "QOR.GUI.Translation.h"
#include "QOR.OSX.GUI.Forms.Properties.h"
#include "QOR.OSX.GUI.Forms.Properties.Tools.h"
#include "QOR.OSX.GUI.Forms.Properties.Widgets.h"
#include "QOR.Utils.Misc.h"
#include "Screenshot.h"
#include "SettingsTestParts.h"
#include "StandIn.h"
#include "TestSupport.h"
#include "TopLevel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <atomic>
#include <thread>
#include <vector>

namespace {

using qortest::WaitFor;

// Plays the application around the window. Code and User are open fields, so a test can change
// what the window is told between two steps.
class TFakeHost : public TPropertiesHost {
public:
    QString Code = QStringLiteral("AB12CD34");
    QString User = QStringLiteral("demo");
    int Reloads = 0;
    QString UniqueID() const override { return Code; }
    QString UserName() const override { return User; }
    void ReloadProperties() override
    {
        // The code is read again from the stored settings, as a real reload would do. That is how
        // Host.Code comes to equal the new code after a link reset.
        ++Reloads;
        TPropertiesHandling handling;
        TProperties p;
        handling.GetProperties(p, true);
        Code = p.UniqueID;
    }
    bool HasNotificationCenter() const override { return true; }
};

// Holds a fixed position from the moment it is made. Start and Stop do nothing, so no position is
// ever reported by itself and the test has to call the page's lookup.
class TFakeSensor : public TLocationSensor {
public:
    double Lat = 0, Lon = 0;
    void Start() override {}
    void Stop() override {}
    double Latitude() const override { return Lat; }
    double Longitude() const override { return Lon; }
};

// One message the window wanted to show. The fixture keeps them in order, so back() is the latest
// and the size tells how many there were.
struct TAsked {
    TMsgDlgType Type;
    QString Text;
};

// Gives each test its own data folder, service and dialog answers. Messages and file choices are
// answered from members, so no dialog blocks a test that does not ask for a real one.
class PropertiesDialog : public ::testing::Test {
protected:
    // Both answers read Answer and ChosenFile at the moment of the question. A test can therefore
    // change them between two clicks without installing anything anew.
    PropertiesDialog()
        : Answers([this](TMsgDlgType AType, const QString& AText, QMessageBox::StandardButtons) {
                      Asked.push_back({AType, AText});
                      return Answer;
                  },
                  [this](const QString&, const QString&, bool) { return ChosenFile; })
    {
    }

    // AMetal: the macOS windows by default, whose Metal switches act.
    std::unique_ptr<TfrProperties> Open(bool AModern = true, bool AMetal = true)
    {
        TPropertiesParts parts;
        parts.Host = &Host;
        parts.Geocoding = std::make_shared<TQORGoogleMapsGeolocation>(TQORServiceConfig::Current());
        parts.LocationSensors = [this]() -> std::unique_ptr<TLocationSensor> {
            // A latitude of 0 means that there is no sensor at all, so a test that wants one must
            // set a latitude other than 0.
            if (!SensorLat)
                return nullptr;
            auto sensor = std::make_unique<TFakeSensor>();
            // The position is copied when the sensor is made. Changing SensorLat later reaches
            // only sensors made after that.
            sensor->Lat = SensorLat;
            sensor->Lon = SensorLon;
            return sensor;
        };
        // The search always succeeds with the same place. Both numbers have a fraction and one is
        // negative, so the decimal comma and the sign can be checked in the text fields.
        parts.AddressSearch = [this](QWidget* AParent, double& ALat, double& ALon) {
            SearchParent = AParent;
            ALat = 47.5;
            ALon = -8.25;
            return true;
        };
        parts.ModernSystem = AModern;
        parts.HasMetal = AMetal;
        // Every call replaces Handling, on which the window is built. A test that opens a second
        // window therefore lets the first one go out of scope before.
        Handling = std::make_unique<TPropertiesHandling>();
        auto window = std::make_unique<TfrProperties>(Translation, *Handling, parts);
        window->show();
        // Clicks and pictures need a window that is really on the screen. EXPECT is used because
        // an ASSERT returns nothing and cannot stand in a function with a result.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }
    // Reads through a new TPropertiesHandling, so it shows what was stored and not what an open
    // window holds. Changes made in the window are seen here once it is closed.
    TProperties Stored() const
    {
        TPropertiesHandling handling;
        TProperties p;
        handling.GetProperties(p, true);
        return p;
    }
    // Reads, changes and writes in one go, so settings that AChange does not touch keep their
    // values. Call it while no window is open, as closing a window stores the values of its own
    // controls.
    void Store(const std::function<void(TProperties&)>& AChange) const
    {
        TPropertiesHandling handling;
        TProperties p;
        handling.GetProperties(p, true);
        AChange(p);
        handling.SetProperties(&p);
    }
    // Finds a control by its object name and class. The name is added to the failure, as otherwise
    // nothing would tell which of the many lookups went wrong.
    template <class T>
    static T* C(const QWidget& AWindow, const char* AName)
    {
        T* widget = AWindow.findChild<T*>(QString::fromLatin1(AName));
        EXPECT_NE(widget, nullptr) << AName;
        return widget;
    }
    // Uses click() and not a mouse event, so it also works for controls on a page that is not
    // selected. On a disabled button it does nothing.
    static void Click(const QWidget& AWindow, const char* AName) { C<QAbstractButton>(AWindow, AName)->click(); }
    // Pages are found by their class alone, so the window may hold only one of each.
    template <class TPage>
    static TPage& Page(const TfrProperties& AWindow)
    {
        TPage* page = AWindow.findChild<TPage*>();
        EXPECT_NE(page, nullptr);
        return *page;
    }

    // Declared first: the data folder is in place before the other members are made and stays
    // until they are gone.
    qortest::TScopedDataHome FHome;
    qortest::TStandIn StandIn;
    TTranslationHandling Translation{TTranslationHandling::LanguageFile(QStringLiteral("Deutsch"))};
    std::unique_ptr<TPropertiesHandling> Handling;
    TFakeHost Host;
    double SensorLat = 0, SensorLon = 0;
    QWidget* SearchParent = nullptr;  // the address search opened over it
    std::vector<TAsked> Asked;
    QMessageBox::StandardButton Answer = QMessageBox::Yes;
    QString ChosenFile;
    // Declared last, so it is destroyed first. Its callbacks use Asked, Answer and ChosenFile,
    // which must outlive it.
    TDialogService::TScopedAnswers Answers;
};

// Every bound control: a value written into the file shows in the control,
// and a value put into the control is stored on closing.
TEST_F(PropertiesDialog, EveryControlRoundTripsItsSetting)
{
    // The table names each control with a way to read and write its setting. wanted is filled in
    // the same order, so index i means the same control in both.
    const std::vector<TSettingControl> controls = SettingControls();
    std::vector<QVariant> wanted;
    {
        // This first window only lends its controls, from which a value can be picked that differs
        // from the fresh one and that the control accepts.
        auto window = Open(false);
        const TProperties fresh = Stored();
        TProperties changed;
        changed.Assign(fresh);
        for (const TSettingControl& c : controls) {
            QWidget* control = window->findChild<QWidget*>(c.Control);
            ASSERT_NE(control, nullptr) << c.Control.toStdString();
            wanted.push_back(qortest::OtherSettingValue(c.Get(fresh), control));  // not what a fresh file holds
        }
        // Closed before the new values are written. Closing stores what the controls show and
        // would otherwise put the fresh values back over them.
        window->close();
        Store([&](TProperties& p) {
            for (size_t i = 0; i < controls.size(); ++i)
                controls[i].Set(p, wanted[i]);
        });
    }
    // The second window has to take the written values over from the file, as nothing in it is set
    // by hand.
    auto window = Open(false);
    const TProperties shown = Stored();
    for (size_t i = 0; i < controls.size(); ++i) {
        if (controls[i].Control != QLatin1String("chkDisableMetal2")) {
            EXPECT_EQ(controls[i].Get(shown), wanted[i]) << controls[i].Control.toStdString();
        }
    }

    for (size_t i = 0; i < controls.size(); ++i) {
        if (controls[i].Control == QLatin1String("chkDisableMetal2"))
            continue;  // always false on older systems
        SCOPED_TRACE(controls[i].Control.toStdString());
        QWidget* control = window->findChild<QWidget*>(controls[i].Control);
        if (auto* check = qobject_cast<QAbstractButton*>(control)) {
            // An inverted box shows the opposite of its setting: with the setting false and
            // Inverted true, false != true gives true, so the box must be ticked. Controls that
            // are no button, spin box or line edit are checked only by what they store on closing.
            EXPECT_EQ(check->isChecked(), controls[i].Get(shown).toBool() != controls[i].Inverted);
        } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
            EXPECT_EQ(spin->value(), controls[i].Get(shown).toInt());
        } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            EXPECT_EQ(edit->text(), controls[i].Get(shown).toString());
        }
    }
    // Nothing was touched, so closing must store the same values again. A control that rounds,
    // cuts or resets its value on the way would be found here.
    window->close();
    const TProperties after = Stored();
    for (size_t i = 0; i < controls.size(); ++i) {
        SCOPED_TRACE(controls[i].Control.toStdString());
        if (controls[i].Control == QLatin1String("chkDisableMetal2"))
            continue;
        EXPECT_EQ(controls[i].Get(after), controls[i].Get(shown));
    }
}

// Gathers the settings that do not map one to one onto a control: the call application, the
// language, the location panel, the marketplace list, the login delay and the proxy port.
TEST_F(PropertiesDialog, SpecialRowsAndEdges)
{
    Store([](TProperties& p) {
        // Two call applications are on at once, though the group can show only one. The row with
        // the id 6 must win, and choosing another row later must clear both.
        p.UseFaceTime = true;
        p.UseDefaultCallApp = false;
        p.UsePhoner = true;
        p.IndividualCallAppPath = QStringLiteral("/Applications/Phone.app");
        p.SelectedLanguage = QStringLiteral("deutsch");  // differs in case only
        p.UserIsInDE = false;
        p.SetMaxThreadsPKW(10);
        p.LoginTimer = false;
    });
    auto window = Open(false);
    EXPECT_EQ(C<QButtonGroup>(*window, "rgCallApp")->checkedId(), 6);
    EXPECT_EQ(C<QComboBox>(*window, "pcboLanguage")->currentText(), QStringLiteral("Deutsch"));
    // UserIsInDE chooses between the two location panels: false shows the second and hides the
    // first.
    EXPECT_TRUE(C<QWidget>(*window, "pLocationSelect2")->isVisible());
    EXPECT_FALSE(C<QWidget>(*window, "pLocationSelect1")->isVisible());
    // Choosing row 0 must switch the other applications off on closing but keep the path in
    // IndividualCallAppPath, so that it is still there if the user goes back to it.
    C<QButtonGroup>(*window, "rgCallApp")->button(0)->setChecked(true);
    // The row in the list is the index in UsedMarketplaces. Entry 3 is checked as well below, so a
    // shift by one would be noticed.
    C<QListWidget>(*window, "lbMarketplaces")->item(4)->setCheckState(Qt::Unchecked);
    Click(*window, "cmdLocationGetLatLon");
    EXPECT_EQ(SearchParent, window.get());
    EXPECT_EQ(C<QLineEdit>(*window, "txtLocationLat")->text(), QStringLiteral("47,5"));
    EXPECT_EQ(C<QLineEdit>(*window, "txtLocationLon")->text(), QStringLiteral("-8,25"));
    // Login delay popup: check box on, 12 s, Ok.
    C<QCheckBox>(*window, "pchkAutoLogin")->setChecked(true);
    Click(*window, "pcmdAutoMore");
    C<QCheckBox>(*window, "pchkEnableTimer")->setChecked(true);
    C<QSpinBox>(*window, "pseTimer")->setValue(12);
    Click(*window, "sbAdvancedOk");
    // The port refuses what is no port; an empty one is 0.
    C<QCheckBox>(*window, "pchkUseProxyServer")->setChecked(true);
    auto* port = C<QLineEdit>(*window, "peProxyPort");
    port->clear();
    // Letters are dropped key by key: 8, a, 0, 8, x, 0 leaves 8080. One more 9 would make 80809,
    // which is above 65535, the highest port, so the field must stay as it is.
    QTest::keyClicks(port, QStringLiteral("8a08x0"));
    EXPECT_EQ(port->text(), QStringLiteral("8080"));
    QTest::keyClicks(port, QStringLiteral("9"));
    EXPECT_EQ(port->text(), QStringLiteral("8080"));
    window->close();
    const TProperties p = Stored();
    EXPECT_TRUE(p.UseDefaultCallApp);
    EXPECT_FALSE(p.UseFaceTime || p.UsePhoner || p.UseCallTo || p.UseXLite || p.UseSkype);
    EXPECT_EQ(p.IndividualCallAppPath, QStringLiteral("/Applications/Phone.app"));
    // The stored "deutsch" was matched to the list without regard to case and is written back in
    // the spelling of the list.
    EXPECT_EQ(p.SelectedLanguage, QStringLiteral("Deutsch"));
    EXPECT_FALSE(p.UsedMarketplaces[4].Checked);
    EXPECT_TRUE(p.UsedMarketplaces[3].Checked);
    EXPECT_EQ(p.MaxThreadsPKW(), 10);
    EXPECT_TRUE(p.LoginTimer);
    EXPECT_EQ(p.LoginTimerTime, 12);
    EXPECT_EQ(p.ProxyPort, 8080);
    EXPECT_EQ(p.UserSLat, QStringLiteral("47,5"));
    EXPECT_FALSE(p.DisableMetal2);  // older system
}

// On a modern system the box is ticked and locked, whatever the file says, and closing stores it
// as on.
TEST_F(PropertiesDialog, ModernSystemKeepsMetalOn)
{
    auto window = Open(true);
    EXPECT_TRUE(C<QCheckBox>(*window, "chkEnableMetal2API")->isChecked());
    EXPECT_FALSE(C<QCheckBox>(*window, "chkEnableMetal2API")->isEnabled());
    // isVisible is true only for a control on the selected page, so the page has to be chosen
    // before the check.
    window->SelectPage(5);
    EXPECT_TRUE(C<QWidget>(*window, "chkDisableMetal2")->isVisible());
    window->close();
    EXPECT_TRUE(Stored().EnableMetal2API);
}

// Hidden switches must neither show nor write. Their settings have to outlive a visit to the
// window on a system without Metal.
TEST_F(PropertiesDialog, WithoutMetalTheSwitchesAreHiddenAndKept)
{
    // The fixture passes its own value for HasMetal, so the default that the application gets is
    // checked here on its own.
    EXPECT_EQ(TPropertiesParts().HasMetal, IsMetalSupported());
    for (const bool modern : {true, false}) {
        SCOPED_TRACE(modern);
        Store([](TProperties& p) {
            // Both switches are set against what a window with Metal would store: a modern system
            // would turn EnableMetal2API on, an older one DisableMetal2 off. If they survive,
            // nothing was written. They are set again for each pass, so the second does not rest
            // on the first.
            p.EnableMetal2API = false;
            p.DisableMetal2 = true;
            p.Metal2Mode = 1;
        });
        auto window = Open(modern, false);
        window->SelectPage(5);
        for (const char* name : {"Layout2", "chkEnableMetal2API", "cboMetal2Mode", "chkDisableMetal2"})
            EXPECT_FALSE(C<QWidget>(*window, name)->isVisible()) << name;
        // These two prove that the page is really shown. Without them the checks above would also
        // pass on a page that was never opened.
        EXPECT_TRUE(C<QWidget>(*window, "chkEnableIPv6")->isVisible());
        EXPECT_TRUE(C<QWidget>(*window, "chkUseAlphabeticalSorting")->isVisible());
        window->close();
        const TProperties p = Stored();
        EXPECT_FALSE(p.EnableMetal2API);
        EXPECT_TRUE(p.DisableMetal2);
        EXPECT_EQ(p.Metal2Mode, 1);
    }
}

TEST_F(PropertiesDialog, DependentControlsFollow)
{
    auto window = Open();
    // One control that rules others. EnabledWhenChecked is false where ticking locks the others,
    // as with the automatic cache size.
    struct TRule {
        const char* Source;
        std::vector<const char*> Targets;
        bool EnabledWhenChecked;
    };
    const TRule rules[] = {
        {"pchkAutoLogin", {"pcmdAutoMore"}, true},
        {"pchkEnableHotKeys", {"sbHotKeyInfo"}, true},
        {"chkEnableAutoGeoLocation", {"cmdLocationInfo"}, true},
        {"pchkShowNotifications", {"pchkShowDetailPageOnNotifyClick", "pchkDontShowDuringVisible"}, true},
        {"pchkDUN", {"peDUN"}, true},
        {"pchkUseLogo", {"peLogoFile", "sbDelLogo", "sbPreviewLogo", "lblLogoFile"}, true},
        {"pchkUseSign", {"peSignFile", "sbDelSignature", "sbSignPreview", "sbCreateSignature", "lblSignFile"}, true},
        {"chkAutoOptimizeCache", {"pseMaxCacheVehicles", "lblMaxCacheVehicles"}, false},
    };
    for (const TRule& rule : rules) {
        SCOPED_TRACE(rule.Source);
        auto* source = C<QAbstractButton>(*window, rule.Source);
        // A box signals only a change, so the first step may do nothing if it is already ticked.
        // On, off, on gives at least one real change each way from either start, and leaves the
        // box ticked.
        for (bool on : {true, false, true}) {
            source->setChecked(on);
            // For the cache rule on = true gives true == false, so the targets must be disabled;
            // on = false gives false == false, so they must be enabled.
            for (const char* target : rule.Targets)
                EXPECT_EQ(C<QWidget>(*window, target)->isEnabled(), on == rule.EnabledWhenChecked) << target;
        }
    }
    C<QAbstractButton>(*window, "pchkUserSound")->setChecked(true);
    EXPECT_TRUE(C<QWidget>(*window, "cmdUserSoundFile")->isEnabled());
    // The two sounds are radio buttons: choosing the default one unticks the user's own, and its
    // file button has to follow without being touched itself.
    C<QAbstractButton>(*window, "pchkDefaultSound")->setChecked(true);
    EXPECT_FALSE(C<QWidget>(*window, "cmdUserSoundFile")->isEnabled());
    // Proxy: the login needs both; switching the proxy off unchecks it.
    auto* proxy = C<QCheckBox>(*window, "pchkUseProxyServer");
    auto* auth = C<QCheckBox>(*window, "pchkUseAuth");
    proxy->setChecked(true);
    auth->setChecked(true);
    EXPECT_TRUE(C<QWidget>(*window, "peProxyPassword")->isEnabled());
    // Only the proxy box is changed. The login box must lose its tick and be locked, and the user
    // name field must follow that second change.
    proxy->setChecked(false);
    EXPECT_FALSE(auth->isChecked());
    EXPECT_FALSE(auth->isEnabled());
    EXPECT_FALSE(C<QWidget>(*window, "peProxyUserName")->isEnabled());
    // The other call application.
    auto* calls = C<QButtonGroup>(*window, "rgCallApp");
    // Row 5 is the one with the free path, so its fields are open only while it is chosen. Any
    // other row, here 2, must lock them again.
    calls->button(5)->setChecked(true);
    EXPECT_TRUE(C<QWidget>(*window, "sbDeleteOther")->isEnabled());
    calls->button(2)->setChecked(true);
    EXPECT_FALSE(C<QWidget>(*window, "peElseCallApp")->isEnabled());
}

// Goes through the three outcomes in order: no sensor, a place with a postal code, and a place
// without one. The later steps rely on the text and the message count left by the earlier ones.
TEST_F(PropertiesDialog, LocationToPostalCode)
{
    auto window = Open();
    Click(*window, "sbGetLocation");  // no sensor
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0].Text, QStringLiteral("Ihr Standort konnte nicht ermittelt werden."));
    // The button is locked while a search runs, so the failure must unlock it again or the user
    // could not try a second time.
    EXPECT_TRUE(C<QWidget>(*window, "sbGetLocation")->isEnabled());

    SensorLat = 52.52;
    SensorLon = 13.40;
    Click(*window, "sbGetLocation");
    EXPECT_FALSE(C<QWidget>(*window, "sbGetLocation")->isEnabled());
    // The fake sensor reports nothing by itself, so the lookup is started by hand. The answer
    // arrives later through the event loop and unlocks the button, which is what the wait looks
    // for.
    Page<TGeneralSettingsPage>(*window).LookUpPostalCode();
    ASSERT_TRUE(WaitFor([&] { return C<QWidget>(*window, "sbGetLocation")->isEnabled(); }));
    EXPECT_EQ(C<QLineEdit>(*window, "txtLocationPLZ")->text(), QStringLiteral("10117"));  // Potsdam comes later

    // Elsewhere in Germany: an answer without a postal code changes nothing.
    SensorLat = 49.5;
    SensorLon = 9.0;
    Click(*window, "sbGetLocation");
    Page<TGeneralSettingsPage>(*window).LookUpPostalCode();
    ASSERT_TRUE(WaitFor([&] { return C<QWidget>(*window, "sbGetLocation")->isEnabled(); }));
    EXPECT_EQ(C<QLineEdit>(*window, "txtLocationPLZ")->text(), QStringLiteral("10117"));
    // Still the one message from the missing sensor: an answer without a postal code is passed
    // over in silence.
    EXPECT_EQ(Asked.size(), 1u);
}

// Follows the linking page from the QR code over the device list to the reset, first refused and
// then granted. The order matters, as each step starts from the state before it.
TEST_F(PropertiesDialog, DevicesAndLinkReset)
{
    StandIn.WriteData(QStringLiteral("notifydevices.json"),
                      R"({"demo": [{"devicename": "iPhone Anna", "datatoken": "t1"}, {"devicename": "iPad", "datatoken": "t2"}]})");
    // A quote and a backslash would break JSON that was put together by hand. Reading the QR text
    // with a parser and getting the same name back proves that they are escaped.
    Host.User = QStringLiteral("demo \"x\\");
    // The fake starts with a code that is not the stored one. They are made equal here so that the
    // checks after the refusal compare like with like.
    Host.Code = Stored().UniqueID;
    auto window = Open();
    auto& linking = Page<TNotificationSettingsPage>(*window);
    EXPECT_EQ(QJsonDocument::fromJson(linking.QRText().toUtf8()).object().value(QStringLiteral("user")).toString(),
              QStringLiteral("demo \"x\\"));
    // Must be set back before page 2 is opened, because the service lists devices for "demo" only.
    Host.User = QStringLiteral("demo");
    EXPECT_FALSE(C<QLabel>(*window, "imgScan")->pixmap().isNull());
    // Opening the page sends the first query by itself. With the two calls below that makes the
    // three that DeviceQueries reports.
    window->SelectPage(2);
    auto* list = C<QListWidget>(*window, "lbQORNotifyDevices");
    ASSERT_TRUE(WaitFor([&] { return list->count() == 2; }));
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("iPhone Anna"));
    EXPECT_TRUE(C<QWidget>(*window, "aniQORNotifySearch")->isEnabled());
    linking.QueryDevices();
    linking.QueryDevices();
    EXPECT_EQ(linking.DeviceQueries(), 3);
    EXPECT_FALSE(C<QWidget>(*window, "aniQORNotifySearch")->isEnabled());  // the third was the last

    // Refused by the service: the old code stays.
    Answer = QMessageBox::Yes;
    StandIn.SetFault(QStringLiteral("/unlink"), QStringLiteral("status:403"));
    Click(*window, "SpeedButton1");
    // Two messages: the question, answered with Yes, and then the error. The code, the list and
    // the host stay as they were.
    ASSERT_TRUE(WaitFor([&] { return Asked.size() == 2; }));
    EXPECT_EQ(Asked.back().Type, TMsgDlgType::mtError);
    EXPECT_EQ(Stored().UniqueID, Host.Code);
    EXPECT_EQ(list->count(), 2);

    // An empty fault takes the 403 away, so the same click now gets through.
    StandIn.SetFault(QStringLiteral("/unlink"), QString());
    const QString old = Host.Code;
    Click(*window, "SpeedButton1");
    // Waits for the kind of message and not for a number, as Asked still holds the two from the
    // refusal. The last of those is an error, so the condition starts out false.
    ASSERT_TRUE(WaitFor([&] { return Asked.back().Type == TMsgDlgType::mtInformation; }));
    EXPECT_NE(Stored().UniqueID, old);
    EXPECT_EQ(Stored().UniqueID.size(), 8);
    // The new code has to reach the host too, which happens through ReloadProperties. The label
    // and the QR text below must then show the same one.
    EXPECT_EQ(Host.Code, Stored().UniqueID);
    EXPECT_EQ(list->count(), 0);
    EXPECT_TRUE(C<QLabel>(*window, "httxtUniqueID")->text().endsWith(Host.Code));
    EXPECT_TRUE(linking.QRText().contains(Host.Code));
}

// Everything the window makes goes with it, its callouts (windows of their
// own) included.
TEST_F(PropertiesDialog, ClosedWindowLeavesNoWidgetBehind)
{
    // Labels are counted apart from all widgets, so a failure gives a first hint at what was left
    // behind.
    const auto count = [] {
        const QWidgetList all = QApplication::allWidgets();
        const auto labels = std::count_if(all.begin(), all.end(), [](QWidget* w) { return qobject_cast<QLabel*>(w); });
        return std::pair{all.size(), qsizetype(labels)};
    };
    const auto openAndClose = [this] {
        auto window = Open();
        window.reset();
        // A deleteLater is carried out only by an event loop, and none runs here. Without this
        // call widgets waiting for their deletion would be counted as left behind.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    openAndClose();  // process-wide helpers (style, tool tips) are made once
    const auto before = count();
    // Repeated so that a leak adds up: one widget left per window would make the count 5 too high.
    for (int i = 0; i < 5; ++i)
        openAndClose();
    EXPECT_EQ(count().second, before.second) << "labels";
    EXPECT_EQ(count().first, before.first) << "widgets";
}

// Copies the database while another thread keeps writing to it. The copy must finish, report its
// progress up to the end and be a sound database.
TEST_F(PropertiesDialog, DatabaseCopyWhileWritten)
{
    const QString source = TMiscUtils::GetQORDBFile();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(source.toUtf8().constData(), &db), SQLITE_OK);
    // In WAL mode a reader and a writer do not lock each other out, so the copy can be read while
    // the rows keep coming.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE t(x); ", nullptr, nullptr, nullptr);
    std::atomic<bool> stop = false;
    std::atomic<int> written = 0;
    std::thread writer([&] {
        while (!stop) {
            sqlite3_exec(db, "INSERT INTO t VALUES (randomblob(2000))", nullptr, nullptr, nullptr);
            ++written;
        }
    });
    // EXPECT and not ASSERT: returning here would destroy a thread that is still running, which
    // ends the whole process.
    EXPECT_TRUE(qortest::WaitFor([&] { return written > 50; }, 10000));  // the writer is busy
    auto window = Open();
    ChosenFile = QDir(FHome.Path()).filePath(QStringLiteral("DB.qorbackup"));
    Click(*window, "Button3");
    // The copy runs beside the window; its sheet shows how far it got.
    auto* bar = window->findChild<QProgressBar*>(QStringLiteral("pbDBBackup"));
    ASSERT_NE(bar, nullptr);
    QSignalSpy shown(bar, &QProgressBar::valueChanged);
    int total = 0;
    // The maximum is noted at each change because the bar is gone with its sheet by the time it is
    // compared. With the bar as context the connection ends together with it.
    QObject::connect(bar, &QProgressBar::valueChanged, bar, [&, bar] { total = bar->maximum(); });
    // The result is only kept here and asserted further down, after the writer has been stopped
    // and joined and the database closed, since an early return must not leave the thread running.
    const bool answered = WaitFor([&] { return !Asked.empty(); }, 60000);
    stop = true;
    writer.join();
    sqlite3_close(db);
    ASSERT_TRUE(answered);
    EXPECT_EQ(Asked.back().Text, QStringLiteral("Datenbank Backup wurde erzeugt."));
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_GT(total, 0);
    // The last value shown must be the maximum, so the bar has really reached its end and did not
    // just vanish on the way.
    EXPECT_EQ(shown.last().at(0).toInt(), total);
    EXPECT_TRUE(WaitFor([&] { return window->findChild<QProgressBar*>(QStringLiteral("pbDBBackup")) == nullptr; }));
    sqlite3* copy = nullptr;
    ASSERT_EQ(sqlite3_open(ChosenFile.toUtf8().constData(), &copy), SQLITE_OK);
    sqlite3_stmt* check = nullptr;
    // A copy mixed from two states of the file could still be opened. integrity_check goes through
    // the whole database and answers with the single row "ok" if it is consistent.
    sqlite3_prepare_v2(copy, "PRAGMA integrity_check", -1, &check, nullptr);
    ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
    sqlite3_finalize(check);
    sqlite3_close(copy);

    // A missing database is reported, not praised.
    ChosenFile = QDir(FHome.Path()).filePath(QStringLiteral("nothing/DB.qorbackup"));
    QFile::remove(source);
    // Asked already holds the message of success, so the wait is for one more entry and not for
    // any entry.
    const size_t before = Asked.size();
    Click(*window, "Button3");
    ASSERT_TRUE(WaitFor([&] { return Asked.size() > before; }));
    EXPECT_TRUE(Asked.back().Text.startsWith(QStringLiteral("Es ist ein Fehler aufgetreten!")));
}

TEST_F(PropertiesDialog, DatabaseCopyCancelledByClickLeavesTheOldCopy)
{
    // A writer holds the whole database, so the copy waits for it until
    // the click on Cancel.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(TMiscUtils::GetQORDBFile().toUtf8().constData(), &db), SQLITE_OK);
    // With the DELETE journal an exclusive transaction keeps out readers as well, which it would
    // not do in WAL mode. That is what holds the copy up for as long as the test needs.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=DELETE; CREATE TABLE t(x); BEGIN EXCLUSIVE; INSERT INTO t VALUES (1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    ChosenFile = QDir(FHome.Path()).filePath(QStringLiteral("DB.qorbackup"));
    // An older copy already lies at the target. A copy that wrote straight into that file would
    // have spoiled it by the time of the cancel.
    qortest::WriteFile(ChosenFile, "the copy of yesterday");
    auto window = Open();
    Click(*window, "Button3");
    auto* sheet = window->findChild<QDialog*>(QStringLiteral("frDBBackupProgress"));
    ASSERT_NE(sheet, nullptr);
    // A real mouse click follows, so the sheet must be on the screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    auto* cancel = C<QPushButton>(*window, "pcmdDBBackupCancel");
    QTest::mouseClick(cancel, Qt::LeftButton);
    const QPointer<QDialog> guard(sheet);
    // The pointer turns null once the sheet is destroyed. The lock is given up only after that, so
    // the cancel has to work while the copy is still waiting for the database.
    EXPECT_TRUE(WaitFor([&] { return guard.isNull(); }, 30000));
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // The user cancelled it himself, so no message may follow, neither of success nor of an error.
    EXPECT_TRUE(Asked.empty());
    EXPECT_EQ(qortest::ReadFile(ChosenFile), QByteArray("the copy of yesterday"));
    // The star also finds files whose names only begin like the target, so a half-written copy
    // left beside it would be noticed.
    EXPECT_EQ(QDir(FHome.Path()).entryList({QStringLiteral("DB.qorbackup*")}, QDir::Files),
              QStringList{QStringLiteral("DB.qorbackup")});
}

TEST_F(PropertiesDialog, CacheIsDeletedOnlyOnYes)
{
    const QString cache = TPropertiesTools::BrowserCacheDir();
    // Stops the test before anything is deleted if the cache does not lie in the test's own
    // folder, as the Yes below removes the whole directory.
    ASSERT_TRUE(cache.startsWith(FHome.Path()));
    QDir().mkpath(cache);
    qortest::WriteFile(cache + QStringLiteral("/Cookies"), "x");
    auto window = Open();
    // The same button is pressed twice and only the answer differs, so the deletion hangs on the
    // answer alone.
    Answer = QMessageBox::No;
    Click(*window, "Button2");
    EXPECT_TRUE(QFile::exists(cache + QStringLiteral("/Cookies")));
    Answer = QMessageBox::Yes;
    Click(*window, "Button2");
    EXPECT_FALSE(QDir(cache).exists());
}

// Draws a signature, saves it and checks the three places it must reach: the file, the path field
// and the preview.
TEST_F(PropertiesDialog, SignatureIsSavedAsPNG)
{
    auto window = Open();
    C<QCheckBox>(*window, "pchkUseSign")->setChecked(true);
    Click(*window, "sbCreateSignature");
    // Looked up by name and then cast, so a missing frame and one of another class both end the
    // test at the next line.
    auto* frame = dynamic_cast<TSignatureCreateFrame*>(window->findChild<QWidget*>(QStringLiteral("scSignature")));
    ASSERT_NE(frame, nullptr);
    frame->Stroke({QPoint(40, 200), QPoint(200, 120), QPoint(400, 220)});
    Click(*window, "SaveButton");
    const QString file = QDir(TMiscUtils::GetQORFilesDir()).filePath(QStringLiteral("signature.png"));
    // An image that cannot be loaded is null and has a width of 0, so this covers a missing file
    // as well as one that is no picture.
    EXPECT_TRUE(QImage(file).width() > 0);
    EXPECT_EQ(C<QLineEdit>(*window, "peSignFile")->text(), file);
    EXPECT_FALSE(C<QLabel>(*window, "imgRSignFile")->pixmap().isNull());
}

// The sound's file dialog itself (not the tests' answer): it opens in the
// music folder with nothing typed into the name field, also where the
// desktop has no music folder yet.
TEST_F(PropertiesDialog, TheSoundsFileDialogOpensInTheMusicFolderWithAnEmptyName)
{
    const QTemporaryDir home;
    // Both variables point into the temporary folder before the music folder is asked for, so the
    // settings of the real user play no part. The assertion below makes sure that it worked.
    const qortest::TScopedEnv homeEnv("HOME", home.path());
    const qortest::TScopedEnv config("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")));
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    ASSERT_EQ(music, home.filePath(QStringLiteral("Music")));
    const auto messages = [this](TMsgDlgType AType, const QString& AText, QMessageBox::StandardButtons) {
        Asked.push_back({AType, AText});
        return Answer;
    };
    // Declared before the window and therefore destroyed after it. It is filled only after the
    // loop, since the answers made in each pass end with that pass.
    std::optional<TDialogService::TScopedAnswers> afterwards;  // the fixture's answers again, for the closing
    auto window = Open();
    C<QAbstractButton>(*window, "pchkUserSound")->setChecked(true);
    const struct {
        bool Exists;
        QString Shown;
    } cases[] = {{true, music}, {false, home.path()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Exists ? "with a music folder" : "without one");
        if (c.Exists)
            ASSERT_TRUE(QDir().mkpath(music));
        else
            ASSERT_TRUE(QDir(music).removeRecursively());
        // The messages are still answered, but with no function for files the real dialog opens.
        const TDialogService::TScopedAnswers real(messages, nullptr);
        // Starts with a text that no dialog would give. If none ever appeared, the check for an
        // empty name would fail and not pass by accident.
        QString shown, name = QStringLiteral("<no dialog>");
        // The dialog blocks inside the click below, so the test cannot go on by itself. The timer
        // runs in the dialog's own event loop, reads what it needs and rejects it, which lets the
        // click return.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qortest::TopLevel<QFileDialog>();
            // At the first ticks the dialog may not be there yet. The timer simply tries again 20
            // ms later.
            if (dialog == nullptr || !dialog->isVisible())
                return;
            shown = dialog->directory().absolutePath();
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            name = edit != nullptr ? edit->text() : QStringLiteral("<no name field>");
            dialog->reject();
        });
        poll.start(20);
        QTest::mouseClick(C<QAbstractButton>(*window, "cmdUserSoundFile"), Qt::LeftButton);
        poll.stop();
        EXPECT_EQ(shown.toStdString(), c.Shown.toStdString());
        EXPECT_EQ(name.toStdString(), "");
        // The dialog was rejected, so its folder must not end up in the field. It also keeps the
        // second pass starting from an empty path.
        EXPECT_TRUE(C<QLineEdit>(*window, "peUserSoundFile")->text().isEmpty());
    }
    afterwards.emplace(messages, [this](const QString&, const QString&, bool) { return ChosenFile; });
}

// An unticked check box and radio button can be seen in either look: some
// part of the box stands out from the panel behind it at 3:1, as a
// control's outline must.
TEST_F(PropertiesDialog, TheBoxesCanBeSeenInBothLooks)
{
    for (const bool dark : {false, true}) {
        // Set before the window is opened, so that it is built in this look from the start.
        qortest::SetDark(dark);
        auto window = Open(true, IsMetalSupported());
        auto* counter = C<QAbstractButton>(*window, "pchkVehicleCounter");
        auto* own = C<QAbstractButton>(*window, "pchkUserSound");
        ASSERT_TRUE(counter && own);
        // Turns the pages until the one with the counter box is shown, so the test does not depend
        // on its number.
        for (int page = 0; page < 6 && !counter->isVisible(); ++page)
            window->SelectPage(page);
        ASSERT_TRUE(counter->isVisible());
        // The outline matters most on an empty box, because a tick would add contrast of its own.
        // The counter may start ticked, so it is unticked here.
        if (counter->isChecked())
            QTest::mouseClick(counter, Qt::LeftButton);
        ASSERT_FALSE(counter->isChecked());
        ASSERT_FALSE(own->isChecked());
        QCoreApplication::sendPostedEvents();
        const QImage picture = qortest::Screenshot(*window, dark ? QStringLiteral("properties_boxes_dark")
                                                                 : QStringLiteral("properties_boxes_light"));
        for (QAbstractButton* box : {counter, own}) {
            QStyleOptionButton option;
            option.initFrom(box);
            const bool check = qobject_cast<QCheckBox*>(box) != nullptr;
            // The style gives the indicator's place inside the box. It is moved into window
            // coordinates, because the picture shows the whole window.
            const QRect indicator =
                box->style()
                    ->subElementRect(check ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &option, box)
                    .translated(box->mapTo(window.get(), QPoint(0, 0)));
            // Three pixels to the left of the box at middle height, outside the control, so the
            // colour is that of the panel behind it.
            const QPoint beside = box->mapTo(window.get(), QPoint(-3, box->height() / 2));
            const QColor ground = picture.pixelColor(beside);
            // 1 is the ratio of two equal colours and so the lowest there is. The strongest pixel
            // decides: an outline is enough, the inside may look like the panel.
            double best = 1;
            for (int y = indicator.top(); y <= indicator.bottom(); ++y)
                for (int x = indicator.left(); x <= indicator.right(); ++x)
                    best = std::max(best, qortest::ContrastRatio(picture.pixelColor(x, y), ground));
            EXPECT_GE(best, 3.0) << (dark ? "dark " : "light ") << box->objectName().toStdString() << " on "
                                 << ground.name().toStdString();
        }
        window->close();
    }
    // The look holds for the whole process, so it is set back for the tests that follow.
    qortest::SetDark(false);
}

// Saves twelve pictures, six pages in each of the two looks, for example page0-light.png and
// page5-dark.png.
TEST_F(PropertiesDialog, PicturesOfEveryPage)
{
    const QString dir = QDir(QStringLiteral(QOR_SCREENSHOT_DIR)).filePath(QStringLiteral("properties"));
    QDir().mkpath(dir);
    for (bool dark : {false, true}) {
        qortest::SetDark(dark);
        auto window = Open(true, IsMetalSupported());
        for (int page = 0; page < 6; ++page) {
            window->SelectPage(page);
            QCoreApplication::sendPostedEvents();  // the resize and the layout
            const QImage shot = window->grab().toImage();
            // A page whose layout has collapsed would still give a picture, but a very low one.
            EXPECT_GT(shot.height(), 200);
            // save returns false if the file cannot be written, so a missing folder fails the test
            // and does not just leave the pictures out.
            EXPECT_TRUE(shot.save(QStringLiteral("%1/page%2-%3.png").arg(dir).arg(page).arg(dark ? "dark" : "light")));
        }
        window->close();
    }
    qortest::SetDark(false);
}

}  // namespace
