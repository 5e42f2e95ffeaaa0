/*
 * Runs one reload of an offer's listing page from start to report. Start puts the job into a small
 * pool of its own, where Run fetches the page, parses it into the working copy and packs the
 * result into a TOutcome. Report then carries that outcome to the main thread, where either the
 * hub or OnDidntLoad is called. Jobs share one generation counter, which is compared before,
 * during and after the request so that a cancelled job goes quiet at each stage. The free
 * functions below are the page requests and small checks the jobs build on.
 */
#include "QOR.Data.Utils.Reload.Job.h"

#include "CodeSiteLogging.h"
#include "QOR.Defines.Data.Helper.h"
#include "QOR.Hub.Services.h"
#include "QOR.Net.HTTP.Limits.h"
#include "QOR.Platform.Handover.h"
#include "QOR.Platform.MainThread.h"

#include <QStringDecoder>
#include <QThreadPool>
#include <QUrl>

#include <atomic>
#include <type_traits>

namespace {

const QString ListingAgent = QStringLiteral(
    "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 6.0; WOW64; SLCC1; .NET CLR 2.0.50727; .NET CLR 3.0.04506)");

// Moved on by every cancel; a job made before that is cancelled.
std::atomic<quint64> GGeneration{0};

// A few page requests at a time; they never take the hub's pools.
struct TReloadPool : QThreadPool {
    // With four tasks running, further jobs wait in the pool's queue; one cancelled while waiting
    // leaves Run at its first check without a request.
    TReloadPool() { setMaxThreadCount(4); }
};

QThreadPool& ReloadPool()
{
    static TReloadPool pool;
    return pool;
}

// The client keeps a text answer whose type carries parameters
// ("text/html; charset=utf-8", as pages come) in Document, not in Text.
QString PageText(TQORHTTP& AHTTP)
{
    const QString text = AHTTP.Text();
    // The document is decoded here only when Text is empty and there are bytes to decode.
    if (!text.isEmpty() || AHTTP.Document().size() == 0)
        return text;
    const QString type = AHTTP.MimeType();
    const qsizetype at = type.indexOf(QLatin1String("charset="), 0, Qt::CaseInsensitive);
    // 'text/html; charset="iso-8859-1"; x=1' gives iso-8859-1: the text after "charset=" is cut at
    // the next semicolon, then trimmed and freed of quotes. Without a charset UTF-8 is assumed.
    const QByteArray charset = at < 0 ? QByteArray("UTF-8")
                                      : type.mid(at + 8).section(QLatin1Char(';'), 0, 0).trimmed().remove(QLatin1Char('"')).toLatin1();
    QStringDecoder decoder(charset.constData());
    // A charset name Qt does not know leaves the decoder invalid; the page is then read as UTF-8.
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder.decode(AHTTP.Document().data());
}

bool IsWebAddress(const QString& AURL)
{
    const QString scheme = QUrl(AURL.trimmed()).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

}  // namespace

struct TReloadDataset::TOutcome {
    bool Loaded = false;
    TNumberReloadThreadNotify Notify;
    QString Data;
};

TReloadDataset::TReloadDataset(const TDataEntry& Entry, bool IsDirectCall, bool ADoOpenHP, bool AKeepsCallersCopy)
    : fData(CopyDataEntry(Entry)), fIsDirectCall(IsDirectCall), FDoOpenHP(ADoOpenHP), FGeneration(GGeneration.load())
{
    // The second copy exists only for passenger cars; Run takes a null fDataOld as the sign to
    // hand over the working copy.
    if (AKeepsCallersCopy && AsKFZDataEntry(&Entry))
        fDataOld = CopyDataEntry(Entry);
    // Taken on the creating thread, so the task never reads the hub's settings.
    if (const THubServices* hub = HubServices())
        fProxySettings = ProxySettingFrom(hub->CurrentProperties());
}

TReloadDataset::~TReloadDataset() = default;

bool TReloadDataset::Start(std::unique_ptr<TReloadDataset> AJob)
{
    if (!AJob)
        return false;
    // Shared ownership lets the pool task and later the queued report keep the job alive, though
    // the caller has given it up.
    std::shared_ptr<TReloadDataset> job(std::move(AJob));
    qor::StartInPool(ReloadPool(), [job] {
        TOutcome outcome;
        try {
            outcome = job->Run();
        } catch (...) {
            // An exception must not leave the pool's task. The outcome is reset to not loaded, so
            // the failure still reaches OnDidntLoad.
            LogCaughtException("reload job");
            outcome = TOutcome();
        }
        Report(job, std::move(outcome));
    });
    return true;
}

QString TReloadDataset::RequestURL() const
{
    return fData->URL();
}

bool TReloadDataset::Cancelled() const
{
    // The generation is stored when the job is made, not when it starts: a job stamped 0 is
    // cancelled once the counter stands at 1, while a job made after that is stamped 1 and runs.
    return GGeneration.load() != FGeneration;
}

TReloadDataset::TOutcome TReloadDataset::Run()
{
    TOutcome outcome;
    if (Cancelled())
        return outcome;
    TQORHTTP http;
    PrepareListingClient(http, MaxRedirects());
    ApplyProxySettings(http, fProxySettings);
    // Asked while the answer arrives, so a cancel can end a long download instead of waiting for
    // its end.
    http.FClient.OnReceive = [this](qint64) { return !Cancelled(); };
    const QString page = Fetch(http, RequestURL());
    if (page.isEmpty() || Cancelled() || !Parse(page))
        return outcome;
    AfterParse();

    const bool isCar = AsKFZDataEntry(fData.get()) != nullptr;
    TDataEntry* handed = fData.get();
    // Only the telephone crosses over to the caller's copy; whatever else the reader changed stays
    // in fData and is not handed over.
    if (isCar && fDataOld) {
        fDataOld->Telephone = fData->Telephone;
        handed = fDataOld.get();
    }
    // URL carries the reloaded telephone text here, not the page's address.
    outcome.Notify.URL = fData->Telephone.Text();
    outcome.Notify.VehicleType = fData->AsSearchEntryType();
    outcome.Notify.DoOpenHP = !isCar && FDoOpenHP;
    outcome.Data = handed->AsQORRemoteJSON();
    outcome.Loaded = true;
    return outcome;
}

// The job lives in the report until it has run on the main thread.
void TReloadDataset::Report(std::shared_ptr<TReloadDataset> AJob, TOutcome AOutcome)
{
    if (AJob->Cancelled())
        return;
    auto outcome = std::make_shared<TOutcome>(std::move(AOutcome));
    qor::QueueMainThread([job = std::move(AJob), outcome] {
        // Checked again because a cancel may come between queuing the report and its turn on the
        // main thread.
        if (job->Cancelled())
            return;
        if (outcome->Loaded) {
            try {
                if (TNumberReloadHub* hub = NumberReloadHub()) {
                    if (job->fIsDirectCall)
                        hub->UMNUMBER_RELOADED_DIRECTCALL(outcome->Notify, outcome->Data);
                    else
                        hub->UMNUMBER_RELOADED(outcome->Notify, outcome->Data);
                }
                // Reached without a hub as well: a loaded page nobody receives does not count as
                // not loaded.
                return;
            } catch (...) {
                // the hub's own failure counts as a page that did not load
            }
        }
        if (job->OnDidntLoad) {
            try {
                job->OnDidntLoad();
            } catch (...) {
                // nothing may leave the event loop's call
            }
        }
    });
}

void CancelNumberReloads()
{
    ++GGeneration;
}

bool WaitForNumberReloads(int AMs)
{
    // Waiting cancels nothing, so CancelNumberReloads belongs before it at shut-down.
    return ReloadPool().waitForDone(AMs);
}

void PrepareListingClient(TQORHTTP& AHTTP, int AMaxRedirects)
{
    AHTTP.SetUserAgent(ListingAgent);
    AHTTP.SetDoRedirect(true);
    AHTTP.SetMaxRedirects(AMaxRedirects);
    LimitAnswer(AHTTP, AnswerLimits::ListingPage);
}

QString FetchListingOnce(TQORHTTP& AHTTP, const QString& AURL)
{
    if (!IsWebAddress(AURL))
        return QString();
    SetRequestBody(AHTTP, QByteArray());  // no earlier answer is read as this one's
    AHTTP.HTTPMethod(QStringLiteral("GET"), AURL, false);
    return AHTTP.HasResponse() ? PageText(AHTTP) : QString();
}

QString FetchListingTwice(TQORHTTP& AHTTP, const QString& AURL)
{
    const QString page = FetchListingOnce(AHTTP, AURL);
    // The response check comes first, as the result code only means something once there is an
    // answer.
    if (AHTTP.HasResponse() && AHTTP.ResultCode() == 200)
        return page;
    return FetchListingOnce(AHTTP, AURL);
}

void RemoveTrunkZeros(TStringList& ATelephone)
{
    for (QString& number : ATelephone) {
        // "+49 (0)89 123" becomes "+49 89 123"; a number without "(0)" stays as it is.
        const qsizetype at = number.indexOf(QStringLiteral("(0)"));
        if (at >= 0)
            number.remove(at, 3);
    }
}

bool IsVehicleOffer(const TDataEntry& AEntry)
{
    // The visitor is called with the entry's concrete class, so the answer depends on the type
    // alone and not on the offer's content. A class added to VisitOffer counts as a vehicle unless
    // it is excluded here.
    return VisitOffer(AEntry, []<class T>(const T&) {
        return !std::is_same_v<T, TDataEntry> && !std::is_same_v<T, TFennimoDataEntry>;
    });
}
