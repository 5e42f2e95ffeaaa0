#pragma once
// Every user setting (TProperties), the reader and writer of config.ini
// (TPropertiesHandling), the login, proxy and start-up data kept beside
// them, and the data-service addresses of server.ini.

#include "QOR.Data.SettingsFile.h"
#include "QOR.Defines.Properties.h"
#include "QOR.Defines.QORRemoteDial.Properties.h"
#include "QOR.Defines.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

// --- services of higher parts, registered by them at start ------------------

// Postal code to coordinates; the database registers the geo look-up.
class TGeoLookup {
public:
    virtual ~TGeoLookup() = default;
    virtual bool GetLatLonFromPLZ(const QString& APostalcode, double& ALat, double& ALon) = 0;
};
// Opens a look-up; nullptr (or an exception) when the geo data cannot be opened.
using TGeoLookupFactory = std::function<std::unique_ptr<TGeoLookup>()>;
void SetGeoLookupFactory(TGeoLookupFactory AFactory);

// Base64 text to text; the service client registers it. Without one, a
// password of an older settings file cannot be taken over and stays put.
using TBase64Decoder = QString (*)(const QString&);
void SetBase64Decoder(TBase64Decoder ADecoder);

// --- settings model ----------------------------------------------------------

struct TPropertiesHardwareProfile {
    int MaxCars = 0;
    int MaxCarsParking = 0;
    int RowCacheVehicles = 0;
    int RowCacheParking = 0;
    int ThumbnailCacheLimit = 0;
};

// The plain values of the settings; TProperties adds the lists and the
// clamped limits.
struct TPropertiesValues {
    bool StartWithWindows = false, MinimizeToTray = false, ShowVehicleCounter = false, AutoLogin = false;
    bool ShowNotifications = false, ShowDetailPageOnNotifyClick = false, DontShowDuringVisible = false;
    bool EnableHotKeys = false, LoginTimer = false;
    int LoginTimerTime = 0;
    bool DoOptimization = false;
    QString SelectedLanguage;
    bool UseDefaultSound = false, UseUserSound = false;
    QString UserSoundFile;
    TSoundMode SoundMode = smGeneral;
    QString TaxNumber, UStID, ComRegister, Company, Name, Surname, Street, Postalcode, City;
    QString Mobile, Telephone, Telefax, EMail, Website;
    bool EnableDuplicateFilter = false;
    int CarsDefaultView = 0, CarsDblClickAction = 0, ParkingDefaultView = 0, ParkingDblClickAction = 0;
    int BrowserIntegration = 0;
    bool BrowserForceDesktopView = false;
    int BrowserMiscMobileBaseUrl = 0;
    int MailNotifyInterval = 0;
    QString MailNotifyReciever;
    int NotificationType = 0;
    bool UseCachedBrowserView = false;
    int MainMenuMode = 0;
    int MaxCachedVehicles = 0;
    bool AutoOptimizeCache = false;
    int CarViewAge = 0;
    bool AutoloadPictures = false, EnablePriceHistory = false, AutoUpdatePriceHistory = false;
    bool EnableIPv6 = false, EnableMetal2API = false, DisableMetal2 = false;
    int Metal2Mode = 0;
    bool EnableTOPOffers = false, EnableAlphabeticalModelSort = false;
    bool EnableAdvancedPhoneNumberRecognition = false, EnableForceHTTPS = false;
    bool AutomaticUpdates = false;
    bool UseProxyServer = false;
    QString ProxyServer;
    int ProxyPort = 0;
    bool UseProxyAuth = false;
    QString ProxyUsername;
    QString ProxyPassword;  // lives in the credential store, never in the file
    bool UseDefaultCallApp = false, UsePhoner = false, UseSkype = false, UseCallTo = false;
    bool UseIndividual = false, UseQORRemoteDial = false, ShowProfileSelection = false, EnableIPSync = false;
    QString IndividualCallAppPath;
    bool UseXLite = false;
    int NumberSel = 0;
    bool UseLandCode = false, UseDUN = false;
    QString DUN;
    bool OpenBrowserOnCall = false;
    int DATTitle = 0;
    QString DATName, DATSurname;
    int DATBusiness = 0;
    QString DATStreet, DATHouseNumber, DATPostalcode, DATCity, DATEMail;
    bool DATPrivacyAccepted = false;
    bool UseReportLogo = false;
    QString ReportLogoFile;
    bool UseSignLogo = false;
    QString ReportSignFile;
    bool FirstStart = false, MarketplaceInit = false, PLZSelected = false, ShowWizzard = false;
    qint64 LastShutdown = 0, LastPriceDefinitionUpdate = 0, LastBackup = 0;
    QString UniqueID;
    int TOPOffersDistance = 0, TOPOffersType = 0, TOPOffersPriceType = 0;
    bool MailNotifyActive = false, AppNotifyActive = false, DirectCallActive = false, SoundsActive = false;
    bool UserIsInDE = false;
    QString UserZIP, UserSLat, UserSLon;
    bool EnableAutomaticGeolocation = false;
    double UserLat = 0, UserLon = 0;  // derived by the reader, never stored
    bool UseFrizzix = false, UseTelephone = false, UseFaceTime = false;

    bool operator==(const TPropertiesValues&) const = default;

protected:
    int FMaxCars = 0, FMaxCarsParking = 0, FMaxThreadsPKW = 0, FMaxThreadsOther = 0, FMaxThreadsBG = 0;
};

class TProperties : public TPropertiesValues {
public:
    TUsedMarketplaces UsedMarketplaces;
    TQORRemoteDialProfiles QORRemoteDialProfiles;

    // Copies a whole settings object; the copy shares nothing with it.
    void Assign(const TProperties& ASource);

    static TPropertiesHardwareProfile GetHardwareProfile();
    static TPropertiesHardwareProfile HardwareProfileFor(qint64 AMemoryGiB);

    int MaxCars() const { return FMaxCars; }
    int MaxCarsParking() const { return FMaxCarsParking; }
    int MaxThreadsPKW() const { return FMaxThreadsPKW; }
    int MaxThreadsOther() const { return FMaxThreadsOther; }
    int MaxThreadsBG() const { return FMaxThreadsBG; }
    void SetMaxCars(int AValue);          // 250..5000; too small gives 5000
    void SetMaxCarsParking(int AValue);   // 100..500; too small gives 500
    void SetMaxThreadsPKW(int AValue);    // 1..10, else 10
    void SetMaxThreadsOther(int AValue);  // 1..10, else 5
    void SetMaxThreadsBG(int AValue);     // 1..10, else 5
};

// A setting as the settings dialog shows it: the object name of its
// control and the value as that control holds it (bool, int or QString;
// Inverted: a check box that shows the opposite of the setting). Set goes
// through the setting's setter where it has one.
struct TSettingControl {
    QString Control;
    bool Inverted = false;
    std::function<QVariant(const TProperties&)> Get;
    std::function<void(TProperties&, const QVariant&)> Set;
};
// Every setting that a control of the settings dialog edits on its own.
std::vector<TSettingControl> SettingControls();

// The proxy group on its own.
class TProxySettings {
public:
    bool UseProxyServer = false;
    QString ProxyServer;
    int ProxyPort = 0;
    bool UseProxyAuth = false;
    QString ProxyUsername;
    QString ProxyPassword;

    void Assign(const TProperties& ASource);
};

class TLoginData {
public:
    QString Username;
    QString Password;
    bool SavePassword = false;
    bool DoAutoLogin = false;
    bool LoginTimer = false;
    int LoginTimerTime = 0;
};

class TTempData {
public:
    bool TempData = false;
};

// --- config.ini --------------------------------------------------------------

// The label of the account password's keyring item, as a keyring window shows it.
QString AccountSecretLabel(const QString& AUserName);

class TPropertiesHandling {
public:
    // Reads config.ini; throws std::runtime_error when it exists but cannot
    // be read.
    TPropertiesHandling();

    static QString ConfigFileName();  // creates the folder when missing
    const QString& RemoteDialProfilesFile() const { return sQORRemoteDialProfilesConfigFile; }
    const QString& LastError() const { return fIni.LastError(); }

    // Takes the file afresh; unsaved changes are dropped. Throws as Create.
    void ReCreateIni();

    bool GetProperties(TProperties& Properties, bool AIgnoreGeo);
    bool SetProperties(const TProperties* Properties);
    bool ApplySettingsMigrations(TProperties* Properties);
    bool SetInitialMarketplace();
    static bool BrowserForceDesktopView();

    bool GetLoginData(TLoginData& Properties);
    bool SetLoginData(const TLoginData& Properties);
    bool GetProxyData(TProxySettings& Properties);
    bool GetTempData(TTempData& Data);
    bool SetTempData(const TTempData& Data);

private:
    void DeriveLocation(TProperties& P, bool AIgnoreGeo) const;
    // ALabel: the keyring item's label (see TCredentialStore::WriteSecret).
    QString TakeOverSecret(const QString& ASection, const QString& AKey, const QString& AStoreKey,
                           bool ABase64, const QString& ALabel = QString());
    bool StoreSecret(const QString& AStoreKey, const QString& AValue, const QString& ASection,
                     const QString& AKey, const QString& ALabel = QString());

    TSettingsFile fIni;
    QString sQORRemoteDialProfilesConfigFile;
};

// --- server.ini --------------------------------------------------------------

class TServerData {
public:
    QString Server;
    QString Alternative;
};

class TServerDataHandling {
public:
    TServerDataHandling();
    ~TServerDataHandling();  // writes the file when something changed

    static QString DefaultHost();
    bool GetServerData(TServerData& ServerData) const;
    bool SetServerData(const TServerData& ServerData);

private:
    TSettingsFile fIni;
};
