#pragma once
// The settings window: six pages of user settings, each control bound to
// its setting through the settings key table. There is no cancel: closing
// the window writes every control back into the settings file. Also the
// phone linking of the notification page and the window's actions.

#include "QOR.API.Net.Geolocation.h"
#include "QOR.GUI.LocationSensor.h"
#include "QOR.Net.Notify.App.h"
#include "QOR.Utils.Start.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

class QButtonGroup;
class QLabel;
class QListWidget;
class QStackedWidget;
class QToolBar;
class TProperties;
class TPropertiesHandling;
class TTranslationHandling;
class TPropertiesLightbox;

// What the window needs of the program around it; the hub answers.
class TPropertiesHost {
public:
    virtual ~TPropertiesHost() = default;
    // The link code of the settings in force.
    virtual QString UniqueID() const = 0;
    // The logged-in account's name.
    virtual QString UserName() const = 0;
    // Re-reads the settings file into the settings in force.
    virtual void ReloadProperties() = 0;
    virtual bool HasNotificationCenter() const = 0;
};

// The login delay while the window is open.
struct TAutoLoginExtData {
    bool TimerEnabled = false;
    int TimerTime = 0;  // seconds
};

// Everything else the window works with; empty parts switch their action off.
struct TPropertiesParts {
    TPropertiesHost* Host = nullptr;
    std::shared_ptr<const TQORGoogleMapsGeolocation> Geocoding;
    TLocationSensorFactory LocationSensors = SystemLocationSensor;
    // The address search over AParent (the settings window): true with the
    // chosen position.
    std::function<bool(QWidget* AParent, double& ALat, double& ALon)> AddressSearch;
    std::function<void()> ShowRemoteDial;  // empty: the pairing window
    // macOS 11 and later: Metal always on, "Metal2 deaktivieren" shown.
    bool ModernSystem = true;
    // Without Metal the three Metal switches can do nothing: they are not
    // shown, and their stored values stay as they are.
    bool HasMetal = IsMetalSupported();
};

class TfrProperties : public QDialog {
public:
    TfrProperties(TTranslationHandling& ATranslationHandling, TPropertiesHandling& APropertiesHandling,
                  TPropertiesParts AParts, QWidget* AParent = nullptr);
    ~TfrProperties() override;

    // Runs the window modally; 0. Only one exists at a time.
    static int Show(TTranslationHandling& ATranslationHandling, TPropertiesHandling& APropertiesHandling,
                    TPropertiesParts AParts, QWidget* AParent = nullptr);
    // While one is open no other is made (both of the program's ways in
    // ask first).
    static bool IsOpen();

    bool FIsLogin = false;

    void GetProperties();
    // False when the settings file could not be written (reported).
    bool SaveProperties();

    // The page shown (0 "Allgemein" to 5 "Erweitert").
    void SelectPage(int AIndex);

    // --- phone linking ---------------------------------------------------
    void GenerateNotifyQRCode();
    void tmrQORNotifyDevicesTimer();
    void SpeedButton1Click();
    QString QRText() const { return FQRText; }
    int DeviceQueries() const { return FDeviceQueries; }
    QTimer tmrQORNotifyDevices;

    // --- actions -----------------------------------------------------------
    void sbGetLocationClick();
    void tmrWaitForLocationTimer();
    void cmdLocationGetLatLonClick();
    void pcmdAutoMoreClick();
    void sbAdvancedOkClick();
    void cmdUserSoundFileClick();
    void peElseCallAppClick();
    void ChooseReportPicture(bool ASignature);
    void ClearReportPicture(bool ASignature);
    void PreviewReportPicture(bool ASignature);
    void Image13Click();
    void SaveSignature();
    void Button1Click();  // data folder
    void Button2Click();  // cache
    void Button3Click();  // database copy
    QTimer tmrWaitForLocation;
    TPropertiesLightbox* Lightbox() const { return fsLightbox; }

protected:
    void done(int AResult) override;
    void showEvent(QShowEvent* AEvent) override;

private:
    void BuildWindow();
    QWidget* BuildGeneral();
    QWidget* BuildView();
    QWidget* BuildNotifications();
    QWidget* BuildTelecommunication();
    QWidget* BuildReporting();
    QWidget* BuildMisc();
    void ConnectRules();
    void ApplyRules();
    void ApplyCountry();
    void ApplyMetal();
    void LoadLanguages();
    void LoadCallApp(const TProperties& AProperties);
    void SaveCallApp(TProperties& AProperties) const;
    void LoadPicture(bool ASignature);
    void RefreshDevices(TQORNotifyResultType AResult, std::unique_ptr<TQORNotifyDeviceList> ADevices);
    void PageChanged(int AIndex);
    void StopLocation();
    void StoreUniqueID(const QString& ACode);
    template <class T>
    T* Ctrl(const char* AName) const;

    TTranslationHandling& fTranslationHandling;
    TPropertiesHandling& fPropertiesHandling;
    TPropertiesParts FParts;
    TAutoLoginExtData fAutoLoginData;
    std::unique_ptr<TQORNotifyDeviceList> FQORNotifyDevices;
    int FLastCheckCnt = 0;
    int FDeviceQueries = 0;
    QString FQRText;
    std::unique_ptr<TLocationSensor> FLocationSensor;
    bool FShownOnce = false;
    bool FSaved = false;
    QToolBar* ntMain = nullptr;
    QStackedWidget* tcMain = nullptr;
    QButtonGroup* rgCallApp = nullptr;
    QListWidget* lbMarketplaces = nullptr;
    QWidget* popAutoLoginExt = nullptr;
    TPropertiesLightbox* fsLightbox = nullptr;
    TPropertiesLightbox* fsLightboxSignature = nullptr;
};
