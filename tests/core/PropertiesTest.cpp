/*
 * Checks how the settings travel between the INI file, TProperties and the credential store. Read
 * loads them through a new handler, the tests change the values and write them with SetProperties,
 * and Saved parses the file again to see what really reached the disk. Passwords take another
 * path: they belong in the credential store and stay in the file only while they cannot be moved.
 * The fixture supplies the data folder and a store in memory; the store, the geo lookup and the
 * Base64 decoder are set for the whole program, so a test that replaces one must see that it is
 * put back.
 */
#include "QOR.Data.Properties.h"
#include "QOR.Platform.CredentialStore.h"
#include "QOR.Platform.IniFile.h"
#include "QOR.Utils.Misc.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using qortest::ReadFile;
using qortest::WriteFile;

// Asked anew on each call, because a nested TScopedDataHome changes the place of the file in the
// middle of a test.
QString ConfigFile() { return TPropertiesHandling::ConfigFileName(); }

void WriteConfig(const char* AText) { WriteFile(ConfigFile(), AText); }

qor::TMemIniFile Saved() { return qor::TMemIniFile(ConfigFile()); }

// Gives an empty string when the store holds nothing under the key.
QString Secret(const QString& AKey)
{
    QString value;
    qor::CredentialStore().ReadSecret(AKey, value);
    return value;
}

// Not a pure read: loading can write a missing unique id to the file and move an old proxy
// password into the store.
TProperties Read(bool AIgnoreGeo = true)
{
    TProperties p;
    TPropertiesHandling handling;
    EXPECT_TRUE(handling.GetProperties(p, AIgnoreGeo));
    return p;
}

class Settings : public ::testing::Test {
protected:
    // The argument true makes the store count as lasting, which is the condition for moving
    // passwords out of the file.
    void SetUp() override { qor::SetCredentialStore(std::make_unique<qor::TMemoryCredentialStore>(true)); }
    void TearDown() override
    {
        SetGeoLookupFactory(nullptr);
        qor::SetCredentialStore(nullptr);
    }
    // As a member it is in place before SetUp runs and goes after TearDown.
    qortest::TScopedDataHome FHome;
};

// Reading alone gives the old capacities of 3000 and 200. The migration raises them to 5000 and
// 500 and notes version 1 in the file.
TEST_F(Settings, MissingFileGivesTheDefaultsAndTheMigrationRaisesTheCapacitiesOnce)
{
    TProperties p = Read();
    EXPECT_EQ(p.MaxCars(), 3000);
    EXPECT_EQ(p.MaxCarsParking(), 200);
    EXPECT_EQ(p.MaxThreadsPKW(), 10);
    EXPECT_EQ(p.MaxThreadsOther(), 3);
    EXPECT_EQ(p.MaxThreadsBG(), 8);
    EXPECT_EQ(p.MaxCachedVehicles, 75);
    EXPECT_EQ(p.SelectedLanguage, QStringLiteral("Deutsch"));
    EXPECT_EQ(p.UserSLat, QStringLiteral("0"));
    EXPECT_EQ(p.UserSLon, QStringLiteral("0"));
    EXPECT_EQ(p.MailNotifyInterval, 3);
    EXPECT_EQ(p.TOPOffersDistance, 100);
    EXPECT_EQ(p.LoginTimerTime, 5);
    EXPECT_TRUE(p.StartWithWindows && p.AutoLogin && p.UseCachedBrowserView && p.EnableIPSync && p.SoundsActive);
    EXPECT_TRUE(p.FirstStart && p.MarketplaceInit && p.UserIsInDE && p.AutomaticUpdates);
    EXPECT_FALSE(p.MinimizeToTray || p.EnableIPv6 || p.UseProxyServer || p.EnableDuplicateFilter || p.PLZSelected);
    // Checked with ASSERT because the loop below would otherwise index past the end of a shorter
    // list.
    ASSERT_EQ(p.UsedMarketplaces.Count(), 14);
    for (int n = 0; n < 14; ++n) {
        EXPECT_EQ(p.UsedMarketplaces[n].ID, n);
        EXPECT_TRUE(p.UsedMarketplaces[n].Checked);
    }

    TPropertiesHandling handling;
    EXPECT_TRUE(handling.ApplySettingsMigrations(&p));
    EXPECT_EQ(p.MaxCars(), 5000);
    EXPECT_EQ(p.MaxCarsParking(), 500);
    EXPECT_EQ(Saved().ReadInteger(QStringLiteral("misc"), QStringLiteral("settingsmigrationversion"), 0), 1);
    // Read sees 5000 although SetProperties was not called, so the migration saves its result
    // itself.
    EXPECT_EQ(Read().MaxCars(), 5000);

    // A user who goes back to 3000 keeps it on the next start.
    p.SetMaxCars(3000);
    EXPECT_TRUE(handling.SetProperties(&p));
    TProperties again = Read();
    // A new handler has to learn from the file that the migration is done. It still returns true
    // when there is nothing left to raise.
    TPropertiesHandling next;
    EXPECT_TRUE(next.ApplySettingsMigrations(&again));
    EXPECT_EQ(again.MaxCars(), 3000);
    EXPECT_FALSE(next.ApplySettingsMigrations(nullptr));
}

TEST_F(Settings, MigrationKeepsCustomisedCapacities)
{
    WriteConfig("[advanced]\nmaxcars=4000\nmaxcarsparking=200\n");
    TProperties p = Read();
    TPropertiesHandling handling;
    EXPECT_TRUE(handling.ApplySettingsMigrations(&p));
    // 4000 is not the old default, so it counts as the user's choice. The 200 for parking equals
    // the old default and is raised, although it stands in the file.
    EXPECT_EQ(p.MaxCars(), 4000);
    EXPECT_EQ(p.MaxCarsParking(), 500);
    EXPECT_EQ(Saved().ReadString(QStringLiteral("advanced"), QStringLiteral("maxcars"), QString()), QStringLiteral("4000"));
}

// Three kinds of bad value are told apart: text that is no number gives the default, a number out
// of range gives the setter's fallback, and an empty text stays empty.
TEST_F(Settings, ValueForms)
{
    WriteConfig("[general]\n"
                "startwithwindows=0\nautologin=2\nshownotifications=abc\nminimizetotray=0x1\n"
                "logintimertime=0x1F\nname=\nsurname= Müller = Sohn\nlanguage=\n"
                "[advanced]\nmaxcars=100\nmaxcarsparking=\nmaxthreadsbg=0\nmaxthreadsother=40\nmaxcachedvehicles=x\n"
                "[misc]\nlastbackup=1734567890123\nlastshutdown=-5\n");
    const TProperties p = Read();
    EXPECT_FALSE(p.StartWithWindows);
    EXPECT_TRUE(p.AutoLogin);           // any number but 0
    EXPECT_TRUE(p.ShowNotifications);   // no number: default
    EXPECT_TRUE(p.MinimizeToTray);
    EXPECT_EQ(p.LoginTimerTime, 31);
    EXPECT_EQ(p.Name, QString());       // present and empty stays empty
    EXPECT_EQ(p.SelectedLanguage, QString());
    // The value begins after the first equals sign, so a later one belongs to it; the blank in
    // front is trimmed.
    EXPECT_EQ(p.Surname, QStringLiteral("Müller = Sohn"));
    EXPECT_EQ(p.MaxCars(), 5000);       // below the range: the largest
    EXPECT_EQ(p.MaxCarsParking(), 200); // empty: the default
    // 0 is out of range and gives 5, not the default of 8 that a missing key gives. In the same
    // way 40 threads for the others give 5, not 3.
    EXPECT_EQ(p.MaxThreadsBG(), 5);
    EXPECT_EQ(p.MaxThreadsOther(), 5);
    EXPECT_EQ(p.MaxCachedVehicles, 75);
    // Needs 64 bits; a 32-bit read would lose the value.
    EXPECT_EQ(p.LastBackup, Q_INT64_C(1734567890123));
    EXPECT_EQ(p.LastShutdown, -5);
}

TEST_F(Settings, WrittenSettingsReadBackEqual)
{
    WriteConfig("[general]\nstartwithwindows=0\nminimizetotray=1\nlogintimertime=9\nlanguage=English\n"
                "soundmode=2\ntaxnumber=12/345\nregister=HRB 1\ncompany=Autohaus Süd\nname=Anna\n"
                "postalcode=10115\nemail=a@example.org\nenableduplicatefilter=1\nshowtipps=1\n"
                "[advanced]\nmaxcars=1200\nmaxcarsparking=300\nmaxthreadspkw=4\nmaxthreadsother=2\n"
                "maxthreadsbg=6\nmaxcachedvehicles=40\ncarviewage=2\nenableipv6=1\nmetal2apimode=1\n"
                "[view]\ncarsdblclickaction=3\nmailnotifyinterval=5\nmailnotifyreciever=b@example.org\n"
                "usedcachedbrowserview=0\nmainmenumode=2\n"
                "[internet]\nuseproxyserver=1\nproxyserver=proxy.local\nproxyport=3128\nuseproxyauth=1\n"
                "proxyusername=max\n"
                "[marketplaces]\n3=0\n11=0\n"
                "[telecom]\nusedefault=0\nuseqorremotedial=1\nnumbersel=1\ndun=0\nusefacetime=1\n"
                "[dat]\ntitle=2\nname=Max\nprivacyaccepted=1\n"
                "[report]\nusereportlogo=1\nreportlogofile=/tmp/logo.png\n"
                "[misc]\nfirststart=0\nlastbackup=4102444800\nuniqueid=AB12CD34\ntopofferstype=1\nplzselected=1\n"
                "[location]\nuserisinde=0\nuserzip=80331\nuserlat=48,137\nuserlon=11,575\n"
                "[locaiton]\nenableautogeolocation=1\n"
                "[internal]\nappnotifyactive=1\nsoundsactive=0\n");
    TProperties first = Read();
    // Set by hand because it must reach the store and not the file, which is checked below.
    first.ProxyPassword = QStringLiteral("geheim");
    {
        // From here on another, empty data folder is in use. What is read back can therefore come
        // only from SetProperties, not from the text written above.
        qortest::TScopedDataHome other;
        TPropertiesHandling handling;
        ASSERT_TRUE(handling.SetProperties(&first));
        const TProperties second = Read();
        // The cast compares the plain values by the base class's operator; the marketplace list is
        // checked separately below.
        EXPECT_TRUE(static_cast<const TPropertiesValues&>(second) == first);
        ASSERT_EQ(second.UsedMarketplaces.Count(), 14);
        EXPECT_FALSE(second.UsedMarketplaces[3].Checked);
        EXPECT_FALSE(second.UsedMarketplaces[11].Checked);
        EXPECT_TRUE(second.UsedMarketplaces[4].Checked);
        const QByteArray text = ReadFile(ConfigFile());
        EXPECT_FALSE(text.contains("geheim"));
        EXPECT_TRUE(text.contains("lastbackup=4102444800"));
    }
    // The file writes coordinates with a decimal comma, 48,137.
    EXPECT_DOUBLE_EQ(first.UserLat, 48.137);
    EXPECT_EQ(first.SoundMode, smOnlyParking);
}

// Saving updates the keys of the marketplaces in the list and leaves the others alone: 0 is not in
// the list and keeps its old 0, while 2 changes to 1.
TEST_F(Settings, OnlyTheMarketplacesOfTheListAreWritten)
{
    WriteConfig("[marketplaces]\n0=0\n2=0\n");
    TProperties p = Read();
    p.UsedMarketplaces.Clear();
    for (int id : {2, 5, 9})
        p.UsedMarketplaces.Add(id, true);
    TPropertiesHandling handling;
    ASSERT_TRUE(handling.SetProperties(&p));
    const qor::TMemIniFile ini = Saved();
    EXPECT_EQ(ini.ReadSection(QStringLiteral("marketplaces")),
              QStringList({QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("9")}));
    // The default passed is the opposite of the expected value, so a missing key would fail the
    // test.
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("marketplaces"), QStringLiteral("0"), true));
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("marketplaces"), QStringLiteral("2"), false));
}

// Without a zip in the location section the postal code of the general section is used, and an
// empty receiver for mail notices falls back to the user's own mail address.
TEST_F(Settings, DerivedTexts)
{
    WriteConfig("[general]\npostalcode=10115\nemail=info@example.org\n[view]\nmailnotifyreciever=\n");
    TProperties p = Read();
    EXPECT_EQ(p.UserZIP, QStringLiteral("10115"));
    EXPECT_EQ(p.MailNotifyReciever, QStringLiteral("info@example.org"));
}

TEST_F(Settings, AMissingUniqueIdIsGeneratedOnceAndSavedAtOnce)
{
    const QString first = Read().UniqueID;
    EXPECT_EQ(first.size(), 8);
    // The second read uses a new handler, so the same id can come only from the file, and the
    // first read must have saved it.
    EXPECT_EQ(Read().UniqueID, first);
    EXPECT_EQ(Saved().ReadString(QStringLiteral("misc"), QStringLiteral("uniqueid"), QString()), first);
}

// Stands in for the geo database and knows a single postal code. For others it returns false and
// leaves both coordinates untouched.
class FakeGeo : public TGeoLookup {
public:
    bool GetLatLonFromPLZ(const QString& APostalcode, double& ALat, double& ALon) override
    {
        if (APostalcode != QLatin1String("10115"))
            return false;
        ALat = 52.53;
        ALon = 13.38;
        return true;
    }
};

// A latitude of 0 is looked up by postal code unless the caller asks to ignore geo data. An empty
// latitude is looked up even then, as the fourth case shows. Coordinates already present are kept,
// and an unknown postal code leaves 0.
TEST_F(Settings, Location)
{
    SetGeoLookupFactory([] { return std::make_unique<FakeGeo>(); });
    struct TCase {
        const char* Text;
        bool IgnoreGeo;
        double Lat, Lon;
    } cases[] = {
        {"[location]\nuserisinde=1\nuserzip=10115\nuserlat=0\nuserlon=0\n", false, 52.53, 13.38},
        {"[location]\nuserisinde=1\nuserzip=99999\nuserlat=0\n", false, 0, 0},
        {"[location]\nuserisinde=1\nuserzip=10115\nuserlat=0\nuserlon=7,5\n", true, 0, 7.5},
        {"[location]\nuserisinde=1\nuserzip=10115\nuserlat=\n", true, 52.53, 13.38},
        {"[location]\nuserisinde=1\nuserzip=10115\nuserlat=50,81\nuserlon=6,1\n", false, 50.81, 6.1},
        {"[location]\nuserisinde=0\nuserlat=50,81\nuserlon=6,1\n", false, 50.81, 6.1},
        {"[location]\nuserisinde=0\nuserlat=50.81\nuserlon=x\n", false, 0, 0},
    };
    for (const TCase& c : cases) {
        WriteConfig(c.Text);
        // The last case of the table shows that a decimal point is not accepted: 50.81 reads as 0,
        // where 50,81 is read properly.
        const TProperties p = Read(c.IgnoreGeo);
        EXPECT_DOUBLE_EQ(p.UserLat, c.Lat) << c.Text;
        EXPECT_DOUBLE_EQ(p.UserLon, c.Lon) << c.Text;
    }
    // A geo database that cannot be opened leaves 0 and reading goes on.
    SetGeoLookupFactory([]() -> std::unique_ptr<TGeoLookup> { throw std::runtime_error("no geo.db"); });
    WriteConfig("[location]\nuserisinde=1\nuserzip=10115\nuserlat=0\n[general]\nname=Anna\n");
    const TProperties p = Read(false);
    // The exception does not get out of GetProperties: Read still reports success, and the name is
    // there.
    EXPECT_EQ(p.UserLat, 0);
    EXPECT_EQ(p.Name, QStringLiteral("Anna"));
}

// A value out of range is not moved to the nearest limit but replaced by a fixed one: 249 cars
// give 5000, not 250, and 0 background threads give 5, not 1. The lower limits themselves, 250,
// 100 and 1, are accepted.
TEST_F(Settings, LimitSetters)
{
    struct TCase {
        // Pointers to the setter and getter let one loop serve all five limits.
        void (TProperties::*Set)(int);
        int (TProperties::*Get)() const;
        int In, Out;
    } cases[] = {
        {&TProperties::SetMaxCars, &TProperties::MaxCars, 249, 5000},
        {&TProperties::SetMaxCars, &TProperties::MaxCars, 250, 250},
        {&TProperties::SetMaxCars, &TProperties::MaxCars, 20000, 5000},
        {&TProperties::SetMaxCarsParking, &TProperties::MaxCarsParking, 99, 500},
        {&TProperties::SetMaxCarsParking, &TProperties::MaxCarsParking, 100, 100},
        {&TProperties::SetMaxCarsParking, &TProperties::MaxCarsParking, 4000, 500},
        {&TProperties::SetMaxThreadsPKW, &TProperties::MaxThreadsPKW, 0, 10},
        {&TProperties::SetMaxThreadsPKW, &TProperties::MaxThreadsPKW, 11, 10},
        {&TProperties::SetMaxThreadsPKW, &TProperties::MaxThreadsPKW, 1, 1},
        {&TProperties::SetMaxThreadsOther, &TProperties::MaxThreadsOther, 0, 5},
        {&TProperties::SetMaxThreadsOther, &TProperties::MaxThreadsOther, 11, 5},
        {&TProperties::SetMaxThreadsBG, &TProperties::MaxThreadsBG, 0, 5},
        {&TProperties::SetMaxThreadsBG, &TProperties::MaxThreadsBG, 10, 10},
    };
    for (const TCase& c : cases) {
        // A new object for each case, so that no value is left over from the one before.
        TProperties p;
        (p.*c.Set)(c.In);
        EXPECT_EQ((p.*c.Get)(), c.Out) << c.In;
    }
}

// The upper bound belongs to its step: 16 GiB gives 250 rows, 17 gives 300. A size of 0 gets the
// same profile as 8 GiB. The other limits do not depend on memory.
TEST(SettingsModel, HardwareProfileByMemory)
{
    struct TCase {
        qint64 GiB;
        int Vehicles, Parking;
    } cases[] = {{2, 30, 30}, {4, 75, 50}, {8, 125, 100}, {16, 250, 180}, {17, 300, 250}, {0, 125, 100}};
    for (const TCase& c : cases) {
        const TPropertiesHardwareProfile h = TProperties::HardwareProfileFor(c.GiB);
        EXPECT_EQ(h.RowCacheVehicles, c.Vehicles) << c.GiB;
        EXPECT_EQ(h.RowCacheParking, c.Parking) << c.GiB;
        EXPECT_EQ(h.MaxCars, 5000);
        EXPECT_EQ(h.MaxCarsParking, 500);
        EXPECT_EQ(h.ThumbnailCacheLimit, 160);
    }
}

TEST(SettingsModel, AssignMakesAnIndependentCopy)
{
    TProperties source;
    source.Company = QStringLiteral("Autohaus");
    source.SetMaxCars(1000);
    for (int id : {1, 4, 7})
        source.UsedMarketplaces.Add(id, id != 4);
    for (const char* name : {"iPhone", "Pixel"}) {
        auto profile = std::make_unique<TQORRemoteDialProfile>();
        profile->PhoneName = QString::fromLatin1(name);
        profile->PairingCode = QStringLiteral("P-") + profile->PhoneName;
        // The list takes over the profile, so the pointer is empty after this line.
        source.QORRemoteDialProfiles.AddTo(std::move(profile));
    }
    TProperties target;
    // The target starts with fourteen entries so that the count of 3 below proves that Assign
    // replaces the list and does not add to it.
    for (int id = 0; id < 14; ++id)
        target.UsedMarketplaces.Add(id, true);
    target.Assign(source);
    EXPECT_EQ(target.Company, QStringLiteral("Autohaus"));
    EXPECT_EQ(target.MaxCars(), 1000);
    ASSERT_EQ(target.UsedMarketplaces.Count(), 3);
    ASSERT_EQ(target.QORRemoteDialProfiles.Count(), 2);
    EXPECT_FALSE(target.UsedMarketplaces[1].Checked);
    // The source is changed after the copy; a target that shared its entries would now show the
    // change.
    source.UsedMarketplaces.Clear();
    source.QORRemoteDialProfiles[1].PairingCode = QStringLiteral("changed");
    EXPECT_EQ(target.UsedMarketplaces[2].ID, 7);
    EXPECT_EQ(target.QORRemoteDialProfiles[1].PairingCode, QStringLiteral("P-Pixel"));

    // An Assign that cleared its own lists before copying would leave nothing here.
    target.Assign(target);  // assigning itself keeps everything
    EXPECT_EQ(target.UsedMarketplaces.Count(), 3);
    EXPECT_EQ(target.QORRemoteDialProfiles.Count(), 2);

    TProxySettings proxy;
    target.UseProxyServer = true;
    target.ProxyPort = 8080;
    target.ProxyPassword = QStringLiteral("pw");
    // The proxy settings can be filled straight from the full settings, password included.
    proxy.Assign(target);
    EXPECT_TRUE(proxy.UseProxyServer);
    EXPECT_EQ(proxy.ProxyPort, 8080);
    EXPECT_EQ(proxy.ProxyPassword, QStringLiteral("pw"));
}

// The order is the point: hub reads its copy first, the others save their changes, and then hub
// saves with a company name that is out of date. Its save must bring in its own change without
// putting the old values back.
TEST_F(Settings, AnotherWritersChangeSurvivesASave)
{
    TProperties hub = Read();
    TPropertiesHandling hubHandling;
    {
        TPropertiesHandling login;
        TLoginData data;
        data.Username = QStringLiteral("neu@example.org");
        data.Password = QStringLiteral("pw");
        ASSERT_TRUE(login.SetLoginData(data));
        TProperties dialog = Read();
        dialog.Company = QStringLiteral("Autohaus Nord");
        ASSERT_TRUE(login.SetProperties(&dialog));
    }
    hub.DirectCallActive = true;
    // The only value hub has changed is DirectCallActive, so the user name and the company in the
    // file must survive.
    ASSERT_TRUE(hubHandling.SetProperties(&hub));
    const qor::TMemIniFile ini = Saved();
    EXPECT_EQ(ini.ReadString(QStringLiteral("userdata"), QStringLiteral("username"), QString()), QStringLiteral("neu@example.org"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("general"), QStringLiteral("company"), QString()), QStringLiteral("Autohaus Nord"));
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("internal"), QStringLiteral("directcallactive"), false));
    EXPECT_FALSE(ReadFile(ConfigFile()).contains("pw"));
}

TEST_F(Settings, OldProxyPasswordMovesIntoTheStore)
{
    WriteConfig("[internet]\nproxyusername=max\nproxypassword=alt\n");
    // Reading is enough to move the password: it goes into the store, its key leaves the file, and
    // the user name beside it stays.
    EXPECT_EQ(Read().ProxyPassword, QStringLiteral("alt"));
    EXPECT_EQ(Secret(QStringLiteral("internet/proxypassword")), QStringLiteral("alt"));
    EXPECT_FALSE(ReadFile(ConfigFile()).contains("proxypassword"));
    EXPECT_TRUE(ReadFile(ConfigFile()).contains("proxyusername=max"));

    // A store that already holds one keeps it; the old key goes all the same.
    WriteConfig("[internet]\nproxypassword=older\n");
    TProxySettings proxy;
    TPropertiesHandling handling;
    // Reading just the proxy data does the same clean-up as a full read. The stored value wins
    // over the one in the file.
    ASSERT_TRUE(handling.GetProxyData(proxy));
    EXPECT_EQ(proxy.ProxyPassword, QStringLiteral("alt"));
    EXPECT_FALSE(ReadFile(ConfigFile()).contains("proxypassword"));
}

TEST_F(Settings, WithoutALastingStoreTheOldPasswordStaysInTheFile)
{
    // Replaces the fixture's store with one that does not last. A password moved there would be
    // lost at the end of the program, so the file has to keep it, even through a save.
    qor::SetCredentialStore(std::make_unique<qor::TMemoryCredentialStore>(false));
    WriteConfig("[internet]\nproxypassword=alt\n");
    TProperties p = Read();
    EXPECT_EQ(p.ProxyPassword, QStringLiteral("alt"));
    TPropertiesHandling handling;
    ASSERT_TRUE(handling.SetProperties(&p));
    EXPECT_TRUE(ReadFile(ConfigFile()).contains("proxypassword=alt"));
}

TEST_F(Settings, OldAccountPasswordStaysWhenItCannotBeDecoded)
{
    // No decoder registered in this program: the value is kept, not lost.
    SetBase64Decoder(nullptr);
    WriteConfig("[userdata]\nusername=max\npassword=Z2VoZWlt\n");
    TPropertiesHandling handling;
    TLoginData login;
    // Reading succeeds all the same; an old password that cannot be decoded does not cost the user
    // name.
    ASSERT_TRUE(handling.GetLoginData(login));
    EXPECT_EQ(login.Username, QStringLiteral("max"));
    EXPECT_TRUE(ReadFile(ConfigFile()).contains("password=Z2VoZWlt"));
}

TEST_F(Settings, LoginDataRoundTrip)
{
    TPropertiesHandling handling;
    TLoginData login;
    ASSERT_TRUE(handling.GetLoginData(login));
    // With no file yet, all three switches are on and the timer has its default of 5.
    EXPECT_TRUE(login.SavePassword && login.DoAutoLogin && login.LoginTimer);
    EXPECT_EQ(login.LoginTimerTime, 5);
    EXPECT_TRUE(login.Password.isEmpty());

    login.Username = QStringLiteral("max");
    login.Password = QStringLiteral("Kennwort1");
    login.SavePassword = false;
    ASSERT_TRUE(handling.SetLoginData(login));
    EXPECT_FALSE(ReadFile(ConfigFile()).contains("Kennwort1"));
    TLoginData back;
    TPropertiesHandling other;
    ASSERT_TRUE(other.GetLoginData(back));
    EXPECT_EQ(back.Username, QStringLiteral("max"));
    // The password comes back although SavePassword is off: that switch is stored as a value of
    // its own and does not keep SetLoginData from writing the secret.
    EXPECT_EQ(back.Password, QStringLiteral("Kennwort1"));
    EXPECT_FALSE(back.SavePassword);

    login.Password.clear();
    // Saving an empty password removes the one in the store, so no old secret stays behind.
    ASSERT_TRUE(other.SetLoginData(login));
    EXPECT_TRUE(Secret(QStringLiteral("account/password")).isEmpty());
}

// A lasting memory store that keeps the labels it is given.
class TLabellingStore : public qor::TMemoryCredentialStore {
public:
    TLabellingStore() : TMemoryCredentialStore(true) {}
    // Notes the label, then lets the base class store the value, so reading works as with the
    // plain memory store.
    bool WriteSecret(const QString& AKey, const QString& AValue, const QString& ALabel) override
    {
        Labels[AKey] = ALabel;
        return TMemoryCredentialStore::WriteSecret(AKey, AValue, ALabel);
    }
    // Holds the last label given for each key.
    QHash<QString, QString> Labels;
};

TEST_F(Settings, TheAccountPasswordIsLabelledWithTheUserForTheKeyringWindow)
{
    auto owned = std::make_unique<TLabellingStore>();
    // The reference is taken before the ownership moves, and stays good until TearDown replaces
    // the store.
    TLabellingStore& store = *owned;
    qor::SetCredentialStore(std::move(owned));
    TPropertiesHandling handling;
    TLoginData login;
    login.Username = QStringLiteral("haendler@autohaus.example");
    login.Password = QStringLiteral("Kennwort1");
    ASSERT_TRUE(handling.SetLoginData(login));
    EXPECT_EQ(store.Labels.value(QStringLiteral("account/password")),
              QStringLiteral("QOR Plus – Zugang haendler@autohaus.example"));

    // An older file's password moves into the store under the same label.
    store.Labels.clear();
    // Empties the stored password first, because a store that already holds one would keep it and
    // the old one would not move. This call notes an empty label itself, so the label checked
    // below must come from the move.
    ASSERT_TRUE(store.WriteSecret(QStringLiteral("account/password"), QString(), QString()));
    SetBase64Decoder([](const QString& A) { return QString::fromUtf8(QByteArray::fromBase64(A.toLatin1())); });
    WriteConfig("[userdata]\nusername=max\npassword=Z2VoZWlt\n");
    TPropertiesHandling older;
    ASSERT_TRUE(older.GetLoginData(login));
    // The decoder applies to the whole program and TearDown does not reset it, so it is taken out
    // here.
    SetBase64Decoder(nullptr);
    EXPECT_EQ(login.Password, QStringLiteral("geheim"));
    EXPECT_EQ(store.Labels.value(QStringLiteral("account/password")), QStringLiteral("QOR Plus – Zugang max"));
}

TEST_F(Settings, StartUpFlag)
{
    TPropertiesHandling handling;
    TTempData data;
    ASSERT_TRUE(handling.GetTempData(data));
    EXPECT_TRUE(data.TempData);
    data.TempData = false;
    ASSERT_TRUE(handling.SetTempData(data));
    TPropertiesHandling other;
    // Set to the opposite first, so that the false below must come from the file.
    data.TempData = true;
    ASSERT_TRUE(other.GetTempData(data));
    EXPECT_FALSE(data.TempData);
}

// A missing file gives defaults, but one that exists and cannot be opened must stop the handler in
// its constructor; going on with defaults could end in overwriting the user's settings.
TEST_F(Settings, AFileThatCannotBeReadFailsTheHandler)
{
    QDir().mkpath(ConfigFile());  // a folder where the file should be
    EXPECT_THROW(TPropertiesHandling(), std::runtime_error);
}

TEST_F(Settings, AFileThatReadsAsNothingIsKeptBesideTheNewOne)
{
    const QString damaged = ConfigFile() + QStringLiteral(".damaged");
    // The length of 8 is given because the data holds zero bytes, at which a plain C string would
    // end.
    const QList<QByteArray> cases = {
        QByteArray("\0\0\0\0\0\0\0\0", 8),  // what a crash may leave
        "company=Autohaus Nord\nmaxcars=4000\n",
        QByteArray("\xff\xfe[\0g\0]\0", 8),  // written in another encoding
    };
    for (const QByteArray& old : cases) {
        WriteFile(ConfigFile(), old);
        // A copy left from an earlier time is already there and must give way to the new one.
        WriteFile(damaged, "an older one");
        TProperties p = Read();
        EXPECT_EQ(p.MaxCars(), 3000);
        TPropertiesHandling handling;
        p.Company = QStringLiteral("Neu");
        ASSERT_TRUE(handling.SetProperties(&p));
        // The bytes must be the same as before, so that the user's old content can still be
        // recovered.
        EXPECT_EQ(ReadFile(damaged), old);
        EXPECT_EQ(Saved().ReadString(QStringLiteral("general"), QStringLiteral("company"), QString()), QStringLiteral("Neu"));
    }

    // A readable file, or an empty one, is simply written.
    QFile::remove(damaged);
    // An empty file holds nothing worth keeping, so it is treated like a readable one and leaves
    // no copy.
    for (const QByteArray& old : {QByteArray("[general]\ncompany=Alt\n"), QByteArray()}) {
        WriteFile(ConfigFile(), old);
        TPropertiesHandling handling;
        TProperties p = Read();
        ASSERT_TRUE(handling.SetProperties(&p));
        EXPECT_FALSE(QFile::exists(damaged)) << old.toStdString();
    }
}

TEST_F(Settings, ServerData)
{
    const QString host = TServerDataHandling::DefaultHost();
    {
        TServerDataHandling handling;
        TServerData data;
        ASSERT_TRUE(handling.GetServerData(data));
        // Without a file both entries give the default host.
        EXPECT_EQ(data.Server, host);
        EXPECT_EQ(data.Alternative, host);
        data.Server = QStringLiteral("srv2.example.net");
        data.Alternative.clear();
        ASSERT_TRUE(handling.SetServerData(data));
    }
    {
        TServerDataHandling handling;
        TServerData data;
        ASSERT_TRUE(handling.GetServerData(data));
        EXPECT_EQ(data.Server, QStringLiteral("srv2.example.net"));
        // An alternative that was saved empty stays empty; the default is for a missing entry.
        EXPECT_EQ(data.Alternative, QString());
    }
    WriteFile(TMiscUtils::GetQORDir() + QStringLiteral("server.ini"),
              "[serverdata]\nserver=api.old.qorplus.example\nalternative=backup.example.net\n");
    TServerDataHandling handling;
    TServerData data;
    ASSERT_TRUE(handling.GetServerData(data));
    // This stored server name is replaced by the default host on reading, while the alternative
    // beside it is taken as it stands.
    EXPECT_EQ(data.Server, host);
    EXPECT_EQ(data.Alternative, QStringLiteral("backup.example.net"));
}

}  // namespace
