#pragma once
// What the four listing reload jobs share. A job copies the offer when it
// is made, fetches the listing page in a task of the reload pool (never on
// the main thread, which must not wait for a marketplace), lets the
// marketplace's page reader update its working copy, and reports once on
// the main thread: the hand-over to the hub, or didn't-load. It owns itself
// from Start until that report has run. A cancelled job (shut-down) stops
// its request and reports nothing.

#include "QOR.Data.Utils.Reload.h"
#include "QOR.Defines.Data.Base.h"

#include <QString>

#include <functional>
#include <memory>

class TQORHTTP;

class TReloadDataset {
public:
    virtual ~TReloadDataset();
    TReloadDataset(const TReloadDataset&) = delete;
    TReloadDataset& operator=(const TReloadDataset&) = delete;

    // Runs on the main thread, once, when the page could not be read.
    std::function<void()> OnDidntLoad;

    // Hands AJob to the reload pool; false (and nothing reported) without a job.
    static bool Start(std::unique_ptr<TReloadDataset> AJob);

protected:
    // AKeepsCallersCopy: a passenger car hands over the caller's offer with
    // only its numbers reloaded.
    TReloadDataset(const TDataEntry& Entry, bool IsDirectCall, bool ADoOpenHP, bool AKeepsCallersCopy);

    // How many redirects the request follows.
    virtual int MaxRedirects() const = 0;
    // The address requested.
    virtual QString RequestURL() const;
    // The page text; empty when nothing came.
    virtual QString Fetch(TQORHTTP& AHTTP, const QString& AURL) const = 0;
    // The marketplace's reader over the page, into the working copy.
    virtual bool Parse(const QString& APage) = 0;
    virtual void AfterParse() {}

    std::unique_ptr<TDataEntry> fData;     // working copy
    std::unique_ptr<TDataEntry> fDataOld;  // caller's copy (passenger cars only)
    bool fIsDirectCall;
    bool FDoOpenHP;
    TQORProxySetting fProxySettings;  // the settings' proxy when the job was made

private:
    struct TOutcome;
    TOutcome Run();
    static void Report(std::shared_ptr<TReloadDataset> AJob, TOutcome AOutcome);
    bool Cancelled() const;

    quint64 FGeneration;
};

// Page requests of the reload jobs and the stand-alone reloads: the listing
// browser's agent, bodies capped, http and https only.
void PrepareListingClient(TQORHTTP& AHTTP, int AMaxRedirects);
// One GET; the page text, empty without an answer or for an address that
// is neither http nor https.
QString FetchListingOnce(TQORHTTP& AHTTP, const QString& AURL);
// A GET repeated once at once when it did not answer 200; the second
// answer's text counts whatever its status.
QString FetchListingTwice(TQORHTTP& AHTTP, const QString& AURL);
// The first "(0)" of every number removed.
void RemoveTrunkZeros(TStringList& ATelephone);
// True when AEntry is an offer of one of the eight vehicle classes.
bool IsVehicleOffer(const TDataEntry& AEntry);
