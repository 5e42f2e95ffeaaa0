#pragma once
// Whether the search engine has completed a poll of every vehicle class:
// the end of the start-up for the benchmarks that run the program's road.

#include "QOR.Data.Handling.h"

inline bool EveryClassPolled(const TDataHandlingAll& AEngine)
{
    for (TSearchEntryType type : VehicleClasses) {
        const TBaseResultThreadAll* worker = AEngine.Worker(type);
        if (worker == nullptr || worker->CompletedCycles() == 0)
            return false;
    }
    return true;
}
