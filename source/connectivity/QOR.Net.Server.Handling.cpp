/*
 * Sends commands to the data service and brings the answers back to the client's receiver. Send
 * builds the query with a fresh hash and starts a TServerDownload, whose thread fetches the answer
 * and queues it to the main thread, where OnDataEvent checks the hash and calls the matching
 * event. A TLink shared with the requests lets the client be freed while some still run. Settings
 * are copied into each request under a lock, so ReloadProperties affects later requests alone.
 */
#include "QOR.Net.Server.Handling.h"

#include "CodeSiteLogging.h"
#include "QOR.Hub.Services.h"
#include "QOR.Net.HTTP.Limits.h"
#include "QOR.Platform.Format.h"
#include "QOR.Platform.MainThread.h"
#include "QOR.Services.Config.h"
#include "QOR.Utils.Misc.h"

#include <QCoreApplication>
#include <QUrl>

#include <algorithm>
#include <chrono>

namespace {

const QString ErrorAnswer = QStringLiteral("ERROR");

// Fields of a text cut at every ASeparator: an empty text has none, a
// separator at the very end adds no empty last field.
QStringList SplitFields(const QString& AText, QChar ASeparator)
{
    // "a;b;" gives "a" and "b", while "a;;" gives "a" and an empty field, since just one empty
    // field at the end is dropped.
    if (AText.isEmpty())
        return {};
    QStringList fields = AText.split(ASeparator);
    if (AText.endsWith(ASeparator))
        fields.removeLast();
    return fields;
}

QString Field(const QStringList& AFields, int AIndex)
{
    // A short answer reads as empty fields, so callers need not check the count first.
    return AIndex < AFields.size() ? AFields.at(AIndex) : QString();
}

// Every character up to the blank, zero included: whatever ends an unquoted
// field must be skipped, or the splitter would stand still.
bool IsBlank(const QString& AText, qsizetype AAt)
{
    return AAt < AText.size() && AText.at(AAt).unicode() <= ' ';
}

// The fields of the account-data answer: ";" separates, double quotes
// enclose (a doubled quote stands for one), and blanks outside quotes
// separate as well.
QStringList SplitDelimited(const QString& AText)
{
    // Each round takes one field and then what separates it from the next. The text a;"b;""c" d;
    // gives a, then b;"c, then d, then an empty field for the semicolon at the very end.
    QStringList fields;
    const qsizetype end = AText.size();
    qsizetype at = 0;
    while (IsBlank(AText, at))
        ++at;
    while (at < end) {
        QString field;
        if (AText.at(at) == QLatin1Char('"')) {
            ++at;
            // A quote that is never closed takes the rest of the text as its field.
            while (at < end) {
                if (AText.at(at) == QLatin1Char('"')) {
                    if (at + 1 < end && AText.at(at + 1) == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                field += AText.at(at++);
            }
        } else {
            const qsizetype start = at;
            while (at < end && AText.at(at).unicode() > ' ' && AText.at(at) != QLatin1Char(';'))
                ++at;
            field = AText.mid(start, at - start);
        }
        // Empty fields are kept, because the receiver picks its values by position: ";a" gives an
        // empty field and then "a".
        fields << field;
        while (IsBlank(AText, at))
            ++at;
        if (at < end && AText.at(at) == QLatin1Char(';')) {
            if (at + 1 == end)
                fields << QString();
            do
                ++at;
            while (IsBlank(AText, at));
        }
    }
    return fields;
}

// "\n" written in a server message stands for a line break.
QString MessageText(const QString& AText)
{
    QString text = AText;
    return text.replace(QStringLiteral("\\n"), QStringLiteral("\n\r"));
}

QString Param(const char* AName, const QString& AValue)
{
    // Brings its own leading "&" and encodes nothing, so pieces can simply be joined behind the
    // "/?hash=" part; free text goes through B64.
    return QLatin1Char('&') + QLatin1String(AName) + QLatin1Char('=') + AValue;
}

QString B64(const char* AName, const QString& AValue)
{
    return Param(AName, EncodeBase64Str(AValue));
}

const char* CommandName(TQORServerCmd ACommand)
{
    switch (ACommand) {
    case psCHECKAUTH: return "CHECKAUTH";
    case psGETCIPHER: return "GETXMLCIPHERCODE";
    case psGETUSERDATA: return "GETUSERDATA";
    case psGETUPDATEINFO: return "GETUPDATEINFO";
    case psGETUPDATEINFOFILE: return "GETUPDATEINFOFILE";
    case psGETDOWNLOADURL: return "GETDOWNLOADURL";
    case psSETSTILLLOGGED: return "SETSTILLLOGGED";
    case psSETLOGGEDOUT: return "SETLOGGEDOUT";
    case psGETPASSWORD: return "GETPASSWORDRESULT";
    case psSETUSERVERSION: return "SETUSERVERSION";
    case psSETUSERLANG: return "SETUSERLANG";
    case psGETSERVERMESSAGES: return "GETSERVERMESSAGESRESULT";
    case psGETSERVERMSG: return "GETSERVERMSGRESULT";
    case psSETUSERPLATFORMSCOUNT: return "SETUSERPLATFORMSCOUNT";
    }
    // Reached for a value outside the cases above; the request would then carry an empty cmd.
    return "";
}

TProperties ReadProperties()
{
    TProperties properties;
    try {
        TPropertiesHandling handling;
        handling.GetProperties(properties, true);
    } catch (...) {
        // An unreadable settings file leaves the defaults.
    }
    return properties;
}

}  // namespace

// --- TDownloadData -----------------------------------------------------------

void TDownloadData::Assign(const TDownloadData& ASource)
{
    // ServerDate is left out and the target keeps its own; Fetch sets it when the attempts are
    // over.
    Command = ASource.Command;
    Hash = ASource.Hash;
    Get = ASource.Get;
    ResponseData = ASource.ResponseData;
    OwnData = ASource.OwnData;
}

// --- TServerDownload ---------------------------------------------------------

TServerDownload::TServerDownload(const TDownloadData& ADownloadData, const TProperties& AProperties,
                                 const TServerRequestTiming& ATiming)
    : FTiming(ATiming)
{
    // The request works on its own copies, so its thread never reads the client's settings while
    // they are reloaded.
    fProperties.Assign(AProperties);
    fDownloadData.Assign(ADownloadData);
}

TServerDownload::~TServerDownload()
{
    // Terminate must come first: it ends a pause between attempts and the wait in HandOver, which
    // the join would otherwise sit through. A thread that was never started is not joinable.
    Terminate();
    if (FThread.joinable())
        FThread.join();
}

void TServerDownload::Start()
{
    FThread = std::thread([this] { Execute(); });
}

void TServerDownload::Terminate()
{
    std::lock_guard guard(FLock);
    // Set under the lock so that a thread about to wait in Pause cannot miss the notification.
    FTerminated = true;
    FChanged.notify_all();
}

void TServerDownload::WaitFor()
{
    // On the main thread the hand-over must still get its turn.
    if (QCoreApplication::instance() && qor::IsMainThread()) {
        // HandOver waits for a call that this very thread has to run, so a plain wait here would
        // block both. Events are processed instead, with 5 ms of sleep between looks.
        while (!Finished()) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return;
    }
    std::unique_lock lock(FLock);
    // Terminate notifies the same condition, hence the test for FFinished.
    FChanged.wait(lock, [this] { return FFinished; });
}

bool TServerDownload::Finished() const
{
    std::lock_guard guard(FLock);
    return FFinished;
}

bool TServerDownload::Pause(int AMs)
{
    std::unique_lock lock(FLock);
    // True when the full time has passed, false as soon as Terminate is called, even if that
    // happened before the pause.
    return !FChanged.wait_for(lock, std::chrono::milliseconds(AMs), [this] { return FTerminated; });
}

void TServerDownload::Execute()
{
    // An exception leaving the thread function would end the program. It becomes an error answer
    // instead, which goes to the receiver by the same way as a real one.
    try {
        Fetch();
    } catch (...) {
        LogCaughtException("data-service request");
        fDownloadData.ResponseData = ErrorAnswer;
    }
    // Comes before FFinished is set, so whoever waits in WaitFor returns after the receiver has
    // had the answer, unless the request was terminated. HandOver takes FLock itself, so the guard
    // must not start earlier.
    HandOver();
    std::lock_guard guard(FLock);
    FFinished = true;
    FChanged.notify_all();
}

void TServerDownload::Fetch()
{
    // With a holder the HTTP client is taken out for this fetch and given back at the end, so a
    // later request can use it again; without one it lives for this request.
    std::unique_ptr<TQORHTTP> kept = KeptHTTP ? KeptHTTP->Take() : std::make_unique<TQORHTTP>();
    TQORHTTP& http = *kept;
    LimitAnswer(http, AnswerLimits::Account);
    // The proxy follows this client's settings, which the owner may reload.
    ApplyProxySettings(http, fProperties);
    // Set for each request, because a kept client may still carry the time limit of another
    // command.
    http.SetTimeout(fDownloadData.Command == psSETLOGGEDOUT ? FTiming.LoggedOutTimeout : FTiming.Timeout);
    http.UseIPv6 = false;
    if (fProperties.EnableIPv6) {
        // The hub's answer is used where there is a hub; otherwise the check is made here.
        THubServices* hub = HubServices();
        http.UseIPv6 = hub ? hub->HasIPv6() : TMiscUtils::HasIPv6();
    }
    const QString url = TQORServiceConfig::Current()->BaseURL(QStringLiteral("dataservice")) + fDownloadData.Get;
    // The account data is worth a few attempts; a failed attempt is one
    // the client could not send or that brought no good answer.
    const int attempts = fDownloadData.Command == psGETUSERDATA ? std::max(1, FTiming.UserDataAttempts) : 1;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        const bool sent = http.HTTPMethod(QStringLiteral("GET"), url, true, nullptr);
        // With a single attempt whatever came back is taken, whatever its status; with several,
        // only a 200 ends the loop. If no attempt succeeds, the response stays empty and
        // OnDataEvent finds no token in it.
        if (sent && (attempts == 1 || (http.HasResponse() && http.ResultCode() == 200))) {
            fDownloadData.ResponseData = http.Text();
            break;
        }
        // A request terminated during the pause makes no further attempt.
        if (attempts > 1 && !Pause(FTiming.RetryDelayMs))
            break;
    }
    // Taken from our own clock, not from the answer.
    fDownloadData.ServerDate = qor::NowDateTime();
    if (KeptHTTP)
        KeptHTTP->GiveBack(std::move(kept));
}

void TServerDownload::HandOver()
{
    struct TDone {
        std::mutex Lock;
        std::condition_variable Changed;
        bool Done = false;
    };
    {
        // Checked in a block of its own, so FLock is free again before the waiting begins.
        std::lock_guard guard(FLock);
        if (FTerminated || !DataEvent)
            return;
    }
    // Shared by this thread and the queued call: whichever ends last frees it, so the call may
    // still run after this wait was given up.
    auto done = std::make_shared<TDone>();
    // The call may run after this thread object is gone (its client freed
    // it meanwhile): it holds copies only.
    qor::QueueMainThread([event = DataEvent, data = fDownloadData, done] {
        try {
            event(data.Command, data.Hash, data.ResponseData, data.OwnData, data.ServerDate);
        } catch (...) {
            // A failing receiver must not end the program.
        }
        // Reported after a failing receiver too, or the thread would wait until it is terminated.
        std::lock_guard guard(done->Lock);
        done->Done = true;
        done->Changed.notify_all();
    });
    std::unique_lock lock(done->Lock);
    while (!done->Done) {
        // Terminate does not notify this condition, so the wait wakes every 20 ms to look at
        // FTerminated.
        done->Changed.wait_for(lock, std::chrono::milliseconds(20));
        std::lock_guard guard(FLock);
        if (FTerminated)
            return;
    }
}

// --- TServerHandling ---------------------------------------------------------

// What a request thread reaches of its client: nothing once it is freed.
struct TServerHandling::TLink {
    // Recursive, because a receiver may free the client from inside its event: the destructor then
    // takes this lock again on the same thread.
    std::recursive_mutex Lock;
    TServerHandling* Client = nullptr;
};

TServerHandling::TServerHandling() : FLink(std::make_shared<TLink>())
{
    FLink->Client = this;
    ReloadProperties();
}

TServerHandling::~TServerHandling()
{
    {
        // Waits for an event that is running on another thread; later ones find no client and do
        // nothing.
        std::lock_guard guard(FLink->Lock);
        FLink->Client = nullptr;
    }
    // The requests are moved out under the lock but joined when this list goes at the end of the
    // function, without it. All are told to terminate first, so their waits run out side by side
    // and not one after another.
    std::vector<std::shared_ptr<TServerDownload>> downloads;
    {
        std::lock_guard guard(FDownloadsLock);
        downloads.swap(FDownloads);
    }
    for (const auto& download : downloads)
        download->Terminate();
}

void TServerHandling::ReloadProperties()
{
    // The settings are read before the lock is taken, so a Send at the same moment waits for a
    // short copy and not for the file.
    const TProperties properties = ReadProperties();
    std::lock_guard guard(FPropertiesLock);
    Properties.Assign(properties);
}

void TServerHandling::Send(TQORServerCmd ACommand, const QString& AQuery, const QString& AOwnData, bool AWait)
{
    TDownloadData data;
    data.Command = ACommand;
    // Drawn anew for each request; the answer must bring it back as its token, or OnDataEvent
    // refuses it.
    data.Hash = QORHash.GenerateHash();
    // A login starts as "/?hash=<hash>&cmd=CHECKAUTH&name=..."; AQuery begins with its own "&".
    data.Get = QStringLiteral("/?hash=") + data.Hash + Param("cmd", QLatin1String(CommandName(ACommand))) + AQuery;
    data.OwnData = AOwnData;
    std::shared_ptr<TServerDownload> download;
    {
        std::lock_guard guard(FPropertiesLock);
        download = std::make_shared<TServerDownload>(data, Properties, Timing);
    }
    // The holder and the event must be in place before Start, since the thread reads them without
    // a lock.
    download->KeptHTTP = FKeptHTTP;
    // Captures the link and not the client, so the event can be called after the client is gone.
    // The lock is held for the whole call, which keeps the client from being freed by another
    // thread meanwhile.
    download->DataEvent = [link = FLink](TQORServerCmd Command, const QString& Hash, const QString& Response,
                                         const QString& OwnData, TDateTime ServerDate) {
        std::lock_guard guard(link->Lock);
        if (link->Client)
            link->Client->OnDataEvent(Command, Hash, Response, OwnData, ServerDate);
    };
    {
        std::lock_guard guard(FDownloadsLock);
        // Dropping a request joins its thread, so just the finished ones go; their threads have
        // nothing left but to return, and the join is short.
        std::erase_if(FDownloads, [](const auto& AOld) { return AOld->Finished(); });
        FDownloads.push_back(download);
    }
    download->Start();
    // The local pointer keeps the request alive even if the receiver frees this client during the
    // wait. Nothing of the client may be used after it.
    if (AWait)
        download->WaitFor();
}

void TServerHandling::CheckAuth(const QString& sUser, const QString& sPass, const QString& sVersion, bool AIsReCheck)
{
    // The mark for a repeated check is not sent: it travels as own data beside the request and
    // comes back in OnLogin, where the receiver can tell the two kinds apart.
    Send(psCHECKAUTH,
         B64("name", sUser) + B64("pass", sPass) + Param("getserver", QStringLiteral("1")) + B64("version", sVersion),
         AIsReCheck ? QStringLiteral("IsReCheck") : QString());
}

void TServerHandling::GetUserData(const QString& sUser, const QString& sPass)
{
    Send(psGETUSERDATA, B64("name", sUser) + B64("pass", sPass));
}

void TServerHandling::SetStillLogged(const QString& sUser)
{
    Send(psSETSTILLLOGGED, B64("name", sUser) + Param("pass", QString()));
}

void TServerHandling::SetLoggedOut(const QString& sUser, bool ASynchronus)
{
    // A synchronous call returns after the request has ended; the outcome itself is reported to
    // nobody, since OnDataEvent has no case for this command.
    Send(psSETLOGGEDOUT, B64("name", sUser) + Param("pass", QString()), QString(), ASynchronus);
}

void TServerHandling::SetUserVersion(const QString& sUser, const QString& sVersion)
{
    // With either value empty nothing is sent, and the caller is not told.
    if (!sUser.isEmpty() && !sVersion.isEmpty())
        Send(psSETUSERVERSION, B64("name", sUser) + B64("version", sVersion));
}

void TServerHandling::SetUserLang(const QString& sUser, const QString& sLang)
{
    if (!sUser.isEmpty() && !sLang.isEmpty())
        Send(psSETUSERLANG, B64("name", sUser) + B64("lang", sLang));
}

void TServerHandling::GetXMLCipherCode(const QString& sUser, const QString& sPass)
{
    Send(psGETCIPHER, B64("name", sUser) + B64("pass", sPass));
}

void TServerHandling::GetUpdateInfo(const QString& sUser, const QString& sPass)
{
    Send(psGETUPDATEINFO, B64("name", sUser) + B64("pass", sPass));
}

void TServerHandling::GetUpdateInfoFile()
{
    // The configured account serves as both name and password here, so no user needs to be logged
    // in.
    const QString account = TQORServiceConfig::Current()->UpdateInfoAccount();
    Send(psGETUPDATEINFOFILE, B64("name", account) + B64("pass", account));
}

void TServerHandling::GetDownloadURL(bool ZIP)
{
    // Name and password are sent as empty parameters, not left out.
    Send(psGETDOWNLOADURL, Param("name", QString()) + Param("pass", QString()) + (ZIP ? Param("zip", QStringLiteral("1")) : QString()));
}

void TServerHandling::GetPasswordResult(const QString& sMail, const QString& sLang)
{
    const QString account = TQORServiceConfig::Current()->PasswordAccount();
    // The account comes from the configuration; the user who asks is named by the mail address
    // alone.
    Send(psGETPASSWORD, B64("name", account) + B64("pass", account) + B64("mail", sMail) + B64("lang", sLang));
}

void TServerHandling::SetUserPlatformsCount(const QString& sUser, const QString& sPlatformStats)
{
    if (!sUser.isEmpty() && !sPlatformStats.isEmpty())
        Send(psSETUSERPLATFORMSCOUNT, B64("name", sUser) + B64("platformstats", sPlatformStats));
}

void TServerHandling::GetServerMessagesResult(const QString& sUser)
{
    Send(psGETSERVERMESSAGES, B64("name", sUser));
}

void TServerHandling::GetServerMSGResult(const QString& sUser, const QString& ID)
{
    Send(psGETSERVERMSG, B64("name", sUser) + B64("msgid", ID));
}

QString TServerHandling::AllowedServer(const QString& AServer)
{
    // Strict mode makes a malformed address invalid instead of repairing it, so it is refused
    // below.
    const QUrl url(AServer.trimmed(), QUrl::StrictMode);
    const QString path = url.path();
    // Nothing but https, a host and perhaps a port may be given: a user name, a path beyond "/", a
    // query or a fragment refuses the address.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty() || !url.userInfo().isEmpty()
        || (!path.isEmpty() && path != QLatin1String("/")) || url.hasQuery() || url.hasFragment())
        return QString();
    const QString host = url.host().toLower();
    // The dot before the domain matters: with example.com allowed, a.example.com passes but
    // badexample.com does not. The result is the host with its port, if one was given, and empty
    // when no domain fits.
    for (const QString& domain : TQORServiceConfig::Current()->AllowedServerDomains())
        if (host == domain || host.endsWith(QLatin1Char('.') + domain))
            return url.authority();
    return QString();
}

// Every branch calls the receiver last: it may free this client.
void TServerHandling::OnDataEvent(TQORServerCmd Command, const QString& Hash, const QString& Response,
                                  const QString& AOwnData, TDateTime ServerDate)
{
    const QString text = QORHash.DecryptResponse(Response);
    // The token lies between the first two characters and "]]": in "xxabc]]1;b" the mark is at 5,
    // the token is the 3 characters "abc" and the payload "1;b". Without the mark the whole text
    // is both token and payload.
    const qsizetype end = text.indexOf(QStringLiteral("]]"));
    const QString token = end < 0 ? text : end >= 2 ? text.mid(2, end - 2) : QString();
    const QString payload = end < 0 ? text : text.mid(end + 2);
    // Without a token nothing could be checked: such an answer is refused.
    const bool accepted = !Hash.isEmpty() && token == Hash;
    TServerHandlingEvents* events = Events;

    // These two commands deal with a refused answer in their own way, so they get the flag instead
    // of the replaced text used below.
    switch (Command) {
    case psCHECKAUTH:
        HandleLogin(accepted, payload, AOwnData, ServerDate);
        return;
    case psGETUSERDATA:
        HandleUserData(accepted, payload, ServerDate);
        return;
    default:
        break;
    }
    if (!events)
        return;
    // From here on a refused answer looks to the receiver like an error reported by the service.
    const QString answer = accepted ? payload : ErrorAnswer;
    switch (Command) {
    case psGETCIPHER:
        // This one payload is reported as an error although its token was right.
        events->OnGetXMLCipher(answer == QLatin1String("2211") ? ErrorAnswer : answer);
        break;
    case psGETUPDATEINFO:
        events->OnGetUpdateInfo(answer);
        break;
    case psGETUPDATEINFOFILE:
        events->OnGetUpdateInfoFile(answer);
        break;
    case psGETDOWNLOADURL:
        events->OnGetDownloadURL(answer);
        break;
    case psGETPASSWORD:
        events->OnGetPasswordResult(answer);
        break;
    case psGETSERVERMESSAGES:
        // A refusal is a list with the single entry "ERROR"; an accepted but empty payload gives
        // an empty list.
        events->OnGetServerMessagesResult(accepted ? SplitFields(payload, QLatin1Char('|')) : QStringList{ErrorAnswer});
        break;
    case psGETSERVERMSG: {
        if (!accepted) {
            // The null pointer tells the receiver that the answer was refused.
            events->OnGetServerMSGResult(nullptr);
            break;
        }
        const QStringList fields = SplitFields(payload, QLatin1Char('|'));
        // Lives on the stack, so the pointer handed to the receiver is valid during the call and
        // no longer.
        TMessageEntry message;
        message.MSGID = Field(fields, 0);
        message.Subject = MessageText(Field(fields, 1));
        message.UserMessage = MessageText(Field(fields, 2));
        // The moment of receipt; no date is read from the payload.
        message.Date = qor::NowDateTime();
        events->OnGetServerMSGResult(&message);
        break;
    }
    default:
        break;  // the fire-and-forget commands report nothing
    }
}

void TServerHandling::HandleLogin(bool AAccepted, const QString& APayload, const QString& AOwnData,
                                  TDateTime AServerDate)
{
    TServerHandlingEvents* events = Events;
    if (!events)
        return;
    // A refused answer (foreign token, no answer) never passes its result
    // on: a stale "1" must not log anybody in.
    if (!AAccepted) {
        events->OnLogin(ErrorAnswer, QString(), QString(), AOwnData, AServerDate);
        return;
    }
    // A payload without a separator is the bare result, so the server and the third field stay
    // empty.
    if (!APayload.contains(QLatin1Char(';'))) {
        events->OnLogin(APayload, QString(), QString(), AOwnData, AServerDate);
        return;
    }
    const QStringList fields = SplitFields(APayload, QLatin1Char(';'));
    events->OnLogin(Field(fields, 0), AllowedServer(Field(fields, 1)), Field(fields, 2), AOwnData, AServerDate);
}

void TServerHandling::HandleUserData(bool AAccepted, const QString& APayload, TDateTime AServerDate)
{
    TUserData data;
    if (AAccepted) {
        // An accepted answer ends the row of refused ones, so the count covers refusals in
        // succession.
        iHashErrorCount = 0;
        const QStringList fields = SplitDelimited(APayload);
        // Positions count from zero, so the secret is the eleventh field; they hold because
        // SplitDelimited keeps empty fields between semicolons.
        data.Name = Field(fields, 0);
        data.SharedSecret = Field(fields, 10);
        data.Status = true;
    } else if (iHashErrorCount < 33) {
        // Starting from 0, 33 refused answers in a row are swallowed without an event; the 34th
        // resets the count and reaches the receiver with data that was not filled in.
        ++iHashErrorCount;
        return;
    } else {
        iHashErrorCount = 0;
    }
    if (Events)
        Events->OnGetUserData(data, AServerDate);
}
