/*
 * Runs one car search against the search service on a background thread and hands the offers to
 * the caller on the main thread. Execute turns the copied query into JSON, posts it, parses the
 * answer into the thread's own list and marks each entry from the database; Finish then copies the
 * entries into the caller's list and calls FinishCallback. Terminate withdraws the caller and
 * aborts a running transfer. FLock guards the pointer to the running request and the end flag that
 * WaitFor waits on. The object must be owned by a shared_ptr before Start.
 */
#include "QOR.Data.ParallelSearch.h"

#include "CodeSiteLogging.h"
#include "QOR.Data.Parser.Answer.h"
#include "QOR.Data.Properties.h"
#include "QOR.Data.Searches.h"
#include "QOR.Database.Base.h"
#include "QOR.Database.Geo.h"
#include "QOR.Hub.Services.h"
#include "QOR.Net.HTTP.h"
#include "QOR.Net.JSON.h"
#include "QOR.Platform.Format.h"
#include "QOR.Platform.MainThread.h"
#include "QOR.Services.Config.h"
#include "QOR.Threads.Data.h"
#include "QOR.Utils.Misc.h"

#include <QRegularExpression>

#include <chrono>
#include <thread>

namespace {

// Six minutes for the whole request.
constexpr int TimeoutSecs = 360;
const QString Beliebig = QStringLiteral("beliebig");

// Empty or non-numeric text gives 0, so an unset limit goes out as 0 and not as a missing key.
int Number(const QString& AText)
{
    return qor::StrToIntDef(AText, 0);
}

std::string Utf8(const QString& AText)
{
    return AText.toStdString();
}

std::string Flag(bool AValue)
{
    return AValue ? "1" : "0";
}

// The service reads a PREGEXP code without its negative look-aheads.
QString ModelValue(const QString& ACode)
{
    // This tests the start of the code, so a code beginning with PREGEXP is not caught here and
    // goes on to the next case.
    if (ACode.left(6) == QLatin1String("REGEXP"))
        return ACode;
    if (ACode.contains(QLatin1String("PREGEXP"))) {
        static const QRegularExpression lookAhead(QStringLiteral("\\(\\?!.*?\\)"),
                                                  QRegularExpression::DotMatchesEverythingOption);
        // Dropping the first character turns PREGEXP into REGEXP, then each look-ahead is cut out:
        // "PREGEXPab(?!c)d" becomes "REGEXPabd".
        return ACode.mid(1).remove(lookAhead);
    }
    // Plain codes carry underscores for spaces: "A_B" is sent as "A B".
    return QString(ACode).replace(QLatin1Char('_'), QLatin1Char(' '));
}

// The JSON type depends on the field: a single model gives a plain text, "x;y" gives an array of
// two texts. Each part is converted on its own.
TOrderedJson Models(const TISearchesHandling& AConvert, const TKFZSearchEntry& ASearch)
{
    const auto one = [&](const QString& AModel) {
        return Utf8(ModelValue(AConvert.ModelToID(ASearch.CarLabel, AModel, sePKW)));
    };
    if (!ASearch.Model.contains(QLatin1Char(';')))
        return one(ASearch.Model);
    TOrderedJson models = TOrderedJson::array();
    for (const QString& model : ASearch.Model.split(QLatin1Char(';')))
        models.push_back(one(model));
    return models;
}

// One choice: the code as a number; several: the codes as texts.
TOrderedJson IDList(const QString& AField, const std::function<QString(const QString&)>& AToID)
{
    // If "a" and "b" have the codes 3 and 5, the field "a" gives the number 3, while "a;b" gives
    // ["3","5"].
    if (!AField.contains(QLatin1Char(';')))
        return Number(AToID(AField));
    TOrderedJson ids = TOrderedJson::array();
    for (const QString& part : AField.split(QLatin1Char(';')))
        ids.push_back(Utf8(AToID(part)));
    return ids;
}

// "MM/YYYY" on the given day, or a German date; nothing for other texts.
QString RegistrationDate(const QString& AText, const char* ADay)
{
    // With the day "01." the text "03/2015" becomes "01.03.2015" and is returned as "2015-03-01".
    // Text without a slash is parsed as it stands.
    QString text = AText;
    if (text.contains(QLatin1Char('/')))
        text = QLatin1String(ADay) + text.replace(text.indexOf(QLatin1Char('/')), 1, QLatin1Char('.'));
    static const qor::TFormatSettings german = qor::TFormatSettings::Create(QStringLiteral("de-DE"));
    qor::TDateTime date = 0;
    if (!qor::TryStrToDate(text, date, german))
        return QString();
    const QDate day = qor::FromDateTime(date).date();
    // A date in 1890 counts as no date, just like text that cannot be parsed.
    return day.year() == 1890 ? QString() : day.toString(QStringLiteral("yyyy-MM-dd"));
}

// Adds lat and lon together or not at all. An empty postal code, a missing lookup, an unknown code
// or an exception leaves both keys out, and the search still runs.
void AddPosition(TOrderedJson& ARequest, const QString& APostalCode, TGeoLookup* AGeo)
{
    double lat = 0, lon = 0;
    if (APostalCode.isEmpty() || !AGeo)
        return;
    try {
        if (!AGeo->GetLatLonFromPLZ(APostalCode, lat, lon))
            return;
    } catch (const std::exception&) {
        return;  // the search goes on without a position
    }
    // The fixed format writes a decimal point whatever the system's locale, where a German one
    // would write a comma.
    static const qor::TFormatSettings point = qor::TFormatSettings::Create(QStringLiteral("en-US"));
    ARequest["lat"] = Utf8(qor::FloatToStr(lat, point));
    ARequest["lon"] = Utf8(qor::FloatToStr(lon, point));
}

// Pairs a JSON key with the search field it reports, as a pointer to member, so one loop can write
// all the flags.
struct TFeatureKey {
    const char* Key;
    bool TKFZSearchFields::* Flag;
};

// A further flag needs only a row here. The key is what goes over the wire and need not resemble
// the field: "hasepc" carries HasParkAssistance, "hastempomat" carries HasSpeedControl.
const TFeatureKey FeatureKeys[] = {
    {"hasaircondition", &TKFZSearchFields::HasAirCondition},
    {"hasnavigation", &TKFZSearchFields::HasNavigation},
    {"hasleather", &TKFZSearchFields::HasLeather},
    {"hasxenon", &TKFZSearchFields::HasXenon},
    {"hasallwheel", &TKFZSearchFields::HasAllWheel},
    {"hasepc", &TKFZSearchFields::HasParkAssistance},
    {"hassunroof", &TKFZSearchFields::HasSunroof},
    {"hasaluminiumwheels", &TKFZSearchFields::HasAluminiumWheels},
    {"hasseatheating", &TKFZSearchFields::HasSeatHeating},
    {"hastempomat", &TKFZSearchFields::HasSpeedControl},
    {"hashitch", &TKFZSearchFields::HasHitch},
    {"hasesp", &TKFZSearchFields::HasESP},
    {"hasabs", &TKFZSearchFields::HasABS},
    {"hasatd", &TKFZSearchFields::HasATD},
    {"hascentrallocking", &TKFZSearchFields::HasCentralLocking},
    {"hasparticlefilter", &TKFZSearchFields::HasParticleFilter},
    {"hassportpackage", &TKFZSearchFields::HasSportPackage},
};

int OfferorID(TOfferors AOfferor)
{
    switch (AOfferor) {
    case ofPrivate: return 1;
    case ofDealer: return 2;
    // Any other value is sent as 0, that is, neither private nor dealer alone.
    default: return 0;
    }
}

int CrashCarsID(TCrashCars ACrashCars)
{
    switch (ACrashCars) {
    case ccShow: return 1;
    case ccOnlyShow: return 2;
    default: return 0;
    }
}

}  // namespace

// --- the request ------------------------------------------------------------------

TOrderedJson TQORAssetSearchHandling::BuildRequest(const TKFZSearchEntry& S, int ASortingOrder, TGeoLookup* AGeo)
{
    const TISearchesHandling c;
    // Wraps a converter method as a function of the text alone, fixed to passenger cars. The
    // wrapper refers to the local c, so it must not outlive this call; IDList uses it at once.
    const auto by = [&c](QString (TISearchesHandling::*AToID)(const QString&, TSearchEntryType) const) {
        return [&c, AToID](const QString& s) { return (c.*AToID)(s, sePKW); };
    };
    TOrderedJson r = TOrderedJson::object();
    r["brand"] = Utf8(S.CarLabel);
    r["model"] = Models(c, S);
    r["freetext"] = Utf8(S.TextSearch);
    // An empty result leaves the key out of the request altogether, unlike the numeric limits
    // below, which are sent as 0.
    if (const QString from = RegistrationDate(S.ConstructionYearFrom, "01."); !from.isEmpty())
        r["yocf"] = Utf8(from);
    // Day 28 exists in every month, so the date stays valid for February too: "02/2015" becomes
    // "2015-02-28".
    if (const QString to = RegistrationDate(S.ConstructionYearTo, "28."); !to.isEmpty())
        r["yoct"] = Utf8(to);
    r["kmf"] = Number(c.KMFromToID(S.KilometerFrom, sePKW));
    r["kmt"] = Number(c.KMToToID(S.KilometerTo, sePKW));
    r["build"] = IDList(S.Build, by(&TISearchesHandling::BuildToID));
    r["color"] = IDList(S.Color, by(&TISearchesHandling::ColorToID));
    r["pwf"] = Number(c.PowerFromToID(S.PowerFrom, sePKW));
    r["pwt"] = Number(c.PowerToToID(S.PowerTo, sePKW));
    r["fuel"] = IDList(S.Fuel, by(&TISearchesHandling::FuelToID));
    r["gear"] = Number(c.GearToID(S.Gear, sePKW));
    r["pf"] = Number(S.CostsFrom);
    r["pt"] = Number(S.CostsTo);
    r["offeror"] = OfferorID(S.Offeror);
    r["crashcars"] = CrashCarsID(S.CrashCars);
    r["isvat"] = Flag(S.IsMwSt);
    AddPosition(r, S.PostalCode, AGeo);
    r["zip"] = Utf8(S.PostalCode);
    r["radius"] = Number(c.ZipRadiusToID(S.PostalRadius, sePKW));
    // Here the fallback is 14, not 0, when the code is no number.
    r["timespan"] = qor::StrToIntDef(c.DaysOldToID(S.DaysOld, sePKW), 14);
    r["order"] = ASortingOrder;
    // No choice is expressed by leaving the key out. The comparison is made in lower case, so
    // "Beliebig" counts as no choice as well.
    if (!S.Country.isEmpty() && S.Country.toLower() != Beliebig)
        r["country"] = Utf8(c.CountryToID(S.Country, sePKW));
    for (const TFeatureKey& f : FeatureKeys)
        r[f.Key] = Flag(S.*f.Flag);
    return r;
}

QString TQORAssetSearchHandling::SearchURL()
{
    return TQORServiceConfig::Current()->BaseURL(QStringLiteral("searchservice")) + QStringLiteral("/search");
}

bool TQORAssetSearchHandling::AnswerMayHoldListings(const QString& AAnswer)
{
    const QString answer = AAnswer.trimmed();
    if (answer.isEmpty())
        return false;
    // An array is accepted before the markers are looked for, so an offer whose text contains
    // "error" does not discard the whole answer. An object such as {"status":"no-data"} is refused
    // below.
    if (answer.startsWith(QLatin1Char('[')))
        return true;
    for (const char* marker : {"error", "no-data", "HTTP 403"})
        if (answer.contains(QLatin1String(marker)))
            return false;
    return true;
}

void TQORAssetSearchHandling::MarkKnown(TObjectList<TKFZDataEntry>& AEntries, TDBHandling& ADB,
                                        const std::function<bool()>& AStop)
{
    for (const auto& entry : AEntries) {
        // Each entry costs a database lookup, so the stop is checked before each one. Entries
        // after a stop keep the flags they had.
        if (AStop && AStop())
            return;
        entry->HasChanged = true;
        entry->IsParked = ADB.EntryAlreadyExists(entry->IntID, sePKW);
    }
}

// Appends new objects and keeps what ATarget already holds. The source keeps its own entries, so
// the two lists share no ownership.
void TQORAssetSearchHandling::CopyEntries(const TObjectList<TKFZDataEntry>& ASource,
                                          TObjectList<TKFZDataEntry>& ATarget)
{
    ATarget.reserve(ATarget.size() + ASource.size());
    for (const auto& entry : ASource) {
        auto copy = std::make_unique<TKFZDataEntry>();
        copy->Assign(entry.get());
        ATarget.push_back(std::move(copy));
    }
}

// --- the thread --------------------------------------------------------------------

std::shared_ptr<TQORAssetSearchHandling> TQORAssetSearchHandling::Create(TObjectList<TKFZDataEntry>& Entries,
                                                                         const TKFZSearchEntry& SearchQuery,
                                                                         double UserLat, double UserLon,
                                                                         int SortingOrder, bool PriceHistoryEnabled)
{
    // Start calls shared_from_this, which throws unless a shared_ptr already owns the object;
    // creating it here ensures that.
    return std::shared_ptr<TQORAssetSearchHandling>(
        new TQORAssetSearchHandling(Entries, SearchQuery, UserLat, UserLon, SortingOrder, PriceHistoryEnabled));
}

// The query is copied, so the caller may drop its own. The entry list is only pointed to: it must
// live until the search has finished or Terminate was called.
TQORAssetSearchHandling::TQORAssetSearchHandling(TObjectList<TKFZDataEntry>& AEntries, const TKFZSearchEntry& ASearch,
                                                 double AUserLat, double AUserLon, int ASortingOrder,
                                                 bool APriceHistoryEnabled)
    : fEntries(&AEntries), fUserLat(AUserLat), fUserLon(AUserLon), fSortingOrder(ASortingOrder),
      FPriceHistoryEnabled(APriceHistoryEnabled)
{
    fSearchQuery.Assign(&ASearch);
    // Proxy settings and user agent are fixed here, before the thread starts; later changes do not
    // reach this search. Without hub services the proxy settings keep their initial state.
    if (const THubServices* hub = HubServices())
        fProxySettings = ProxySettingFrom(hub->CurrentProperties());
    TRequestKeyProvider* keys = RequestKeyProvider();
    fUserAgent = QStringLiteral("QOR Plus OSX ") + TMiscUtils::GetVersion() + QStringLiteral(" - ")
                 + (keys ? keys->GetCurHash() : QString());
}

TQORAssetSearchHandling::~TQORAssetSearchHandling() = default;

void TQORAssetSearchHandling::Start()
{
    // The thread holds the search until its body ends.
    std::thread([self = shared_from_this()] {
        qor::MarkBackgroundThread();
        self->Execute();
        self->Ended();
    }).detach();
}

void TQORAssetSearchHandling::Terminate()
{
    // The flag is set before the lock is taken. MakeRequest checks it under the same lock before
    // publishing FHTTP, so either the request never starts or it is found below and aborted.
    FTerminated = true;
    fEntries = nullptr;
    FinishCallback = nullptr;
    std::lock_guard lock(FLock);
    if (FHTTP)
        FHTTP->Abort();
}

// Returns true once the thread's work has ended and false when the time runs out first. The
// condition is tested before waiting, so a search that has already ended returns at once.
bool TQORAssetSearchHandling::WaitFor(int AMs)
{
    std::unique_lock lock(FLock);
    return FEndedSignal.wait_for(lock, std::chrono::milliseconds(AMs), [this] { return FEnded; });
}

void TQORAssetSearchHandling::Ended()
{
    // The flag changes under the lock, so a waiter cannot miss the signal between testing the flag
    // and going to sleep.
    std::lock_guard lock(FLock);
    FEnded = true;
    FEndedSignal.notify_all();
}

void TQORAssetSearchHandling::Execute()
{
    CodeSite().EnterMethod(QStringLiteral("QORAS - Execute"));
    try {
        QByteArray body;
        {
            // The inner block closes the geo database before the request, which may take minutes.
            TGeoHandling geo(QStringLiteral("ReadOnly"));
            body = QByteArray::fromStdString(BuildRequest(fSearchQuery, fSortingOrder, &geo).dump());
        }
        CodeSite().EnterMethod(QStringLiteral("Make Request"));
        const QString answer = MakeRequest(body);
        CodeSite().ExitMethod(QStringLiteral("Make Request"));
        if (!FTerminated && AnswerMayHoldListings(answer))
            ParseAndMark(answer);
    } catch (const std::exception& e) {
        CodeSite().SendError(QString::fromUtf8(e.what()));
    }
    // This is reached after a failed request or a caught exception too, so the caller gets its
    // callback even when no offers were found.
    if (!FTerminated)
        Finish();
    CodeSite().ExitMethod(QStringLiteral("QORAS - Execute"));
}

// Every failure gives an empty text: a stopped search, a request not sent, no response, or a
// status other than 200. AnswerMayHoldListings refuses that text, so no parsing is tried.
QString TQORAssetSearchHandling::MakeRequest(const QByteArray& ABody)
{
    TQORHTTP http;
    http.FClient.Timeout = TimeoutSecs;
    LimitServiceAnswer(http);
    http.SetMimeType(QStringLiteral("application/json; charset=utf-8"));
    http.SetUserAgent(fUserAgent);
    ApplyProxySettings(http, fProxySettings);
    SetRequestBody(http, ABody);
    {
        // Closing the window or a new search ends the transfer.
        std::lock_guard lock(FLock);
        if (FTerminated)
            return QString();
        FHTTP = &http;
    }
    // The lock is not held during the transfer; otherwise Terminate would wait for the very
    // request it wants to abort.
    const bool sent = http.HTTPMethod(QStringLiteral("POST"), SearchURL(), false);
    {
        std::lock_guard lock(FLock);
        // The request is a local object, so its pointer is withdrawn before it goes out of scope
        // and Terminate cannot abort a destroyed one.
        FHTTP = nullptr;
    }
    if (!sent || !http.HasResponse())
        return QString();
    if (http.ResultCode() != 200)
        return QString();
    return QString::fromUtf8(http.Response()->Body);
}

void TQORAssetSearchHandling::ParseAndMark(const QString& AAnswer)
{
    CodeSite().EnterMethod(QStringLiteral("Do Parse"));
    TKFZParser parser(false);
    // The offers go into the thread's own list, not the caller's, which is only touched on the
    // main thread in Finish.
    const bool parsed = parser.ParseJSON(AAnswer, fIntEntries, fUserLat, fUserLon, -1, FPriceHistoryEnabled);
    // The parser may report an error and still succeed, so its text is logged apart from the
    // result.
    if (!parser.LastError().isEmpty())
        CodeSite().SendMsg(parser.LastError());
    if (!parsed) {
        CodeSite().SendMsg(QStringLiteral("Parsing error!"));
    } else {
        TDBHandling db(false);
        // Terminate can cut the marking short; Execute then skips Finish, so a half-marked list is
        // not delivered.
        MarkKnown(fIntEntries, db, [this] { return FTerminated.load(); });
    }
    CodeSite().ExitMethod(QStringLiteral("DoParse"));
}

void TQORAssetSearchHandling::Finish()
{
    qor::SynchronizeMainThread([this] {
        // Terminate runs on the main thread too, so a withdrawn caller is
        // never reached from here.
        if (FTerminated || !fEntries)
            return;
        // The list is filled before the callback, which can therefore read the new entries at
        // once.
        CopyEntries(fIntEntries, *fEntries);
        if (FinishCallback)
            FinishCallback();
    });
}
