#include "QOR.GUI.AccountTimers.h"

#include "QOR.Data.Properties.h"
#include "QOR.Hub.ToolBar.h"
#include "QOR.Net.Server.Handling.h"

TAccountTimers::TAccountTimers(THubAccountTimers& AHub, TParts AParts, QObject* AParent)
    : QObject(AParent), FHub(AHub), FParts(std::move(AParts))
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
    TServerHandling* server = FHub.ServerHandling();
    TPropertiesHandling* settings = FHub.PropertiesHandling();
    if (!server || !settings)
        return;
    TLoginData login;
    settings->GetLoginData(login);
    if (login.Username.isEmpty() && FParts.RunLogin)
        std::tie(login.Username, login.Password) = FParts.RunLogin();
    server->GetUserData(login.Username, login.Password);
    FHub.DoGeolocation();
    if (FParts.CheckParking)
        FParts.CheckParking();
}

void TAccountTimers::tmrLoggedTimer()
{
    if (TServerHandling* server = FHub.ServerHandling())
        server->SetStillLogged(FHub.UserData().Name);
}

void TAccountTimers::Stop()
{
    tmrUserCheck.stop();
    tmrLogged.stop();
}
