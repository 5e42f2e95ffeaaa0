#pragma once
// The hub's two update events: the data service's answer to the update
// request offers the user the update once per run, and a found update
// starts the updater with the control server's port and key. The server
// listens only while that updater runs.

#include "QOR.Utils.Misc.h"

#include <QString>
#include <QTimer>

#include <functional>

class TQORControlServer;
class TTranslationHandling;
struct TUpdateInfo;

// The update question; the windows show it as a message box, tests answer it.
class TUpdatePrompt {
public:
    virtual ~TUpdatePrompt() = default;
    // A confirmation with Yes and No, Yes the default; AAnswer gets true for
    // Yes once the user has answered, before the hub is freed.
    virtual void AskUpdate(const QString& AText, std::function<void(bool AYes)> AAnswer) = 0;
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
    // started; it stops when the updater could not be started, and once the
    // updater has ended.
    void UpdateFound(const TUpdateInfo& AUpdateInfo);
    // The running updater's process id; 0 when none runs or it is unknown.
    qint64 UpdaterPid() const { return FUpdaterPid; }
    // "2211" is no version.
    void OnGetUpdateInfo(const QString& AVersion);

    // Newer only when neither major version is 0; the first field that
    // differs decides.
    static bool IsNewerVersion(const TQORVersion& AOffered, const TQORVersion& ALocal);

private:
    void WatchUpdater();
    void UpdaterDone();

    TQORControlServer& FServer;
    const TTranslationHandling& FTranslation;
    qint64 FUpdaterPid = 0;
    QString FKeyFile;
    QTimer FWatch;
};
