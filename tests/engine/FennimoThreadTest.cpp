// The partner fetcher against the stand-in's partner list.

#include "QOR.Data.Parser.Hub.h"
#include "QOR.Data.Properties.h"
#include "QOR.Platform.MainThread.h"
#include "QOR.Threads.Data.Fennimo.h"
#include "StandIn.h"
#include "TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <thread>

namespace {

// Registers itself as the parser hub for its lifetime, so it must exist before a fetch starts and
// outlive it. It notes each partner offer as id and label, such as "p1 Opel Astra", in arrival
// order.
class TPartnerHub : public TParserHub {
public:
    TPartnerHub() { SetParserHub(this); }
    ~TPartnerHub() override { SetParserHub(nullptr); }

    QStringList IDs;
    bool OffMainThread = false;

    void UMCOUNT_NOTIFY(const TCountThreadNotify&) override {}
    void UMNEW_DATA_ENTRY(const TParserDataList&) override {}
    void UMNEW_DATA_ENTRY_FENNIMO(std::unique_ptr<TFennimoDataEntry> DataEntry) override
    {
        OffMainThread = OffMainThread || !qor::IsMainThread();
        IDs << DataEntry->IntID + QLatin1Char(' ') + DataEntry->CarLabel;
    }
};

QByteArray PartnerList(int ACount)
{
    // The ordered type keeps insertion order, which the first and last checks rely on. The plain
    // json type would sort the keys and put "n10" before "n2".
    nlohmann::ordered_json list = nlohmann::ordered_json::object();
    for (int i = 1; i <= ACount; ++i)
        list["n" + std::to_string(i)] = {{"intid", "p" + std::to_string(i)}, {"date", "2024-05-01 12:30"},
                                         {"carlabel", "Opel Astra"}, {"power", "85"}};
    return QByteArray::fromStdString(list.dump());
}

// Fetches once on a thread of its own, as a worker would.
void Fetch(TFennimoThread& AFetcher)
{
    AFetcher.Parser().Pause = nullptr;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        AFetcher.Start();
        done = true;
    });
    // The main loop has to run while the worker fetches, so that offers handed to the main thread
    // arrive; joining straight away would block it. After a timeout the join still waits for Start
    // to return, as the thread uses locals of this function.
    EXPECT_TRUE(qortest::WaitFor([&] { return done.load(); }, 20000));
    worker.join();
}

using PartnerFetcher = qortest::TStandInSuite<false>;

TEST_F(PartnerFetcher, HandsTheListOverOfferByOffer)
{
    StandIn->WriteData(QStringLiteral("fennimo.json"), PartnerList(6));
    TPartnerHub hub;
    TFennimoThread fetcher{TProperties()};  // the data service of the service configuration
    EXPECT_EQ(fetcher.RequestURL(), StandIn->BaseURL() + QStringLiteral("/?cmd=GETFENNIMODATA"));
    Fetch(fetcher);
    EXPECT_FALSE(hub.OffMainThread);
    ASSERT_EQ(hub.IDs.size(), 6);
    EXPECT_EQ(hub.IDs.first(), QStringLiteral("p1 Opel Astra"));
    EXPECT_EQ(hub.IDs.last(), QStringLiteral("p6 Opel Astra"));
}

TEST_F(PartnerFetcher, NoListHandsNothingOver)
{
    struct TCase {
        const char* Name;
        QByteArray List;  // empty: no file
        QString Fault;
    };
    // The last two lists are built around valid offers. mid(1) drops the opening brace, so a
    // deeply nested "n0" comes before "n1" and "n2" in one object. chopped(1) drops the closing
    // brace, and 33 MiB of blanks go in before it is put back, which leaves valid JSON whose only
    // trouble is its size.
    const TCase cases[] = {
        {"no list", QByteArray(), QString()},
        {"empty list", QByteArrayLiteral("{}"), QString()},
        {"not JSON", QByteArrayLiteral("no-data"), QString()},
        {"server error", PartnerList(2), QStringLiteral("status:500")},
        {"empty answer", PartnerList(2), QStringLiteral("empty")},
        {"garbage", PartnerList(2), QStringLiteral("garbage")},
        {"nested too deeply", R"({"n0":{"intid":)" + qortest::DeeplyNestedJson() + "}," + PartnerList(2).mid(1), QString()},
        {"too large", PartnerList(2).chopped(1) + QByteArray(33 * 1024 * 1024, ' ') + "}", QString()},
    };
    for (const TCase& c : cases) {
        // Takes away the previous case's list, so that a case without one really has no file to
        // serve.
        QFile::remove(StandIn->DataDir() + QStringLiteral("/fennimo.json"));
        if (!c.List.isEmpty())
            StandIn->WriteData(QStringLiteral("fennimo.json"), c.List);
        StandIn->SetFault(QStringLiteral("/?cmd=GETFENNIMODATA"), c.Fault);
        // A new hub for each case starts with no ids, so a hand-over is blamed on the case that
        // caused it.
        TPartnerHub hub;
        TFennimoThread fetcher(TProperties(), StandIn->BaseURL());
        Fetch(fetcher);
        EXPECT_TRUE(hub.IDs.isEmpty()) << c.Name;
    }
    StandIn->SetFault(QStringLiteral("/?cmd=GETFENNIMODATA"), QString());
}

TEST(PartnerFetcherDown, NoServiceHandsNothingOver)
{
    TPartnerHub hub;
    TFennimoThread fetcher(TProperties(), QStringLiteral("http://127.0.0.1:1"));  // nothing listens there
    Fetch(fetcher);
    EXPECT_TRUE(hub.IDs.isEmpty());
}

} // namespace
