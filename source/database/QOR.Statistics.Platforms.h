#pragma once
// How often the user opened an offer's page, per marketplace, for this run
// only: kept in memory, never stored. Main thread only.

#include "QOR.Defines.h"

#include <QString>

#include <memory>
#include <vector>

class TPlatformCounter {
public:
    explicit TPlatformCounter(TMarketPlaces AMarketplace) : FMarketplace(AMarketplace) {}
    TMarketPlaces Marketplace() const { return FMarketplace; }
    void Reset() { Count = 0; }

    int Count = 0;

private:
    TMarketPlaces FMarketplace;
};

class TPlatformStatHandling {
public:
    // One counter for each marketplace code 1 to 6 and 10 to 17 (10 right
    // after 4); the partner sale service has none.
    TPlatformStatHandling();

    // Codes without a counter change nothing.
    void UpdateStats(TMarketPlaces AMarketplace, int AAmount);
    // -1 for a code without a counter.
    int GetStats(TMarketPlaces AMarketplace) const;
    void ResetMarketplace(TMarketPlaces AMarketplace);
    void Reset();

    // The counter at AIndex (0-based), nullptr outside the list.
    TPlatformCounter* GetItems(int AIndex) const;
    // Replaces the counter at AIndex, releasing the old one; outside the list
    // (or without a counter) nothing happens.
    void SetItems(int AIndex, std::unique_ptr<TPlatformCounter> ACounter);

    // "code:count" of every counter in list order, joined by ",".
    QString AsString() const;

private:
    int IndexOf(TMarketPlaces AMarketplace) const;

    std::vector<std::unique_ptr<TPlatformCounter>> FStats;
};
