// The first-start window offscreen: its pages, the postal-code check, the
// location page for another country, locating the device against the
// stand-in's geocoding, the one answer on every way out, and pictures of
// its pages.

#include "QOR.Data.Properties.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.OSX.GUI.Forms.SelectPLZ.h"
#include "QOR.Platform.Process.h"
#include "QOR.Utils.Misc.h"
#include "Screenshot.h"
#include "StandIn.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QThreadPool>
#include <QTextBrowser>

#include <vector>

namespace {

using qortest::WaitFor;

struct TSensorFix {
    double Lat = 0, Lon = 0;
    QString PostalCode;
    bool Authorized = true;
};

// The readings are fixed when the sensor is made and Start does nothing, so a test can call the
// timer's handler at once without waiting for a real position. The sensor holds its own copy, so a
// later change to the fixture's Fix does not reach it.
class TFakeSensor : public TLocationSensor {
public:
    explicit TFakeSensor(TSensorFix AFix) : FFix(std::move(AFix)) {}
    void Start() override {}
    void Stop() override {}
    double Latitude() const override { return FFix.Lat; }
    double Longitude() const override { return FFix.Lon; }
    QString PostalCode() const override { return FFix.PostalCode; }
    bool Authorized() const override { return FFix.Authorized; }

private:
    TSensorFix FFix;
};

struct TAsked {
    TMsgDlgType Type;
    QString Text;
};

class SelectPLZ : public qortest::TStandInSuite<false> {
protected:
    SelectPLZ()
        : Answers([this](TMsgDlgType AType, const QString& AText, QMessageBox::StandardButtons) {
              Asked.push_back({AType, AText});
              return QMessageBox::Ok;
          })
    {
        // Has to run before Open, which builds its geocoding from the current configuration.
        TQORServiceConfig::Reload();
    }
    ~SelectPLZ() override
    {
        // The window's callback writes to Results, so a window still open is deleted here, while
        // the members are alive. Window is null if the window has already deleted itself.
        if (Window)
            delete Window.data();
        StandIn->SetFault(QStringLiteral("/maps/api/geocode/json"), QString());
    }

    // Each call overwrites Window, and the destructor deletes just the last one. A test that opens
    // several windows must therefore delete the previous one or wait until it is gone.
    TSelectPLZ* Open(bool AWithLocation, const TProperties& ASettings = TProperties())
    {
        TSelectPLZParts parts;
        parts.Geocoding = std::make_shared<TQORGoogleMapsGeolocation>(TQORServiceConfig::Current());
        // HasSensor and Fix are read when the window calls this, not when Open runs. Null stands
        // for a device without a sensor.
        parts.LocationSensors = [this]() -> std::unique_ptr<TLocationSensor> {
            return HasSensor ? std::make_unique<TFakeSensor>(Fix) : nullptr;
        };
        // The values check decimal comma and sign together: 47.5 and -8.25 have to appear in the
        // fields as 47,5 and -8,25.
        parts.AddressSearch = [](double& ALat, double& ALon) {
            ALat = 47.5;
            ALon = -8.25;
            return true;
        };
        // Answers are appended, not overwritten, so a second answer from the same window shows as
        // a size of 2.
        Window = TSelectPLZ::DoSelect(
            AWithLocation, [this](const TSelectPLZResult& R) { Results.push_back(R); }, ASettings, parts);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Window.data()));
        return Window;
    }
    template <class T>
    T* C(const char* AName) const
    {
        // Matches both object name and type, and also finds widgets on pages that are not in
        // front. A name that exists with another type gives null and is reported like a missing
        // one.
        T* widget = Window->findChild<T*>(QString::fromLatin1(AName));
        EXPECT_NE(widget, nullptr) << AName;
        return widget;
    }
    // click() does nothing on a disabled button, so tests check isEnabled first where that
    // matters.
    void Click(const char* AName) { C<QPushButton>(AName)->click(); }
    // Needs a window opened with Open(true). Without the location page the second button already
    // finishes the window.
    void ToLocationPage()
    {
        Click("cmdStartNext");
        Click("cmdChangesNext");
        ASSERT_EQ(C<QStackedWidget>("tcMain")->currentWidget()->objectName(), QStringLiteral("tsSelectPLZ"));
    }
    // Geocoding requests the stand-in has seen so far.
    int GeocodeRequests() const
    {
        int n = 0;
        // Requests are numbered from 1 and an empty text ends the count: after two requests, 1 and
        // 2 return text, 3 returns nothing, and the result is 2. Tests compare with a count taken
        // beforehand instead of expecting zero.
        while (!StandIn->Received(QStringLiteral("geocode"), n + 1).isEmpty())
            ++n;
        return n;
    }
    static QString StoredVersion()
    {
        return QString::fromUtf8(qortest::ReadFile(TMiscUtils::GetQORDir() + QStringLiteral("verinfo"))).trimmed();
    }

    // Declared first, so it is in place before the other members and goes after them.
    qortest::TScopedDataHome Home;
    TDialogService::TScopedAnswers Answers;
    std::vector<TAsked> Asked;
    std::vector<TSelectPLZResult> Results;
    // Becomes null when the window is deleted, which is how the tests see that it has gone.
    QPointer<TSelectPLZ> Window;
    bool HasSensor = true;
    TSensorFix Fix;
};

// Full stops can be typed into the field, so 12.345 has five digits and still has to fail. The
// button is enabled for each of these texts; the format is checked on the click.
TEST_F(SelectPLZ, OnlyFiveDigitsPassAsAPostalCode)
{
    const struct {
        const char* Text;
        bool Passes;
    } cases[] = {{"12345", true}, {"1234", false}, {"12.345", false}, {"123456", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        Asked.clear();
        Results.clear();
        Open(true);
        ToLocationPage();
        C<QLineEdit>("txtLocationPLZ")->setText(QString::fromLatin1(c.Text));
        ASSERT_TRUE(C<QPushButton>("pCMDOk")->isEnabled());
        Click("pCMDOk");
        if (c.Passes) {
            EXPECT_TRUE(Asked.empty());
            ASSERT_EQ(Results.size(), 1u);
            EXPECT_TRUE(Results[0].Ok);
            EXPECT_TRUE(Results[0].UserIsInDE);
            EXPECT_EQ(Results[0].UserZIP, QStringLiteral("12345"));
            // An accepted window deletes itself. Waiting for that also leaves Window null for the
            // next round.
            EXPECT_TRUE(WaitFor([this] { return Window.isNull(); }));
        } else {
            ASSERT_EQ(Asked.size(), 1u);
            EXPECT_EQ(Asked[0].Type, TMsgDlgType::mtWarning);
            EXPECT_EQ(Asked[0].Text, QStringLiteral("Die eingegebene Postleitzahl hat kein gültiges Format."));
            EXPECT_TRUE(Results.empty());
            EXPECT_TRUE(Window->isVisible());
            // A refused code leaves the window open, so it is removed by hand before the next
            // round.
            delete Window.data();
        }
    }
}

TEST_F(SelectPLZ, TheFieldTakesDigitsAndFullStopsOnlyAndStartingNeedsText)
{
    Open(true);
    ToLocationPage();
    auto* zip = C<QLineEdit>("txtLocationPLZ");
    EXPECT_FALSE(C<QPushButton>("pCMDOk")->isEnabled());
    // Typed as key events so that the field's filter sees each character. The letters and the
    // hyphen are dropped, which leaves 12.3.
    QTest::keyClicks(zip, QStringLiteral("a1-2.b3"));
    EXPECT_EQ(zip->text(), QStringLiteral("12.3"));
    EXPECT_TRUE(C<QPushButton>("pCMDOk")->isEnabled());
    zip->clear();
    EXPECT_FALSE(C<QPushButton>("pCMDOk")->isEnabled());
}

TEST_F(SelectPLZ, WithoutTheLocationPageStartingFinishesAndRecordsTheVersion)
{
    // The fresh data folder holds no version yet. Finishing the window stores it, and the same
    // check turns false below.
    ASSERT_TRUE(TMiscUtils::CheckForNewInstall());
    Open(false);
    auto* welcome = C<QTextBrowser>("dzhtmlStart");
    EXPECT_TRUE(welcome->toPlainText().contains(TMiscUtils::GetVersion())) << welcome->toPlainText().toStdString();
    EXPECT_FALSE(welcome->toPlainText().contains(QStringLiteral("{!VERSION!}")));
    Click("cmdStartNext");
    // With no location page to follow, the second page is the last and its button starts the
    // program.
    EXPECT_EQ(C<QPushButton>("cmdChangesNext")->text(), QStringLiteral("Starten"));
    Click("cmdChangesNext");
    ASSERT_EQ(Results.size(), 1u);
    EXPECT_TRUE(Results[0].Ok);
    EXPECT_FALSE(Results[0].UserIsInDE);
    EXPECT_TRUE(Results[0].UserZIP.isEmpty() && Results[0].UserLat.isEmpty() && Results[0].UserLon.isEmpty());
    EXPECT_EQ(StoredVersion(), TMiscUtils::GetVersion());
    EXPECT_FALSE(TMiscUtils::CheckForNewInstall());
    EXPECT_TRUE(WaitFor([this] { return Window.isNull(); }));
    // Counted again once the window is gone, since closing and deleting it must not add a second
    // answer.
    EXPECT_EQ(Results.size(), 1u);
}

TEST_F(SelectPLZ, TheCloseBoxAnswersNotOkOnce)
{
    Open(true);
    ToLocationPage();
    C<QLineEdit>("txtLocationPLZ")->setText(QStringLiteral("10117"));
    Window->close();
    ASSERT_TRUE(WaitFor([this] { return Window.isNull(); }));
    ASSERT_EQ(Results.size(), 1u);
    EXPECT_FALSE(Results[0].Ok);
    // The version is recorded on this way out as well, although the answer is not Ok.
    EXPECT_EQ(StoredVersion(), TMiscUtils::GetVersion());
}

TEST_F(SelectPLZ, ASensorWithAPostalCodeAsksNobody)
{
    Fix = {50.9413, 6.9583, QStringLiteral("50668")};
    Open(true);
    ToLocationPage();
    const int before = GeocodeRequests();
    Click("sbGetLocation");
    EXPECT_FALSE(C<QPushButton>("sbGetLocation")->isEnabled());
    EXPECT_TRUE(Window->tmrWaitForLocation.isActive());
    // The timer is stopped and its handler called by hand, so the test does not wait and the
    // handler cannot run a second time.
    Window->tmrWaitForLocation.stop();
    Window->tmrWaitForLocationTimer();
    EXPECT_EQ(C<QLineEdit>("txtLocationPLZ")->text(), QStringLiteral("50668"));
    EXPECT_TRUE(C<QPushButton>("sbGetLocation")->isEnabled());
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(10000));  // a lookup would have run by now
    EXPECT_EQ(GeocodeRequests(), before);
    EXPECT_TRUE(Asked.empty());
}

TEST_F(SelectPLZ, APositionWithoutPostalCodeIsLookedUpOnce)
{
    Fix = {50.9413, 6.9583, QString()};
    Open(true);
    ToLocationPage();
    const int before = GeocodeRequests();
    Click("sbGetLocation");
    // The timer is left running here, unlike in the test before, so a later tick could start a
    // second lookup if the handler allowed it.
    Window->tmrWaitForLocationTimer();
    ASSERT_TRUE(WaitFor([this] { return C<QLineEdit>("txtLocationPLZ")->text() == QLatin1String("50667"); }));
    EXPECT_TRUE(C<QPushButton>("sbGetLocation")->isEnabled());
    EXPECT_FALSE(C<QWidget>("aniZIP")->isVisible());
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(10000));  // a second lookup would have run by now
    ASSERT_EQ(GeocodeRequests(), before + 1);
    // The coordinates go out with a decimal point, not the comma of the window's fields. If before
    // is 0, this lookup is request 1.
    EXPECT_EQ(StandIn->Received(QStringLiteral("geocode"), before + 1), QByteArray("latlng=50.9413,6.9583"));
    EXPECT_TRUE(Asked.empty());
}

// The third case has a longitude but a latitude of 0, which counts as no position: it gets a
// warning and no lookup.
TEST_F(SelectPLZ, LocatingFailuresAreReportedAndChangeNothing)
{
    const struct {
        bool HasSensor;
        TSensorFix Fix;
        TMsgDlgType Type;
        const char* Text;
    } cases[] = {
        {false, {}, TMsgDlgType::mtInformation, "Ihr Standort konnte nicht ermittelt werden."},
        {true, {50.9, 6.9, QString(), false}, TMsgDlgType::mtInformation,
         "Ihr Standort konnte nicht ermittelt werden. Bitte erlauben Sie die Ermittlung in den macOS Systemeinstellungen."},
        {true, {0, 6.9583, QString()}, TMsgDlgType::mtWarning, "Standort konnte nicht ermittelt werden."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        Asked.clear();
        HasSensor = c.HasSensor;
        Fix = c.Fix;
        Open(true);
        ToLocationPage();
        C<QLineEdit>("txtLocationPLZ")->setText(QStringLiteral("10117"));
        const int before = GeocodeRequests();
        Click("sbGetLocation");
        // The handler is called only if the click started the timer. A failure the click reports
        // itself would otherwise be reported twice, and Asked has to hold exactly one entry.
        if (Window->tmrWaitForLocation.isActive())
            Window->tmrWaitForLocationTimer();
        ASSERT_EQ(Asked.size(), 1u);
        EXPECT_EQ(Asked[0].Type, c.Type);
        EXPECT_EQ(Asked[0].Text, QString::fromUtf8(c.Text));
        EXPECT_EQ(C<QLineEdit>("txtLocationPLZ")->text(), QStringLiteral("10117"));
        EXPECT_TRUE(C<QPushButton>("sbGetLocation")->isEnabled());
        EXPECT_EQ(GeocodeRequests(), before);
        delete Window.data();
    }
}

TEST_F(SelectPLZ, ALateAnswerNeverReachesAClosedWindow)
{
    // The delay leaves time to close the window while the lookup is still under way.
    StandIn->SetFault(QStringLiteral("/maps/api/geocode/json"), QStringLiteral("slow:600"));
    Fix = {50.9413, 6.9583, QString()};
    Open(true);
    ToLocationPage();
    Click("sbGetLocation");
    Window->tmrWaitForLocationTimer();
    Window->close();
    ASSERT_TRUE(WaitFor([this] { return Window.isNull(); }));
    // The lookup ends on the pool and queues its answer to nobody.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(10000));
    // Order matters: the pool has to finish before its queued calls can be run, and only then are
    // Asked and Results final.
    ASSERT_TRUE(qortest::WaitForQueuedCalls());
    EXPECT_TRUE(Asked.empty());
    ASSERT_EQ(Results.size(), 1u);
    EXPECT_FALSE(Results[0].Ok);
}

TEST_F(SelectPLZ, AnotherCountryStartsOnlyWithBothCoordinates)
{
    Open(true);
    ToLocationPage();
    C<QLineEdit>("txtLocationPLZ")->setText(QStringLiteral("10117"));
    C<QComboBox>("cboLocationCountry")->setCurrentIndex(1);
    EXPECT_FALSE(C<QWidget>("pLocationSelect1")->isVisible());
    EXPECT_TRUE(C<QWidget>("pLocationSelect2")->isVisible());
    EXPECT_EQ(Window->height(), 475);
    EXPECT_FALSE(C<QPushButton>("pCMDOk")->isEnabled());
    // Called directly because a click on the disabled button would do nothing. The handler itself
    // has to refuse missing coordinates.
    Window->pCMDOkClick();
    EXPECT_TRUE(Results.empty());
    Click("cmdLocationGetLatLon");
    EXPECT_EQ(C<QLineEdit>("txtLocationLat")->text(), QStringLiteral("47,5"));
    EXPECT_EQ(C<QLineEdit>("txtLocationLon")->text(), QStringLiteral("-8,25"));
    ASSERT_TRUE(C<QPushButton>("pCMDOk")->isEnabled());
    Click("pCMDOk");
    EXPECT_TRUE(Asked.empty());
    ASSERT_EQ(Results.size(), 1u);
    EXPECT_TRUE(Results[0].Ok);
    EXPECT_FALSE(Results[0].UserIsInDE);
    EXPECT_EQ(Results[0].UserLat, QStringLiteral("47,5"));
    EXPECT_EQ(Results[0].UserLon, QStringLiteral("-8,25"));
    // The postal code typed before the country was changed is still part of the answer, although
    // UserIsInDE is false.
    EXPECT_EQ(Results[0].UserZIP, QStringLiteral("10117"));
}

TEST_F(SelectPLZ, TheStoredLocationFillsThePage)
{
    TProperties abroad;
    abroad.UserIsInDE = false;
    abroad.UserSLat = QStringLiteral("47,37");
    abroad.UserSLon = QStringLiteral("8,54");
    Open(true, abroad);
    EXPECT_EQ(C<QComboBox>("cboLocationCountry")->currentIndex(), 1);
    EXPECT_EQ(C<QLineEdit>("txtLocationLat")->text(), QStringLiteral("47,37"));
    EXPECT_EQ(C<QLineEdit>("txtLocationLon")->text(), QStringLiteral("8,54"));
    // Removed before the second Open, which would overwrite the pointer to it.
    delete Window.data();

    TProperties germany;
    germany.UserIsInDE = true;
    germany.UserZIP = QStringLiteral("50667");
    Open(true, germany);
    EXPECT_EQ(C<QComboBox>("cboLocationCountry")->currentIndex(), 0);
    EXPECT_EQ(C<QLineEdit>("txtLocationPLZ")->text(), QStringLiteral("50667"));
}

TEST_F(SelectPLZ, OnlyWebLinksOfTheTextsOpen)
{
    QStringList opened;
    // Records the arguments and starts nothing. It refers to the local list, so it has to be taken
    // out again before the test ends.
    qor::SetProgramStarter([&](const QString&, const QStringList& AArguments) {
        opened << AArguments;
        return true;
    });
    Open(false);
    EXPECT_TRUE(Window->dzhtmlStartLinkClick(QStringLiteral("target=https://qorplus.example/")));
    // This target and the next contain the letters http but have another scheme, so looking for
    // http anywhere in the text would let them through.
    EXPECT_FALSE(Window->dzhtmlStartLinkClick(QStringLiteral("target=javascript:alert('http')")));
    EXPECT_FALSE(Window->dzhtmlStartLinkClick(QStringLiteral("target=file:///etc/http")));
    qor::SetProgramStarter({});
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://qorplus.example/")});
}

TEST_F(SelectPLZ, PicturesOfThePages)
{
    for (const bool dark : {false, true}) {
        qortest::SetDark(dark);
        const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
        Open(true);
        const QImage welcome = qortest::Screenshot(*Window, QStringLiteral("selectplz_welcome") + suffix);
        // Both sides are truth values: a lightness below 128 has to occur in dark mode and only
        // there.
        EXPECT_EQ(qortest::BackgroundLightness(welcome) < 128, dark);
        Click("cmdStartNext");
        const QImage changes = qortest::Screenshot(*Window, QStringLiteral("selectplz_changes") + suffix);
        EXPECT_GT(qortest::DifferentShare(changes, welcome), 0.01) << "the second page looks like the first";
        Click("cmdChangesNext");
        C<QLineEdit>("txtLocationPLZ")->setText(QStringLiteral("50667"));
        const QImage germany = qortest::Screenshot(*Window, QStringLiteral("selectplz_location") + suffix);
        EXPECT_EQ(germany.size(), QSize(450, 455));
        EXPECT_EQ(qortest::BackgroundLightness(germany) < 128, dark);
        EXPECT_GT(qortest::ColourCount(germany, qortest::AreaIn(*Window, *C<QLineEdit>("txtLocationPLZ"))), 2);
        C<QComboBox>("cboLocationCountry")->setCurrentIndex(1);
        Click("cmdLocationGetLatLon");
        const QImage abroad = qortest::Screenshot(*Window, QStringLiteral("selectplz_abroad") + suffix);
        // The limit is a tenth of the one between the first two pages, as a smaller change is
        // enough here.
        EXPECT_GT(qortest::DifferentShare(abroad, germany), 0.001) << "the country's choice is not in the picture";
        delete Window.data();
    }
    // The last round leaves dark mode on, so light mode is put back for the tests that follow.
    qortest::SetDark(false);
}

}  // namespace
