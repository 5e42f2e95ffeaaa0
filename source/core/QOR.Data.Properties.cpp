/*
 * Moves the program's settings between config.ini, server.ini, the credential store and plain
 * structures. One table describes the keys of config.ini: GetProperties runs its readers,
 * SetProperties its writers, and SettingControls hands its accessors to the settings dialog, so a
 * new row serves all three. Passwords take a separate path through TakeOverSecret and StoreSecret,
 * which also remove old copies from the file. Changes gather in the settings file object until
 * Save; for server.ini the destructor does the saving. Loading a file that cannot be read throws,
 * so constructing either handling object can fail.
 */
#include "QOR.Data.Properties.h"

#include "CodeSiteLogging.h"
#include "QOR.OSX.Utils.System.h"
#include "QOR.Platform.CredentialStore.h"
#include "QOR.Platform.Desktop.h"
#include "QOR.Services.Config.h"
#include "QOR.Utils.Misc.h"

#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <stdexcept>
#include <vector>

namespace {

// Guards the two hooks below. Their users copy the hook under the lock and call the copy after
// releasing it, so a slow lookup does not block a thread that sets a hook.
QMutex ServicesLock;
TGeoLookupFactory GeoLookupFactory;
TBase64Decoder Base64Decoder = nullptr;

// These names find the secrets in the credential store. After a change of name, passwords saved
// earlier would no longer be found.
const QString AccountPasswordKey = QStringLiteral("account/password");
const QString ProxyPasswordKey = QStringLiteral("internet/proxypassword");

// One key of config.ini: how it is read into the settings and written back,
// and the settings dialog's control that edits it.
struct TKey {
    std::function<void(TProperties&, const qor::TMemIniFile&)> Read;
    std::function<void(const TProperties&, TSettingsFile&)> Write;
    TSettingControl Shown;

    // Works on the temporary made by Bool, Int and the others and moves it on, so it can be
    // chained inside the table. A row without this call keeps an empty control name, and
    // SettingControls leaves it out.
    TKey On(const char* AControl, bool AInverted = false) &&
    {
        Shown.Control = QString::fromLatin1(AControl);
        Shown.Inverted = AInverted;
        return std::move(*this);
    }
};
constexpr bool Inverted = true;

// T is the type the dialog sees in the QVariant and F the field's own type. They differ for
// SoundMode, an enum shown as an int. The accessors hold a pointer to the member, not to an
// object, so they work on whichever TProperties they are given.
template <class T, class F>
TSettingControl Field(F TPropertiesValues::*AField)
{
    return {QString(), false, [=](const TProperties& p) { return QVariant::fromValue(T(p.*AField)); },
            [=](TProperties& p, const QVariant& v) { p.*AField = F(v.value<T>()); }};
}

QString S(const char* AText) { return QString::fromLatin1(AText); }

// A value that is only the default of a missing key fills the key without
// covering what another writer may have put there meanwhile.
void Put(TSettingsFile& AIni, const QString& ASection, const QString& AKey, const QString& AValue,
         const QString& ADefault)
{
    // With "maxcars" missing, the default 3000 only fills the key, while 2500 is written outright.
    // Once the key exists, the default is written outright as well; otherwise a user could not
    // return to it.
    if (AValue == ADefault && !AIni.Image().ValueExists(ASection, AKey))
        AIni.FillString(ASection, AKey, AValue);
    else
        AIni.WriteString(ASection, AKey, AValue);
}

QString BoolText(bool AValue) { return AValue ? QStringLiteral("1") : QStringLiteral("0"); }

// ADefault serves twice, as the value of a missing key and as the default that Put compares with,
// so the two cannot drift apart. The lambdas keep the bare text pointers, so section and key must
// be string literals or live just as long.
TKey Bool(const char* ASection, const char* AKey, bool ADefault, bool TPropertiesValues::*AField)
{
    return {[=](TProperties& p, const qor::TMemIniFile& ini) { p.*AField = ini.ReadBool(S(ASection), S(AKey), ADefault); },
            [=](const TProperties& p, TSettingsFile& ini) { Put(ini, S(ASection), S(AKey), BoolText(p.*AField), BoolText(ADefault)); },
            Field<bool>(AField)};
}

TKey Int(const char* ASection, const char* AKey, int ADefault, int TPropertiesValues::*AField)
{
    return {[=](TProperties& p, const qor::TMemIniFile& ini) { p.*AField = ini.ReadInteger(S(ASection), S(AKey), ADefault); },
            [=](const TProperties& p, TSettingsFile& ini) {
                Put(ini, S(ASection), S(AKey), QString::number(p.*AField), QString::number(ADefault));
            },
            Field<int>(AField)};
}

// Time stamps: written in full, read in either width.
TKey Int64(const char* ASection, const char* AKey, qint64 TPropertiesValues::*AField)
{
    // The empty last member means that no dialog control edits a time stamp.
    return {[=](TProperties& p, const qor::TMemIniFile& ini) { p.*AField = ini.ReadInt64(S(ASection), S(AKey), 0); },
            [=](const TProperties& p, TSettingsFile& ini) { Put(ini, S(ASection), S(AKey), QString::number(p.*AField), S("0")); },
            {}};
}

TKey Str(const char* ASection, const char* AKey, const char* ADefault, QString TPropertiesValues::*AField)
{
    return {[=](TProperties& p, const qor::TMemIniFile& ini) { p.*AField = ini.ReadString(S(ASection), S(AKey), S(ADefault)); },
            [=](const TProperties& p, TSettingsFile& ini) { Put(ini, S(ASection), S(AKey), p.*AField, S(ADefault)); },
            Field<QString>(AField)};
}

// For numbers with a permitted range. Reading and the dialog both go through the setter, so a
// value typed into the file by hand is limited just like one from the dialog.
TKey Limit(const char* AKey, int ADefault, int (TProperties::*AGet)() const, void (TProperties::*ASet)(int))
{
    return {[=](TProperties& p, const qor::TMemIniFile& ini) { (p.*ASet)(ini.ReadInteger(S("advanced"), S(AKey), ADefault)); },
            [=](const TProperties& p, TSettingsFile& ini) {
                // The default is sent through the same setter before the comparison, as the stored
                // value has been limited too. For "maxthreadspkw" the default 30 becomes 10, so a
                // current value of 10 counts as the default; comparing with 30 would miss that.
                TProperties probe;
                (probe.*ASet)(ADefault);
                Put(ini, S("advanced"), S(AKey), QString::number((p.*AGet)()), QString::number((probe.*AGet)()));
            },
            {QString(), false, [=](const TProperties& p) { return QVariant((p.*AGet)()); },
             [=](TProperties& p, const QVariant& v) { (p.*ASet)(v.toInt()); }}};
}

TKey Marketplaces()
{
    return {[](TProperties& p, const qor::TMemIniFile& ini) {
                // Emptied first, so that reading into settings already in use does not add the
                // positions a second time. A position missing from the file counts as checked.
                p.UsedMarketplaces.Clear();
                for (int n = 0; n < TUsedMarketplaces::PositionCount; ++n)
                    p.UsedMarketplaces.Add(n, ini.ReadBool(S("marketplaces"), QString::number(n), true));
            },
            [](const TProperties& p, TSettingsFile& ini) {
                for (const auto& m : p.UsedMarketplaces)
                    Put(ini, S("marketplaces"), QString::number(m->ID), BoolText(m->Checked), S("1"));
            },
            {}};
}

using P = TPropertiesValues;

TKey SoundModeKey()
{
    return {[](TProperties& p, const qor::TMemIniFile& ini) {
                const int mode = ini.ReadInteger(S("general"), S("soundmode"), 0);
                // A number outside the enum's range, from a damaged or foreign file, falls back to
                // smGeneral and is not cast to a mode that does not exist.
                p.SoundMode = mode >= smGeneral && mode <= smOnlyParking ? TSoundMode(mode) : smGeneral;
            },
            [](const TProperties& p, TSettingsFile& ini) {
                Put(ini, S("general"), S("soundmode"), QString::number(int(p.SoundMode)), S("0"));
            },
            Field<int>(&P::SoundMode)};
}

// A missing userzip takes the postal code just read.
TKey UserZIPKey()
{
    // Relies on Postalcode having been read already, so this row must stay behind "postalcode" in
    // the table. The writer uses the same fallback as its default: a UserZIP equal to the postal
    // code only fills a missing key.
    return {[](TProperties& p, const qor::TMemIniFile& ini) { p.UserZIP = ini.ReadString(S("location"), S("userzip"), p.Postalcode); },
            [](const TProperties& p, TSettingsFile& ini) { Put(ini, S("location"), S("userzip"), p.UserZIP, p.Postalcode); },
            Field<QString>(&P::UserZIP)};
}

// In the order the file has always been read.
const std::vector<TKey>& Keys()
{
    // Built once, on first use, and shared from then on. Section, key and default are what
    // existing files depend on: renaming a key makes its old value unreachable, and a new default
    // changes the setting for users whose file lacks the key.
    static const std::vector<TKey> keys = {
        Bool("general", "startwithwindows", true, &P::StartWithWindows).On("pchkWinStart"),
        Bool("general", "showvehiclecounter", true, &P::ShowVehicleCounter).On("pchkVehicleCounter"),
        Bool("general", "autologin", true, &P::AutoLogin).On("pchkAutoLogin"),
        Bool("general", "minimizetotray", false, &P::MinimizeToTray),
        Bool("general", "shownotifications", true, &P::ShowNotifications).On("pchkShowNotifications"),
        Bool("general", "showdetailpageonnotifyclick", false, &P::ShowDetailPageOnNotifyClick).On("pchkShowDetailPageOnNotifyClick"),
        Bool("general", "dontshowduringvisible", true, &P::DontShowDuringVisible).On("pchkDontShowDuringVisible"),
        Bool("general", "logintimer", true, &P::LoginTimer),
        Int("general", "logintimertime", 5, &P::LoginTimerTime),
        Bool("general", "dooptimization", false, &P::DoOptimization),
        Bool("general", "enablehotkeys", true, &P::EnableHotKeys).On("pchkEnableHotKeys"),
        Str("general", "language", "Deutsch", &P::SelectedLanguage).On("pcboLanguage"),
        Bool("general", "usedefaultsound", true, &P::UseDefaultSound).On("pchkDefaultSound"),
        Bool("general", "useusersound", false, &P::UseUserSound).On("pchkUserSound"),
        Str("general", "usersoundfile", "", &P::UserSoundFile).On("peUserSoundFile"),
        SoundModeKey().On("pcboSoundMode"),
        Str("general", "taxnumber", "", &P::TaxNumber).On("peTaxNumber"),
        Str("general", "ustid", "", &P::UStID).On("peUStId"),
        Str("general", "register", "", &P::ComRegister).On("peRegister"),
        Str("general", "company", "", &P::Company).On("peCompany"),
        Str("general", "name", "", &P::Name).On("peName"),
        Str("general", "surname", "", &P::Surname).On("pePrename"),
        Str("general", "street", "", &P::Street).On("peStreet"),
        Str("general", "postalcode", "", &P::Postalcode).On("pePostalcode"),
        Str("general", "city", "", &P::City).On("peCity"),
        Str("general", "mobile", "", &P::Mobile).On("peMobile"),
        Str("general", "telephone", "", &P::Telephone).On("peTelephone"),
        Str("general", "telefax", "", &P::Telefax).On("peTelefax"),
        Str("general", "email", "", &P::EMail).On("peMail"),
        Str("general", "website", "", &P::Website).On("peWebsite"),
        Bool("general", "enableduplicatefilter", false, &P::EnableDuplicateFilter).On("pchkEnableDupFilter"),
        Limit("maxcars", 3000, &TProperties::MaxCars, &TProperties::SetMaxCars).On("pseMaxCars"),
        Limit("maxcarsparking", 200, &TProperties::MaxCarsParking, &TProperties::SetMaxCarsParking).On("pseMaxParking"),
        Limit("maxthreadspkw", 30, &TProperties::MaxThreadsPKW, &TProperties::SetMaxThreadsPKW).On("pseMaxThreadsPKW"),
        Limit("maxthreadsother", 3, &TProperties::MaxThreadsOther, &TProperties::SetMaxThreadsOther).On("pseMaxThreadsElse"),
        Limit("maxthreadsbg", 8, &TProperties::MaxThreadsBG, &TProperties::SetMaxThreadsBG).On("pseMaxThreadsBG"),
        Int("advanced", "maxcachedvehicles", 75, &P::MaxCachedVehicles).On("pseMaxCacheVehicles"),
        Bool("advanced", "autooptimizecache", true, &P::AutoOptimizeCache).On("chkAutoOptimizeCache"),
        Int("advanced", "carviewage", 0, &P::CarViewAge).On("pcboCarViewAge"),
        Bool("advanced", "autoloadpictures", true, &P::AutoloadPictures).On("pchkAutoLoadPictures"),
        Bool("advanced", "enablepricehistory", true, &P::EnablePriceHistory),
        Bool("advanced", "autoupdatepricehistory", true, &P::AutoUpdatePriceHistory),
        Bool("advanced", "enableipv6", false, &P::EnableIPv6).On("chkEnableIPv6"),
        Bool("advanced", "enablemetal2apiv2", false, &P::EnableMetal2API).On("chkEnableMetal2API"),
        Bool("advanced", "disablemetal2", false, &P::DisableMetal2).On("chkDisableMetal2"),
        Int("advanced", "metal2apimode", 0, &P::Metal2Mode).On("cboMetal2Mode"),
        Bool("advanced", "enabletopoffers", false, &P::EnableTOPOffers).On("chkEnableTopOffers"),
        Bool("advanced", "enablealphabeticalmodelsort", true, &P::EnableAlphabeticalModelSort).On("chkUseAlphabeticalSorting"),
        Bool("advanced", "enableadvancedpnr", true, &P::EnableAdvancedPhoneNumberRecognition).On("chkEnableAdvancedPhoneNumberRecognition"),
        Bool("advanced", "enableforcehttps", false, &P::EnableForceHTTPS).On("chkForceHTTPs", Inverted),
        Int("view", "carsdefaultview", 0, &P::CarsDefaultView).On("pcboCarsDefaultView"),
        Int("view", "carsdblclickaction", 0, &P::CarsDblClickAction).On("pcboCarsDblClickAction"),
        Int("view", "parkingdefaultview", 0, &P::ParkingDefaultView).On("pcboParkingDefaultView"),
        Int("view", "parkingdblclickaction", 0, &P::ParkingDblClickAction).On("pcboParkingDblClickAction"),
        Int("view", "browserintegration", 0, &P::BrowserIntegration),
        Bool("view", "browserdesktopview", false, &P::BrowserForceDesktopView).On("pchkForceDesktopView"),
        Int("view", "browsermiscmobilebaseurl", 0, &P::BrowserMiscMobileBaseUrl).On("pcboPlatformExtMobileBaseUrl"),
        Int("view", "mailnotifyinterval", 3, &P::MailNotifyInterval).On("cboMailNotificationInterval"),
        Str("view", "mailnotifyreciever", "", &P::MailNotifyReciever).On("txtMailNotificationReciever"),
        Int("view", "notificationtype", 0, &P::NotificationType),
        Bool("view", "usedcachedbrowserview", true, &P::UseCachedBrowserView).On("pchkUseCachedBrowserView"),
        Int("view", "mainmenumode", 0, &P::MainMenuMode).On("pcboMainMenuMode"),
        Bool("internet", "automaticupdates", true, &P::AutomaticUpdates),
        Bool("internet", "useproxyserver", false, &P::UseProxyServer).On("pchkUseProxyServer"),
        Str("internet", "proxyserver", "", &P::ProxyServer).On("peProxyServer"),
        Int("internet", "proxyport", 0, &P::ProxyPort).On("peProxyPort"),
        Bool("internet", "useproxyauth", false, &P::UseProxyAuth).On("pchkUseAuth"),
        Str("internet", "proxyusername", "", &P::ProxyUsername).On("peProxyUserName"),
        Marketplaces(),
        Bool("telecom", "usedefault", true, &P::UseDefaultCallApp),
        Bool("telecom", "usephoner", false, &P::UsePhoner),
        Bool("telecom", "useskype", false, &P::UseSkype),
        Bool("telecom", "usecallto", false, &P::UseCallTo),
        Bool("telecom", "useindividual", false, &P::UseIndividual),
        Bool("telecom", "useqorremotedial", false, &P::UseQORRemoteDial),
        Bool("telecom", "showprofileselection", false, &P::ShowProfileSelection),
        Bool("telecom", "ipsync", true, &P::EnableIPSync),
        Str("telecom", "individualcallapppath", "", &P::IndividualCallAppPath).On("peElseCallApp"),
        Bool("telecom", "xlite", false, &P::UseXLite),
        Int("telecom", "numbersel", 0, &P::NumberSel).On("pcboCallSel"),
        Bool("telecom", "uselandcode", false, &P::UseLandCode).On("pchkUseLandCode"),
        Bool("telecom", "usedun", false, &P::UseDUN).On("pchkDUN"),
        Str("telecom", "dun", "", &P::DUN).On("peDUN"),
        Bool("telecom", "openbrowser", false, &P::OpenBrowserOnCall),
        Int("dat", "title", 0, &P::DATTitle),
        Str("dat", "name", "", &P::DATName),
        Str("dat", "surname", "", &P::DATSurname),
        Int("dat", "business", 0, &P::DATBusiness),
        Str("dat", "street", "", &P::DATStreet),
        Str("dat", "housenumber", "", &P::DATHouseNumber),
        Str("dat", "postalcode", "", &P::DATPostalcode),
        Str("dat", "city", "", &P::DATCity),
        Str("dat", "email", "", &P::DATEMail),
        Bool("dat", "privacyaccepted", false, &P::DATPrivacyAccepted),
        Bool("report", "usereportlogo", false, &P::UseReportLogo).On("pchkUseLogo"),
        Str("report", "reportlogofile", "", &P::ReportLogoFile).On("peLogoFile"),
        Bool("report", "usesignlogo", false, &P::UseSignLogo).On("pchkUseSign"),
        Str("report", "reportsignfile", "", &P::ReportSignFile).On("peSignFile"),
        Bool("misc", "firststart", true, &P::FirstStart),
        Bool("misc", "marketplaceinit", true, &P::MarketplaceInit),
        Int64("misc", "lastshutdown", &P::LastShutdown),
        Int64("misc", "lastdefinitionupdate", &P::LastPriceDefinitionUpdate),
        Int64("misc", "lastbackup", &P::LastBackup),
        Str("misc", "uniqueid", "", &P::UniqueID),
        Int("misc", "topoffersdistance", 100, &P::TOPOffersDistance),
        Int("misc", "topofferstype", 0, &P::TOPOffersType),
        Int("misc", "topofferspricetype", 0, &P::TOPOffersPriceType),
        Bool("location", "userisinde", true, &P::UserIsInDE).On("cboLocationCountry"),
        UserZIPKey().On("txtLocationPLZ"),
        Str("location", "userlat", "0", &P::UserSLat).On("txtLocationLat"),
        Str("location", "userlon", "0", &P::UserSLon).On("txtLocationLon"),
        Bool("locaiton", "enableautogeolocation", false, &P::EnableAutomaticGeolocation).On("chkEnableAutoGeoLocation"),
        Bool("misc", "plzselected", false, &P::PLZSelected),
        Bool("general", "showtipps", false, &P::ShowWizzard),
        Bool("telecom", "usefrizzix", false, &P::UseFrizzix),
        Bool("telecom", "usetelephone", false, &P::UseTelephone),
        Bool("telecom", "usefacetime", false, &P::UseFaceTime),
        Bool("internal", "appnotifyactive", false, &P::AppNotifyActive),
        Bool("internal", "mailnotifyactive", false, &P::MailNotifyActive),
        Bool("internal", "directcallactive", false, &P::DirectCallActive),
        Bool("internal", "soundsactive", true, &P::SoundsActive),
    };
    return keys;
}

double GermanFloat(const QString& AText)
{
    // Text that is not a number in the German format gives 0, so a broken coordinate does not stop
    // the loading of the settings.
    return qor::StrToFloatDef(AText, 0, GermanFormatSettings);
}

// Turns a failed load into an exception carrying the file name and the reason, so a constructor
// does not deliver an object whose settings were not read.
void Load(TSettingsFile& AIni)
{
    if (!AIni.Load())
        throw std::runtime_error(("cannot read " + AIni.FileName() + ": " + AIni.LastError()).toStdString());
}

}  // namespace

// An empty factory switches the lookup off; DeriveLocation then leaves the coordinates at 0 where
// it would have looked them up.
void SetGeoLookupFactory(TGeoLookupFactory AFactory)
{
    QMutexLocker lock(&ServicesLock);
    GeoLookupFactory = std::move(AFactory);
}

// Without a decoder, TakeOverSecret leaves a Base64 password in the file and returns what the
// store holds.
void SetBase64Decoder(TBase64Decoder ADecoder)
{
    QMutexLocker lock(&ServicesLock);
    Base64Decoder = ADecoder;
}

std::vector<TSettingControl> SettingControls()
{
    // Returns copies in table order, with the proxy password added last. Their accessors work on
    // the TProperties passed in, so nothing reaches the file before SetProperties is called.
    std::vector<TSettingControl> controls;
    for (const TKey& key : Keys())
        if (!key.Shown.Control.isEmpty())
            controls.push_back(key.Shown);
    // Kept in the credential store, not in the file.
    TSettingControl password = Field<QString>(&P::ProxyPassword);
    password.Control = QStringLiteral("peProxyPassword");
    controls.push_back(password);
    return controls;
}

// --- TProperties -------------------------------------------------------------

void TProperties::Assign(const TProperties& ASource)
{
    if (&ASource == this)
        return;
    // Copies the base part with its plain values in one step; the two lists follow through their
    // own Assign. A member added to TProperties itself, outside that base, needs its own line
    // here.
    static_cast<TPropertiesValues&>(*this) = ASource;
    UsedMarketplaces.Assign(ASource.UsedMarketplaces);
    QORRemoteDialProfiles.Assign(ASource.QORRemoteDialProfiles);
}

TPropertiesHardwareProfile TProperties::GetHardwareProfile()
{
    return HardwareProfileFor(TQORSystemInfo::GetSystemRAM());
}

// Takes the memory as a parameter, so the steps can be worked out for any size, not just this
// machine's. Only the two row caches depend on it; the other three figures are the same for each
// size.
TPropertiesHardwareProfile TProperties::HardwareProfileFor(qint64 AMemoryGiB)
{
    TPropertiesHardwareProfile h;
    h.MaxCars = 5000;
    h.MaxCarsParking = 500;
    h.ThumbnailCacheLimit = 160;
    // A size of 0 or less, as when the memory could not be determined, is treated as 8 GiB and
    // gives 125 and 100 rows.
    const qint64 gib = AMemoryGiB > 0 ? AMemoryGiB : 8;
    struct TStep { qint64 UpTo; int Vehicles, Parking; };
    static constexpr TStep steps[] = {{2, 30, 30}, {4, 75, 50}, {8, 125, 100}, {16, 250, 180}};
    // Stands for machines above the last step: with 32 GiB no step matches and 300 and 250 remain.
    h.RowCacheVehicles = 300;
    h.RowCacheParking = 250;
    // The first step that is large enough wins, so the table must stay in ascending order. 6 GiB
    // passes over 2 and 4 and takes the row for 8; 12 GiB takes the row for 16 with 250 and 180.
    for (const TStep& s : steps) {
        if (gib <= s.UpTo) {
            h.RowCacheVehicles = s.Vehicles;
            h.RowCacheParking = s.Parking;
            break;
        }
    }
    return h;
}

void TProperties::SetMaxCars(int AValue)
{
    // Values up to 249, including 0 and negative ones, select 5000 and not the smallest limit. 250
    // stays 250, and 9000 is cut to the profile's 5000.
    FMaxCars = AValue <= 249 ? 5000 : std::min(AValue, GetHardwareProfile().MaxCars);
}

void TProperties::SetMaxCarsParking(int AValue)
{
    // The same pattern with other bounds: 99 gives 500, 100 stays 100 and 800 is cut to 500.
    FMaxCarsParking = AValue <= 99 ? 500 : std::min(AValue, GetHardwareProfile().MaxCarsParking);
}

void TProperties::SetMaxThreadsPKW(int AValue)
{
    // A value outside 1 to 10 is replaced, not moved to the nearer bound: 0 and 30 both give 10,
    // while 4 stays 4.
    FMaxThreadsPKW = AValue >= 1 && AValue <= 10 ? AValue : 10;
}

void TProperties::SetMaxThreadsOther(int AValue)
{
    // Here the replacement is 5, so 11 gives 5 and not 10. The table's default of 3 passes
    // unchanged.
    FMaxThreadsOther = AValue >= 1 && AValue <= 10 ? AValue : 5;
}

void TProperties::SetMaxThreadsBG(int AValue)
{
    FMaxThreadsBG = AValue >= 1 && AValue <= 10 ? AValue : 5;
}

// Fills the same six fields as GetProxyData, but from settings already in memory, so neither the
// file nor the credential store is read.
void TProxySettings::Assign(const TProperties& ASource)
{
    UseProxyServer = ASource.UseProxyServer;
    ProxyServer = ASource.ProxyServer;
    ProxyPort = ASource.ProxyPort;
    UseProxyAuth = ASource.UseProxyAuth;
    ProxyUsername = ASource.ProxyUsername;
    ProxyPassword = ASource.ProxyPassword;
}

// --- TPropertiesHandling -----------------------------------------------------

TPropertiesHandling::TPropertiesHandling() : fIni(ConfigFileName())
{
    sQORRemoteDialProfilesConfigFile = TMiscUtils::GetQORDir() + QStringLiteral("qorremotedial.dat");
    Load(fIni);
}

QString TPropertiesHandling::ConfigFileName()
{
    return TMiscUtils::GetQORDir() + QStringLiteral("config.ini");
}

// Throws away the image in memory, including changes not yet saved, and reads the file again.
// Callers must save first, as SetLoginData does. Throws when the file cannot be read.
void TPropertiesHandling::ReCreateIni()
{
    fIni = TSettingsFile(ConfigFileName());
    sQORRemoteDialProfilesConfigFile = TMiscUtils::GetQORDir() + QStringLiteral("qorremotedial.dat");
    Load(fIni);
}

bool TPropertiesHandling::GetProperties(TProperties& Properties, bool AIgnoreGeo)
{
    // The steps after this loop build on the values it reads: the location needs the postal code
    // and the coordinate texts, and the mail receiver needs EMail.
    for (const TKey& key : Keys())
        key.Read(Properties, fIni.Image());
    if (Properties.UniqueID.isEmpty()) {
        // Saved at once, so every reader of this run sees the same code.
        Properties.UniqueID = TMiscUtils::GenerateUniqueCode();
        fIni.WriteString(QStringLiteral("misc"), QStringLiteral("uniqueid"), Properties.UniqueID);
        fIni.Save();
    }
    DeriveLocation(Properties, AIgnoreGeo);
    // Filled in for the caller only; the file gets the address when SetProperties next writes
    // these settings.
    if (Properties.MailNotifyReciever.isEmpty())
        Properties.MailNotifyReciever = Properties.EMail;
    Properties.QORRemoteDialProfiles.LoadFromFile(sQORRemoteDialProfilesConfigFile);
    Properties.ProxyPassword =
        TakeOverSecret(QStringLiteral("internet"), QStringLiteral("proxypassword"), ProxyPasswordKey, false);
    return true;
}

void TPropertiesHandling::DeriveLocation(TProperties& P, bool AIgnoreGeo) const
{
    // For a user in Germany, an empty latitude is looked up whatever AIgnoreGeo says; the default
    // "0" is looked up only when AIgnoreGeo is false. Any other text, such as "52,5", is taken as
    // entered. Outside Germany the texts are used in each case, so "0" stays 0 there.
    const bool lookUp = P.UserIsInDE && (P.UserSLat.isEmpty() || (P.UserSLat == QLatin1String("0") && !AIgnoreGeo));
    if (!lookUp) {
        P.UserLat = GermanFloat(P.UserSLat);
        P.UserLon = GermanFloat(P.UserSLon);
        return;
    }
    // These zeros remain the result when there is no factory, when the postal code is not found or
    // when the lookup throws.
    P.UserLat = 0;
    P.UserLon = 0;
    TGeoLookupFactory factory;
    {
        QMutexLocker lock(&ServicesLock);
        factory = GeoLookupFactory;
    }
    if (!factory)
        return;
    try {
        std::unique_ptr<TGeoLookup> geo = factory();
        // The lookup writes into local variables, so an attempt that fails halfway does not leave
        // one coordinate set and the other not.
        double lat = 0, lon = 0;
        if (geo && geo->GetLatLonFromPLZ(P.UserZIP, lat, lon)) {
            P.UserLat = lat;
            P.UserLon = lon;
        }
    } catch (const std::exception& e) {
        // A failed lookup is logged and goes no further, so the remaining settings still load.
        CodeSite().SendException(e);
    }
}

// Used both when the password is taken over and when it is stored, so the two paths give the entry
// the same label.
QString AccountSecretLabel(const QString& AUserName)
{
    return qor::ApplicationDisplayName() + QStringLiteral(" – Zugang ") + AUserName;
}

// Returns a secret and, on the way, moves a copy left in config.ini into the credential store.
// With no such key in the file, the store's answer is returned as it is. When both hold a value,
// the store's wins. When only the file holds one, it is written to the store. ABase64 says that
// the file's text is encoded.
QString TPropertiesHandling::TakeOverSecret(const QString& ASection, const QString& AKey,
                                            const QString& AStoreKey, bool ABase64, const QString& ALabel)
{
    qor::TCredentialStore& store = qor::CredentialStore();
    QString stored;
    // Keeps a failed read apart from an empty store. After a failure nothing is written, because
    // the store may hold a newer secret that the file's copy would replace.
    const bool ok = store.ReadSecret(AStoreKey, stored);
    if (!fIni.Image().ValueExists(ASection, AKey))
        return stored;
    const QString raw = fIni.Image().ReadString(ASection, AKey, QString());
    TBase64Decoder decode;
    {
        QMutexLocker lock(&ServicesLock);
        decode = Base64Decoder;
    }
    if (ABase64 && decode == nullptr)
        return stored;  // cannot be read here; it stays in the file
    const QString old = ABase64 ? decode(raw) : raw;
    // True while the store is known to hold the secret; it decides both whether the file may let
    // go of its copy and which value is returned.
    bool held = ok && !stored.isEmpty();
    if (ok && stored.isEmpty() && !old.isEmpty()) {
        held = store.WriteSecret(AStoreKey, old, ALabel);
        if (held)
            stored = old;
    }
    // The file gives the value up only once a lasting store holds it.
    if (old.isEmpty() || (held && store.IsPersistent())) {
        // An empty value has nothing to lose and goes at once. With a store that does not last
        // beyond the run, the key stays, so that the next start can still find the password.
        fIni.DeleteKey(ASection, AKey);
        fIni.Save();
    }
    // When the store could not be read or refused the value, the file's copy is returned and the
    // user can still log in.
    return held ? stored : old;
}

// Changes the file only in memory; the caller must save afterwards, as SetProperties and
// SetLoginData do.
bool TPropertiesHandling::StoreSecret(const QString& AStoreKey, const QString& AValue,
                                      const QString& ASection, const QString& AKey, const QString& ALabel)
{
    qor::TCredentialStore& store = qor::CredentialStore();
    const bool ok = store.WriteSecret(AStoreKey, AValue, ALabel);
    // An emptied password removes the file's copy even when the store does not last. Otherwise
    // TakeOverSecret would find the old copy at the next start and bring the deleted password
    // back. After a failed write the copy stays.
    if (ok && (store.IsPersistent() || AValue.isEmpty()))
        fIni.DeleteKey(ASection, AKey);  // an older file's copy is no longer needed
    return ok;
}

bool TPropertiesHandling::SetProperties(const TProperties* Properties)
{
    if (Properties == nullptr)
        return false;
    // Only gathers the values in fIni; the single Save at the end puts them on disk together.
    for (const TKey& key : Keys())
        key.Write(*Properties, fIni);
    // The autostart entry is brought into line on each save, not just when the setting has
    // changed.
    if (Properties->StartWithWindows)
        TMiscUtils::SetAutorun();
    else
        TMiscUtils::RemoveAutorun();
    Properties->QORRemoteDialProfiles.SaveToFile(sQORRemoteDialProfilesConfigFile);
    // Must come before Save, because it may delete the password's key from the file.
    StoreSecret(ProxyPasswordKey, Properties->ProxyPassword, QStringLiteral("internet"), QStringLiteral("proxypassword"));
    return fIni.Save();
}

bool TPropertiesHandling::ApplySettingsMigrations(TProperties* Properties)
{
    if (Properties == nullptr)
        return false;
    // The stored number makes this a one-time step: once it is above 0, nothing below runs again.
    if (fIni.Image().ReadInteger(QStringLiteral("misc"), QStringLiteral("settingsmigrationversion"), 0) > 0)
        return true;
    const TPropertiesHardwareProfile profile = TProperties::GetHardwareProfile();
    bool changed = false;
    // 3000 is the table's default, so it is read as never having been changed and raised to the
    // profile's 5000. A chosen value such as 2500 is left alone. The parking limit below follows
    // the same rule, from 200 to 500.
    if (Properties->MaxCars() == 3000) {
        Properties->SetMaxCars(profile.MaxCars);
        // Writes the value as the setter has limited it, not the one passed in, so the file and
        // the settings in memory agree.
        fIni.WriteInteger(QStringLiteral("advanced"), QStringLiteral("maxcars"), Properties->MaxCars());
        changed = true;
    }
    if (Properties->MaxCarsParking() == 200) {
        Properties->SetMaxCarsParking(profile.MaxCarsParking);
        fIni.WriteInteger(QStringLiteral("advanced"), QStringLiteral("maxcarsparking"), Properties->MaxCarsParking());
        changed = true;
    }
    // Set even when neither limit was changed. Without it, a user who later picks 3000 on purpose
    // would be raised to 5000 at the next start.
    fIni.WriteInteger(QStringLiteral("misc"), QStringLiteral("settingsmigrationversion"), 1);
    // After a failed save the mark is not on disk, so a later start tries again. The raised limits
    // stay in the caller's settings meanwhile.
    if (!fIni.Save()) {
        CodeSite().Send(QStringLiteral("Settings migration error: ") + fIni.LastError());
        return false;
    }
    CodeSite().Send(changed ? QStringLiteral("Settings migration applied: hardware vehicle list defaults")
                            : QStringLiteral("Settings migration marked: hardware vehicle list defaults already customized"));
    return true;
}

// Switches on positions 0 to 7 without looking at what the file holds, so choices made earlier are
// overwritten.
bool TPropertiesHandling::SetInitialMarketplace()
{
    for (int n = 0; n <= 7; ++n)
        fIni.WriteBool(QStringLiteral("marketplaces"), QString::number(n), true);
    return fIni.Save();
}

// Reads the file afresh on each call and needs no existing object. It runs all of GetProperties
// for one flag, so it may also create the unique id, look up the location or move the proxy
// password. An unreadable file gives false.
bool TPropertiesHandling::BrowserForceDesktopView()
{
    try {
        TProperties p;
        TPropertiesHandling handling;
        handling.GetProperties(p, false);
        return p.BrowserForceDesktopView;
    } catch (const std::exception&) {
        return false;
    }
}

bool TPropertiesHandling::GetLoginData(TLoginData& Properties)
{
    const qor::TMemIniFile& ini = fIni.Image();
    // Read first, because the label of the password's entry is built from it.
    Properties.Username = ini.ReadString(QStringLiteral("userdata"), QStringLiteral("username"), QString());
    Properties.Password = TakeOverSecret(QStringLiteral("userdata"), QStringLiteral("password"), AccountPasswordKey, true,
                                         AccountSecretLabel(Properties.Username));
    // The login keys are read here directly, past the table. Those that the table also lists must
    // keep the same defaults in both places.
    Properties.SavePassword = ini.ReadBool(QStringLiteral("userdata"), QStringLiteral("savepassword"), true);
    Properties.DoAutoLogin = ini.ReadBool(QStringLiteral("general"), QStringLiteral("autologin"), true);
    Properties.LoginTimer = ini.ReadBool(QStringLiteral("general"), QStringLiteral("logintimer"), true);
    Properties.LoginTimerTime = ini.ReadInteger(QStringLiteral("general"), QStringLiteral("logintimertime"), 5);
    return true;
}

// Stores the name, the password and the save flag only. DoAutoLogin and the two timer fields are
// read by GetLoginData but written through SetProperties.
bool TPropertiesHandling::SetLoginData(const TLoginData& Properties)
{
    fIni.WriteString(QStringLiteral("userdata"), QStringLiteral("username"), Properties.Username);
    StoreSecret(AccountPasswordKey, Properties.Password, QStringLiteral("userdata"), QStringLiteral("password"),
                AccountSecretLabel(Properties.Username));
    fIni.WriteBool(QStringLiteral("userdata"), QStringLiteral("savepassword"), Properties.SavePassword);
    if (!fIni.Save()) {
        CodeSite().Send(QStringLiteral("Login Data Error: ") + fIni.LastError());
        return false;
    }
    try {
        // Continues with what is really on disk. It runs only after a successful save, since it
        // discards changes still in memory.
        ReCreateIni();
    } catch (const std::exception& e) {
        CodeSite().Send(QStringLiteral("Login Data Error: ") + QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

// Reads just the proxy values, without the unique id and location steps of GetProperties. The
// password may still be moved out of the file on the way.
bool TPropertiesHandling::GetProxyData(TProxySettings& Properties)
{
    const qor::TMemIniFile& ini = fIni.Image();
    Properties.UseProxyServer = ini.ReadBool(QStringLiteral("internet"), QStringLiteral("useproxyserver"), false);
    Properties.ProxyServer = ini.ReadString(QStringLiteral("internet"), QStringLiteral("proxyserver"), QString());
    Properties.ProxyPort = ini.ReadInteger(QStringLiteral("internet"), QStringLiteral("proxyport"), 0);
    Properties.UseProxyAuth = ini.ReadBool(QStringLiteral("internet"), QStringLiteral("useproxyauth"), false);
    Properties.ProxyUsername = ini.ReadString(QStringLiteral("internet"), QStringLiteral("proxyusername"), QString());
    Properties.ProxyPassword = TakeOverSecret(QStringLiteral("internet"), QStringLiteral("proxypassword"), ProxyPasswordKey, false);
    return true;
}

bool TPropertiesHandling::GetTempData(TTempData& Data)
{
    Data.TempData = fIni.Image().ReadBool(QStringLiteral("tempdata"), QStringLiteral("data"), true);
    return true;
}

bool TPropertiesHandling::SetTempData(const TTempData& Data)
{
    fIni.WriteBool(QStringLiteral("tempdata"), QStringLiteral("data"), Data.TempData);
    return fIni.Save();
}

// --- server.ini --------------------------------------------------------------

TServerDataHandling::TServerDataHandling() : fIni(TMiscUtils::GetQORDir() + QStringLiteral("server.ini"))
{
    Load(fIni);
}

TServerDataHandling::~TServerDataHandling()
{
    // SetServerData leaves its changes in memory, so this is where they reach the disk. An
    // unchanged file is not written.
    if (fIni.Modified())
        fIni.Save();
}

QString TServerDataHandling::DefaultHost()
{
    return TQORServiceConfig::Current()->DefaultServer();
}

bool TServerDataHandling::GetServerData(TServerData& ServerData) const
{
    // A host that still contains this domain is replaced by the default while reading; the file
    // itself is not changed here.
    const QString retired = TQORServiceConfig::Current()->RetiredServerDomain();
    const auto read = [this, &retired](const char* AKey) {
        const QString value = fIni.Image().ReadString(QStringLiteral("serverdata"), S(AKey), DefaultHost());
        // The test for an empty domain is needed because contains() is true for an empty text, and
        // each stored host would then give way to the default.
        return !retired.isEmpty() && value.contains(retired) ? DefaultHost() : value;
    };
    ServerData.Server = read("server");
    ServerData.Alternative = read("alternative");
    return true;
}

// The result says nothing about the disk: the values are saved when this object is destroyed.
bool TServerDataHandling::SetServerData(const TServerData& ServerData)
{
    fIni.WriteString(QStringLiteral("serverdata"), QStringLiteral("server"), ServerData.Server);
    fIni.WriteString(QStringLiteral("serverdata"), QStringLiteral("alternative"), ServerData.Alternative);
    return true;
}
