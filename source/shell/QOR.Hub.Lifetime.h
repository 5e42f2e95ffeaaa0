#pragma once
// What the main window's start, its first showing and its shut-down need of
// the hub besides its context. TDMMain implements them; tests may fake them.

#include <QString>

#include <functional>

class TQORUpdateHandler;

// The start after the login: the stored masks and parked offers, the
// dealer's data and the switches the search starts with (THubSwitches).
class THubStartup {
public:
    virtual ~THubStartup() = default;

    // Nullptr once the hub was released.
    virtual TQORUpdateHandler* UpdateHandler() const = 0;

    // The data server the login answered with.
    virtual void SetQORServer(const QString& AServer) = 0;
};

// The end: no new work, the search stopped, the last backup.
class THubShutdown {
public:
    virtual ~THubShutdown() = default;

    // Timers off, no new downloads, nothing new started; no way back.
    virtual void BeginShutdown() = 0;
    // The main window then closes without asking.
    virtual void SetForcedClose(bool AValue) = 0;
    virtual bool ForcedClose() const = 0;
    // See THubBackup; on success the settings' lastbackup is now.
    virtual bool TryMakeDBBackupForShutdown(int TimeoutMS, const std::function<void()>& AOnWait) = 0;
};

// The first showing, and what the login and settings windows opened from
// it ask of the program before anyone is logged in.
class THubFirstShow {
public:
    virtual ~THubFirstShow() = default;

    virtual bool HasNotificationCenter() const = 0;

    // The login window's two ends.
    virtual void LoginOk(const QString& AUsername, const QString& APassword) = 0;
    virtual void DoHalt() = 0;
};
