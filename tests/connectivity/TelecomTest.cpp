// The telephony front end: the number forms, which calling method the
// settings pick and what reaches the desktop or a program.

#include "QOR.API.Telecommunication.Base.h"
#include "QOR.API.Telecommunication.QORRemote.h"
#include "QOR.Defines.Data.KFZ.h"
#include "QOR.Platform.Process.h"

#include <gtest/gtest.h>

namespace {

// One stored number and the three forms made from it. LandCode is passed to the last two only; the
// international form does not depend on it.
struct TFormCase {
    const char* Number;
    bool LandCode;
    const char* International;
    const char* CallTo;
    const char* Companion;
};

// A leading 49 becomes 0 in the CallTo form, or 00 in front of the whole number with LandCode set:
// 491701234567 gives 01701234567 or 00491701234567. The companion form keeps the 49 unless
// LandCode is set. Only the first (0) is dropped, so 49(0)30(0)1 keeps its second one. A number
// starting with 43 is left as it is.
TEST(TelecomForms, EachFormOfAStoredNumber)
{
    const TFormCase cases[] = {
        {"491701234567", false, "+491701234567", "01701234567", "491701234567"},
        {"49(0)1701234567", false, "+491701234567", "01701234567", "491701234567"},
        {"491701234567", true, "+491701234567", "00491701234567", "00491701234567"},
        {"431234567", false, "+431234567", "431234567", "431234567"},
        {"49(0)30(0)1", false, "+4930(0)1", "030(0)1", "4930(0)1"},
    };
    for (const TFormCase& c : cases) {
        SCOPED_TRACE(c.Number);
        const QString number = QString::fromLatin1(c.Number);
        EXPECT_EQ(TTelecomHandling::InternationalForm(number), QLatin1String(c.International));
        EXPECT_EQ(TTelecomHandling::CallToForm(number, c.LandCode), QLatin1String(c.CallTo));
        EXPECT_EQ(TTelecomHandling::CompanionForm(number, c.LandCode), QLatin1String(c.Companion));
    }
}

class TelecomCall : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Replaces the program start for the whole process, so no program runs and each start
        // becomes one line: program and arguments joined by bars. The lambda holds this fixture's
        // address, so TearDown has to remove it before the fixture dies.
        qor::SetProgramStarter([this](const QString& AProgram, const QStringList& AArguments) {
            Started << (QStringList{AProgram} + AArguments).join(QLatin1Char('|'));
            return true;
        });
    }
    void TearDown() override { qor::SetProgramStarter({}); }

    // Makes the call with the settings as they are now and returns the starts recorded so far, not
    // just those of this call. Tests that expect a second start clear the list first.
    QStringList Call(const QString& ANumber)
    {
        TTelecomHandling telecom(Settings);
        telecom.ComCallback = [this](const QString& AStatus) { Status << AStatus; };
        TKFZDataEntry offer;
        offer.CarLabel = QStringLiteral("VW Golf");
        telecom.MakeCall(ANumber, &offer, -1);
        return Started;
    }

    TProperties Settings;
    QStringList Started;
    QStringList Status;
};

// Both ways end in the same tel link in international form. The (0) of the first number is gone
// from it.
TEST_F(TelecomCall, TheDesktopsTelHandlerTakesTheNamedApplications)
{
    Settings.UseDefaultCallApp = true;
    EXPECT_EQ(Call(QStringLiteral("49(0)1701234567")), QStringList{QStringLiteral("xdg-open|tel:+491701234567")});
    Started.clear();
    Settings.UseDefaultCallApp = false;
    Settings.UseSkype = Settings.UseFaceTime = true;
    EXPECT_EQ(Call(QStringLiteral("491701234567")), QStringList{QStringLiteral("xdg-open|tel:+491701234567")});
}

// This link carries the national form, so 4930123456 is dialled as 030123456, and the status
// callback fires once.
TEST_F(TelecomCall, CallToLinkReportsConnected)
{
    Settings.UseCallTo = true;
    EXPECT_EQ(Call(QStringLiteral("4930123456")), QStringList{QStringLiteral("xdg-open|callto:030123456")});
    EXPECT_EQ(Status, QStringList{QStringLiteral("connected")});
}

// The configured path is split at its blanks into program and arguments, and the number goes last
// as an argument of its own. Setting UseXLite as well takes precedence over the path and here
// starts nothing.
TEST_F(TelecomCall, TheIndividualProgramGetsItsArgumentsAndTheNumber)
{
    Settings.IndividualCallAppPath = QStringLiteral("/usr/bin/linphone --call");
    EXPECT_EQ(Call(QStringLiteral("4930123456")), QStringList{QStringLiteral("/usr/bin/linphone|--call|+4930123456")});
    Started.clear();
    Settings.UseXLite = true;
    EXPECT_TRUE(Call(QStringLiteral("4930123456")).isEmpty());
}

TEST_F(TelecomCall, ANumberThatIsNotDigitsIsNeverDialled)
{
    Settings.UseDefaultCallApp = true;
    // The list is never cleared in this test, so a single start by any number would fail the cases
    // after it too. The last number would otherwise reach the program as text that looks like an
    // option.
    for (const char* number : {"4930 123456", "4930;reboot", "49301234\n56", ""})
        EXPECT_TRUE(Call(QLatin1String(number)).isEmpty()) << number;
    Settings.UseDefaultCallApp = false;
    Settings.IndividualCallAppPath = QStringLiteral("sipclient");
    EXPECT_TRUE(Call(QStringLiteral("49--help")).isEmpty());
}

// The phone app is chosen before the default application. Having no profile ends the call there,
// without falling back to the tel link.
TEST_F(TelecomCall, ThePhoneAppWithoutAProfileTriesNoOtherMethod)
{
    Settings.UseQORRemoteDial = true;
    Settings.UseDefaultCallApp = true;
    EXPECT_TRUE(Call(QStringLiteral("491701234567")).isEmpty());
    EXPECT_EQ(TQORRemoteDialHandling::RunningCalls(), 0);
}

TEST(TelecomMessage, ThePhoneAppsCallMessageIsCompactASCII)
{
    TKFZDataEntry offer;
    offer.IntID = QStringLiteral("42");
    offer.CarLabel = QStringLiteral("Škoda Octavia Größe");
    offer.Costs = 12500;
    const QString message = TTelecomHandling::CallMessage(offer, QStringLiteral("4711"), QStringLiteral("491701234567"));
    EXPECT_TRUE(message.startsWith(QLatin1String(R"({"intid":"42","carlabel":"\u0160koda Octavia Gr\u00f6\u00dfe","features":)")))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith(QLatin1String(R"(,"pairingcode":"4711"})"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QLatin1String(R"("phone":"491701234567","url":)")));
    for (const QChar c : message)
        EXPECT_LT(c.unicode(), 127);
}

}  // namespace
