/*
 * Decides for parked listings whether their page is still available, deleted or undecided. Enqueue
 * passes to Add, which queues a listing or merges it into a waiting one; StartNext takes the front
 * listing and navigates to it, and the script's answer returns through BrowserShouldStartLoad.
 * Results leave through Complete alone, which also picks the pause and arms the delay timer for
 * the next listing. FActiveItem is the gate: load events, reports and script timers that arrive
 * without an active item are dropped.
 */
#include "QOR.Parking.MobileBrowserCheck.h"

#include "QOR.Defines.Data.Base.h"
#include "QOR.Platform.MainThread.h"
#include "QOR.Services.Config.h"

#include <QRandomGenerator>
#include <QTimer>
#include <QUuid>

#include <cmath>

namespace {

const QString CheckSection = QStringLiteral("parkingcheck");

QString CheckSetting(const char* AKey, const char* ADefault)
{
    return TQORServiceConfig::Current()->Value(CheckSection, QString::fromLatin1(AKey), QString::fromLatin1(ADefault));
}

QString DesktopHost()
{
    return CheckSetting("desktophost", "suchen.mobile.de");
}

// Matches at any position, not just the start, and returns the text unchanged when AFrom does not
// occur.
QString ReplaceFirstNoCase(QString AText, const QString& AFrom, const QString& ATo)
{
    const qsizetype at = AText.indexOf(AFrom, 0, Qt::CaseInsensitive);
    return at < 0 ? AText : AText.replace(at, AFrom.size(), ATo);
}

// The random windows of the nominal pauses.
struct TPauseWindow {
    int Nominal, Low, High;
};
// Looked up by exact nominal value, so a pause that Pause or SessionPauseMs can yield needs its
// row here; a value without one is used unrandomised. The row for 15000 gives 12 to 28 seconds.
constexpr TPauseWindow PauseWindows[] = {{15000, 12000, 28000},
                                         {30000, 25000, 45000},
                                         {300000, 240000, 420000},
                                         {1200000, 1080000, 1500000},
                                         {3600000, 3000000, 4200000}};

constexpr int SessionPauseMs = 300000;

}  // namespace

// The index in FTimers is the TTimer value itself, so the array size must match the number of
// enumerators.
class TQORMobileParkingBrowserChecker::TOwnTimers : public TQORParkingCheckTimers {
public:
    explicit TOwnTimers(TQORMobileParkingBrowserChecker& AChecker)
    {
        for (std::size_t i = 0; i < FTimers.size(); ++i) {
            FTimers[i] = std::make_unique<QTimer>();
            FTimers[i]->setSingleShot(true);
            // The checker is the connection's context object, so Qt drops the connection when the
            // checker is destroyed.
            QObject::connect(FTimers[i].get(), &QTimer::timeout, &AChecker,
                             [&AChecker, i] { AChecker.TimerFired(TTimer(i)); });
        }
    }
    void Start(TTimer ATimer, int AMs) override { FTimers[ATimer]->start(AMs); }
    void Stop(TTimer ATimer) override { FTimers[ATimer]->stop(); }

private:
    std::array<std::unique_ptr<QTimer>, 4> FTimers;
};

// The page, and timers passed in by the caller, are not owned and must outlive the checker,
// because the destructor still stops them.
TQORMobileParkingBrowserChecker::TQORMobileParkingBrowserChecker(TQORParkingCheckPage& APage,
                                                                 TQORParkingCheckTimers* ATimers)
    : FPage(APage), FTimers(ATimers)
{
    // bounded excludes its upper end; the + 1 makes AHigh itself possible.
    Random = [](int ALow, int AHigh) { return int(QRandomGenerator::global()->bounded(ALow, AHigh + 1)); };
    if (!FTimers) {
        FOwnTimers = std::make_unique<TOwnTimers>(*this);
        FTimers = FOwnTimers.get();
    }
    // Drawn after Random is set; without Random the draw would give a fixed 20.
    FSessionPauseEvery = DrawSessionPause();
}

TQORMobileParkingBrowserChecker::~TQORMobileParkingBrowserChecker()
{
    // Clear calls into the page while a listing may still be active. With OnResult empty, nothing
    // the page reports during that call can reach the owner.
    OnResult = nullptr;
    Clear();
}

// The key under which offers of the same listing are merged: the platform id, or the address when
// the id is blank.
QString TQORMobileParkingBrowserChecker::BuildMobileID(const TDataEntry* AEntry)
{
    if (!AEntry)
        return QString();
    const QString id = AEntry->GetPlatformIntID();
    return id.trimmed().isEmpty() ? AEntry->URL() : id;
}

QString TQORMobileParkingBrowserChecker::BuildMobileURL(const TDataEntry* AEntry)
{
    if (!AEntry)
        return QString();
    const QString id = AEntry->GetPlatformIntID();
    if (!id.trimmed().isEmpty())
        return QStringLiteral("https://") + DesktopHost() + QStringLiteral("/fahrzeuge/details.html?id=") + id;
    const QString secure = ReplaceFirstNoCase(AEntry->URL(), QStringLiteral("http://"), QStringLiteral("https://"));
    return ReplaceFirstNoCase(secure, CheckSetting("mobilehost", "m.mobile.de"), DesktopHost());
}

void TQORMobileParkingBrowserChecker::Enqueue(const TDataEntry& AEntry, const TParkedRef& ARef, bool AAllowReactivate)
{
    if (AEntry.fMarketplace != 1)
        return;
    // Id and address are taken out here, on the caller's thread. The queued call holds copies and
    // does not refer to AEntry, which may be gone by then.
    const QString id = BuildMobileID(&AEntry).trimmed();
    const QString url = BuildMobileURL(&AEntry).trimmed();
    if (id.isEmpty() || url.isEmpty())
        return;
    if (!qor::IsMainThread()) {
        qor::QueueMainThread(QPointer<QObject>(this),
                        [this, id, url, ARef, AAllowReactivate] { Add(id, url, ARef, AAllowReactivate); });
        return;
    }
    Add(id, url, ARef, AAllowReactivate);
}

// Offers of one listing share one item, so a single page load answers them all. This also holds
// for the active item: an offer that joins during the check still gets its result.
void TQORMobileParkingBrowserChecker::Add(const QString& AID, const QString& AURL, const TParkedRef& ARef,
                                          bool AAllowReactivate)
{
    TQueueItem* item = Find(AID);
    if (!item) {
        FQueue.push_back(std::make_unique<TQueueItem>());
        item = FQueue.back().get();
        item->ID = AID;
        item->URL = AURL;
    }
    // Once one offer allows reactivation, the flag holds for all offers of the item.
    item->AllowReactivate = item->AllowReactivate || AAllowReactivate;
    if (std::find(item->Entries.begin(), item->Entries.end(), ARef) == item->Entries.end())
        item->Entries.push_back(ARef);
    // During a pause the new item just waits; the delay timer will start it.
    if (!FRunning && !FWaitingNext)
        StartNext();
}

// The pointer stays good only while the item is active or queued, so it must not be kept.
TQORMobileParkingBrowserChecker::TQueueItem* TQORMobileParkingBrowserChecker::Find(const QString& AID)
{
    const auto same = [&AID](const TQueueItem& AItem) { return AItem.ID.compare(AID, Qt::CaseInsensitive) == 0; };
    if (FActiveItem && same(*FActiveItem))
        return FActiveItem.get();
    for (const auto& item : FQueue)
        if (same(*item))
            return item.get();
    return nullptr;
}

// The delay timer belongs here too: left running after Clear, it would call StartNext and replace
// a listing enqueued and started meanwhile.
void TQORMobileParkingBrowserChecker::StopTimers()
{
    for (auto timer : {TQORParkingCheckTimers::ctTimeout, TQORParkingCheckTimers::ctDelay,
                       TQORParkingCheckTimers::ctExtract, TQORParkingCheckTimers::ctRetry})
        FTimers->Stop(timer);
}

void TQORMobileParkingBrowserChecker::Clear()
{
    StopTimers();
    FPage.Stop();
    FActiveItem.reset();
    FQueue.clear();
    // With both flags down, the next Enqueue starts at once. FNonce may keep its old value, since
    // reports are ignored without an active item.
    FRunning = FWaitingNext = FIgnoreNextLoadError = false;
    FConsecutiveBlocks = FBlockBackoffMS = FChecksSinceSessionPause = 0;
    FLastBlockToken.clear();
    FSessionPauseEvery = DrawSessionPause();
}

int TQORMobileParkingBrowserChecker::DrawSessionPause()
{
    return 20 + (Random ? Random(0, 10) : 0);
}

// Must not be called while a check is active, because the active item is overwritten without a
// result.
void TQORMobileParkingBrowserChecker::StartNext()
{
    if (FQueue.empty()) {
        FRunning = FWaitingNext = false;
        return;
    }
    FActiveItem = std::move(FQueue.front());
    FQueue.pop_front();
    FRunning = true;
    FWaitingNext = FIgnoreNextLoadError = false;
    // A fresh nonce per listing: reports of an earlier check count for nothing.
    FNonce = QUuid::createUuid().toString(QUuid::Id128);
    FTimers->Stop(TQORParkingCheckTimers::ctTimeout);
    // One limit for the whole check, including load, extract wait and retry; nothing restarts it
    // before the check completes.
    FTimers->Start(TQORParkingCheckTimers::ctTimeout, TimeoutMs);
    FTimers->Stop(TQORParkingCheckTimers::ctExtract);
    FTimers->Stop(TQORParkingCheckTimers::ctRetry);
    FPage.Stop();
    // A navigation that cannot start ends the check now instead of waiting for the timeout.
    if (!FPage.Navigate(FActiveItem->URL))
        Complete(mpbcsUnknown, QStringLiteral("navigate-error"), 0);
}

void TQORMobileParkingBrowserChecker::BrowserDidFinishLoad()
{
    if (!FActiveItem)
        return;
    // A further finished load, such as after a redirect, restarts the wait, so the script runs
    // ExtractMs after the last one.
    FTimers->Stop(TQORParkingCheckTimers::ctExtract);
    FTimers->Start(TQORParkingCheckTimers::ctExtract, ExtractMs);
}

void TQORMobileParkingBrowserChecker::BrowserDidFailLoad()
{
    if (!FActiveItem)
        return;
    // Armed by Unknown: one load failure after an undecided report is swallowed, so that it does
    // not end the check while the retry is due.
    if (FIgnoreNextLoadError) {
        FIgnoreNextLoadError = false;
        return;
    }
    Complete(mpbcsUnknown, QStringLiteral("load-error"), 0);
}

void TQORMobileParkingBrowserChecker::TimerFired(TQORParkingCheckTimers::TTimer ATimer)
{
    switch (ATimer) {
    case TQORParkingCheckTimers::ctTimeout:
        if (FActiveItem)
            Complete(mpbcsUnknown, QStringLiteral("timeout"), 0);
        break;
    case TQORParkingCheckTimers::ctDelay:
        // Injected timers need not be single-shot, so the fired one is stopped explicitly.
        FTimers->Stop(ATimer);
        FWaitingNext = false;
        StartNext();
        break;
    case TQORParkingCheckTimers::ctExtract:
    case TQORParkingCheckTimers::ctRetry:
        FTimers->Stop(ATimer);
        if (FActiveItem)
            RunScript();
        break;
    }
}

void TQORMobileParkingBrowserChecker::RunScript()
{
    // The nonce changes only in StartNext, so the retry runs with the same one as the first
    // attempt.
    const QString script = GetCheckScript(FNonce, CheckSetting("domain", "mobile.de"));
    if (!FPage.RunScript(script))
        Complete(mpbcsUnknown, QStringLiteral("script-error"), 0);
}

void TQORMobileParkingBrowserChecker::BrowserShouldStartLoad(const QString& AURL, bool AMainFrame)
{
    if (!FActiveItem || !IsReportLink(AURL))
        return;
    const TQORParkingReport report = ReadReportLink(AURL);
    // Only the check's own script knows the nonce, and it reports from the
    // main frame; any frame of the page could load such a link by itself.
    if (!AMainFrame || report.Nonce.isEmpty() || report.Nonce != FNonce)
        return;
    if (report.Status == mpbcsUnknown)
        Unknown(report);
    else
        Complete(report.Status, report.Reason, report.Price);
}

// Needs an active item. The first undecided report is kept and the script runs again after RetryMs
// on the same page; the second one completes the check.
void TQORMobileParkingBrowserChecker::Unknown(const TQORParkingReport& AReport)
{
    TQueueItem& item = *FActiveItem;
    if (!item.UnknownRetryDone) {
        item.UnknownRetryDone = true;
        item.LastUnknownReason = AReport.Reason;
        item.LastUnknownURL = AReport.URL;
        item.LastUnknownTitle = AReport.Title;
        item.LastUnknownDiagnostic = AReport.Diagnostic;
        FTimers->Stop(TQORParkingCheckTimers::ctRetry);
        FTimers->Start(TQORParkingCheckTimers::ctRetry, RetryMs);
        FIgnoreNextLoadError = true;
        return;
    }
    // An empty second reason falls back on the first: "a" followed by "" completes as
    // "a;unknown-after-retry".
    const QString reason = AReport.Reason.trimmed().isEmpty() ? item.LastUnknownReason : AReport.Reason;
    const QString suffix = QStringLiteral("unknown-after-retry");
    Complete(mpbcsUnknown, reason.trimmed().isEmpty() ? suffix : reason + QLatin1Char(';') + suffix, 0);
}

// Complete has already counted the current block: the first and second give 20 minutes, from the
// third on it is 60.
int TQORMobileParkingBrowserChecker::Pause(TQORMobileParkingBrowserCheckStatus AStatus, bool ABlock)
{
    if (ABlock)
        return FConsecutiveBlocks < 3 ? 1200000 : 3600000;
    return AStatus == mpbcsUnknown ? 30000 : 15000;
}

int TQORMobileParkingBrowserChecker::Randomised(int ANominal)
{
    for (const TPauseWindow& window : PauseWindows)
        if (window.Nominal == ANominal)
            return Random ? Random(window.Low, window.High) : ANominal;
    return ANominal;
}

void TQORMobileParkingBrowserChecker::Complete(TQORMobileParkingBrowserCheckStatus AStatus, const QString& AReason,
                                               double APrice)
{
    // A check completes once; a late timer or load event finds no active item.
    if (!FActiveItem)
        return;
    FTimers->Stop(TQORParkingCheckTimers::ctTimeout);
    FTimers->Stop(TQORParkingCheckTimers::ctExtract);
    FTimers->Stop(TQORParkingCheckTimers::ctRetry);
    FIgnoreNextLoadError = false;
    const bool allowReactivate = FActiveItem->AllowReactivate;
    const QString reason = AReason.trimmed();
    FLastReason = reason;
    const bool block = AStatus == mpbcsUnknown && reason.startsWith(QLatin1String("captcha-or-block"), Qt::CaseInsensitive);
    if (AStatus != mpbcsUnknown) {
        // A decided check takes back just one block: after three blocks and one success the count
        // is 2, so the next block again pauses 60 minutes. Undecided checks that are not blocks
        // leave the count alone.
        if (FConsecutiveBlocks > 0)
            --FConsecutiveBlocks;
        if (FConsecutiveBlocks == 0)
            FLastBlockToken.clear();
    } else if (block) {
        ++FConsecutiveBlocks;
        // The token is the part between the first colon and the next semicolon:
        // "captcha-or-block:a;unknown-after-retry" gives "a".
        FLastBlockToken = reason.section(QLatin1Char(':'), 1).section(QLatin1Char(';'), 0, 0).trimmed();
    }
    int pause = Pause(AStatus, block);
    FLastNominalPause = pause;
    ++FChecksSinceSessionPause;
    // An emptied queue starts the session count afresh, so only an unbroken run of checks leads to
    // a session pause.
    if (FQueue.empty()) {
        FChecksSinceSessionPause = 0;
    } else if (FChecksSinceSessionPause >= FSessionPauseEvery) {
        // Only lengthens: a 20 minute block pause stays, a 15 second one becomes 5 minutes.
        pause = std::max(pause, SessionPauseMs);
        FLastNominalPause = pause;
        FChecksSinceSessionPause = 0;
        FSessionPauseEvery = DrawSessionPause();
    }
    if (!FQueue.empty())
        pause = Randomised(pause);
    FBlockBackoffMS = block ? pause : 0;
    // The item leaves before the owner hears of it, so an owner that
    // enqueues again from its handler starts a new item.
    const std::unique_ptr<TQueueItem> item = std::move(FActiveItem);
    // Unloads the listing page. The active item is already gone, so the load events of the blank
    // page are ignored.
    FPage.Navigate(QStringLiteral("about:blank"));
    FRunning = FWaitingNext = false;
    if (!FQueue.empty()) {
        // Set before the results go out, so that an Enqueue from the handler joins the queue
        // instead of starting during the pause.
        FWaitingNext = true;
        FTimers->Start(TQORParkingCheckTimers::ctDelay, pause);
    }
    const double price = AStatus == mpbcsUnknown ? 0 : APrice;
    // The handler may destroy the checker or empty OnResult, so both are tested before each call.
    // The item is a local and survives either.
    const QPointer<QObject> alive(this);
    for (const TParkedRef& ref : item->Entries) {
        if (!alive || !OnResult)
            break;
        OnResult(ref, AStatus, price, allowReactivate);
    }
}

qint64 WholeMinutesBetween(TDateTime A, TDateTime B)
{
    // Dates count in days. Rounding to whole seconds first keeps floating-point error from losing
    // a minute: 299.9999 seconds become 300, which is 5 minutes and not 4.
    return qint64(std::llround(std::fabs(A - B) * 86400.0)) / 60;
}

qint64 WholeHoursBetween(TDateTime A, TDateTime B)
{
    return WholeMinutesBetween(A, B) / 60;
}

bool NeedsMobileBrowserCheck(TMarketPlaces AMarketplace, bool AIsDeleted, bool AForce, bool AAllowReactivate,
                             TDateTime ADate, TDateTime ALastCheck, TDateTime ANow)
{
    if (AMarketplace != 1)
        return false;
    if (AIsDeleted && !AAllowReactivate)
        return false;
    // Tested before AForce, so force does not override it. The difference is absolute, so a date
    // slightly ahead of ANow counts as recent too.
    if (ADate > 0 && WholeMinutesBetween(ANow, ADate) < 5)
        return false;
    if (AForce || ALastCheck <= 0)
        return true;
    // Whole hours are rounded down, so a check falls due at 30 hours: 29 hours 59 minutes still
    // give 29.
    return WholeHoursBetween(ANow, ALastCheck) > 29;
}
