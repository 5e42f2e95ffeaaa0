#pragma once
// Shared by the parsing tests: car items and masks made in the test, and a
// hub that records what a parse pass hands over.

#include "QOR.Data.Parser.Hub.h"
#include "QOR.Data.Parser.KFZ.h"

#include <QByteArray>
#include <QList>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>

namespace parsingtest {

// A car item read through the feed reader, as a pass reads it.
struct TCarItem {
    TFeedAnswer Answer;
    TFeedItem Item{TKFZFeedKeys()};
};
std::unique_ptr<TCarItem> CarItem(const nlohmann::json& AFields);

// A listing that every open mask accepts: a VW Golf of marketplace 2.
nlohmann::json BaseCar();

// A car mask that accepts every listing.
std::unique_ptr<TKFZSearchEntry> OpenMask(int AID = 1);

// Latitude of a point ADistance km due north of 50° N (on the earth sphere
// of 6380 km that distances use).
double NorthOf50(double ADistance);

// An answer {"items": [...]} as bytes.
QByteArray Answer(const nlohmann::json& AItems);

// Runs APass on a thread of its own, as a worker does, while the main
// thread's event loop takes the hand-over.
bool OnWorker(const std::function<bool()>& APass);

// Records the hand-over of parse passes in arrival order; each call must
// come on the main thread.
class TRecordingHub : public TParserHub {
public:
    TRecordingHub() { SetParserHub(this); }
    ~TRecordingHub() override { SetParserHub(nullptr); }

    struct TEvent {
        bool IsCounters = false;
        TCountThreadNotify Counters;
        QList<std::shared_ptr<TKFZDataEntry>> Offers;  // copies, as the hub keeps them
        QList<TDataThreadNotify> Notifications;
    };
    QList<TEvent> Events;

    void UMNEW_DATA_ENTRY_FENNIMO(std::unique_ptr<TFennimoDataEntry>) override {}
    void UMCOUNT_NOTIFY(const TCountThreadNotify& CountNotify) override;
    void UMNEW_DATA_ENTRY(const TParserDataList& ADataList) override;
};

} // namespace parsingtest
