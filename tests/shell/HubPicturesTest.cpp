// The pictures of the result lists: downloads from the stand-in into the
// row of the list that asked, the file cache, refusals and the lists' caches.

#include "HubFakes.h"
#include "QOR.Net.HTTP.h"
#include "QOR.Data.Properties.h"
#include "QOR.Hub.Pictures.h"
#include "QOR.System.FileCache.h"
#include "StandIn.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QThreadPool>

#include <QDeadlineTimer>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

using hubtest::TFakeList;
using hubtest::TFakeView;

// Members are built in the order they stand and destroyed in reverse: Cache needs the path of
// CacheDir, and Pictures is built from Pool, Cache and Properties and points at View. Standing
// last, Pictures goes first, while all that its downloads use still exists. A member that Pictures
// depends on has to stay above it.
class HubPictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StandIn.IsRunning());
        Properties.AutoloadPictures = true;
        Pictures.View = &View;
    }

    QString Picture(int AN, const char* AExtension = "png", const QString& AFault = QString()) const
    {
        QString url = StandIn.BaseURL() + QStringLiteral("/feed/pictures/1/%1.%2").arg(AN).arg(QLatin1String(AExtension));
        if (!AFault.isEmpty())
            url += QStringLiteral("?standin-fault=") + AFault;
        return url;
    }
    // Zero in flight says that the tasks have ended, not that their pictures are in the rows. The
    // hand-over is a queued call of its own, so a test that expects a row to stay empty has to let
    // the queued calls run after this.
    bool AllEnded() { return qortest::WaitFor([this] { return Pictures.DownloadsInFlight() == 0; }, 10000); }

    qortest::TStandIn StandIn;
    QTemporaryDir CacheDir;
    QThreadPool Pool;
    TQORFileCache Cache{CacheDir.path()};
    TProperties Properties;
    TFakeView View;
    THubPictures Pictures{Pool, Cache, Properties};
};

TEST_F(HubPictures, ArriveInTheRowOfTheListThatAsked)
{
    // The same offer in the vans' offers list and in their parking list.
    TDataEntry& offered = View.Cars[seTruckSmall].Add(QStringLiteral("A-17"));
    TDataEntry& parked = View.Parking[seTruckSmall].Add(QStringLiteral("A-17"));

    // The id A-17 stands in two lists, so only the list type in the second argument can tell the
    // rows apart.
    ASSERT_TRUE(Pictures.DoImageDownload(idtParking, pdltParkingTruckSmall, QStringLiteral("A-17"),
                                         Picture(3, "jpg"), 0, 0, true, false));
    ASSERT_TRUE(qortest::WaitFor([&] { return parked.HasPicture(); }, 10000));
    EXPECT_FALSE(offered.HasPicture());
    EXPECT_EQ(View.Parking[seTruckSmall].Redrawn, QStringList{QStringLiteral("A-17")});
    EXPECT_TRUE(View.Cars[seTruckSmall].Redrawn.isEmpty());
    // Decoding with the format named proves that whole JPEG data arrived in the row, not just some
    // bytes that make HasPicture true.
    EXPECT_EQ(QImage::fromData(parked.Picture(), "JPG").size(), QSize(206, 140));
    // Parked offers keep their picture in the file cache.
    EXPECT_EQ(Cache.GetFromCache(QStringLiteral("A-17.dat")), parked.Picture());

    // The download for the parked row does not count for the offer: the same id can be asked for
    // again on behalf of the other list.
    ASSERT_TRUE(Pictures.DoImageDownload(idtCars, pdltCarsTruckSmall, QStringLiteral("A-17"), Picture(4), 0, 0,
                                         false, false));
    ASSERT_TRUE(qortest::WaitFor([&] { return offered.HasPicture(); }, 10000));
    EXPECT_EQ(View.Cars[seTruckSmall].Redrawn, QStringList{QStringLiteral("A-17")});
    EXPECT_TRUE(AllEnded());
}

TEST_F(HubPictures, EveryRowOfAListingSeenAgainGetsIt)
{
    TFakeList& offers = View.Cars[sePKW];
    // The references are used after further rows were added, so the entries must stay where they
    // are while the list grows.
    TDataEntry& first = offers.Add(QStringLiteral("R-5"));
    offers.Add(QStringLiteral("R-6"));
    TDataEntry& again = offers.Add(QStringLiteral("R-5"));
    // One request serves both rows with the id R-5. The hand-over has to go through the whole list
    // instead of stopping at the first match, and still pass over R-6 between them.
    ASSERT_TRUE(Pictures.DoImageDownload(idtCars, pdltCarsPKW, QStringLiteral("R-5"), Picture(6), 0, 0, false, false));
    ASSERT_TRUE(qortest::WaitFor([&] { return first.HasPicture() && again.HasPicture(); }, 10000));
    EXPECT_FALSE(offers.Rows[1]->HasPicture());
    EXPECT_TRUE(AllEnded());
}

TEST_F(HubPictures, RefusedRequestsStartNothing)
{
    View.Cars[sePKW].Add(QStringLiteral("1"));
    // The slow answer keeps the first download running while the requests below are made; with a
    // quick one the repeated request could find it ended already and be accepted.
    const QString slow = Picture(1, "png", QStringLiteral("slow:1500"));
    // Starts with the letters http but has no scheme separator, so a check of the first four
    // letters alone would let it through.
    EXPECT_FALSE(Pictures.DoImageDownload(idtCars, pdltCarsPKW, QStringLiteral("1"), QStringLiteral("http123456"), 0, 0, false, false));
    // Two of these carry "http" further back, which a search for the word anywhere in the address
    // would take for a web address.
    for (const char* url : {"ftp://a.b/c.png", "javascript:alert('http')", "file:///tmp/http-cache.png"})
        EXPECT_FALSE(Pictures.DoImageDownload(idtCars, pdltCarsPKW, QStringLiteral("1"), QString::fromLatin1(url), 0, 0,
                                              false, false))
            << url;
    // The address is a good one here; the unknown list type alone is the reason to refuse.
    EXPECT_FALSE(Pictures.DoImageDownload(idtCars, pdltUnknown, QStringLiteral("1"), slow, 0, 0, false, false));
    EXPECT_EQ(Pictures.DownloadsInFlight(), 0);

    ASSERT_TRUE(Pictures.DoImageDownload(idtCars, pdltCarsPKW, QStringLiteral("1"), slow, 0, 0, false, false));
    // The same row of the same list waits for the running download ...
    EXPECT_FALSE(Pictures.DoImageDownload(idtCars, pdltCarsPKW, QStringLiteral("1"), slow, 0, 0, false, false));
    // ... another list of the same offer does not.
    EXPECT_TRUE(Pictures.DoImageDownload(idtParking, pdltParkingPKW, QStringLiteral("1"), slow, 0, 0, false, false));
    // One download for the car list and one for the parking list; the refused repeat in between
    // was not counted.
    EXPECT_EQ(Pictures.DownloadsInFlight(), 2);
    ASSERT_TRUE(AllEnded());
    // With its download ended the row may ask again. The result true only means that a download
    // was started: nothing useful can come from this address, yet the count has to return to zero
    // after a failure too.
    EXPECT_TRUE(Pictures.DoImageDownload(idtCars, pdltCarsPKW, QStringLiteral("1"), QStringLiteral("http://0:1/"), 0, 0, false, false));
    EXPECT_TRUE(AllEnded());
}

TEST_F(HubPictures, AListTheViewDoesNotNameGetsItsOwnWhileItsWindowLives)
{
    // The ranking pages' strips: lists of their own beside the view's.
    TFakeList strip;
    TDataEntry& shown = strip.Add(QStringLiteral("S-1"));
    View.Cars[sePKW].Add(QStringLiteral("S-1"));
    auto window = std::make_unique<QObject>();
    // The window is the object whose life bounds the delivery, and the list is given directly, so
    // no list type is needed to find it through the view.
    ASSERT_TRUE(Pictures.DownloadFor(window.get(), &strip, QStringLiteral("S-1"), Picture(9)));
    ASSERT_TRUE(qortest::WaitFor([&] { return shown.HasPicture(); }, 10000));
    EXPECT_EQ(strip.Redrawn, QStringList{QStringLiteral("S-1")});
    // The view's own list has a row with the same id, which must stay empty because it did not
    // ask.
    EXPECT_FALSE(View.Cars[sePKW].Rows[0]->HasPicture());
    // The address is checked on this way in as well, not only in DoImageDownload.
    EXPECT_FALSE(Pictures.DownloadFor(window.get(), &strip, QStringLiteral("S-1"), QStringLiteral("javascript:http")));
    EXPECT_TRUE(AllEnded());

    TDataEntry& later = strip.Add(QStringLiteral("S-2"));
    // Slow enough that the window is gone before the picture is there.
    ASSERT_TRUE(Pictures.DownloadFor(window.get(), &strip, QStringLiteral("S-2"),
                                     Picture(10, "png", QStringLiteral("slow:300"))));
    // From here on nothing may be written for this window. The strip itself still lives, so a
    // wrong delivery would show up in the row instead of ending in a crash.
    window.reset();
    ASSERT_TRUE(AllEnded());
    // The hand-over was queued before the task ended: it has its turn now.
    QCoreApplication::processEvents();
    EXPECT_FALSE(later.HasPicture());
}

TEST_F(HubPictures, BodiesThatAreNoPictureAreIgnored)
{
    TDataEntry& offer = View.Parking[seBike].Add(QStringLiteral("B-1"));
    // Three ways to get no picture: a body that cannot be decoded, no body at all and an error
    // status. Each round has to end before the next starts, since a second request for the same
    // row is refused while the first runs.
    for (const char* fault : {"garbage", "empty", "status:404"}) {
        ASSERT_TRUE(Pictures.DoImageDownload(idtParking, pdltParkingBike, QStringLiteral("B-1"),
                                             Picture(2, "jpg", QLatin1String(fault)), 0, 0, true, false));
        ASSERT_TRUE(AllEnded());
        ASSERT_TRUE(qortest::WaitForQueuedCalls());  // a hand-over was queued before the task ended
    }
    EXPECT_FALSE(offer.HasPicture());
    EXPECT_TRUE(View.Parking[seBike].Redrawn.isEmpty());
    // Keeping the picture was asked for, as in the parking download that does fill the cache, so
    // the missing file shows that a bad body is dropped before it is stored.
    EXPECT_FALSE(Cache.Exists(QStringLiteral("B-1.dat")));
}

TEST_F(HubPictures, ARowRemovedMeanwhileGetsNothing)
{
    View.Cars[seCamper].Add(QStringLiteral("C-9"));
    // The slow answer leaves time to empty the list while the download runs. No reference to the
    // entry is held here, as clearing the rows would leave it dangling.
    ASSERT_TRUE(Pictures.DoImageDownload(idtCars, pdltCarsCamper, QStringLiteral("C-9"),
                                         Picture(5, "png", QStringLiteral("slow:300")), 0, 0, true, false));
    View.Cars[seCamper].Rows.clear();
    ASSERT_TRUE(AllEnded());
    ASSERT_TRUE(qortest::WaitForQueuedCalls());
    EXPECT_TRUE(View.Cars[seCamper].Redrawn.isEmpty());
    // A picture without a row left to show it is not stored either, although this request asked
    // for it to be kept.
    EXPECT_FALSE(Cache.Exists(QStringLiteral("C-9.dat")));
}

TEST_F(HubPictures, ShutDownCancelsAndWaits)
{
    TDataEntry& offer = View.Cars[sePKW].Add(QStringLiteral("7"));
    ASSERT_TRUE(Pictures.DoImageDownload(idtCars, pdltCarsPKW, QStringLiteral("7"),
                                         Picture(7, "png", QStringLiteral("slow:500")), 0, 0, false, false));
    // Returns only when no download is in flight, which is why the next line can check the count
    // without waiting.
    Pictures.CancelAndWait();
    EXPECT_EQ(Pictures.DownloadsInFlight(), 0);
    EXPECT_TRUE(Pool.waitForDone(100));  // only the pool's own bookkeeping is left
    // After the shut-down new requests are refused. The missing row for this id is not the reason:
    // RefusedRequestsStartNothing gets true for a parking offer that has no row.
    EXPECT_FALSE(Pictures.DoImageDownload(idtCars, pdltCarsPKW, QStringLiteral("8"), Picture(8), 0, 0, false, false));
    // Gives a hand-over that was still queued its turn, so that the empty row below means
    // something.
    ASSERT_TRUE(qortest::WaitForQueuedCalls());
    EXPECT_FALSE(offer.HasPicture());
}

TEST_F(HubPictures, ReloadTakesTheCacheBeforeTheNetwork)
{
    // The name is the offer's id with .dat behind it, the same one under which a parked offer's
    // download is kept.
    ASSERT_TRUE(Cache.AddToCache(QStringLiteral("P-1.dat"), QByteArray("cached picture"), 0));
    TFakeList& parking = View.Parking[sePKW];
    parking.Add(QStringLiteral("P-1"), QStringLiteral("http://pics/p1.jpg"));
    parking.Add(QStringLiteral("P-2"), QStringLiteral("http://pics/p2.jpg"));
    parking.Add(QStringLiteral("P-3"));  // no picture address
    parking.Add(QStringLiteral("P-4"), QStringLiteral("http://pics/p4.jpg")).Picture() = "has one already";

    // Switched off, autoload stops the requests but not the cache: P-1 is filled and redrawn, and
    // nothing is asked for.
    Properties.AutoloadPictures = false;
    Pictures.ReloadParkingImages(&parking);
    EXPECT_EQ(parking.Rows[0]->Picture(), QByteArray("cached picture"));
    EXPECT_EQ(parking.Redrawn, QStringList{QStringLiteral("P-1")});
    EXPECT_TRUE(parking.Requested.isEmpty());

    Properties.AutoloadPictures = true;
    Pictures.ReloadParkingImages(&parking);
    // P-1 was filled by the first pass, P-3 has no address and P-4 has its picture, which leaves
    // P-2. The fake list only notes the request as id and address, so no download runs.
    EXPECT_EQ(parking.Requested, QStringList{QStringLiteral("P-2 http://pics/p2.jpg")});

    TFakeList& offers = View.Cars[sePKW];
    offers.Add(QStringLiteral("P-1"), QStringLiteral("http://pics/p1.jpg"));
    Properties.AutoloadPictures = false;
    // The cache holds P-1.dat, but the reloads of the offers and the parallel list do not fill the
    // row from it while autoload is off, unlike the parking reload above.
    Pictures.ReloadDataImages(&offers);
    Pictures.ReloadParallelImages(&offers);
    EXPECT_FALSE(offers.Rows[0]->HasPicture());
}

TEST_F(HubPictures, CachesOfTheShownPageAndTheirLimits)
{
    View.Page = hpParkingPlace;
    // With the parking page shown, only parking lists are trimmed to their visible rows. The
    // bikes' parking list is handed over as one to spare and stays at 0; the car lists and masks
    // are not touched at all.
    Pictures.ClearCaches(true, true, true, &View.Cars[sePKW], &View.Parking[seBike]);
    for (TSearchEntryType type : VehicleClasses) {
        EXPECT_EQ(View.Parking[type].ClearedNonVisible, type == seBike ? 0 : 1) << int(type);
        EXPECT_EQ(View.Cars[type].ClearedNonVisible + View.Cars[type].ClearedAll, 0);
        EXPECT_EQ(View.Masks[type].ClearedAll + View.Masks[type].ClearedNonVisible, 0);
    }
    // With every flag off and no list to spare, the masks and the parallel list are emptied
    // completely, not just outside the visible rows.
    Pictures.ClearCaches(false, false, false, nullptr, nullptr);
    EXPECT_EQ(View.Masks[seTractor].ClearedAll, 1);
    EXPECT_EQ(View.Parallel.ClearedAll, 1);

    // Without the automatic setting the user's 75 goes to the car, parking and parallel lists as
    // it is. The picture limit still comes from the hardware profile.
    Properties.AutoOptimizeCache = false;
    Properties.MaxCachedVehicles = 75;
    Pictures.SetCachesRange();
    const int limit = TProperties::GetHardwareProfile().ThumbnailCacheLimit;
    for (TSearchEntryType type : VehicleClasses) {
        EXPECT_EQ(View.Cars[type].CacheSize, 75);
        EXPECT_EQ(View.Parking[type].CacheSize, 75);
        EXPECT_EQ(View.Parking[type].PictureLimit, limit);
        // The mask lists are left out of the range: their size is not the 75 of the others.
        EXPECT_EQ(View.Masks[type].CacheSize, -1);
    }
    EXPECT_EQ(View.Parallel.CacheSize, 75);
}

// Queued calls delivered to objects of the main thread while it lives.
class TQueuedCallCount : public QObject {
public:
    // A filter on the application object sees an event before its receiver does, so calls are
    // counted whatever object they are for.
    TQueuedCallCount() { QCoreApplication::instance()->installEventFilter(this); }
    ~TQueuedCallCount() override { QCoreApplication::instance()->removeEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject* AObject, QEvent* AEvent) override
    {
        if (AEvent->type() == QEvent::MetaCall)
            ++Count;
        // The base class returns false, which lets the event go on to its receiver; counting does
        // not swallow the hand-over.
        return QObject::eventFilter(AObject, AEvent);
    }
};

// Pictures made while the main thread is busy reach it in one turn, each
// in its own list and only while what it is for lives; the next picture
// after that turn goes on its own.
TEST_F(HubPictures, PicturesMadeWhileTheMainThreadIsBusyReachItInOneTurn)
{
    // Seven downloads follow for four targets: four rows of the car list, one parked offer and one
    // row in each of two lists beside the view's.
    std::vector<TDataEntry*> rows;
    for (int i = 0; i < 4; ++i) {
        const QString id = QStringLiteral("M-%1").arg(i);
        rows.push_back(&View.Cars[sePKW].Add(id));
        ASSERT_TRUE(Pictures.DoImageDownload(idtCars, pdltCarsPKW, id, Picture(i + 1), 0, 0, false, false));
    }
    TDataEntry& parked = View.Parking[sePKW].Add(QStringLiteral("M-0"));
    ASSERT_TRUE(Pictures.DoImageDownload(idtParking, pdltParkingPKW, QStringLiteral("M-0"), Picture(1), 0, 0, false,
                                         false));
    TFakeList strip, gone;
    TDataEntry& shown = strip.Add(QStringLiteral("M-9"));
    TDataEntry& closed = gone.Add(QStringLiteral("M-9"));
    QObject window;
    auto closing = std::make_unique<QObject>();
    ASSERT_TRUE(Pictures.DownloadFor(&window, &strip, QStringLiteral("M-9"), Picture(9)));
    ASSERT_TRUE(Pictures.DownloadFor(closing.get(), &gone, QStringLiteral("M-9"), Picture(9)));
    // The main thread turns no event while the tasks end.
    const QDeadlineTimer limit(qortest::WaitLimitMs);
    // Sleeps instead of calling AllEnded, because WaitFor lets queued calls through and would
    // deliver the pictures one by one before the count starts.
    while (Pictures.DownloadsInFlight() > 0 && !limit.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(Pictures.DownloadsInFlight(), 0);
    // This window goes after its download ended but before the hand-over ran, so its life must be
    // checked at delivery and not only when the task ends.
    closing.reset();

    TQueuedCallCount calls;
    QCoreApplication::processEvents();
    // One call for seven finished downloads: pictures that are ready while a hand-over is already
    // queued join it instead of queueing another.
    EXPECT_EQ(calls.Count, 1);
    for (TDataEntry* row : rows)
        EXPECT_TRUE(row->HasPicture()) << row->IntID.toStdString();
    EXPECT_TRUE(parked.HasPicture());
    EXPECT_TRUE(shown.HasPicture());
    EXPECT_FALSE(closed.HasPicture());
    // Sharing a turn does not merge the redraws; each of the four rows is redrawn once.
    EXPECT_EQ(View.Cars[sePKW].Redrawn.size(), 4);

    // The turn above has emptied the queue. This picture arrives only if that turn also made way
    // for a new hand-over to be queued.
    TDataEntry& later = View.Cars[sePKW].Add(QStringLiteral("M-5"));
    ASSERT_TRUE(Pictures.DoImageDownload(idtCars, pdltCarsPKW, QStringLiteral("M-5"), Picture(5), 0, 0, false, false));
    EXPECT_TRUE(qortest::WaitFor([&] { return later.HasPicture(); }, qortest::WaitLimitMs));
    EXPECT_TRUE(AllEnded());
}

// The pictures of a busy minute come in bursts as large as the download
// threads: the second burst finds every connection of the first kept.
TEST_F(HubPictures, ABurstOverTLSOpensNoConnectionTheBurstBeforeLeftOpen)
{
    qortest::TStandIn secure(true);
    ASSERT_TRUE(secure.IsRunning());
    constexpr int Threads = 8;
    QThreadPool pool;
    // The gather fault holds every answer until eight requests are there, so eight downloads must
    // be able to run at once. A smaller pool would leave the burst waiting for requests that
    // cannot start.
    pool.setMaxThreadCount(Threads);
    // Declared after the pool it runs on, so that it is destroyed before it.
    THubPictures pictures{pool, Cache, Properties};
    pictures.View = &View;
    TQORHTTP asking;  // one kept connection of its own for the questions
    asking.SetKeepAlive(true);
    const auto connections = [&] {
        asking.HTTPMethod(QStringLiteral("GET"), secure.BaseURL() + QStringLiteral("/connections"), true);
        return asking.Text().toInt();
    };
    // The first question opens the asking client's own connection, before any count is compared.
    connections();
    std::vector<int> opened;
    for (int burst = 0; burst < 2; ++burst) {
        const int before = connections();
        std::vector<TDataEntry*> rows;
        for (int i = 0; i < Threads; ++i) {
            const QString id = QStringLiteral("T-%1-%2").arg(burst).arg(i);
            rows.push_back(&View.Cars[sePKW].Add(id));
            // The host holds each until the whole burst is in flight, each on a connection.
            const QString url = secure.BaseURL()
                                + QStringLiteral("/feed/pictures/1/%1.png?standin-fault=gather:%2").arg(i + 1).arg(Threads);
            ASSERT_TRUE(pictures.DoImageDownload(idtCars, pdltCarsPKW, id, url, 0, 0, false, false));
        }
        ASSERT_TRUE(qortest::WaitFor([&] { return pictures.DownloadsInFlight() == 0; }, 120000));
        // The tasks have ended by now, but their pictures still need the main thread to reach the
        // rows.
        ASSERT_TRUE(qortest::WaitFor(
            [&] { return std::all_of(rows.begin(), rows.end(), [](TDataEntry* ARow) { return ARow->HasPicture(); }); },
            30000));
        opened.push_back(connections() - before);
    }
    // The first burst opens one connection for each of its eight downloads; the second opens none,
    // so all eight were kept and used again.
    EXPECT_EQ(opened, (std::vector<int>{Threads, 0}));
}

}  // namespace
