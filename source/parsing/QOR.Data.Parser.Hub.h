#pragma once
// Where a parse pass hands its results: the hub implements this on the main
// thread and registers itself at start. A pass first queues the counters,
// then hands the offers over by a synchronised call, so the counters of a
// pass always arrive before its offers.

#include "QOR.Defines.Data.Base.h"
#include "QOR.Defines.Data.Fennimo.h"

#include <memory>

class TParserHub {
public:
    virtual ~TParserHub() = default;

    // Runs on the main thread; the counters of one pass.
    virtual void UMCOUNT_NOTIFY(const TCountThreadNotify& CountNotify) = 0;
    // Runs on the main thread while the worker waits. The offers stay the
    // worker's: the hub copies what it keeps and holds no reference after
    // returning.
    virtual void UMNEW_DATA_ENTRY(const TParserDataList& ADataList) = 0;
    // Runs on the main thread while the partner fetcher waits; one partner
    // offer, the hub's from the call on, also when the call fails.
    virtual void UMNEW_DATA_ENTRY_FENNIMO(std::unique_ptr<TFennimoDataEntry> DataEntry) = 0;
};

// nullptr until the hub registers; passes then hand over to no one.
TParserHub* ParserHub();
void SetParserHub(TParserHub* AHub);
