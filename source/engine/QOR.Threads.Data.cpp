/*
 * Polls the listing feeds, with one background worker per vehicle class, and passes the answers to
 * that class's parser. ResultClasses supplies the table entry from which Create builds a worker;
 * Start launches its thread, and Execute repeats Cycle until Terminate is called or an exception
 * ends it. Each cycle applies flagged changes, then Poll sends the request and gives the outcome
 * to HandleAnswer or HandleNoJSON. The last id of one answer goes into the next request's address.
 * FLock and FWake serve both stopping and the finish signal, so Terminate cuts a pause short.
 */
#include "QOR.Threads.Data.h"

#include "CodeSiteLogging.h"
#include "QOR.Data.Parser.Bike.h"
#include "QOR.Data.Parser.Camper.h"
#include "QOR.Data.Parser.KFZ.h"
#include "QOR.Data.Parser.Tractor.h"
#include "QOR.Data.Parser.Trailer.h"
#include "QOR.Data.Parser.TruckBig.h"
#include "QOR.Data.Parser.TruckSmall.h"
#include "QOR.Data.Parser.Tumbril.h"
#include "QOR.Data.Properties.h"
#include "QOR.Database.Base.h"
#include "QOR.Defines.Classes.h"
#include "QOR.Net.HTTP.Limits.h"
#include "QOR.Platform.MainThread.h"
#include "QOR.Utils.Misc.h"

#include <QDebug>

#include <simdjson.h>

#include <chrono>
#include <new>
#include <thread>

namespace {

// Atomic because worker threads read it whenever they build a client. The provider is not owned
// and must outlive its use.
std::atomic<TRequestKeyProvider*> GRequestKeyProvider{nullptr};

template <class TMask>
bool LoadMasksOf(TDBHandling& ADB, TSearchEntryList& AMasks)
{
    TObjectList<TMask> masks;
    const bool result = ADB.GetSearchEntries(masks, true);
    // Masks read before a failure are still handed over; only the result tells that loading
    // failed.
    for (auto& mask : masks)
        AMasks.push_back(std::move(mask));
    return result;
}

// Creates the concrete mask class, so the copy keeps its own type behind the base pointer.
template <class TMask>
std::unique_ptr<TSearchEntry> CopyMaskOf(const TSearchEntry& AMask)
{
    auto copy = std::make_unique<TMask>();
    copy->Assign(&AMask);
    return copy;
}

template <class TParser, class TMask>
std::unique_ptr<TClassFeed> MakeFeedOf()
{
    return std::make_unique<TClassFeedOf<TParser, TMask>>();
}

TResultThreadTiming CarTiming()
{
    TResultThreadTiming timing;
    timing.SleepTime = 1000;
    timing.FailedGetWait = 10;
    timing.RequestErrorWait = 10;
    timing.NoJsonOkWait = 250;
    return timing;
}

// With TParser left void the entry has no MakeFeed, which the worker's constructor calls; such an
// entry serves for masks only.
template <class TMask, class TParser = void>
TResultClass ClassOf(TSearchEntryType AType, const TResultThreadTiming& ATiming = {})
{
    TResultClass item;
    item.Type = AType;
    item.Timing = ATiming;
    item.LoadMasks = LoadMasksOf<TMask>;
    item.CopyMask = CopyMaskOf<TMask>;
    if constexpr (!std::is_void_v<TParser>)
        item.MakeFeed = MakeFeedOf<TParser, TMask>;
    return item;
}

// The feed parser of each class's masks; the classes and their order come
// from the class table.
template <class TMask>
struct TParserOf;
// TParserOf has no general definition, so a vehicle class without a line here fails to compile in
// BuildClasses.
template <> struct TParserOf<TKFZSearchEntry> { using type = TKFZDataParser; };
template <> struct TParserOf<TTumbrilSearchEntry> { using type = TTumbrilDataParser; };
template <> struct TParserOf<TTruckSmallSearchEntry> { using type = TTruckSmallDataParser; };
template <> struct TParserOf<TTruckBigSearchEntry> { using type = TTruckBigDataParser; };
template <> struct TParserOf<TTrailerSearchEntry> { using type = TTrailerDataParser; };
template <> struct TParserOf<TTractorSearchEntry> { using type = TTractorDataParser; };
template <> struct TParserOf<TCamperSearchEntry> { using type = TCamperDataParser; };
template <> struct TParserOf<TBikeSearchEntry> { using type = TBikeDataParser; };

TResultClassTable BuildClasses()
{
    TResultClassTable classes;
    ForEachVehicleClass([&]<class C>(C) {
        using TMask = typename C::Mask;
        // The slot is the class's type value, so an entry is found by type whatever the order of
        // the class table. Cars get their own waits, the others the defaults.
        classes[std::size_t(C::Type)] = ClassOf<TMask, typename TParserOf<TMask>::type>(
            C::Type, C::Type == sePKW ? CarTiming() : TResultThreadTiming{});
    });
    return classes;
}

// Asked anew for each client, so a renewed connection carries the key current at that moment;
// without a provider it is empty.
QString CurrentRequestKey()
{
    TRequestKeyProvider* provider = RequestKeyProvider();
    return provider ? provider->GetCurHash() : QString();
}

}  // namespace

TRequestKeyProvider* RequestKeyProvider()
{
    return GRequestKeyProvider.load();
}

void SetRequestKeyProvider(TRequestKeyProvider* AProvider)
{
    GRequestKeyProvider.store(AProvider);
}

const TResultClassTable& ResultClasses()
{
    // Built on first use; the language guarantees a single initialisation even when threads race
    // for it.
    static const TResultClassTable classes = BuildClasses();
    return classes;
}

// --- construction ------------------------------------------------------------

std::shared_ptr<TBaseResultThreadAll> TBaseResultThreadAll::Create(const TResultClass& AClass,
                                                                   const TSearchEntryList& SearchEntries,
                                                                   const TSearchQueryAll& ASearchQueryData,
                                                                   const TProperties& AProperties)
{
    std::shared_ptr<TBaseResultThreadAll> worker(new TBaseResultThreadAll(AClass, ASearchQueryData, AProperties));
    // Set before the worker is handed out, while no thread of its own can be using the feed.
    worker->fFeed->SetMasks(SearchEntries);
    return worker;
}

TBaseResultThreadAll::TBaseResultThreadAll(const TResultClass& AClass, const TSearchQueryAll& ASearchQueryData,
                                           const TProperties& AProperties)
    : Timing(AClass.Timing), fDataType(AClass.Type), fFeed(AClass.MakeFeed())
{
    // Kept in the worker because later renewals build a client on its thread, without AProperties.
    fProxySettings = ProxySettingFrom(AProperties);
    fUseIPv6 = AProperties.EnableIPv6;
    fQueryData.Assign(ASearchQueryData);
    fHTTP = MakeHTTP(QStringLiteral("QOR Plus OSX "));
}

TBaseResultThreadAll::~TBaseResultThreadAll() = default;

std::unique_ptr<TQORHTTP> TBaseResultThreadAll::MakeHTTP(const QString& AUserAgentStart) const
{
    auto http = std::make_unique<TQORHTTP>();
    http->SetKeepAlive(true);
    http->SetAllowCookies(false);
    LimitAnswer(*http, AnswerLimits::Feed);
    http->UseIPv6 = fUseIPv6;
    http->SetUserAgent(AUserAgentStart + TMiscUtils::GetVersion() + QStringLiteral(" - ") + CurrentRequestKey());
    ApplyProxySettings(*http, fProxySettings);
    return http;
}

// --- thread control ----------------------------------------------------------

void TBaseResultThreadAll::Start()
{
    // shared_from_this requires that a shared_ptr already holds the worker, as it does after
    // Create.
    FSelf = shared_from_this();
    // The thread owns itself: it may outlive the engine's reference and
    // frees the worker when it ends.
    std::thread([this] { Execute(); }).detach();
}

void TBaseResultThreadAll::Terminate()
{
    // The flag changes under the lock, so a Pause that has just tested it cannot miss the wake-up.
    std::lock_guard lock(FLock);
    FTerminated = true;
    FWake.notify_all();
}

// False when the time runs out first; a worker that was never started waits the full time.
bool TBaseResultThreadAll::WaitFor(int AMs)
{
    std::unique_lock lock(FLock);
    return FWake.wait_for(lock, std::chrono::milliseconds(AMs), [this] { return FFinished; });
}

// True means carry on, false that the worker is to stop. With zero or less it does not wait but
// still gives that answer.
bool TBaseResultThreadAll::Pause(int AMs)
{
    std::unique_lock lock(FLock);
    if (AMs > 0)
        FWake.wait_for(lock, std::chrono::milliseconds(AMs), [this] { return FTerminated.load(); });
    return !FTerminated;
}

// Hands the stop request to the parser, so that it can give up in the middle of an answer.
void TBaseResultThreadAll::DoParserAbort(TDataParserBase*, bool& DoAbort)
{
    DoAbort = Terminated();
}

void TBaseResultThreadAll::Execute()
{
    qor::MarkBackgroundThread();
    while (!Terminated()) {
        bool ok = false;
        try {
            ok = Cycle();
        } catch (...) {
            LogCaughtException("result worker");
        }
        if (!ok) {
            FEndedByError = true;
            break;
        }
    }
    // The connection and the parser go now, on this thread; the end notice
    // may run much later.
    fHTTP.reset();
    fFeed.reset();
    // Moving FSelf into a local ends the worker's hold on itself, yet keeps it alive until this
    // function returns.
    std::shared_ptr<TBaseResultThreadAll> self = std::move(FSelf);
    if (OnTerminate) {
        TOnTerminate notice = OnTerminate;
        // The notice holds its own reference, so the worker still exists when the main thread runs
        // it.
        qor::QueueMainThread([notice, self] { notice(self.get()); });
    }
    {
        std::lock_guard lock(FLock);
        // Comes after the notice is queued: when WaitFor returns true, the notice is on its way
        // but may not have run.
        FFinished = true;
        FWake.notify_all();
    }
    // Dropping the last reference here frees the worker on its own thread.
}

// --- the cycle ---------------------------------------------------------------

bool TBaseResultThreadAll::Cycle()
{
    if (UnloadPriceHistory) {
        fFeed->Parser().UnloadPriceHistory();
        UnloadPriceHistory = false;
        FIsUnloaded = true;
    }
    if (LoadPriceHistory) {
        fFeed->Parser().LoadPriceHistory();
        LoadPriceHistory = false;
        FIsUnloaded = false;
    }
    // Cleared first, so a change flagged during the copy is not lost.
    if (SearchEntriesUpdated.exchange(false))
        CopySearchEntries();
    // An exception from Poll still gets its count and pause, then the false result makes Execute
    // leave the loop.
    bool ok = true;
    try {
        Poll();
    } catch (...) {
        ok = false;
    }
    if (!Terminated()) {
        ++iExecCount;
        ++FCycles;
        Pause(Timing.SleepTime);
    }
    return ok;
}

void TBaseResultThreadAll::Poll()
{
    if (!fFeed->HasMasks()) {
        // Without masks no request is sent. The idle time is cut into rounds, and Terminate ends
        // it within the current one.
        for (int i = 0; i < Timing.IdleRounds; ++i)
            if (!Pause(Timing.IdleWait))
                return;
        iExecCount = 0;
        return;
    }
    if (iExecCount >= Timing.RenewEvery) {
        iExecCount = 0;
        RenewHTTP();
        Pause(Timing.RenewWait);
    }
    const QByteArray answer = Request();
    // A cheap test that sorts out empty and non-JSON answers; ReadLastID does the real parsing.
    if (!answer.isEmpty() && answer.contains('{'))
        HandleAnswer(answer);
    else
        HandleNoJSON();
}

QString TBaseResultThreadAll::GetCVT(int ACarViewType)
{
    switch (ACarViewType) {
    case 0:
    case 3:
        return QStringLiteral("all");
    case 1:
        return QStringLiteral("new");
    case 2:
        return QStringLiteral("updated");
    // Other values leave the cvt parameter empty in the address.
    default:
        return QString();
    }
}

QString TBaseResultThreadAll::RequestURL() const
{
    // The two texts go in with one arg call, which replaces both places at once, so a percent sign
    // and digit inside Platforms is not taken for a placeholder.
    return fQueryData.Protocol()
        + QStringLiteral("%1/?cmd=GETDATA&lid=%2&dt=%3&p=%4&cvt=%5&of=json")
              .arg(fQueryData.Server)
              .arg(fLastID.load())
              .arg(FeedClassNumber(fDataType))
              .arg(fQueryData.Platforms, GetCVT(fQueryData.CarViewType));
}

// Failures come back as an empty array; HandleNoJSON then reads the status from the same client.
QByteArray TBaseResultThreadAll::Request()
{
    try {
        if (!fHTTP)  // a renewal that failed
            fHTTP = MakeHTTP(QStringLiteral("QOR Plus "));
        if (fHTTP->HTTPMethod(QStringLiteral("GET"), RequestURL(), true))
            return fHTTP->GetText(QStringConverter::Utf8, false).toUtf8();
        Pause(Timing.FailedGetWait);
    } catch (const std::bad_alloc&) {
        // The client's own memory failed it: start over with a new one.
        Pause(Timing.RequestErrorWait);
        RenewHTTP();
    } catch (...) {
        Pause(Timing.RequestErrorWait);
    }
    return QByteArray();
}

// Returns 0 when there is no usable lid, so AIsObject is what tells a broken answer from one
// without an id. The id may be a number or text: 42 and " 42 " both give 42.
qint64 TBaseResultThreadAll::ReadLastID(const QByteArray& AAnswer, bool& AIsObject)
{
    AIsObject = false;
    // Kept per thread to reuse its buffers. The parsed object lives in it until the next parse, so
    // only the plain number leaves this method.
    thread_local simdjson::dom::parser parser;
    simdjson::dom::object object;
    if (parser.parse(AAnswer.constData(), size_t(AAnswer.size())).get_object().get(object))
        return 0;
    AIsObject = true;
    simdjson::dom::element lid;
    if (object["lid"].get(lid))
        return 0;
    if (int64_t number; !lid.get_int64().get(number))
        return number;
    if (std::string_view text; !lid.get_string().get(text)) {
        bool ok = false;
        const qint64 number = QByteArray(text.data(), qsizetype(text.size())).trimmed().toLongLong(&ok);
        return ok ? number : 0;
    }
    return 0;
}

void TBaseResultThreadAll::HandleAnswer(const QByteArray& AAnswer)
{
    F403Counter = 0;
    bool isObject = false;
    const qint64 lastID = ReadLastID(AAnswer, isObject);
    if (!isObject) {
        Report(QStringLiteral("unreadable answer"));
        // Cycle adds its own pause, so with the car timing an unreadable answer costs two seconds.
        // The last id stays, and the next request asks from the same point.
        Pause(Timing.SleepTime);
        return;
    }
    qCDebug(lcFeed).nospace() << "listing feed " << FeedClassNumber(fDataType) << ": " << AAnswer.size()
                              << " bytes, last id " << lastID;
    // Stored before parsing: if the parser throws, the next request still goes on from the new id.
    fLastID = lastID;
    Report(QString());
    fFeed->Parser().AbortCallback = [this](TDataParserBase* Sender, bool& DoAbort) { DoParserAbort(Sender, DoAbort); };
    try {
        fFeed->ParseData(AAnswer, fQueryData, EnablePriceHistory);
    } catch (...) {
        LogCaughtException("feed parser");
    }
}

void TBaseResultThreadAll::HandleNoJSON()
{
    // The client is missing after a failed renewal; that counts as code 0, "no answer".
    const int code = fHTTP ? fHTTP->ResultCode() : 0;
    // The log names the server's own status, not the folded code.
    const int status = fHTTP && fHTTP->Response() ? fHTTP->Response()->Status : code;
    Report(code == 200 ? QStringLiteral("answer without listings")
           : code == 0 ? QStringLiteral("no answer")
                       : QStringLiteral("status %1").arg(status));
    if (code == 200) {
        Pause(Timing.NoJsonOkWait);
        return;
    }
    if (code != 403) {
        Pause(Timing.OtherStatusWait);
        return;
    }
    try {
        // The first four 403 answers in a row only wait; the fifth resets the count and renews the
        // connection.
        if (++F403Counter < 5) {
            Pause(Timing.Status403Wait);
            return;
        }
        F403Counter = 0;
        RenewHTTP();
        Pause(Timing.Renew403Wait);
    } catch (...) {
        // A renewal that throws ends in an ordinary wait, and the next Request builds the missing
        // client.
        Pause(Timing.Status403Wait);
    }
}

// FFault holds the present state, empty meaning that the feed answers. A repeated fault returns at
// once, while a change such as "status 500" to "status 502" is logged and passed to OnFeedState,
// on the worker's thread.
void TBaseResultThreadAll::Report(const QString& AFault)
{
    if (AFault == FFault)
        return;
    const QString feed =
        QStringLiteral("listing feed %1 (%2)").arg(FeedClassNumber(fDataType)).arg(GetVehicleTypeName(fDataType));
    // One line when it begins to fail and one when it answers again; how
    // the failure changes meanwhile only in debug.
    if (AFault.isEmpty())
        qCInfo(lcFeed).noquote() << feed << "answers again";
    else if (FFault.isEmpty())
        qCWarning(lcFeed).noquote() << feed << "fails:" << AFault;
    else
        qCDebug(lcFeed).noquote() << feed << "still fails:" << AFault;
    FFault = AFault;
    if (OnFeedState)
        OnFeedState(this, AFault);
}

// The old connection goes before the pause. If building the new one throws, fHTTP stays empty,
// which is why its users test it first.
void TBaseResultThreadAll::RenewHTTP()
{
    fHTTP.reset();
    Pause(Timing.RenewPause);
    fHTTP = MakeHTTP(QStringLiteral("QOR Plus "));
}

void TBaseResultThreadAll::CopySearchEntries()
{
    if (!OnSearchEntriesUpdate)
        return;
    bool doUpdate = false;
    TSearchEntryList received;
    // Runs on the worker's thread between two polls, so the masks do not change while the parser
    // works. If the handler leaves doUpdate false, the present masks stay.
    OnSearchEntriesUpdate(this, doUpdate, received);
    if (doUpdate)
        fFeed->SetMasks(received);
}
