#pragma once
// The client of the data service's account commands. Every command is one
// HTTPS GET in a request thread of its own, on the client's one kept
// connection unless another command holds it; the enciphered answer is
// checked against the request's token on the main thread and handed to the
// client's receiver there.

#include "QOR.Data.Properties.h"
#include "QOR.Data.Security.h"
#include "QOR.Defines.Messages.h"
#include "QOR.Defines.h"
#include "QOR.Net.HTTP.h"

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

enum TQORServerCmd {
    psCHECKAUTH,
    psGETCIPHER,
    psGETUSERDATA,
    psGETUPDATEINFO,
    psGETUPDATEINFOFILE,
    psGETDOWNLOADURL,
    psSETSTILLLOGGED,
    psSETLOGGEDOUT,
    psGETPASSWORD,
    psSETUSERVERSION,
    psSETUSERLANG,
    psGETSERVERMESSAGES,
    psGETSERVERMSG,
    psSETUSERPLATFORMSCOUNT,
};

// The account data the client reads of an answer.
struct TUserData {
    QString Name;
    QString SharedSecret;
    bool Status = false;  // the answer was accepted
};

// One request: its token, path and query, and the raw answer.
class TDownloadData {
public:
    TQORServerCmd Command = psCHECKAUTH;
    QString Hash;
    QString Get;
    // Empty when no answer came, "ERROR" when the request failed unexpectedly.
    QString ResponseData;
    TDateTime ServerDate = 0;
    // The caller's tag, returned with the answer ("IsReCheck" for the re-check).
    QString OwnData;

    // Copies everything but ServerDate.
    void Assign(const TDownloadData& ASource);
};

using TOnDataEvent = std::function<void(TQORServerCmd Command, const QString& Hash, const QString& Response,
                                        const QString& AOwnData, TDateTime ServerDate)>;

// What the owner of a client receives, always on the main thread. An
// answer the owner does not override is dropped.
class TServerHandlingEvents {
public:
    virtual ~TServerHandlingEvents() = default;
    virtual void OnLogin(const QString& Result, const QString& Server, const QString& SharedSecret,
                         const QString& AOwnData, TDateTime ServerDate) {}
    virtual void OnGetXMLCipher(const QString& Cipher) {}
    virtual void OnGetUserData(const TUserData& UserData, TDateTime ServerDate) {}
    virtual void OnGetUpdateInfo(const QString& Version) {}
    virtual void OnGetUpdateInfoFile(const QString& Information) {}
    virtual void OnGetDownloadURL(const QString& URL) {}
    virtual void OnGetPasswordResult(const QString& Result) {}
    virtual void OnGetServerMessagesResult(const QStringList& MSGIDs) {}
    // nullptr when the answer was refused.
    virtual void OnGetServerMSGResult(const TMessageEntry* MSG) {}
};

// Waits of a request; tests shorten them.
struct TServerRequestTiming {
    int Timeout = 8000;           // HTTP client time-out (values above 60 mean 20 s)
    int LoggedOutTimeout = 5000;  // the same for the log-out
    int RetryDelayMs = 1500;      // after a failed account-data attempt
    int UserDataAttempts = 5;
};

// The request thread: works on its own copies of the request and the
// settings, hands the answer to DataEvent on the main thread and waits
// there until it has run (or until it is told to terminate).
class TServerDownload {
public:
    TServerDownload(const TDownloadData& ADownloadData, const TProperties& AProperties,
                    const TServerRequestTiming& ATiming);
    ~TServerDownload();  // joins the thread
    TServerDownload(const TServerDownload&) = delete;
    TServerDownload& operator=(const TServerDownload&) = delete;

    TOnDataEvent DataEvent;
    // The client's kept HTTP client; without it the request makes its own.
    std::shared_ptr<TQORKeptHTTP> KeptHTTP;

    void Start();
    // Ends the waits of the thread and drops its answer; a request under
    // way still runs until the HTTP client returns.
    void Terminate();
    void WaitFor();
    bool Finished() const;

private:
    void Execute();
    void Fetch();
    bool Pause(int AMs);  // false when told to terminate
    void HandOver();

    TProperties fProperties;
    TDownloadData fDownloadData;
    TServerRequestTiming FTiming;
    mutable std::mutex FLock;
    std::condition_variable FChanged;
    bool FTerminated = false;
    bool FFinished = false;
    std::thread FThread;
};

class TServerHandling {
public:
    TServerHandling();
    // Drops the answers still under way and waits for their threads.
    ~TServerHandling();
    TServerHandling(const TServerHandling&) = delete;
    TServerHandling& operator=(const TServerHandling&) = delete;

    void ReloadProperties();

    // The receiver of the answers; nullptr drops them. Set and cleared on
    // the main thread.
    TServerHandlingEvents* Events = nullptr;
    TServerRequestTiming Timing;

    void CheckAuth(const QString& sUser, const QString& sPass, const QString& sVersion, bool AIsReCheck);
    void GetUserData(const QString& sUser, const QString& sPass);
    void SetStillLogged(const QString& sUser);
    void SetLoggedOut(const QString& sUser, bool ASynchronus);
    void SetUserVersion(const QString& sUser, const QString& sVersion);
    void SetUserLang(const QString& sUser, const QString& sLang);
    void GetXMLCipherCode(const QString& sUser, const QString& sPass);
    void GetUpdateInfo(const QString& sUser, const QString& sPass);
    void GetUpdateInfoFile();
    void GetDownloadURL(bool ZIP);
    void GetPasswordResult(const QString& sMail, const QString& sLang);
    void SetUserPlatformsCount(const QString& sUser, const QString& sPlatformStats);
    void GetServerMessagesResult(const QString& sUser);
    void GetServerMSGResult(const QString& sUser, const QString& ID);

    // The answer handler of every request, on the main thread.
    void OnDataEvent(TQORServerCmd Command, const QString& Hash, const QString& Response, const QString& AOwnData,
                     TDateTime ServerDate);

    int HashErrorCount() const { return iHashErrorCount; }

    // The host (with its port) of a server named by a login answer, or
    // empty when it is no https address under the allowed domains.
    static QString AllowedServer(const QString& AServer);

private:
    struct TLink;

    void Send(TQORServerCmd ACommand, const QString& AQuery, const QString& AOwnData = QString(),
              bool AWait = false);
    void HandleLogin(bool AAccepted, const QString& APayload, const QString& AOwnData, TDateTime AServerDate);
    void HandleUserData(bool AAccepted, const QString& APayload, TDateTime AServerDate);

    int iHashErrorCount = 0;
    TProperties Properties;
    mutable std::mutex FPropertiesLock;
    TQORHash QORHash;
    std::shared_ptr<TLink> FLink;
    std::shared_ptr<TQORKeptHTTP> FKeptHTTP = std::make_shared<TQORKeptHTTP>();
    std::mutex FDownloadsLock;
    std::vector<std::shared_ptr<TServerDownload>> FDownloads;
};
