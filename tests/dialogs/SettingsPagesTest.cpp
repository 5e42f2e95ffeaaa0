// The settings window's pages on their own, without the window: each loads
// and saves its own settings and leaves the others', and a page's fields
// take only what they can store.

#include "QOR.Data.Properties.h"
#include "QOR.GUI.Settings.General.h"
#include "QOR.GUI.Settings.Misc.h"
#include "QOR.GUI.Settings.Notifications.h"
#include "QOR.GUI.Settings.Reporting.h"
#include "QOR.GUI.Settings.Telecommunication.h"
#include "QOR.GUI.Settings.View.h"
#include "QOR.GUI.Translation.h"
#include "SettingsTestParts.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// Builds the six pages directly and checks what each one reads from and writes to a TProperties.
// The first test finds the page that owns each control in SettingControls, gives every page the
// changed values and saves it into untouched defaults, so a foreign setting that is written shows
// up. The second test types into the port field and compares the shown text with the stored
// number.
class SettingsPages : public ::testing::Test {
protected:
    SettingsPages()
    {
        Parts.Host = &Host;
        // An older system, on which the Metal box is always saved as false; the comparison below
        // leaves that control out.
        Parts.ModernSystem = false;
        Parts.HasMetal = true;
        Pages.push_back(std::make_unique<TGeneralSettingsPage>(Parts));
        Pages.push_back(std::make_unique<TViewSettingsPage>(Translation));
        Pages.push_back(std::make_unique<TNotificationSettingsPage>(Translation, Handling, &Host));
        // The port test reaches this page as Pages[3], so the order of these calls has to stay.
        Pages.push_back(std::make_unique<TTelecomSettingsPage>(Translation, Handling, [] {}));
        Pages.push_back(std::make_unique<TReportingSettingsPage>(Window));
        Pages.push_back(std::make_unique<TMiscSettingsPage>(Parts.ModernSystem, Parts.HasMetal));
    }
    TProperties Fresh()
    {
        TProperties p;
        Handling.GetProperties(p, false);
        return p;
    }

    qortest::TScopedDataHome FHome;
    TTranslationHandling Translation{TTranslationHandling::LanguageFile(QStringLiteral("Deutsch"))};
    TPropertiesHandling Handling;
    qortest::TPropertiesHostStub Host;
    TPropertiesParts Parts;
    QWidget Window;  // the pictures show over it
    // Declared last and so destroyed first, before the translation, handling, host and window that
    // the pages were given.
    std::vector<std::unique_ptr<TSettingsPage>> Pages;
};

// A setting on no page would never be shown or stored again; one on two
// pages would be stored from whichever page saves last.
TEST_F(SettingsPages, EachSettingIsLoadedAndSavedByExactlyOnePage)
{
    const std::vector<TSettingControl> controls = SettingControls();
    const TProperties fresh = Fresh();
    TProperties changed;
    changed.Assign(fresh);
    for (const TSettingControl& c : controls) {
        SCOPED_TRACE(c.Control.toStdString());
        std::vector<QWidget*> found;
        for (const auto& page : Pages)
            if (auto* control = page->findChild<QWidget*>(c.Control))
                found.push_back(control);
        ASSERT_EQ(found.size(), 1u);
        // The new value depends on the control: a combo box with three entries at index 2 gets (2
        // + 1) % 3 = 0.
        c.Set(changed, qortest::OtherSettingValue(c.Get(fresh), found.front()));
    }
    for (const auto& page : Pages) {
        SCOPED_TRACE(page->objectName().toStdString());
        page->Load(changed);
        TProperties saved;
        // Starts from the defaults while the page holds the changed values, so whatever differs
        // afterwards was written by this page.
        saved.Assign(fresh);
        page->Save(saved);
        for (const TSettingControl& c : controls) {
            if (c.Control == QLatin1String("chkDisableMetal2"))
                continue;  // always false on older systems
            const bool own = page->findChild<QWidget*>(c.Control) != nullptr;
            const QVariant wanted = own ? c.Get(changed) : c.Get(fresh);
            EXPECT_EQ(c.Get(saved).toString().toStdString(), wanted.toString().toStdString()) << c.Control.toStdString();
        }
    }
}

TEST_F(SettingsPages, ThePortFieldTakesOnlyAPort)
{
    TSettingsPage& page = *Pages[3];
    page.show();
    // The port field has to be enabled to take typed keys.
    page.findChild<QCheckBox*>(QStringLiteral("pchkUseProxyServer"))->setChecked(true);
    auto* port = page.findChild<QLineEdit*>(QStringLiteral("peProxyPort"));
    ASSERT_TRUE(port && port->isEnabled());
    // In 65536 the last digit is refused because the number would pass 65535, so 6553 stays. An
    // empty field is stored as 0.
    const struct {
        const char* Typed;
        const char* Shown;
        int Stored;
    } cases[] = {
        {"8a08x0", "8080", 8080}, {"65535", "65535", 65535}, {"65536", "6553", 6553},
        {"-80", "80", 80},        {"0", "0", 0},             {"", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        // Filled and cleared first, so the case with nothing typed also starts from a real change.
        port->setText(QStringLiteral("21"));
        port->clear();
        QTest::keyClicks(port, QString::fromLatin1(c.Typed));
        EXPECT_EQ(port->text().toStdString(), c.Shown);
        TProperties p = Fresh();
        page.Save(p);
        EXPECT_EQ(p.ProxyPort, c.Stored);
    }
}

}  // namespace
