#pragma once
// The check for a newer version on the maker's web site: a short-lived
// thread reads the version file and hands an update record to the main
// thread; the handler decides when a check is due.

#include "QOR.Utils.Misc.h"

#include <QPointer>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>

class TQORHTTP;

struct TUpdateInfo {
    QString LocalVersion;
    QString NewVersion;
    bool Required = false;
    QString DownloadURL;
    QString ChangelogURL;
    QString AuthKey;  // set by the hub before the updater starts
    int Port = 0;     // set by the hub before the updater starts
    QString MinOSVer;
    QString MinVer;
    QString FullUrl;
    QString DownloadURLNew;
    QString DownloadURLIntel;
    QString DownloadURLArm;
    // The change log's own text, fetched only for a packaged copy: the
    // updater of an unpacked copy shows it from ChangelogURL itself.
    QString Changelog;
};

using TUpdateFoundEvent = std::function<void(const TUpdateInfo& AInfo)>;

class TUpdateCheckThread : public QThread {
public:
    // Uses IPv6 when the settings in force ask for it and the hub finds the
    // data host reachable over it. Deletes itself when done.
    TUpdateCheckThread();
    ~TUpdateCheckThread() override;

    // Called on the main thread, which the check waits for.
    TUpdateFoundEvent OnUpdateFound;

    static QString VersionFileURL();
    static bool IsNewerVersion(const QString& ARemote, const QString& ALocal);
    // Whether ASystem is at least AMinOSVer (major, then minor; no patch).
    static bool IsSystemRecentEnough(const QString& AMinOSVer, const TQORVersion& ASystem);
    // Whether the update may be offered on the system: the version file's
    // minimum is a macOS version, which says nothing about another system
    // (a Linux distribution's VERSION_ID, or none).
    static bool SystemTakesUpdate(const QString& AMinOSVer, bool AIsMacOS, const TQORVersion& ASystem);
    // The running system's version.
    static TQORVersion SystemVersion();

    // One fetch: true when an update is to be reported, with AData filled.
    bool FetchUpdate(TUpdateInfo& AData);
    // The text at an http or https AURL; empty when there is none.
    QString FetchText(const QString& AURL);
    // Any thread: ends the fetch at once, without an answer.
    void Abort();

protected:
    void run() override;

private:
    QString AnswerText();

    std::unique_ptr<TQORHTTP> FHTTP;
    TUpdateInfo FData;
};

class TQORUpdateHandler {
public:
    // Milliseconds since the system started; tests pass their own.
    using TTickCount = std::function<qint64()>;
    explicit TQORUpdateHandler(TTickCount ATickCount = TTickCount());
    virtual ~TQORUpdateHandler();

    // Starts a check when none ran yet or the last one is 5 hours old
    // (9 hours once the user asked to be reminded later).
    void DoCheck();

    bool RemindMeLater = false;
    TUpdateFoundEvent OnUpdateFound;

    // The check thread still running, if any.
    QPointer<TUpdateCheckThread> RunningCheck() const { return FCheck; }
    // Ends a running check: its fetch is aborted and its thread joined,
    // waiting at most AWaitMs while the main thread keeps serving the
    // check's call. True when no check thread is left; one that outlasts the
    // limit ends by itself later. The handler's end does this.
    bool StopCheck(int AWaitMs = StopWaitMs);

    static constexpr int StopWaitMs = 3000;

protected:
    virtual void StartCheck();
    void UpdateFound(const TUpdateInfo& AInfo);

private:
    TTickCount FTickCount;
    double FLastCheck = 0;
    // Lets a late check thread see that the handler is gone.
    std::shared_ptr<TQORUpdateHandler*> FSelf;
    QPointer<TUpdateCheckThread> FCheck;
};
