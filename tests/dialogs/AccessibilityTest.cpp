// Every dialog as a screen reader and a keyboard user meet it: each shown
// input has a name to be read by, and Tab visits the inputs in the order
// they are read on screen, on every page of the dialog.

#include "Accessibility.h"
#include "QOR.Data.Properties.h"
#include "QOR.GUI.Translation.h"
#include "QOR.OSX.GUI.Forms.GetLocation.h"
#include "QOR.OSX.GUI.Forms.Login.h"
#include "QOR.OSX.GUI.Forms.Properties.h"
#include "QOR.OSX.GUI.Forms.QORRemoteDial.h"
#include "QOR.OSX.GUI.Forms.RemoteSupport.h"
#include "QOR.OSX.GUI.Forms.SelectPLZ.h"
#include "QOR.OSX.GUI.Forms.SystemInfo.h"
#include "QOR.OSX.GUI.Frames.AddEditQORDial.h"
#include "QOR.OSX.GUI.Frames.ConnectionProblem.h"
#include "QOR.OSX.GUI.Frames.InternNotification.h"
#include "QOR.OSX.GUI.Frames.LoginInfo.h"
#include "QOR.OSX.GUI.Frames.PicturePreview.h"
#include "QOR.Services.Config.h"
#include "QuietDiscovery.h"
#include "SettingsTestParts.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>
#include <QThreadPool>

#include <functional>
#include <memory>

namespace {

// Makes every dialog listed in a table, shows it as a real window and hands it to the shared
// accessibility check. Each table entry pairs a name with a factory, and the factories take
// translation, settings, stubs and thread pool from a TParts object. The test loop makes fresh
// parts for each entry, so no dialog gets parts that another one has used. The parts have to
// outlive the window, because dialogs are given references and pointers into them.
class TLoginHubStub : public TLoginHub {
public:
    void LoginOk(const QString&, const QString&) override {}
    void DoHalt() override {}
    bool IsDarkMode() const override { return false; }
};

// What the dialogs are made with.
struct TParts {
    TTranslationHandling Translation{TTranslationHandling::LanguageFile(QStringLiteral("Deutsch"))};
    TPropertiesHandling Handling;
    TLoginHubStub LoginHub;
    qortest::TPropertiesHostStub Host;
    // Declared last and so destroyed first: the pool's destructor waits for running jobs while the
    // translation and settings above still exist.
    QThreadPool Pool;
    TSelectPLZParts PLZParts()
    {
        TSelectPLZParts parts;
        parts.Geocoding = std::make_shared<TQORGoogleMapsGeolocation>(TQORServiceConfig::Current());
        // No sensor and a failed search: neither callback supplies a position, and the coordinates
        // stay as the dialog passed them.
        parts.LocationSensors = [] { return std::unique_ptr<TLocationSensor>(); };
        parts.AddressSearch = [](double&, double&) { return false; };
        return parts;
    }
    TPropertiesParts PropertiesParts()
    {
        TPropertiesParts parts;
        // A plain pointer into this object, so the parts must not be moved or destroyed while the
        // dialog lives.
        parts.Host = &Host;
        parts.Geocoding = std::make_shared<TQORGoogleMapsGeolocation>(TQORServiceConfig::Current());
        parts.LocationSensors = [] { return std::unique_ptr<TLocationSensor>(); };
        parts.AddressSearch = [](QWidget*, double&, double&) { return false; };
        parts.ShowRemoteDial = [] {};
        return parts;
    }
};

struct TDialogCase {
    const char* Name;
    std::function<QWidget*(TParts&)> Make;  // the window, not yet shown; the test owns it
};

// A new dialog comes under the check by adding an entry here. The factory has to return a window
// without a parent, since the test deletes it itself.
const TDialogCase Dialogs[] = {
    {"settings", [](TParts& P) -> QWidget* { return new TfrProperties(P.Translation, P.Handling, P.PropertiesParts()); }},
    {"login", [](TParts& P) -> QWidget* { return new TFormLogin(P.LoginHub, nullptr); }},
    {"pairing",
     [](TParts& P) -> QWidget* {
         return new TQORRemoteDial(P.Translation, P.Handling, std::make_unique<qortest::TQuietDiscovery>());
     }},
    {"pairing sheet", [](TParts& P) -> QWidget* { return new TQORDialAddEditFrame(P.Translation, DefaultDialSingleShot()); }},
    {"remote support", [](TParts&) -> QWidget* { return new TRemoteSupportForm; }},
    {"first start", [](TParts& P) -> QWidget* { return new TSelectPLZ(TProperties(), P.PLZParts()); }},
    {"address search",
     [](TParts& P) -> QWidget* {
         return new TfrGetLocation(&P.Translation, true,
                                   std::make_shared<TQORGoogleMapsGeolocation>(TQORServiceConfig::Current()));
     }},
    {"system report",
     [](TParts& P) -> QWidget* { return new TSystemInfo(nullptr, QStringLiteral("demo"), P.Pool, &P.Translation); }},
    {"connection problem", [](TParts&) -> QWidget* { return new TFrameConnectionProblem; }},
    {"notice", [](TParts&) -> QWidget* { return new TInternNotificationFrame; }},
    {"login notice", [](TParts&) -> QWidget* { return new TLoginInfoFrame; }},
    {"picture preview", [](TParts&) -> QWidget* { return new TPicturePreviewFrame; }},
};

class DialogAccessibility : public ::testing::Test {
protected:
    // As a fixture member it is set up before the first dialog is made and goes only after the
    // last one is deleted.
    qortest::TScopedDataHome FHome;
};

TEST_F(DialogAccessibility, EveryInputHasANameAndTabFollowsTheReadingOrder)
{
    for (const TDialogCase& c : Dialogs) {
        SCOPED_TRACE(c.Name);
        TParts parts;
        // Declared after the parts, so each pass deletes the window before the parts it uses.
        std::unique_ptr<QWidget> window(c.Make(parts));
        window->show();
        // The check covers shown inputs, so the window must be on screen first. A dialog that
        // never appears ends the whole test here.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        qortest::ExpectAccessibleOnEveryPage(window.get());
        window->close();
    }
}

}  // namespace
