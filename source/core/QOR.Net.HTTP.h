#pragma once
// The program's one HTTP(S) client. Every network part makes its own and
// uses it from one thread at a time; requests block the calling thread.
// HTTPMethod is true for every request it could prepare: callers judge the
// outcome by ResultCode and the answer, never by the result alone.

#include "QOR.Defines.h"

#include <QBuffer>
#include <QDateTime>
#include <QString>
#include <QStringConverter>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class TProperties;
class TQORHTTPSecureBridge;

// Maps header lines ("Name: value") onto the client's current request.
class TQORFakeHeaders {
public:
    explicit TQORFakeHeaders(TQORHTTPSecureBridge* AOwner) : FOwner(AOwner) {}
    void Add(const QString& AHeader);
    void Clear() {}
    void Remove(int) {}
    int IndexOf(const QString& AHeader) const;
    // The held answer's date, only for exactly "date".
    QString GetHeader(const QString& AText) const;

private:
    TQORHTTPSecureBridge* FOwner;
};

// What the next request goes out with; ReInitClient starts a fresh one.
struct TQORHTTPRequest {
    QString UserAgent;
    bool KeepAlive = false;
    int MaxRedirects = 0;
    int Timeout = 15;  // seconds without progress
    QString ContentType;
    std::vector<std::pair<QString, QString>> Headers;
    // Called now and then with the body bytes received so far; false stops
    // the request, which then has no answer.
    std::function<bool(qint64 AReceived)> OnReceive;
    // Longest body taken (0: any); a longer one stops the request, which
    // then has no answer, and is logged naming MaxBodyClient.
    qint64 MaxBody = 0;
    const char* MaxBodyClient = nullptr;
};

// The answer of the last request.
struct TQORHTTPResponse {
    int Status = 0;
    QString StatusText;
    QString ContentType;
    qint64 ContentLength = -1;  // -1: not declared
    QDateTime Date;
    QByteArray Body;
};

class TQORHTTPSecureBridge {
public:
    explicit TQORHTTPSecureBridge(void* AOwner = nullptr);
    virtual ~TQORHTTPSecureBridge();
    TQORHTTPSecureBridge(const TQORHTTPSecureBridge&) = delete;
    TQORHTTPSecureBridge& operator=(const TQORHTTPSecureBridge&) = delete;

    // GET, HEAD or POST (any other method sends nothing). POST sends APostData's
    // lines, each ended by a line feed, as UTF-8; without it, Document.
    bool HTTPMethod(const QString& Method, const QString& URL, bool DoClear,
                    const QStringList* APostData = nullptr);
    // Any thread: ends the running request at once, without an answer, and
    // every later one of this client.
    void Abort();
    QString GetText(QStringConverter::Encoding AEncoding, bool AFromRStream);
    void ReInitClient();
    void ResetRedirects() {}

    QString Text() const;
    bool DoRedirect() const { return FDoRedirect; }
    void SetDoRedirect(bool AValue);
    // Always on: answers are decompressed whatever they use.
    bool UseGZIP() const { return true; }
    void SetUseGZIP(bool) {}
    QBuffer& Document() { return FResponseData; }
    int ResultCode();
    TQORFakeHeaders& Headers() { return FHeaders; }
    QString MimeType() const;
    void SetMimeType(const QString& AValue) { FClient.ContentType = AValue; }
    QString ResultString() const;
    int Timeout() const { return FClient.Timeout; }
    void SetTimeout(int AValue) { FClient.Timeout = AValue >= 61 ? 20 : AValue; }
    bool KeepAlive() const { return FClient.KeepAlive; }
    void SetKeepAlive(bool AValue) { FClient.KeepAlive = AValue; }
    int KeepAliveTimeout() const { return 0; }
    void SetKeepAliveTimeout(int) {}
    QString UserAgent() const { return FClient.UserAgent; }
    void SetUserAgent(const QString& AValue) { FClient.UserAgent = AValue; }
    bool AllowCookies() const { return FAllowCookies; }
    void SetAllowCookies(bool AValue);
    int MaxRedirects() const { return FClient.MaxRedirects; }
    void SetMaxRedirects(int AValue) { FClient.MaxRedirects = AValue; }
    // Accepted and without effect: Timeout alone bounds a request.
    int SendTimeout() const { return 0; }
    void SetSendTimeout(int) {}
    int ConnectionTimeout() const { return 0; }
    void SetConnectionTimeout(int) {}
    int ResponseTimeout() const { return 0; }
    void SetResponseTimeout(int) {}
    bool HasResponse() const { return FResponse != nullptr; }
    // The answer of the last request as it came; nullptr without one.
    const TQORHTTPResponse* Response() const { return FResponse.get(); }

    QString LastURL;
    bool UseIPv6 = false;
    // Sends Document chunked in a POST without post data (needs a MimeType).
    bool Chunked = false;
    // Proxy of the requests; none when ProxyHost is empty. A new client
    // takes the one of the settings in force.
    QString ProxyHost;
    QString ProxyPort;
    QString ProxyUser;
    QString ProxyPass;

    TQORHTTPRequest FClient;

private:
    friend class TQORFakeHeaders;
    struct TEngine;

    void ReleaseResponse() { FResponse.reset(); }
    void SetHeader(const QString& AName, const QString& AValue);
    bool Perform(const QString& AMethod, const QString& AURL, const QStringList* APostData);
    void KeepBinaryBody();

    QBuffer FResponseData;
    std::unique_ptr<TQORHTTPResponse> FResponse;
    TQORFakeHeaders FHeaders;
    bool FDoRedirect = false;
    bool FAllowCookies = false;
    int FLastResponseCode = 0;
    std::unique_ptr<TEngine> FEngine;
};

class TQORHTTP : public TQORHTTPSecureBridge {
public:
    using TQORHTTPSecureBridge::TQORHTTPSecureBridge;
};

// The one client, with its kept connection, of an owner whose requests run
// on threads of their own: a request takes it (or a fresh one while it is
// in use) and gives it back when done, so it is used by one thread at a time.
class TQORKeptHTTP {
public:
    // A client with keep-alive on; every other setting is the taker's to make.
    std::unique_ptr<TQORHTTP> Take();
    // Kept unless another one was given back meanwhile.
    void GiveBack(std::unique_ptr<TQORHTTP> AHTTP);

private:
    std::mutex FLock;
    std::unique_ptr<TQORHTTP> FHTTP;
};

// The answer's status folded into the few codes callers test.
int FoldHTTPStatus(int AStatus);

// The proxy record a network worker copies from the settings.
TQORProxySetting ProxySettingFrom(const TProperties& AProperties);
// The proxy a new client takes: the one of the settings in force, none
// without a hub.
TQORProxySetting CurrentProxySetting();
// What a client takes of AProxy, as one text (empty: no proxy); equal
// texts go through the same proxy as the same user.
QString ProxyKey(const TQORProxySetting& AProxy);
// Puts a proxy on a client, replacing any earlier one (none when it is off
// or has no host).
void ApplyProxySettings(TQORHTTPSecureBridge& AHTTP, const TQORProxySetting& AProxy);
void ApplyProxySettings(TQORHTTPSecureBridge& AHTTP, const TProperties& AProperties);

// Makes ABody the client's Document (the body of a POST without post data),
// read from its start.
void SetRequestBody(TQORHTTPSecureBridge& AHTTP, const QByteArray& ABody);
