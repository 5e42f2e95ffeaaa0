/*
 * Runs two repeating timers from construction until Stop. The slower one fetches the user's data
 * and then has the location and the parked offers checked; the faster one reports the user's name
 * to the server. Each tick looks the server up anew through the context.
 */
#include "QOR.GUI.AccountTimers.h"

#include "QOR.Data.Properties.h"
#include "QOR.Hub.Context.h"
#include "QOR.Hub.ToolBar.h"
#include "QOR.Net.Server.Handling.h"

TAccountTimers::TAccountTimers(THubContext& AContext, THubAccountTimers& AHub, TParts AParts, QObject* AParent)
    : QObject(AParent), FContext(AContext), FHub(AHub), FParts(std::move(AParts))
{
    tmrUserCheck.setInterval(900000);
    tmrLogged.setInterval(360000);
    connect(&tmrUserCheck, &QTimer::timeout, this, [this] { tmrUserCheckTimer(); });
    connect(&tmrLogged, &QTimer::timeout, this, [this] { tmrLoggedTimer(); });
    tmrUserCheck.start();
    tmrLogged.start();
}

void TAccountTimers::tmrUserCheckTimer()
{
    TServerHandling* server = FContext.ServerHandling();
    TPropertiesHandling* settings = FContext.PropertiesHandling();
    // Without both handlers the tick also leaves out the location and the parking check.
    if (!server || !settings)
        return;
    TLoginData login;
    settings->GetLoginData(login);
    // A stored user name wins; otherwise RunLogin replaces name and password as a pair.
    if (login.Username.isEmpty() && FParts.RunLogin)
        std::tie(login.Username, login.Password) = FParts.RunLogin();
    server->GetUserData(login.Username, login.Password);
    FHub.DoGeolocation();
    if (FParts.CheckParking)
        FParts.CheckParking();
}

void TAccountTimers::tmrLoggedTimer()
{
    if (TServerHandling* server = FContext.ServerHandling())
        server->SetStillLogged(FContext.UserData().Name);
}

void TAccountTimers::Stop()
{
    tmrUserCheck.stop();
    tmrLogged.stop();
}
