#include "QOR.OSX.GUI.Forms.Main.FirstShow.h"

#include "QOR.Data.Properties.h"
#include "QOR.Hub.Guard.h"
#include "QOR.Utils.Misc.h"
#include "uDMMain.h"

#include <QTimer>

TFirstShowRoad FirstShowDecision(const TProperties& P, const std::function<bool()>& ACheckForNewInstall)
{
    const bool zero = P.UserSLat == QLatin1String("0") && P.UserSLon == QLatin1String("0");
    const bool locationKnown = !P.UserZIP.isEmpty() && !zero && P.PLZSelected;
    if (locationKnown && ACheckForNewInstall && ACheckForNewInstall())
        return frWizardNewVersion;
    if (P.UserIsInDE)
        return P.UserZIP.isEmpty() && !P.PLZSelected ? frWizardGermany : frLogin;
    return P.UserLat == 0 && P.UserLon == 0 ? frWizardAbroad : frLogin;
}

TFirstShow::TFirstShow(TDMMain& AHub, TFirstShowView& AView)
    : CheckForNewInstall([] { return TMiscUtils::CheckForNewInstall(); }), FHub(AHub), FView(AView)
{
}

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
    FRoad = FirstShowDecision(FHub.CurrentProperties(), CheckForNewInstall);
    // The first-start window is not there yet: every road leads to the login.
    FView.SetMainWindowVisible(true);
    qor::Guarded("login window", [this] { FView.ShowLoginSheet(); });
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
    return FHub.IsDarkMode();
}
