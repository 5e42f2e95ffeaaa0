// The hub made against the stand-in in a program folder of its own: the
// order of its services, what it registers, and that its release leaves no
// thread, task or connection behind.

#include "HubFakes.h"
#include "QOR.Data.Handling.h"
#include "QOR.Database.Base.h"
#include "QOR.Database.Prompts.h"
#include "QOR.Database.Schema.h"
#include "QOR.Defines.Data.KFZ.h"
#include "QOR.Hub.Links.h"
#include "QOR.Platform.MainThread.h"
#include "QOR.Threads.BackgroundWorker.h"
#include "StandIn.h"
#include "QOR.Utils.Misc.h"
#include "QOR.Utils.Update.h"
#include "TestSupport.h"
#include "uDMMain.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThreadPool>

#include <thread>

namespace {

using hubtest::TFakeView;
using hubtest::TRecordingParts;

// Linux lists a process's threads as folders under /proc/self/task, each with its name in "comm".
// Sorting makes two lists comparable in a failure message.
QStringList ThreadNames()
{
    QStringList names;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        names << QString::fromUtf8(qortest::ReadFile(tasks.filePath(task + QStringLiteral("/comm")))).trimmed();
    names.sort();
    return names;
}

// Qt's desktop-bus manager is the process's thread, made at the first use of
// any bus and kept to the end (or not, when no bus is there): not the hub's.
int Threads()
{
    // Linux keeps at most 15 characters of a thread's name, and "QDBusConnection" has just 15, so
    // the pattern leaves out that name and keeps all others.
    return int(ThreadNames().filter(QRegularExpression(QStringLiteral("^(?!QDBusConnection$)"))).size());
}

int Sockets()
{
    int sockets = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // Descriptors are symbolic links, and a socket's link leads to no real file. Qt lists such
    // links under QDir::System.
    for (const QString& fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot))
        if (QFileInfo(fds.filePath(fd)).symLinkTarget().contains(QLatin1String("socket:")))
            ++sockets;
    return sockets;
}

class HubLifecycle : public ::testing::Test {
protected:
    // Runs after both members are built, so the server entry goes into this test's own program
    // folder.
    void SetUp() override
    {
        ASSERT_TRUE(StandIn.IsRunning());
        hubtest::UseAsDataServer(StandIn);
    }

    // The hub takes over the parts. The steps and dialogs stay with the caller and have to live as
    // long as the hub.
    std::unique_ptr<TDMMain> MakeHub(QStringList* ASteps = nullptr, TDBOpenFailurePrompt* ADialogs = nullptr)
    {
        auto parts = std::make_unique<TRecordingParts>();
        parts->Steps = ASteps;
        return std::make_unique<TDMMain>(std::move(parts), ADialogs);
    }

    qortest::TStandIn StandIn{false, {QStringLiteral("--feed-seed"), QStringLiteral("3")}};
    qortest::TScopedDataHome Home;
};

TEST_F(HubLifecycle, MakesItsServicesInOrderAndRegistersItself)
{
    QStringList steps;
    bool promptBeforeDatabase = false;
    auto parts = std::make_unique<TRecordingParts>();
    parts->Steps = &steps;
    parts->OnStep = [&](const QString& AName) {
        // Looked at while the hub is still being made: opening the database may need to ask the
        // user, so the prompt and the hub's services have to be registered by this step.
        if (AName == QLatin1String("DBHandling"))
            promptBeforeDatabase = DBOpenFailurePrompt() != nullptr && HubServices() != nullptr;
    };
    auto hub = std::make_unique<TDMMain>(std::move(parts));
    // The full order is compared, so moving, adding or dropping a service fails here and has to be
    // a deliberate change.
    EXPECT_EQ(steps, (QStringList{
                         "SystemEvents", "ControlServer", "VehicleCounterMenu", "NotificationCenter",
                         "BackgroundWorker", "PropertiesHandling", "LocationSensor", "PriceRanking", "TOPOffers",
                         "AppNotifyClient", "AppNotifyList", "DBHandling", "TranslationHandling", "ServerHandling",
                         "Plugins", "PlatformStatCounter", "MailNotifyList", "GeoHandling", "DataHandling",
                         "FileCache", "BrowserHistory", "UpdateHandler"}));
    EXPECT_TRUE(promptBeforeDatabase);
    // The global accessors have to name this very hub, as other parts reach it through them.
    EXPECT_EQ(DMMain(), hub.get());
    EXPECT_EQ(HubServices(), hub.get());
    EXPECT_EQ(ParserHub(), hub.get());
    EXPECT_NE(RequestKeyProvider(), nullptr);
    EXPECT_EQ(hub->ServerHandling()->Events, hub.get());
    EXPECT_TRUE(hub->DBHandling()->DB->IsOpen());
    // The control server is prepared, not listening, its port in the port file.
    EXPECT_FALSE(hub->ControlServer()->GetControlServerActive());
    EXPECT_EQ(qortest::ReadFile(TMiscUtils::GetQORPortFile()).trimmed(), QByteArray("40240"));
    // The settings came with their migrations: the first start's list size.
    EXPECT_EQ(hub->CurrentProperties().MaxCars(), 5000);

    // The shut-down stops the notification batch timers.
    ASSERT_NE(hub->NotifyTimers(), nullptr);
    // The timer is started first, for otherwise finding it stopped after BeginShutdown would prove
    // nothing.
    hub->NotifyTimers()->SetAppNotifyStatus(true);
    EXPECT_TRUE(hub->NotifyTimers()->tmrAppNotify.isActive());
    hub->BeginShutdown();
    EXPECT_FALSE(hub->NotifyTimers()->tmrAppNotify.isActive());

    // The services and registrations checked next have to go with this call, while the hub object
    // itself still exists.
    hub->UnloadData();
    EXPECT_EQ(hub->DBHandling(), nullptr);
    EXPECT_EQ(ParserHub(), nullptr);
    EXPECT_EQ(HubServices(), nullptr);
    EXPECT_EQ(DBOpenFailurePrompt(), nullptr);
    hub.reset();  // the second release finds nothing to release
    EXPECT_EQ(DMMain(), nullptr);
    EXPECT_EQ(RequestKeyProvider(), nullptr);
}

TEST_F(HubLifecycle, ReleaseLeavesNoThreadTaskOrConnection)
{
    // Threads the process keeps once they were needed (the desktop bus, the
    // shared pool's idle threads) are no threads of the hub's.
    QThreadPool::globalInstance()->setExpiryTimeout(50);
    // A first hub is made and released before counting, so that threads and sockets which the
    // process keeps after their first use are part of the baseline.
    MakeHub().reset();
    // The bus's own thread comes with the first use of any bus, whichever
    // part of a running hub asks first.
    [[maybe_unused]] const bool bus = QDBusConnection::sessionBus().isConnected();
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(10000));  // its idle threads end as well
    // The baseline is taken once the shared pool is idle; its threads end after 50 ms without
    // work.
    const int threads = Threads();
    const int sockets = Sockets();
    {
        // Declared before the hub, so it is destroyed after it and the hub never holds a view that
        // is gone.
        TFakeView view;
        auto hub = MakeHub();
        hub->SetView(&view);
        view.Cars[sePKW].Add(QStringLiteral("P"));
        hub->DataHandling()->Start(smAll);
        // The release has to be tried with all eight search workers running, not with some still
        // to start.
        ASSERT_TRUE(qortest::WaitFor([&] { return hub->DataHandling()->GetActiveThreadCount() == 8; }, 10000));
        // Pictures under way and a task of the pool still waiting.
        const QString slow = StandIn.BaseURL() + QStringLiteral("/feed/pictures/1/1.png?standin-fault=slow:800");
        // The same slow picture is asked for through three list types, and each request has to be
        // accepted as a download of its own.
        for (int n = 0; n < 3; ++n)
            EXPECT_TRUE(hub->Pictures()->DoImageDownload(idtCars, TQORDataListType(n), QStringLiteral("P"), slow, 0, 0, false, false));
        // Keeps a pool thread busy for 300 ms, so the release meets a task that has not finished.
        hub->BackgroundWorker()->WorkerThread().start([] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); });
        // Waits until the server holds all three pictures back, so that the downloads are really
        // open when the shut-down begins.
        ASSERT_TRUE(qortest::WaitFor([&] { return StandIn.Slowed(QStringLiteral("/feed/pictures/1/1.png")) == 3; }, 10000));
        // Shows that the count notices the hub's threads; without it the comparison after the
        // release could pass for the wrong reason.
        EXPECT_GT(Threads(), threads);
        hub->BeginShutdown();
        // Once the shut-down has begun, a new download is refused at once.
        EXPECT_FALSE(hub->Pictures()->DoImageDownload(idtCars, pdltCarsPKW, QStringLiteral("Q"), slow, 0, 0, false, false));
    }
    // Polled, because a thread may vanish from the list a little later than its end. Fewer than
    // the baseline is fine, as idle threads counted there may have ended meanwhile.
    EXPECT_TRUE(qortest::WaitFor([&] { return Threads() <= threads; })) << ThreadNames().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(Sockets(), sockets);
}

// Questions and errors go into the same list, so a test that expects exactly one question also
// rules out an error message.
class TRecordingDialogs : public TDBOpenFailurePrompt {
public:
    QStringList Asked;
    bool OnMainThread = false;
    bool AskYesNo(const QString& AText) override
    {
        Asked << AText;
        OnMainThread = qor::IsMainThread();
        return true;
    }
    void ShowError(const QString& AText) override { Asked << AText; }
    void EndProgram() override {}
};

TEST_F(HubLifecycle, TheDatabaseAsksOnTheMainThreadInTheLanguageFilesWords)
{
    QTemporaryDir resources;
    QDir(resources.path()).mkpath(QStringLiteral("lang"));
    // The question's words come from this file alone, so finding them in the dialog shows that the
    // language file was used.
    qortest::WriteFile(resources.filePath(QStringLiteral("lang/Deutsch.lng")), "[msg]\n191=Datenbank fehlt?\n");
    const qortest::TScopedEnv resourcesRoot("QOR_RESOURCES", resources.path() + QStringLiteral("/"));
    TRecordingDialogs dialogs;
    // Made inside the scope of the changed variable, so the hub loads its texts from the folder
    // prepared above.
    auto hub = MakeHub(nullptr, &dialogs);
    // An ordinary start with a usable database asks nothing.
    EXPECT_TRUE(dialogs.Asked.isEmpty());

    // The stock search opens the database on a worker; here it cannot.
    const qortest::TScopedDataHome other;
    // A folder with the database's name stands in the way, so no database file can be opened or
    // made there.
    QDir().mkpath(TMiscUtils::GetQORDir() + QStringLiteral("qor.pdb"));
    // Written by the worker and read by the main thread, hence atomic.
    std::atomic<bool> done{false};
    std::thread search([&] {
        TDBHandling db(false);
        done = true;
    });
    // The main thread has to keep serving its events while the worker waits for the answer.
    // Calling join() right away would block both: the question could never be shown.
    EXPECT_TRUE(qortest::WaitFor([&] { return done.load(); }));
    search.join();
    EXPECT_EQ(dialogs.Asked, QStringList{QStringLiteral("Datenbank fehlt?")});
    EXPECT_TRUE(dialogs.OnMainThread);
}

TEST_F(HubLifecycle, NewOffersKeepTheirOfferIdInTheSeenMarker)
{
    TFakeView view;
    auto hub = MakeHub();
    hub->SetView(&view);
    TParserDataList batch;
    for (const char* id : {"0101-a", "102"}) {
        auto offer = std::make_unique<TKFZDataEntry>();
        offer->IntID = QLatin1String(id);
        // Stands for the id the parser brings. After the hand-over it is found in RankedID, while
        // ID holds the key of the database row.
        offer->ID = 555;
        batch.push_back(std::make_unique<TParserData>(std::move(offer), TDataThreadNotify{false, sePKW, false, false}));
    }
    hub->UMNEW_DATA_ENTRY(batch);
    ASSERT_EQ(view.Cars[sePKW].RowCount(), 2);
    // Both offers come in one call, so the list is filled once per batch and not once per offer.
    EXPECT_EQ(view.Cars[sePKW].Insertions, 1);
    const TDataEntry& first = *view.Cars[sePKW].Rows[0];
    EXPECT_EQ(first.IntID, QStringLiteral("0101-a"));
    EXPECT_EQ(first.RankedID, 555);
    EXPECT_GT(first.ID, 0);
    TResultSet row;
    ASSERT_TRUE(hub->DBHandling()->DB->GetResult(QStringLiteral(R"(SELECT "IntID" FROM "%1" WHERE "ID" = ?;)").arg(OfferTable(sePKW)), row,
                                                 {first.ID}));
    // The id comes back as text with its leading zero and suffix; stored as a number, "0101-a"
    // would have lost both.
    EXPECT_EQ(row.FieldAsString(0), QStringLiteral("0101-a"));
    // The worker's offers stay its own.
    EXPECT_EQ(batch[0]->DataItem->ID, 555);

    // With the duplicate filter, offers seen before are dropped.
    hub->CurrentProperties().EnableDuplicateFilter = true;
    // The same batch again: both ids are known from the first pass, so the list stays at two rows.
    hub->UMNEW_DATA_ENTRY(batch);
    EXPECT_EQ(view.Cars[sePKW].RowCount(), 2);
}

TEST_F(HubLifecycle, AccountDataRenewTheRequestKey)
{
    auto hub = MakeHub();
    const QString before = hub->DataHash();
    // The new key has to differ from the one made at the start, before there were account data.
    hub->OnGetUserData(TUserData{QStringLiteral("dealer"), QStringLiteral("S3cret"), true}, qor::EncodeDateTime(2026, 4, 2));
    EXPECT_NE(hub->DataHash(), before);
    EXPECT_EQ(hub->UserData().Name, QStringLiteral("dealer"));
    const QString accepted = hub->DataHash();
    // An answer without account data keeps the accepted key, although its date is a week later.
    hub->OnGetUserData(TUserData{}, qor::EncodeDateTime(2026, 4, 9));
    EXPECT_EQ(hub->DataHash(), accepted);
    // Requests take their key from the provider, so it has to give the hub's current one.
    EXPECT_EQ(RequestKeyProvider()->GetCurHash(), accepted);
}

// Plays a sensor whose position the test sets. It counts the starts and stops of a fix and
// delivers nothing by itself.
class TFixedSensor : public THubLocationSensor {
public:
    bool Active = false;
    int Fixes = 0, Stops = 0;
    double Lat = 0, Lon = 0;
    bool IsActive() const override { return Active; }
    void SetActive(bool AValue) override { Active = AValue; }
    bool HasSensor() const override { return Active; }
    void StartFix() override { ++Fixes; }
    void StopFix() override { ++Stops; }
    double Latitude() const override { return Lat; }
    double Longitude() const override { return Lon; }
};

TEST_F(HubLifecycle, ALocationFixMovesThePositionOnlyBeyondTwoKilometres)
{
    TFixedSensor* sensor = nullptr;
    auto parts = std::make_unique<TRecordingParts>();
    // The hub owns the sensor; the plain pointer lets the test steer it and is valid while the hub
    // lives.
    parts->MakeSensor = [&] {
        auto made = std::make_unique<TFixedSensor>();
        sensor = made.get();
        return made;
    };
    TDMMain hub(std::move(parts));
    ASSERT_NE(sensor, nullptr);
    hub.DoGeolocation();
    EXPECT_EQ(sensor->Fixes, 0);  // automatic location is off
    EXPECT_FALSE(hub.tmrWaitForLocation.isActive());

    hub.CurrentProperties().EnableAutomaticGeolocation = true;
    // The setting alone does not switch the sensor on; this call does, and it has to come before a
    // fix is asked for.
    hub.InitLocationSensor();
    EXPECT_TRUE(sensor->Active);
    hub.DoGeolocation();
    EXPECT_EQ(sensor->Fixes, 1);
    EXPECT_TRUE(hub.tmrWaitForLocation.isActive());

    // One degree of latitude is about 111 km: 0.018 is 2 km, 0.027 is 3 km.
    struct TCase {
        double Lat;
        bool Moves;
    };
    // The third case has latitude 0, thousands of kilometres away, and still must not move the
    // position: it counts as no fix.
    for (const TCase c : {TCase{50.018, false}, TCase{50.027, true}, TCase{0, false}}) {
        // Set again in each round, since the second case moves the position.
        hub.CurrentProperties().UserLat = 50.0;
        hub.CurrentProperties().UserLon = 7.0;
        sensor->Lat = c.Lat;
        sensor->Lon = 7.0;
        // Called directly in place of waiting for the timer to run out.
        hub.tmrWaitForLocationTimer();
        EXPECT_EQ(hub.CurrentProperties().UserLat, c.Moves ? c.Lat : 50.0) << c.Lat;
    }
    // Three rounds, three stops: the sensor is released whether or not the position moved.
    EXPECT_EQ(sensor->Stops, 3);
    EXPECT_FALSE(hub.tmrWaitForLocation.isActive());
}

// The search is made with the hub, before the first start asks where the
// dealer sits; the login hands it the position the settings hold then.
TEST_F(HubLifecycle, TheLoginGivesTheSearchThePositionOfThePostalCode)
{
    TFakeView view;
    auto hub = MakeHub();
    hub->SetView(&view);
    ASSERT_NE(hub->DataHandling(), nullptr);
    // Zero before the login, so the values found later can only have come with it.
    EXPECT_EQ(hub->DataHandling()->SearchQueryData().UserLat, 0.0);
    // What the first start leaves: the postal code, no coordinates.
    TProperties& settings = hub->CurrentProperties();
    settings.UserIsInDE = true;
    settings.UserZIP = QStringLiteral("34117");
    // Cleared so that the position has to be worked out from the postal code and can't be taken
    // from stored coordinates.
    settings.UserSLat.clear();
    settings.UserSLon.clear();
    settings.PLZSelected = true;
    // Saved as well as changed in memory, so both hold the same postal code when the login runs.
    ASSERT_TRUE(hub->PropertiesHandling()->SetProperties(&settings));

    hub->LoginOk(QStringLiteral("dealer"), QStringLiteral("pw"));
    // The workers the login starts take their position from the query data.
    EXPECT_NEAR(hub->DataHandling()->SearchQueryData().UserLat, 51.32, 0.01);
    EXPECT_NEAR(hub->DataHandling()->SearchQueryData().UserLon, 9.49, 0.01);
}

TEST(HubLinksFromAddresses, ListingIdOfAnAddress)
{
    // The first case holds both parameters and shows that "adid" goes before "id". In a path
    // address the last part without ".html" is the id, so one ending in a slash has none. An
    // address of a site that is not handled gives an empty string.
    const std::pair<const char*, const char*> cases[] = {
        {"https://suchen.mobile.de/fahrzeuge/details.html?adid=123&id=456", "123"},
        {"https://suchen.mobile.de/fahrzeuge/details.html?id=456", "456"},
        {"https://m.mobile.de/auto-inserat/golf/789.html", "789"},
        {"https://m.mobile.de/auto-inserat/golf/", ""},
        {"https://www.autoscout24.de/angebote/golf?id=abc-1", "abc-1"},
        {"https://www.quoka.de/a/1", ""},
    };
    for (const auto& [url, id] : cases)
        EXPECT_EQ(THubLinks::GetPlatformIntIDFromUrl(QLatin1String(url)), QLatin1String(id)) << url;
}

}  // namespace

namespace {

TEST_F(HubLifecycle, ListsOfThePagesAndTheirRows)
{
    TFakeView view;
    auto hub = MakeHub();
    hub->SetView(&view);
    hubtest::TFakeList foreign;
    // Each page is given a different kind of list: one of its own row, one that belongs to no row,
    // and one from another page's row.
    hub->CarsActiveList = &view.Cars[seCamper];
    hub->ParkingActiveList = &foreign;
    hub->MasksActiveList = &view.Cars[sePKW];  // a list of another row
    // The index is the search type's value, here 6.
    EXPECT_EQ(hub->CarsActiveListToIndex(&view.Cars[seCamper]), 6);
    EXPECT_EQ(hub->GetCurrentCarsDataList(), &view.Cars[seCamper]);
    EXPECT_EQ(hub->ParkingActiveListToIndex(&foreign), -1);
    EXPECT_EQ(hub->GetCurrentParkingPlaceDataList(), nullptr);
    // The list is known to the cars page, but the masks page looks through its own row, so it
    // gives -1 and then a null list.
    EXPECT_EQ(hub->MasksActiveListToIndex(&view.Cars[sePKW]), -1);
    EXPECT_EQ(hub->GetCurrentMasksDataList(), nullptr);

    for (const char* id : {"a", "b", "c"}) {
        auto& offer = dynamic_cast<TKFZDataEntry&>(view.Parking[seBike].Add(QLatin1String(id)));
        offer.fMarketplace = 1;
        // The address decides the id: "a" and "c" get 1, "b" gets 2.
        offer.SetURL(QStringLiteral("https://m.mobile.de/x/%1.html").arg(id[0] == 'b' ? 2 : 1));
    }
    view.Parking[sePKW].Add(QStringLiteral("d"));
    // Three offers in one parking list and one in another: the count covers the page's lists
    // together, not just the active one.
    EXPECT_EQ(hub->GetCurrentParkingCount(), 4);
    EXPECT_EQ(hub->GetCurrentCarsCount(), 0);
    // The search compares the id in the offer's address, not its IntID. The match added last comes
    // first, so "c" stands before "a".
    const std::vector<TDataEntry*> found = TDMMain::DataListFindNodesBySrcId(&view.Parking[seBike], QStringLiteral("1"));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->IntID, QStringLiteral("c"));
    EXPECT_EQ(found[1]->IntID, QStringLiteral("a"));

    hub->LoginOk(QStringLiteral("dealer"), QStringLiteral("pw"));
    EXPECT_EQ(view.Started, QStringList{QStringLiteral("dealer")});
    // The updater's commands reach the hub through its control server.
    hub->ControlServer()->RunCommand(QStringLiteral("remindmelater"));
    EXPECT_TRUE(hub->UpdateHandler()->RemindMeLater);
    hub->ControlServer()->RunCommand(QStringLiteral("shutdown"));
    EXPECT_TRUE(hub->ForcedClose());
    // The view's fake counts the request to close, which shows that the command reached the
    // window.
    EXPECT_EQ(view.Closed, 1);
}

}  // namespace

namespace {

// A list that fails at everything the hub hands it.
class TFailingList : public hubtest::TFakeList {
public:
    // Throws after the picture has been loaded, at the point where the row would be redrawn.
    void UpdatePicture(const QString&) override { throw std::runtime_error("row is broken"); }
    std::vector<TDataEntry*> AddOffers(std::vector<std::unique_ptr<TDataEntry>>) override
    {
        throw std::runtime_error("list is broken");
    }
};

// Gives the failing list for every search type, so the hub can't get round it.
class TFailingView : public TFakeView {
public:
    TFailingList Failing;
    THubList* CarsList(TSearchEntryType) override { return &Failing; }
};

TEST_F(HubLifecycle, NoFailureReachesTheEventLoop)
{
    TFailingView view;
    auto hub = MakeHub();
    hub->SetView(&view);
    // Add is not overridden and still works, which gives the picture a row to arrive at.
    view.Failing.Add(QStringLiteral("F"));
    TParserDataList batch;
    auto offer = std::make_unique<TKFZDataEntry>();
    offer->IntID = QStringLiteral("F");
    batch.push_back(std::make_unique<TParserData>(std::move(offer), TDataThreadNotify{}));
    // The list throws while taking the offers; the hub has to catch that itself, since an
    // exception must not leave a handler called by Qt's event loop.
    EXPECT_NO_THROW(hub->UMNEW_DATA_ENTRY(batch));

    // The picture's hand-over runs from the event loop and fails there.
    ASSERT_TRUE(hub->Pictures()->DoImageDownload(idtCars, pdltCarsPKW, QStringLiteral("F"),
                                     StandIn.BaseURL() + QStringLiteral("/feed/pictures/1/2.png"), 0, 0, false, false));
    // The offer has its picture even though redrawing the row throws.
    EXPECT_TRUE(qortest::WaitFor([&] { return view.Failing.Rows[0]->HasPicture(); }, 10000));
    // The failed hand-over still has to be counted as finished; otherwise the download would stay
    // in flight for good.
    EXPECT_TRUE(qortest::WaitFor([&] { return hub->Pictures()->DownloadsInFlight() == 0; }, 10000));
}

}  // namespace
