#pragma once
// The hub's two update events: the data service's answer to the update
// request offers the user the update once per run, and a found update
// starts the updater with the control server's port and key. The server
// listens only while that updater runs. A packaged copy (no updater) never
// replaces its own files: both events only tell the user, once per version
// and run, that the system's package manager installs the new version.

#include "QOR.Utils.Misc.h"

#include <QString>
#include <QTimer>

#include <functional>

class TQORControlServer;
class TTranslationHandling;
struct TUpdateInfo;

// What the user is shown of an update; the windows show it, tests answer it.
class TUpdatePrompt {
public:
    virtual ~TUpdatePrompt() = default;
    // A confirmation with Yes and No, Yes the default; AAnswer gets true for
    // Yes once the user has answered, before the hub is freed.
    virtual void AskUpdate(const QString& AText, std::function<void(bool AYes)> AAnswer) = 0;
    // A packaged copy's notice: the new version, its change log, and the
    // package manager as the way to install it.
    virtual void ShowUpdateNotice(const TUpdateInfo& AInfo) = 0;
};

class THubUpdate {
public:
    THubUpdate(TQORControlServer& AServer, const TTranslationHandling& ATranslation);
    ~THubUpdate();
    THubUpdate(const THubUpdate&) = delete;
    THubUpdate& operator=(const THubUpdate&) = delete;

    // nullptr: the question is not asked (it still counts as asked).
    TUpdatePrompt* Prompt = nullptr;
    bool UpdateShowed = false;  // the question was asked in this run
    bool WinEnd = false;        // the user answered it with yes

    // How often the hub looks whether the updater still runs.
    int WatchMs = 1000;

    // Starts the server and the updater; the updater gets port 0 when no
    // port could be bound. Without an updater configured the server is not
    // started and the notice is shown; the server stops when the updater
    // could not be started, and once the updater has ended.
    void UpdateFound(const TUpdateInfo& AUpdateInfo);
    // The running updater's process id; 0 when none runs or it is unknown.
    qint64 UpdaterPid() const { return FUpdaterPid; }
    // "2211" is no version. A packaged copy shows the notice in place of
    // the question.
    void OnGetUpdateInfo(const QString& AVersion);

    // Newer only when neither major version is 0; the first field that
    // differs decides.
    static bool IsNewerVersion(const TQORVersion& AOffered, const TQORVersion& ALocal);

private:
    void WatchUpdater();
    void UpdaterDone();
    void ShowNotice(const TUpdateInfo& AInfo);

    TQORControlServer& FServer;
    const TTranslationHandling& FTranslation;
    qint64 FUpdaterPid = 0;
    QString FKeyFile;
    QString FNoticeVersion;  // the version the notice last told of
    QTimer FWatch;
};
