/*
 * Decides at program start whether the user must first give a location, and then leads to the
 * login. Start hides the main window and delays the decision, Decide picks the road from the
 * settings, and the answer is written into the settings by ApplyFirstStartAnswer before the login
 * sheet appears. Each road ends in ShowLogin, which also makes the main window visible again. The
 * classes at the end pass the requests of the login and properties windows on to the hub and its
 * context.
 */
#include "QOR.OSX.GUI.Forms.Main.FirstShow.h"

#include "QOR.Data.Properties.h"
#include "QOR.Database.Geo.h"
#include "QOR.Hub.Guard.h"
#include "QOR.OSX.GUI.Forms.GetLocation.h"
#include "QOR.OSX.GUI.Forms.RemoteSupport.h"
#include "QOR.Platform.Format.h"
#include "QOR.Utils.Misc.h"

#include <QTimer>

#include <utility>

// A known location needs a postal code, the selected flag and coordinates that are not both "0".
// Only then is the new-install check run, and it wins over the login. Code "10115", latitude
// "52,5" and the flag set lead to the new-version wizard if the check says yes, else to the login
// for a user in Germany.
TFirstShowRoad FirstShowDecision(const TProperties& P, const std::function<bool()>& ACheckForNewInstall)
{
    const bool zero = P.UserSLat == QLatin1String("0") && P.UserSLon == QLatin1String("0");
    const bool locationKnown = !P.UserZIP.isEmpty() && !zero && P.PLZSelected;
    if (locationKnown && ACheckForNewInstall && ACheckForNewInstall())
        return frWizardNewVersion;
    if (P.UserIsInDE)
        return P.UserZIP.isEmpty() && !P.PLZSelected ? frWizardGermany : frLogin;
    // Abroad the numeric coordinates decide, and only both being 0 counts as unknown; a place on
    // the equator with another longitude passes.
    return P.UserLat == 0 && P.UserLon == 0 ? frWizardAbroad : frLogin;
}

namespace {

void TakeLocation(const TSelectPLZResult& R, TProperties& P)
{
    P.UserIsInDE = R.UserIsInDE;
    P.UserZIP = R.UserZIP;
    P.UserSLat = R.UserLat;
    P.UserSLon = R.UserLon;
    P.PLZSelected = true;
}

// The numbers of a German postal code's answer: from the texts when they
// hold coordinates, else from the geo data.
void DeriveCoordinates(TProperties& P, TGeoLookup* AGeo)
{
    if (!P.UserSLat.isEmpty() && P.UserSLat != QLatin1String("0")) {
        // The texts use the decimal comma, so "52,5" becomes 52.5 whatever the system's own format
        // is. A text that is no number gives 0.
        const TFormatSettings german = TFormatSettings::Create(QStringLiteral("de-DE"));
        P.UserLat = qor::StrToFloatDef(P.UserSLat, 0, german);
        P.UserLon = qor::StrToFloatDef(P.UserSLon, 0, german);
        return;
    }
    double lat = 0, lon = 0;
    try {
        // Missing geo data, an unknown code and an exception all end in 0/0, so half a result is
        // never kept.
        if (AGeo == nullptr || !AGeo->GetLatLonFromPLZ(P.UserZIP, lat, lon))
            lat = lon = 0;
    } catch (const std::exception&) {
        lat = lon = 0;
    }
    P.UserLat = lat;
    P.UserLon = lon;
}

// Only filled fields replace the settings, so an empty answer keeps the location already known.
// TakeLocation, in contrast, overwrites everything.
void TakeNewVersionAnswer(const TSelectPLZResult& R, TProperties& P)
{
    if (!R.UserIsInDE && !R.UserLat.isEmpty())
        P.UserIsInDE = false;
    for (auto [from, to] : {std::pair{&R.UserZIP, &P.UserZIP}, {&R.UserLat, &P.UserSLat}, {&R.UserLon, &P.UserSLon}})
        if (!from->isEmpty())
            *to = *from;
    if (!P.UserZIP.isEmpty() || P.UserLat != 0)
        P.PLZSelected = true;
}

}  // namespace

void ApplyFirstStartAnswer(TFirstShowRoad ARoad, const TSelectPLZResult& R, TProperties& P, TGeoLookup* AGeo)
{
    switch (ARoad) {
    case frWizardAbroad:
        if (R.Ok)
            TakeLocation(R, P);
        break;
    case frWizardGermany:
        if (R.Ok)
            TakeLocation(R, P);
        DeriveCoordinates(P, AGeo);
        break;
    case frWizardNewVersion:
        if (R.Ok)
            TakeNewVersionAnswer(R, P);
        break;
    case frLogin:
        break;
    }
}

TFirstShow::TFirstShow(THubContext& AContext, TFirstShowView& AView)
    : CheckForNewInstall([] { return TMiscUtils::CheckForNewInstall(); }), FContext(AContext), FView(AView)
{
}

// Works once; later calls return at once. If AContext is destroyed before the delay is over, the
// decision is not made. The timer also uses this object, which must therefore live as long as
// AContext.
void TFirstShow::Start(QObject* AContext)
{
    if (FStarted)
        return;
    FStarted = true;
    FView.SetMainWindowVisible(false);
    QTimer::singleShot(DecisionDelayMs, AContext, qor::GuardedCall("first showing", [this] { Decide(); }));
}

void TFirstShow::Decide()
{
    FRoad = FirstShowDecision(FContext.CurrentProperties(), CheckForNewInstall);
    // When the window is shown, its answer continues the start in FirstStartAnswered. When it
    // cannot be shown, the login follows directly, so the main window does not stay hidden.
    if (FRoad != frLogin
        && FView.ShowFirstStartWindow(FRoad != frWizardNewVersion,
                                      [this](const TSelectPLZResult& R) { FirstStartAnswered(R); }))
        return;
    ShowLogin();
}

void TFirstShow::FirstStartAnswered(const TSelectPLZResult& R)
{
    // Geo data is opened only for the German road, the one that looks up a postal code. If opening
    // fails, the pointer stays null and the coordinates become 0 unless the answer brought its
    // own.
    std::unique_ptr<TGeoLookup> geo;
    if (FRoad == frWizardGermany)
        qor::Guarded("geo data", [&] { geo = std::make_unique<TGeoHandling>(); });
    qor::Guarded("first-start answer", [&] {
        TProperties& settings = FContext.CurrentProperties();
        ApplyFirstStartAnswer(FRoad, R, settings, geo.get());
        FContext.PropertiesHandling()->SetProperties(&settings);
    });
    ShowLogin();
}

void TFirstShow::ShowLogin()
{
    FView.SetMainWindowVisible(true);
    qor::Guarded("login window", [this] { FView.ShowLoginSheet(); });
}

QString THubPropertiesHost::UniqueID() const
{
    return FContext.CurrentProperties().UniqueID;
}

QString THubPropertiesHost::UserName() const
{
    return FContext.UserData().Name;
}

void THubPropertiesHost::ReloadProperties()
{
    FContext.ReloadProperties();
}

bool THubPropertiesHost::HasNotificationCenter() const
{
    return FHub.HasNotificationCenter();
}

void THubLoginBridge::LoginOk(const QString& AUsername, const QString& APassword)
{
    FHub.LoginOk(AUsername, APassword);
}

void THubLoginBridge::DoHalt()
{
    FHub.DoHalt();
}

bool THubLoginBridge::IsDarkMode() const
{
    return FContext.IsDarkMode();
}

void THubLoginBridge::ShowProperties(TTranslationHandling& ATranslation, TPropertiesHandling& AProperties)
{
    // Keeps a second properties window from opening over the first.
    if (TfrProperties::IsOpen())
        return;
    // Nobody is logged in yet: the phone linking stays off (FIsLogin).
    THubPropertiesHost host(FContext, FHub);
    TPropertiesParts parts;
    parts.Host = &host;
    parts.Geocoding = std::make_shared<TQORGoogleMapsGeolocation>();
    // The search takes its own share of the geocoding object here, before parts is moved into the
    // window.
    parts.AddressSearch = [texts = &ATranslation, geocoding = parts.Geocoding](QWidget* AParent, double& ALat,
                                                                               double& ALon) {
        return TfrGetLocation::Search(texts, false, geocoding, AParent, ALat, ALon);
    };
    TfrProperties window(ATranslation, AProperties, std::move(parts));
    window.FIsLogin = true;
    window.setSizeGripEnabled(true);
    // Blocks until the window is closed, which keeps the local host and the captured translation
    // valid for as long as the window needs them.
    window.exec();
}

int THubLoginBridge::ShowRemoteTool()
{
    return TRemoteSupportForm::ShowRemoteTool();
}
