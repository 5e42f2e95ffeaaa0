/*
 * Builds the listings, masks and answers of the parsing tests and runs parse passes the way a
 * worker does. OnWorker starts the pass on a second thread while the main thread waits, so that
 * hub calls can arrive there. TRecordingHub stores each call as one event, in the order of
 * arrival.
 */
#include "ParsingTestSupport.h"

#include "QOR.Platform.MainThread.h"
#include "TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace parsingtest {

// A failed parse or read is reported, but the item is returned all the same, so the caller never
// gets a null pointer.
std::unique_ptr<TCarItem> CarItem(const nlohmann::json& AFields)
{
    auto item = std::make_unique<TCarItem>();
    const bool parsed = item->Answer.Parse(Answer(nlohmann::json::array({AFields})));
    EXPECT_TRUE(parsed) << item->Answer.LastError().toStdString();
    EXPECT_TRUE(item->Answer.ReadItem(0, item->Item));
    return item;
}

nlohmann::json BaseCar()
{
    return {{"id", "77"}, {"intid", "a-77"}, {"platform", "2"}, {"date", "2024-05-01 12:30:15"},
            {"manufacturer", "VW"}, {"carlabel", "VW Golf 1.4 TSI"}, {"price", "10000"},
            {"power", "110"}, {"kilometer", "125000"}, {"constructionyear", "06/2015"},
            {"offeror", "2"}, {"countrycode", "DE"}, {"lat", "52.52"}, {"lon", "13.405"},
            {"build", "6"}, {"color", "9"}, {"fuel", "1"}, {"gear", "2"}, {"emissionclass", "6"},
            {"ctype", 2}, {"usagestate", "1"}, {"haschanged", "0"},
            {"address", "Scheckheftgepflegt, Nichtraucher"}};
}

std::unique_ptr<TKFZSearchEntry> OpenMask(int AID)
{
    auto m = std::make_unique<TKFZSearchEntry>();
    m->ID = AID;
    // "Alle" leaves make and model open, and "beliebig" does the same for the ranges and choices
    // below. A test then narrows single fields.
    m->CarLabel = m->Model = QStringLiteral("Alle");
    const QString any = QStringLiteral("beliebig");
    m->CostsFrom = m->CostsTo = m->PowerFrom = m->PowerTo = any;
    m->ConstructionYearFrom = m->ConstructionYearTo = m->KilometerFrom = m->KilometerTo = any;
    m->Build = m->Color = m->Fuel = m->Gear = m->EmissionClass = m->ClimateType = any;
    m->IsActive = true;
    return m;
}

double NorthOf50(double ADistance)
{
    // One degree of latitude is 6380 * pi / 180, about 111.35 km, so a distance of 111.35 gives
    // roughly 51.0.
    return 50.0 + ADistance / (6380.0 * M_PI / 180.0);
}

QByteArray Answer(const nlohmann::json& AItems)
{
    return QByteArray::fromStdString(nlohmann::json{{"items", AItems}}.dump());
}

bool OnWorker(const std::function<bool()>& APass)
{
    std::atomic<bool> done{false};
    bool result = false;
    std::thread worker([&] {
        result = APass();
        // Set after result, as the last step. After 20 seconds the wait reports a failure, but
        // join still blocks until the pass ends, and only then is the plain bool read.
        done = true;
    });
    EXPECT_TRUE(qortest::WaitFor([&] { return done.load(); }, 20000));
    worker.join();
    // Handles events that were still queued for the main thread when the worker ended.
    QCoreApplication::processEvents();
    return result;
}

void TRecordingHub::UMCOUNT_NOTIFY(const TCountThreadNotify& CountNotify)
{
    EXPECT_TRUE(qor::IsMainThread());
    TEvent e;
    e.IsCounters = true;
    e.Counters = CountNotify;
    Events << e;
}

void TRecordingHub::UMNEW_DATA_ENTRY(const TParserDataList& ADataList)
{
    EXPECT_TRUE(qor::IsMainThread());
    TEvent e;
    for (const auto& data : ADataList) {
        auto copy = std::make_shared<TKFZDataEntry>();
        // Copies the offer, so the recorded event does not depend on the parser's list after this
        // call.
        copy->Assign(data->DataItem.get());
        e.Offers << copy;
        e.Notifications << data->NotifyData;
    }
    Events << e;
}

} // namespace parsingtest
