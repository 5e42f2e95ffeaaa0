#pragma once
// Shared by the engine tests: a data home with masks, the stand-in's feed
// as the data server, an engine with short waits, and a receiver that
// records what the parsers hand to the main thread.

#include "EngineMasks.h"
#include "QOR.Data.Handling.h"
#include "QOR.Data.Parser.Hub.h"
#include "QOR.Database.Base.h"
#include "QOR.Defines.Searches.KFZ.h"
#include "StandIn.h"
#include "TestSupport.h"

#include <QList>
#include <QStringList>

#include <memory>

namespace enginetest {

using namespace enginemasks;

// What one parse pass handed over, in arrival order.
struct TEvent {
    bool IsCounters = false;
    TCountThreadNotify Counters;
    struct TOffer {
        TSearchEntryType Type;
        QString IntID;
        double Costs;
        int SEID;
        QString Axes;  // of a towed trailer; empty for the other classes
    };
    QList<TOffer> Offers;
};

class TRecordingReceiver : public TParserHub {
public:
    TRecordingReceiver() { SetParserHub(this); }
    ~TRecordingReceiver() override { SetParserHub(nullptr); }

    QList<TEvent> Events;
    bool OffMainThread = false;

    void UMNEW_DATA_ENTRY_FENNIMO(std::unique_ptr<TFennimoDataEntry>) override {}
    void UMCOUNT_NOTIFY(const TCountThreadNotify& CountNotify) override;
    void UMNEW_DATA_ENTRY(const TParserDataList& ADataList) override;

    QList<TEvent::TOffer> Offers(TSearchEntryType AType) const;
    int OfferCount(TSearchEntryType AType) const { return int(Offers(AType).size()); }
};

// A car mask that accepts every listing up to ACostsTo ("beliebig": any).
std::unique_ptr<TKFZSearchEntry> CarMask(const QString& ACostsTo = QStringLiteral("beliebig"));

// Every marketplace switch on.
TProperties AllMarketplaces();

// Waits of a few ms, so a test sees many polls in little time.
void ShortenWaits(TDataHandlingAll& AEngine, int ASleepTime = 40);

// Ends an engine only once its workers have ended: the engine itself does
// not wait for them, and a pass still under way would otherwise hand its
// offers to whatever receiver the next test has registered.
struct TEngineEnd {
    void operator()(TDataHandlingAll* AEngine) const;
};
using TEngine = std::unique_ptr<TDataHandlingAll, TEngineEnd>;

// A data home whose server file names the stand-in, with its database.
class TEngineHome {
public:
    explicit TEngineHome(const qortest::TStandIn& AStandIn);
    explicit TEngineHome(int APort);
    TEngine MakeEngine(const TProperties& AProperties = AllMarketplaces());

    qortest::TScopedDataHome Home;
    std::unique_ptr<TDBHandling> DB;
};

// Stand-in arguments: seed and per-class rates, backlog.
QStringList FeedArguments(int ASeed, const QString& ARates, int ABacklog = 20);

}  // namespace enginetest
