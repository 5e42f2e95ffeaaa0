/*
 * Runs HTTP requests over libcurl and holds the answer for the caller. HTTPMethod drops the last
 * answer, then Perform brings the engine to the current configuration and trust, sets its options
 * afresh, runs the transfer and stores an answer only when it is complete. Callbacks collect the
 * body and headers in Perform's locals, and Abort reaches a running request through a flag and the
 * open sockets. Clients with the same trust share certificates, TLS sessions and resolved
 * addresses under its locks. TQORFakeHeaders turns header lines into request fields, and the proxy
 * functions copy the settings into a client.
 */
#include "QOR.Net.HTTP.h"

#include "CodeSiteLogging.h"
#include "QOR.Data.Properties.h"
#include "QOR.Defines.h"
#include "QOR.Hub.Services.h"
#include "QOR.Platform.Format.h"
#include "QOR.Services.Config.h"
#include "QOR.Services.HostMap.h"

#include <QFile>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QThread>

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace {

// The constructor draws an index with bounded(3), so that number has to follow the length of this
// array.
const char* const UserAgents[] = {
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/147.0.0.0 Safari/537.36",
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:150.0) Gecko/20100101 Firefox/150.0",
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/147.0.0.0 Safari/537.36 Edg/147.0.3912.98",
};

bool IsKnownStatus(int AStatus)
{
    // Both ends of a range count. Codes in the gaps, such as 418 or 509, are unknown, and
    // FoldHTTPStatus gives them a different result from known ones.
    static const std::pair<int, int> known[] = {
        {100, 103}, {200, 208}, {226, 226}, {300, 308}, {400, 417}, {421, 424}, {426, 426},
        {428, 429}, {431, 431}, {451, 451}, {500, 508}, {510, 511}};
    for (const auto& [low, high] : known)
        if (AStatus >= low && AStatus <= high)
            return true;
    return false;
}

// "|" in the query part would be refused by the servers as it stands.
QString PrepareURL(const QString& AURL)
{
    // Only the part after the first "?" is changed: "/a|b?q=1|2" becomes "/a|b?q=1%7C2".
    const qsizetype query = AURL.indexOf(QLatin1Char('?'));
    if (query < 0)
        return AURL;
    QString tail = AURL.mid(query + 1);
    tail.replace(QLatin1Char('|'), QStringLiteral("%7C"));
    return AURL.left(query + 1) + tail;
}

QString SizeText(qint64 ABytes)
{
    constexpr qint64 KiB = 1024;
    // The largest unit that divides evenly wins, so the text is exact: 16777216 gives "16 MiB",
    // 65536 gives "64 KiB" and 1500 gives "1500 bytes".
    if (ABytes % (KiB * KiB) == 0)
        return QStringLiteral("%1 MiB").arg(ABytes / (KiB * KiB));
    if (ABytes % KiB == 0)
        return QStringLiteral("%1 KiB").arg(ABytes / KiB);
    return QStringLiteral("%1 bytes").arg(ABytes);
}

void LogRefusedAnswer(const TQORHTTPRequest& ARequest)
{
    const QString client = QString::fromLatin1(ARequest.MaxBodyClient ? ARequest.MaxBodyClient : "HTTP");
    qCWarning(lcNet).noquote() << QStringLiteral("Answer refused by the %1 client: larger than its limit of %2")
                                      .arg(client, SizeText(ARequest.MaxBody));
}

// What the write and progress callbacks need of the running request. It owns nothing: its targets
// have to live until curl_easy_perform returns.
struct TBodySink {
    QByteArray* Body;
    const TQORHTTPRequest* Request;
    const std::atomic<bool>* Aborted;
};

size_t AppendBody(char* AData, size_t ASize, size_t ACount, void* ATarget)
{
    const auto* sink = static_cast<TBodySink*>(ATarget);
    const qint64 cap = sink->Request->MaxBody;
    // The check comes before the append, so the body never grows past the cap. With a cap of 65536
    // and 60000 bytes held, a block of 8000 is refused, while one of 5536 just fits. A cap of zero
    // or less means no limit.
    if (cap > 0 && sink->Body->size() + qint64(ASize * ACount) > cap) {
        LogRefusedAnswer(*sink->Request);
        return 0;  // stops the request
    }
    sink->Body->append(AData, qsizetype(ASize * ACount));
    return ASize * ACount;
}

// A result other than 0 makes libcurl end the transfer. That happens after Abort, or when
// OnReceive is set and returns false for the number of body bytes held so far.
int ReportProgress(void* ASink, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* sink = static_cast<TBodySink*>(ASink);
    if (*sink->Aborted)
        return 1;
    return !sink->Request->OnReceive || sink->Request->OnReceive(sink->Body->size()) ? 0 : 1;
}

size_t ReadDocument(char* AData, size_t ASize, size_t ACount, void* ASource)
{
    // At the end of the document the read gives 0 bytes, which tells libcurl that the upload is
    // complete.
    return size_t(static_cast<QBuffer*>(ASource)->read(AData, qint64(ASize * ACount)));
}

// Header lines of the final answer; a new status line starts over (redirects).
size_t CollectHeader(char* AData, size_t ASize, size_t ACount, void* ATarget)
{
    auto* response = static_cast<TQORHTTPResponse*>(ATarget);
    // Only the status line and the date are read: the other lines are not
    // made into text at all.
    const QByteArrayView raw = QByteArrayView(AData, qsizetype(ASize * ACount)).trimmed();
    const bool isDate = raw.size() >= 5 && raw.first(5).compare("date:", Qt::CaseInsensitive) == 0;
    if (!isDate && !raw.startsWith("HTTP/"))
        return ASize * ACount;
    const QString line = QString::fromLatin1(raw);
    if (line.startsWith(QLatin1String("HTTP/"))) {
        *response = TQORHTTPResponse();
        // The reason phrase is everything after the second space: "HTTP/1.1 404 Not Found" gives
        // "Not Found". An HTTP/2 status line has no phrase, so the text stays empty.
        response->StatusText = line.section(QLatin1Char(' '), 2);
    } else if (line.startsWith(QLatin1String("date:"), Qt::CaseInsensitive)) {
        // HTTP dates end in "GMT", which the RFC 2822 reader does not take.
        QString date = line.mid(5).trimmed();
        if (date.endsWith(QLatin1String(" GMT")))
            date = date.chopped(4) + QStringLiteral(" +0000");
        response->Date = QDateTime::fromString(date, Qt::RFC2822Date);
    }
    return ASize * ACount;
}

void InitCurlOnce()
{
    // Both the clients and TQORTrust come through here, because libcurl has to be initialised
    // before its first handle, and threads may arrive together.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What every client of the process shares for one extra CA file: the
// certificate store (the system's CAs and that file), read once because
// reading the system bundle costs tens of ms for every TLS connection, and
// the TLS session cache, so that a new connection resumes its session, and
// the resolved addresses. Sessions are never shared between two different
// trusts. Connections stay with their client: it watches the sockets it
// opened so that Abort can end a request at once, and a shared connection
// cache would hand them to other clients (TQORHTTPPool keeps clients instead).
class TQORTrust {
public:
    explicit TQORTrust(const QByteArray& AExtraCAFile);
    ~TQORTrust();
    TQORTrust(const TQORTrust&) = delete;
    TQORTrust& operator=(const TQORTrust&) = delete;

    const QByteArray ExtraCAFile;
    // UseTrust turns a null store into a failed TLS connection.
    X509_STORE* Store = nullptr;  // null: a certificate file was unreadable
    CURLSH* Share = nullptr;

private:
    static void Lock(CURL*, curl_lock_data AData, curl_lock_access, void* ATrust);
    static void Unlock(CURL*, curl_lock_data AData, void* ATrust);
    // One mutex for each kind of shared data, indexed by the value libcurl passes, so that a
    // thread working on sessions does not hold up one that looks up an address.
    std::mutex FLocks[CURL_LOCK_DATA_LAST];
};

TQORTrust::TQORTrust(const QByteArray& AExtraCAFile) : ExtraCAFile(AExtraCAFile)
{
    InitCurlOnce();
    // The CA file and folder libcurl was built to trust.
    const char* caFile = nullptr;
    const char* caPath = nullptr;
    // This handle is made only to ask for the paths. If it cannot be made, Store stays null.
    if (CURL* probe = curl_easy_init()) {
        curl_easy_getinfo(probe, CURLINFO_CAINFO, &caFile);
        curl_easy_getinfo(probe, CURLINFO_CAPATH, &caPath);
        Store = X509_STORE_new();
        bool ok = Store != nullptr;
        // Without any built-in path, OpenSSL's own default locations take their place.
        if (ok && !caFile && !caPath)
            ok = X509_STORE_set_default_paths(Store) == 1;
        if (ok && caFile)
            ok = X509_STORE_load_file(Store, caFile) == 1;
        if (ok && caPath)
            ok = X509_STORE_load_path(Store, caPath) == 1;
        if (ok && !ExtraCAFile.isEmpty())
            ok = X509_STORE_load_file(Store, ExtraCAFile.constData()) == 1;
        // All or nothing: one unreadable file discards the whole store, so no connection runs with
        // only part of the expected certificates.
        if (!ok) {
            X509_STORE_free(Store);
            Store = nullptr;
        }
        curl_easy_cleanup(probe);
    }
    Share = curl_share_init();
    curl_share_setopt(Share, CURLSHOPT_LOCKFUNC, Lock);
    curl_share_setopt(Share, CURLSHOPT_UNLOCKFUNC, Unlock);
    // The callbacks find their mutexes through this pointer, so the object must stay at its
    // address. That is why it cannot be copied and lives in a shared_ptr.
    curl_share_setopt(Share, CURLSHOPT_USERDATA, this);
    curl_share_setopt(Share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    curl_share_setopt(Share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
}

TQORTrust::~TQORTrust()
{
    // libcurl refuses to clean up a share that a handle still uses. The engines therefore clean up
    // their handle before they let go of their trust.
    curl_share_cleanup(Share);
    X509_STORE_free(Store);
}

void TQORTrust::Lock(CURL*, curl_lock_data AData, curl_lock_access, void* ATrust)
{
    static_cast<TQORTrust*>(ATrust)->FLocks[AData].lock();
}

void TQORTrust::Unlock(CURL*, curl_lock_data AData, void* ATrust)
{
    static_cast<TQORTrust*>(ATrust)->FLocks[AData].unlock();
}

// The trust of the extra CA file in force; a client still holding an
// older one keeps it alive.
std::shared_ptr<TQORTrust> TrustFor(const QByteArray& AExtraCAFile)
{
    static std::mutex lock;
    static std::shared_ptr<TQORTrust> current;
    std::lock_guard guard(lock);
    // A trust whose store could not be read is built again on the next call, so a repaired file is
    // picked up without a restart. A good one is kept for as long as the file name is the same,
    // even if the contents change. Building under the lock makes other threads wait instead of
    // reading the bundle as well.
    if (!current || current->ExtraCAFile != AExtraCAFile || !current->Store)
        current = std::make_shared<TQORTrust>(AExtraCAFile);
    return current;
}

// Gives every new TLS connection the shared store instead of reading one.
CURLcode UseTrust(CURL*, void* ASslContext, void* ATrust)
{
    X509_STORE* store = static_cast<TQORTrust*>(ATrust)->Store;
    // Failing here ends the request without an answer, instead of going on with a context that
    // lacks the expected certificates.
    if (!store)
        return CURLE_SSL_CACERT_BADFILE;
    // The set1 form takes its own reference, so freeing the connection's context leaves the shared
    // store in place.
    SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(ASslContext), store);
    return CURLE_OK;
}

bool IsHTTPS(const QString& AURL)
{
    return AURL.trimmed().startsWith(QLatin1String("https:"), Qt::CaseInsensitive);
}

}  // namespace

// The libcurl side of one client: its handle, the lists the handle points to, and the
// configuration and trust they were made from. Only Aborted and Sockets are meant for use by a
// second thread; the rest belongs to the thread running the request.
struct TQORHTTPSecureBridge::TEngine {
    CURL* Handle = nullptr;
    curl_slist* HeaderList = nullptr;
    curl_slist* HostMap = nullptr;
    // Held as well as compared: while it is held, no newer configuration can appear at the same
    // address and be taken for this one.
    std::shared_ptr<const TQORServiceConfig> Config;
    QByteArray ExtraCAFile;
    std::shared_ptr<TQORTrust> Trust;
    // The handle's cookie engine is on; it stays on through curl_easy_reset.
    bool CookieEngine = false;
    // The sockets the handle has open, so that Abort can wake a request
    // that waits for its answer.
    std::atomic<bool> Aborted{false};
    std::mutex SocketLock;
    std::vector<curl_socket_t> Sockets;
    static int NoteSocket(void* AEngine, curl_socket_t ASocket, curlsocktype)
    {
        auto* engine = static_cast<TEngine*>(AEngine);
        std::lock_guard lock(engine->SocketLock);
        // libcurl calls this for a new socket before it connects, so Abort can also reach a
        // connection still being set up.
        engine->Sockets.push_back(ASocket);
        return CURL_SOCKOPT_OK;
    }
    static int CloseSocket(void* AEngine, curl_socket_t ASocket)
    {
        auto* engine = static_cast<TEngine*>(AEngine);
        std::lock_guard lock(engine->SocketLock);
        // The socket leaves the list before it is closed, under the same lock. Otherwise Abort
        // could shut down an unrelated descriptor that had been given the same number.
        std::erase(engine->Sockets, ASocket);
        return ::close(ASocket);
    }
    void Abort()
    {
        // The flag is set before the sockets are shut down, so a request with no socket yet stops
        // at its next progress call. Nothing here clears it again: later requests of this client
        // end without an answer too.
        Aborted = true;
        std::lock_guard lock(SocketLock);
        // The sockets are shut down, not closed, because libcurl still owns them and closes them
        // itself through CloseSocket.
        for (const curl_socket_t socket : Sockets)
            ::shutdown(socket, SHUT_RDWR);
    }
    ~TEngine()
    {
        curl_slist_free_all(HeaderList);
        curl_slist_free_all(HostMap);
        // Cleaning up the handle may close kept connections through CloseSocket, which needs
        // SocketLock and Sockets. In the destructor's body these members, and Trust with the
        // share, are still alive.
        if (Handle)
            curl_easy_cleanup(Handle);
    }
    // Connections and sessions made under another trust are not reused:
    // the handle starts over when the trust changes.
    void SetTrust(std::shared_ptr<TQORTrust> ATrust)
    {
        if (ATrust == Trust)
            return;
        // The old handle goes while the old Trust is still held, since it uses that trust's share.
        // On the first call there is no earlier trust, and the handle from the constructor is
        // kept.
        if (Trust && Handle) {
            curl_easy_cleanup(Handle);
            Handle = curl_easy_init();
            CookieEngine = false;
        }
        Trust = std::move(ATrust);
    }
    void SetHeaders(const QList<QByteArray>& ALines)
    {
        curl_slist_free_all(HeaderList);
        HeaderList = nullptr;
        for (const QByteArray& line : ALines)
            HeaderList = curl_slist_append(HeaderList, line.constData());
        // libcurl keeps only the pointer to this list, so it must stay unchanged until the
        // transfer is over.
        curl_easy_setopt(Handle, CURLOPT_HTTPHEADER, HeaderList);
    }
    // What a request takes from the configuration in force: its host map
    // (none without it) and its extra CA file. A configuration never changes
    // once read, so they are read once per client and configuration.
    void FollowConfig(const std::shared_ptr<const TQORServiceConfig>& AConfig)
    {
        if (AConfig == Config)
            return;
        curl_slist_free_all(HostMap);
        HostMap = nullptr;
        // In libcurl's connect-to form the empty field between the colons stands for any port.
        // Only the connection goes to Target: the Host header and the certificate check still use
        // the name in the URL.
        for (const THostMapEntry& entry : ReadHostMap(*AConfig))
            HostMap = curl_slist_append(HostMap, (entry.Host + QStringLiteral("::") + entry.Target).toUtf8().constData());
        ExtraCAFile = QFile::encodeName(AConfig->CAFile());
        Config = AConfig;
    }
};

int FoldHTTPStatus(int AStatus)
{
    // Callers see these folded codes, not the server's: 202 becomes 200, 429 becomes 401 and 504
    // becomes 500. Other known codes, such as 301 or 503, give 1, and unknown ones, such as 418,
    // give 5050.
    switch (AStatus) {
    case 200:
    case 202:
        return 200;
    case 400:
    case 403:
    case 404:
        return AStatus;
    case 410:
    case 502:
    case 504:
        return 500;
    case 429:
    case 451:
        return 401;
    default:
        return IsKnownStatus(AStatus) ? 1 : 5050;
    }
}

TQORHTTPSecureBridge::TQORHTTPSecureBridge(void*) : FHeaders(this), FEngine(std::make_unique<TEngine>())
{
    InitCurlOnce();
    FEngine->Handle = curl_easy_init();
    FResponseData.open(QIODevice::ReadWrite);
    FClient.UserAgent = QString::fromLatin1(UserAgents[QRandomGenerator::global()->bounded(3)]);
    SetDoRedirect(false);
    SetMaxRedirects(3);
    SetAllowCookies(false);
    ApplyProxySettings(*this, CurrentProxySetting());
}

TQORHTTPSecureBridge::~TQORHTTPSecureBridge() = default;

void TQORHTTPSecureBridge::Abort()
{
    FEngine->Abort();
}

void TQORHTTPSecureBridge::SetDoRedirect(bool AValue)
{
    FDoRedirect = AValue;
    // Perform follows redirects only when this number is above 0.
    FClient.MaxRedirects = AValue ? 3 : 0;
}

void TQORHTTPSecureBridge::SetAllowCookies(bool AValue)
{
    FAllowCookies = AValue;
    // Drops the cookies the handle has collected so far.
    if (!AValue && FEngine->Handle)
        curl_easy_setopt(FEngine->Handle, CURLOPT_COOKIELIST, "ALL");
}

void TQORHTTPSecureBridge::ReInitClient()
{
    // Headers, content type and OnReceive fall back to their defaults, while the fields copied
    // below outlast a clear. A new field that belongs to the client and not to one request has to
    // be copied as well, or a clear would silently reset it.
    TQORHTTPRequest fresh;
    fresh.UserAgent = FClient.UserAgent;
    fresh.KeepAlive = FClient.KeepAlive;
    fresh.MaxRedirects = FClient.MaxRedirects;
    fresh.Timeout = FClient.Timeout;
    fresh.MaxBody = FClient.MaxBody;
    fresh.MaxBodyClient = FClient.MaxBodyClient;
    FClient = std::move(fresh);
    if (FEngine->Handle)
        curl_easy_setopt(FEngine->Handle, CURLOPT_COOKIELIST, "ALL");
}

bool TQORHTTPSecureBridge::HTTPMethod(const QString& Method, const QString& URL, bool DoClear,
                                      const QStringList* APostData)
{
    // True does not mean that there is an answer, only that the request was not refused beforehand
    // and threw nothing. A caller tells a missing answer by ResultCode() being 0.
    ReleaseResponse();
    // A request without an answer must not report the previous one's status.
    FLastResponseCode = 0;
    // This also drops headers and a content type set before the call, so a caller that has
    // prepared them passes false.
    if (DoClear)
        ReInitClient();
    LastURL = URL;
    QThread::msleep(20);

    const QString method = Method.trimmed().toUpper();
    // Any other method is not sent and ends like a request without an answer.
    if (method != QLatin1String("GET") && method != QLatin1String("HEAD") && method != QLatin1String("POST"))
        return true;
    try {
        return Perform(method, PrepareURL(URL), APostData);
    } catch (...) {
        ReleaseResponse();
        return false;
    }
}

bool TQORHTTPSecureBridge::Perform(const QString& AMethod, const QString& AURL, const QStringList* APostData)
{
    // The order matters: the configuration names the extra CA file, the file selects the trust,
    // and a new trust may replace the handle. The handle is therefore read only after both calls.
    FEngine->FollowConfig(TQORServiceConfig::Current());
    FEngine->SetTrust(TrustFor(FEngine->ExtraCAFile));
    CURL* curl = FEngine->Handle;
    if (!curl)
        return false;
    if (FEngine->Aborted)
        return true;  // no answer
    // Keeps the handle's connections and TLS sessions.
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_SOCKOPTFUNCTION, TEngine::NoteSocket);
    curl_easy_setopt(curl, CURLOPT_SOCKOPTDATA, FEngine.get());
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, TEngine::CloseSocket);
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, FEngine.get());
    curl_easy_setopt(curl, CURLOPT_CONNECT_TO, FEngine->HostMap);
    const QByteArray url = AURL.toUtf8();
    const QByteArray agent = FClient.UserAgent.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    // Keeps libcurl from using signals for its time-outs, which is unsuitable in a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.constData());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, FClient.MaxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, long(FClient.MaxRedirects));
    // A secure request never continues in the clear.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, IsHTTPS(AURL) ? "https" : "http,https");
    // With a Timeout of 30, connecting may take 30 seconds and a stall may last 30 seconds, but
    // the whole transfer has no limit. Zero or less becomes 0, which leaves libcurl's default for
    // connecting and switches the stall check off.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(qMax(FClient.Timeout, 0)));
    // Read/write time-out: less than one byte a second for Timeout seconds.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(qMax(FClient.Timeout, 0)));
    curl_easy_setopt(curl, CURLOPT_IPRESOLVE, UseIPv6 ? CURL_IPRESOLVE_WHATEVER : CURL_IPRESOLVE_V4);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, FClient.KeepAlive ? 0L : 1L);
    // This is the lowest version accepted, not the only one.
    curl_easy_setopt(curl, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_SHARE, FEngine->Trust->Share);
    // With both paths null libcurl loads no bundle of its own; the certificates come from the
    // store that UseTrust sets.
    curl_easy_setopt(curl, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, UseTrust);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, FEngine->Trust.get());
    // The cookie engine is switched on once per handle, by a jar without a
    // file: a cookie file name set again after curl_easy_reset is never freed
    // by libcurl 7.88.
    if (FAllowCookies && !FEngine->CookieEngine) {
        curl_easy_setopt(curl, CURLOPT_COOKIEJAR, static_cast<const char*>(nullptr));
        FEngine->CookieEngine = true;
    }

    // Never a proxy from the environment: only the one of the settings.
    const QByteArray proxy = ProxyHost.toUtf8();
    const QByteArray proxyUser = ProxyUser.toUtf8();
    const QByteArray proxyPass = ProxyPass.toUtf8();
    // An empty QByteArray still gives a pointer to an empty string, which libcurl takes as "no
    // proxy". A null pointer would let it look at the environment.
    curl_easy_setopt(curl, CURLOPT_PROXY, proxy.constData());
    if (!proxy.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_PROXYPORT, long(ProxyPort.toInt()));
        if (!proxyUser.isEmpty()) {
            curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, proxyUser.constData());
            curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, proxyPass.constData());
        }
    }

    QList<QByteArray> lines;
    if (!FClient.ContentType.isEmpty())
        lines << "Content-Type: " + FClient.ContentType.toUtf8();
    for (const auto& [name, value] : FClient.Headers)
        lines << name.toUtf8() + ": " + value.toUtf8();

    QByteArray postBody;
    if (AMethod == QLatin1String("POST")) {
        // A header without a value removes the one libcurl would add itself. Larger posts then do
        // not wait for a "100 Continue" first.
        lines << "Expect:";
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        if (APostData) {
            // Each line gets a line feed, the last one too: "a=1" and "b=2" become the 8 bytes
            // "a=1\nb=2\n".
            for (const QString& line : *APostData)
                postBody += line.toUtf8() + '\n';
        } else if (Chunked && !FClient.ContentType.isEmpty()) {
            // The document may have been left at its end, so the upload starts from position 0.
            FResponseData.seek(0);
            lines << "Transfer-Encoding: chunked";
            curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadDocument);
            curl_easy_setopt(curl, CURLOPT_READDATA, &FResponseData);
        } else {
            postBody = FResponseData.data();
        }
        if (APostData || !(Chunked && !FClient.ContentType.isEmpty())) {
            // The explicit size lets the body contain zero bytes. libcurl does not copy the body,
            // so postBody has to live until the transfer is over.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(postBody.size()));
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, postBody.constData());
        }
    } else if (AMethod == QLatin1String("HEAD")) {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }
    FEngine->SetHeaders(lines);

    auto response = std::make_unique<TQORHTTPResponse>();
    TBodySink sink{&response->Body, &FClient, &FEngine->Aborted};
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, ReportProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &sink);
    // Headers are collected in an object of their own, because CollectHeader resets its target at
    // each status line and would wipe the body along with it.
    TQORHTTPResponse head;
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, CollectHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &head);

    const CURLcode code = curl_easy_perform(curl);
    // SetHeaders frees this list on the next request, so the handle must not keep pointing to it.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    long redirects = 0;
    curl_easy_getinfo(curl, CURLINFO_REDIRECT_COUNT, &redirects);
    // An address refused as given is a request that could not be prepared;
    // a redirect refused on the way is a request without an answer.
    if ((code == CURLE_URL_MALFORMAT || code == CURLE_UNSUPPORTED_PROTOCOL) && redirects == 0)
        return false;
    if (code != CURLE_OK)
        return true;  // no answer: nothing held, ResultCode 0

    long status = 0;
    char* contentType = nullptr;
    // It stays -1 when the server declares no length, and KeepBinaryBody then leaves the body
    // where it is.
    curl_off_t length = -1;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &contentType);
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    response->Status = int(status);
    response->StatusText = head.StatusText;
    response->Date = head.Date;
    response->ContentType = contentType ? QString::fromLatin1(contentType) : QString();
    response->ContentLength = qint64(length);
    // Stored only here, so a transfer that broke off leaves no partial answer. KeepBinaryBody
    // reads FResponse and has to come after this.
    FResponse = std::move(response);
    KeepBinaryBody();
    return true;
}

// Answers that are not text go to Document, when their length is declared.
void TQORHTTPSecureBridge::KeepBinaryBody()
{
    const QString& type = FResponse->ContentType;
    const bool isText = type == QLatin1String("text/html") || type == QLatin1String("text/plain")
                        || type == QLatin1String("application/javascript")
                        || type.contains(QLatin1String("application/json"));
    // A picture with a declared length of 5000 moves to the document; the same picture without a
    // length stays in Body.
    if (isText || FResponse->ContentLength <= 0)
        return;
    // QBuffer takes new data only while closed. Opening it again puts the position at the start
    // for the reader.
    FResponseData.close();
    FResponseData.setData(FResponse->Body);
    FResponseData.open(QIODevice::ReadWrite);
    FResponse->Body.clear();
}

int TQORHTTPSecureBridge::ResultCode()
{
    // The code is remembered, so it can still be asked for once the answer has been released.
    if (FResponse)
        FLastResponseCode = FoldHTTPStatus(FResponse->Status);
    return FLastResponseCode;
}

QString TQORHTTPSecureBridge::Text() const
{
    if (!FResponse)
        return QString();
    QByteArray charset = "UTF-8";
    const qsizetype at = FResponse->ContentType.indexOf(QLatin1String("charset="), 0, Qt::CaseInsensitive);
    // The name starts 8 characters after the match and ends at the next semicolon, without quotes:
    // charset="ISO-8859-1"; gives ISO-8859-1.
    if (at >= 0)
        charset = FResponse->ContentType.mid(at + 8).section(QLatin1Char(';'), 0, 0).trimmed().remove(QLatin1Char('"')).toLatin1();
    QStringDecoder decoder(charset.constData());
    // A charset that Qt does not know is read as UTF-8.
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder.decode(FResponse->Body);
}

QString TQORHTTPSecureBridge::GetText(QStringConverter::Encoding AEncoding, bool AFromRStream)
{
    // AEncoding counts only for the document; Text() goes by the charset of the answer.
    if (!AFromRStream)
        return Text();
    // One decoder serves all blocks, because it remembers a character cut in two at the end of a
    // block of 1 MiB.
    QStringDecoder decoder(AEncoding);
    QString text;
    while (!FResponseData.atEnd())
        text += decoder.decode(FResponseData.read(1048576));
    return text;
}

QString TQORHTTPSecureBridge::MimeType() const
{
    return FResponse ? FResponse->ContentType : QString();
}

QString TQORHTTPSecureBridge::ResultString() const
{
    return FResponse ? FResponse->StatusText : QString();
}

void TQORHTTPSecureBridge::SetHeader(const QString& AName, const QString& AValue)
{
    // The comparison is case-sensitive. A known name keeps its place and gets the new value, so no
    // name is listed twice.
    for (auto& header : FClient.Headers) {
        if (header.first == AName) {
            header.second = AValue;
            return;
        }
    }
    FClient.Headers.emplace_back(AName, AValue);
}

void TQORFakeHeaders::Add(const QString& AHeader)
{
    if (!FOwner)
        return;
    // A header added while an answer is held begins a new request, so that answer and the headers
    // of its request go first.
    if (FOwner->FResponse) {
        FOwner->ReleaseResponse();
        FOwner->ReInitClient();
    }
    const QString line = AHeader.toLower();
    // The value starts after the name, a colon and a space: "accept: text/html" gives "text/html".
    // Without the space the value is empty.
    const auto valueOf = [&line](const QString& AName) {
        const QString marker = AName + QStringLiteral(": ");
        const qsizetype at = line.indexOf(marker);
        return at < 0 ? QString() : line.mid(at + marker.size());
    };
    if (line.contains(QLatin1String("content-type"))) {
        FOwner->FClient.ContentType = valueOf(QStringLiteral("content-type"));
    } else if (line.contains(QLatin1String("pragma")) || line.contains(QLatin1String("cache-control"))) {
        return;
    } else if (line.contains(QLatin1String("user-agent"))) {
        FOwner->FClient.UserAgent = valueOf(QStringLiteral("user-agent"));
    } else {
        for (const char* name : {"accept", "accept-encoding", "accept-language", "x-api-key"}) {
            const QString key = QString::fromLatin1(name);
            // The colon keeps "accept-encoding: gzip" from being taken for "accept", which is
            // tried first.
            const bool matches = key == QLatin1String("accept") ? line.contains(QLatin1String("accept:"))
                                                                : line.contains(key);
            if (matches) {
                FOwner->SetHeader(key, valueOf(key));
                return;
            }
        }
        const qsizetype colon = line.indexOf(QLatin1String(": "));
        // Other lines are split at the first colon followed by a space: "x-id: 5" gives "x-id" and
        // "5". A line without that, or without a name before it, is ignored.
        if (colon > 0)
            FOwner->SetHeader(line.left(colon), line.mid(colon + 2));
    }
}

int TQORFakeHeaders::IndexOf(const QString& AHeader) const
{
    if (!FOwner)
        return -1;
    // The content type and user agent have fields of their own and are not found here. Names
    // stored by Add are in lower case and have to be asked for that way.
    const auto& headers = FOwner->FClient.Headers;
    for (size_t i = 0; i < headers.size(); ++i)
        if (headers[i].first == AHeader)
            return int(i);
    return -1;
}

QString TQORFakeHeaders::GetHeader(const QString& AText) const
{
    // Only "date", in lower case, is answered; other names give an empty text.
    if (!FOwner || !FOwner->FResponse || AText != QLatin1String("date") || !FOwner->FResponse->Date.isValid())
        return QString();
    return qor::DateTimeToStr(qor::ToDateTime(FOwner->FResponse->Date.toLocalTime()), GermanFormatSettings);
}

std::unique_ptr<TQORHTTP> TQORKeptHTTP::Take()
{
    {
        std::lock_guard guard(FLock);
        // Moving the client out leaves FHTTP null, so a second caller gets a new client instead of
        // sharing this one.
        if (FHTTP)
            return std::move(FHTTP);
    }
    auto http = std::make_unique<TQORHTTP>();
    http->SetKeepAlive(true);
    return http;
}

void TQORKeptHTTP::GiveBack(std::unique_ptr<TQORHTTP> AHTTP)
{
    std::lock_guard guard(FLock);
    // Only one client is kept. If another came back first, this one is destroyed and its
    // connection closes.
    if (!FHTTP)
        FHTTP = std::move(AHTTP);
}

TQORProxySetting ProxySettingFrom(const TProperties& AProperties)
{
    TQORProxySetting proxy;
    proxy.UseProxy = AProperties.UseProxyServer;
    proxy.Host = AProperties.ProxyServer;
    proxy.Port = AProperties.ProxyPort;
    proxy.UseAuth = AProperties.UseProxyAuth;
    proxy.AuthName = AProperties.ProxyUsername;
    proxy.AuthPassword = AProperties.ProxyPassword;
    return proxy;
}

TQORProxySetting CurrentProxySetting()
{
    const THubServices* hub = HubServices();
    return hub ? ProxySettingFrom(hub->CurrentProperties()) : TQORProxySetting();
}

QString ProxyKey(const TQORProxySetting& AProxy)
{
    // A proxy that is switched off or has no host gives the same empty key whatever its other
    // fields hold, so editing those does not empty the pool. Otherwise the key is like
    // "proxy:8080", with name and password on further lines when they are used.
    if (!AProxy.UseProxy || AProxy.Host.isEmpty())
        return QString();
    const QString key = AProxy.Host + QLatin1Char(':') + QString::number(AProxy.Port);
    return AProxy.UseAuth ? key + QLatin1Char('\n') + AProxy.AuthName + QLatin1Char('\n') + AProxy.AuthPassword : key;
}

void ApplyProxySettings(TQORHTTPSecureBridge& AHTTP, const TQORProxySetting& AProxy)
{
    // Clearing first keeps no old host or password when the new setting has none. Perform reads
    // these fields, so a change counts from the next request.
    AHTTP.ProxyHost.clear();
    AHTTP.ProxyPort.clear();
    AHTTP.ProxyUser.clear();
    AHTTP.ProxyPass.clear();
    if (!AProxy.UseProxy || AProxy.Host.isEmpty())
        return;
    AHTTP.ProxyHost = AProxy.Host;
    AHTTP.ProxyPort = QString::number(AProxy.Port);
    if (AProxy.UseAuth) {
        AHTTP.ProxyUser = AProxy.AuthName;
        AHTTP.ProxyPass = AProxy.AuthPassword;
    }
}

void ApplyProxySettings(TQORHTTPSecureBridge& AHTTP, const TProperties& AProperties)
{
    ApplyProxySettings(AHTTP, ProxySettingFrom(AProperties));
}

void SetRequestBody(TQORHTTPSecureBridge& AHTTP, const QByteArray& ABody)
{
    QBuffer& document = AHTTP.Document();
    // QBuffer takes new data only while closed. A POST sends this document when HTTPMethod gets no
    // APostData.
    document.close();
    document.setData(ABody);
    document.open(QIODevice::ReadWrite);
}
