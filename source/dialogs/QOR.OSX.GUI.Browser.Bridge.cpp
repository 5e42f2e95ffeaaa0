/*
 * Turns special addresses and phone numbers coming from web pages into program actions. An address
 * is parsed into a command with an argument, and Run carries it out through FActions; numbers
 * reported directly skip the parsing and enter at Run. Commands about an offer first look it up
 * from the page that sent them, and do nothing if there is none. Anything not recognised gives an
 * empty request.
 */
#include "QOR.OSX.GUI.Browser.Bridge.h"

#include "QOR.Defines.Data.Base.h"
#include "QOR.Defines.Data.DetailPage.h"
#include "QOR.Platform.Clock.h"
#include "QOR.Platform.Format.h"
#include "QOR.Utils.Misc.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

// The number of a dial address: blanks dropped, then only digits with an
// optional leading "+"; empty for anything else.
QString DialNumber(const QString& AText)
{
    // Applied after percent-decoding and removing blanks: "%2B49%2030" becomes "+4930", while
    // "030-12" is refused because of the dash.
    static const QRegularExpression number(QStringLiteral("^\\+?[0-9]+$"));
    QString text = QUrl::fromPercentEncoding(AText.toUtf8());
    text.remove(QLatin1Char(' '));
    return number.match(text).hasMatch() ? text : QString();
}

bool IsListPage(THubPage APage)
{
    return APage == hpVehicles || APage == hpParkingPlace || APage == hpParallelSearch;
}

}  // namespace

TBridgeRequest ParseBridgeURL(const QString& AURL)
{
    // A colon at position 0 means an empty scheme and is refused like a missing colon.
    const qsizetype colon = AURL.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        return {};
    const QString scheme = AURL.left(colon).toLower();
    const QString rest = AURL.mid(colon + 1);
    const auto number = [&](TBridgeCommand ACommand) -> TBridgeRequest {
        const QString digits = DialNumber(rest);
        return digits.isEmpty() ? TBridgeRequest() : TBridgeRequest{ACommand, digits};
    };
    if (scheme == QLatin1String("doapp"))
        return rest == QLatin1String("DoRestore") ? TBridgeRequest{bcRestore, QString()} : TBridgeRequest();
    // The scheme matches in either case, but "DoRestore" must be spelled exactly so.
    if (scheme == QLatin1String("doapp-nologin"))
        return {bcNoLogin, QString()};
    if (scheme == QLatin1String("doapp-nloaded"))
        return number(bcNumberLoaded);
    if (scheme == QLatin1String("doapp-tel"))
        return number(bcCallOffer);
    if (scheme == QLatin1String("tel"))
        return number(bcTel);
    if (scheme == QLatin1String("extern"))
        return IsWebAddress(rest) ? TBridgeRequest{bcExtern, rest} : TBridgeRequest();
    // Keeps the whole address, scheme included, because OpenURL needs it; the other commands pass
    // on only the part after the colon.
    if (scheme == QLatin1String("mailto"))
        return {bcMailto, AURL};
    return {};
}

void TBrowserBridge::BrowserShouldStartLoad(const QString& AURL, const TBrowserPageOwner& AOwner)
{
    Run(ParseBridgeURL(AURL), AOwner);
}

void TBrowserBridge::NumberRevealed(const QString& ANumber, const TBrowserPageOwner& AOwner)
{
    // A number that DialNumber refuses arrives as an empty argument, which StoreNumber ignores.
    Run({bcNumberLoaded, DialNumber(ANumber)}, AOwner);
}

void TBrowserBridge::NumberHidden()
{
    Run({bcNoLogin, QString()}, {});
}

void TBrowserBridge::Run(const TBridgeRequest& ARequest, const TBrowserPageOwner& AOwner)
{
    switch (ARequest.Command) {
    case bcNone: return;
    case bcRestore: FActions.DoRestore(); return;
    case bcNoLogin: {
        const QDateTime now = qor::Now();
        // Whole minutes are compared: 119 seconds count as 1. Before the first notice the time is
        // invalid and the check is passed over.
        if (FLastLoginNotice.isValid() && FLastLoginNotice.secsTo(now) / 60 < LoginNoticeMinutes)
            return;
        FActions.ShowToast(QStringLiteral("Hinweis"),
                           QStringLiteral("Bitte loggen Sie sich bei Kleinanzeigen ein (Browser Rechts), falls Sie "
                                          "die Anruffunktion nutzen wollen."),
                           ttInfo, 10000, 11);
        // Set only when the notice is shown, so requests dropped in between do not prolong the
        // pause.
        FLastLoginNotice = now;
        return;
    }
    case bcNumberLoaded: StoreNumber(ARequest.Argument, AOwner); return;
    case bcCallOffer: CallOffer(ARequest.Argument, AOwner); return;
    case bcExtern:
    case bcMailto: FActions.OpenURL(ARequest.Argument); return;
    case bcTel: CallNumber(ARequest.Argument); return;
    }
}

TDataEntry* TBrowserBridge::Target(const TBrowserPageOwner& AOwner)
{
    // Null for a page without an owner or outside the list pages, and PageOffer may find none;
    // callers must check.
    return AOwner.IsSet() && IsListPage(AOwner.Page) ? FActions.PageOffer(AOwner) : nullptr;
}

// The number goes to the offer whose page revealed it, whichever row is
// selected by now; a waiting call of that offer is placed.
void TBrowserBridge::StoreNumber(const QString& ANumber, const TBrowserPageOwner& AOwner)
{
    TDataEntry* target = ANumber.isEmpty() ? nullptr : Target(AOwner);
    if (!target)
        return;
    const QString phone = TMiscUtils::ExtFormatPhone(ANumber);
    target->Telephone.SetText(phone);
    FActions.UpdatePhone(AOwner, phone);
    TWaitForCall& wait = FActions.WaitForCall();
    // An empty id means no call is waiting; without that test an offer with an empty id would
    // match it.
    if (wait.FIntID.isEmpty() || wait.FIntID != target->IntID)
        return;
    // The time stamp counts in days, hence 86400. The small addition makes up for rounding, so
    // that 29.9999999 seconds count as 30 and not 29.
    const double seconds = (qor::ToDateTime(qor::Now()) - wait.FTimeStamp) * 86400.0;
    if (qint64(seconds + 1e-6) >= WaitForCallSeconds)
        return;
    FActions.MakeCarCall(*target, true);
    // Ends the wait, so that revealing the number again does not place a second call.
    wait.Reset();
}

void TBrowserBridge::CallOffer(const QString& ANumber, const TBrowserPageOwner& AOwner)
{
    TDataEntry* target = Target(AOwner);
    if (!target)
        return;
    // Fewer than 3 characters count as no number. A longer one already stored is kept and called,
    // even if the page names another.
    if (target->Telephone.Text().size() < 3) {
        const QString phone = TMiscUtils::ExtFormatPhone(ANumber);
        target->Telephone.SetText(phone);
        FActions.UpdatePhone(AOwner, phone);
    }
    FActions.MakeCarCall(*target, true);
}

void TBrowserBridge::CallNumber(const QString& ANumber)
{
    // There is no offer behind a plain phone link, so a temporary entry carries the number; it is
    // freed when this method returns.
    const std::unique_ptr<TDataEntry> call =
        TDataEntry::CreateFakeEntry(QStringLiteral("Webseiten Anruf"), TMiscUtils::ExtFormatPhone(ANumber),
                                    QStringLiteral("about:blank"), QStringLiteral("Webseiten Anruf."));
    FActions.MakeCarCall(*call, true);
}
