#pragma once
// The main window's way from its first showing to the login: it stays
// hidden, and 200 ms later it is decided whether the first-start window
// comes first (location not chosen yet, or a new program version) or the
// login window at once. The login window reports to the hub.

#include "QOR.Hub.Context.h"
#include "QOR.Hub.Lifetime.h"
#include "QOR.OSX.GUI.Forms.Login.h"
#include "QOR.OSX.GUI.Forms.Properties.h"
#include "QOR.OSX.GUI.Forms.SelectPLZ.h"

#include <functional>

class QObject;
class TGeoLookup;
class TProperties;

// The roads of the first showing: the login at once, or the first-start
// window with the question it asks first.
enum TFirstShowRoad {
    frLogin,
    frWizardAbroad,      // location outside Germany, coordinates not chosen
    frWizardGermany,     // postal code in Germany not chosen
    frWizardNewVersion,  // location known, a new program version
};

// ACheckForNewInstall is asked only when the location is known.
TFirstShowRoad FirstShowDecision(const TProperties& P, const std::function<bool()>& ACheckForNewInstall);

// Takes the answer of the window opened for ARoad into P (the caller then
// writes the settings, shows the window and the login). AGeo may be
// nullptr: coordinates it would find stay 0.
void ApplyFirstStartAnswer(TFirstShowRoad ARoad, const TSelectPLZResult& R, TProperties& P, TGeoLookup* AGeo);

// What the first showing needs of the main window; TMainStartView implements it.
class TFirstShowView {
public:
    virtual ~TFirstShowView() = default;
    virtual void SetMainWindowVisible(bool AVisible) = 0;
    // Hides the browser and shows the login window as a sheet.
    virtual void ShowLoginSheet() = 0;
    // Opens the first-start window (with its location page when asked);
    // ADone gets its answer when it closes. False when there is no such
    // window: the login follows at once.
    virtual bool ShowFirstStartWindow(bool AWithLocation, std::function<void(const TSelectPLZResult&)> ADone) = 0;
};

class TFirstShow {
public:
    TFirstShow(THubContext& AContext, TFirstShowView& AView);

    int DecisionDelayMs = 200;
    std::function<bool()> CheckForNewInstall;

    // On the first showing only: hides the window and decides later; a
    // context that dies first drops the decision.
    void Start(QObject* AContext);
    // The decision itself, on the main thread.
    void Decide();
    // The first-start window closed with R: the settings take it and are
    // written, then the window and the login show.
    void FirstStartAnswered(const TSelectPLZResult& R);
    TFirstShowRoad Road() const { return FRoad; }
    bool Started() const { return FStarted; }

private:
    void ShowLogin();

    THubContext& FContext;
    TFirstShowView& FView;
    bool FStarted = false;
    TFirstShowRoad FRoad = frLogin;
};

// What the settings window asks of the program, answered by the hub.
class THubPropertiesHost : public TPropertiesHost {
public:
    THubPropertiesHost(THubContext& AContext, THubFirstShow& AHub) : FContext(AContext), FHub(AHub) {}
    QString UniqueID() const override;
    QString UserName() const override;
    void ReloadProperties() override;
    bool HasNotificationCenter() const override;

private:
    THubContext& FContext;
    THubFirstShow& FHub;
};

// The login window's view of the hub, and the windows it opens before
// anyone is logged in (a dealer behind a proxy needs the settings first).
class THubLoginBridge : public TLoginHub, public TLoginWindows {
public:
    THubLoginBridge(THubContext& AContext, THubFirstShow& AHub) : FContext(AContext), FHub(AHub) {}
    void LoginOk(const QString& AUsername, const QString& APassword) override;
    void DoHalt() override;
    bool IsDarkMode() const override;
    void ShowProperties(TTranslationHandling& ATranslation, TPropertiesHandling& AProperties) override;
    int ShowRemoteTool() override;

private:
    THubContext& FContext;
    THubFirstShow& FHub;
};
