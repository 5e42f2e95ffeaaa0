#pragma once
// Reloading a listing page before the seller is called: the marketplace's
// job fetches the page, its page reader updates a copy of the offer, and
// the result goes to the hub on the main thread, which then places the call.
// The hub registers itself as the receiver; the jobs themselves live beside
// the page readers and are reached through StartNumberReload.

#include "QOR.Defines.h"

#include <QString>

#include <functional>

class TDataEntry;

// TNumberReloadThreadNotify (the shared definitions) goes with the offer.
// Main thread only. AData is the reloaded offer in the offers' remote JSON form.
class TNumberReloadHub {
public:
    virtual ~TNumberReloadHub() = default;
    virtual void UMNUMBER_RELOADED(const TNumberReloadThreadNotify& ThreadNotify, const QString& AData) = 0;
    virtual void UMNUMBER_RELOADED_DIRECTCALL(const TNumberReloadThreadNotify& ThreadNotify, const QString& AData) = 0;
};

// nullptr until the hub registers; jobs then hand over to no one.
TNumberReloadHub* NumberReloadHub();
void SetNumberReloadHub(TNumberReloadHub* AHub);

// The four marketplaces whose pages can be reloaded.
enum TReloadKind : std::uint8_t { rkMobile, rkAutoScout, rkWebMobil24, rkQuoka };

struct TNumberReloadRequest {
    TReloadKind Kind = rkMobile;
    bool IsDirectCall = false;  // hands over through UMNUMBER_RELOADED_DIRECTCALL
    bool DoOpenHP = false;
    // Runs once on the main thread when the page could not be read; then
    // nothing is handed over.
    std::function<void()> OnDidntLoad;
};

// Starts the reload of AEntry's page; the job copies the offer at once,
// fetches in a background task and reports exactly once on the main thread
// (hand-over or OnDidntLoad). False when no job could be started (an offer
// of no vehicle class, WebMobil24 for another class than passenger cars);
// then nothing is reported.
bool StartNumberReload(const TDataEntry& AEntry, TNumberReloadRequest ARequest);

// Shut-down: ends every running reload, which then reports nothing, and
// waits up to AMs for their tasks; false when some are still running.
void CancelNumberReloads();
bool WaitForNumberReloads(int AMs);

// Replaces the jobs, for tests; an empty starter restores the program's own.
using TNumberReloadStarter = std::function<bool(const TDataEntry&, TNumberReloadRequest)>;
void SetNumberReloadStarter(TNumberReloadStarter AStarter);
