#pragma once
// What the main window's start, its first showing and its shut-down need of
// the hub. TDMMain implements them; tests may fake them.

#include <QString>

#include <functional>

class TDataHandlingAll;
class TDBHandling;
class THubNotifyTimers;
class THubPictures;
class TProperties;
class TPropertiesHandling;
class TQORUpdateHandler;
class TServerHandling;
class TTranslationHandling;
struct TUserData;

// The start after the login: the stored masks and parked offers, the
// dealer's data and the switches the search starts with.
class THubStartup {
public:
    virtual ~THubStartup() = default;

    // Each nullptr once the hub was released.
    virtual TDBHandling* DBHandling() const = 0;
    virtual TTranslationHandling* TranslationHandling() const = 0;
    virtual TServerHandling* ServerHandling() const = 0;
    virtual TQORUpdateHandler* UpdateHandler() const = 0;
    virtual TDataHandlingAll* DataHandling() const = 0;
    virtual THubNotifyTimers* NotifyTimers() const = 0;
    virtual const TProperties& CurrentProperties() const = 0;
    // The parked offers' pictures come from its file cache; nullptr once
    // the hub was released.
    virtual THubPictures* Pictures() const = 0;

    // The data server the login answered with.
    virtual void SetQORServer(const QString& AServer) = 0;
    virtual void SetDirectCallStatus(bool AActive) = 0;
    virtual void SetSoundsStatus(bool AEnable) = 0;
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
    virtual TDataHandlingAll* DataHandling() const = 0;
    virtual THubNotifyTimers* NotifyTimers() const = 0;
    virtual const TUserData& UserData() const = 0;
    virtual TProperties& CurrentProperties() = 0;
    virtual TPropertiesHandling* PropertiesHandling() const = 0;
    // See THubBackup; on success the settings' lastbackup is now.
    virtual bool TryMakeDBBackupForShutdown(int TimeoutMS, const std::function<void()>& AOnWait) = 0;
};

// The first showing, and what the login and settings windows opened from
// it ask of the program before anyone is logged in.
class THubFirstShow {
public:
    virtual ~THubFirstShow() = default;

    // The first-start window's answer is written into the settings.
    virtual TProperties& CurrentProperties() = 0;
    virtual TPropertiesHandling* PropertiesHandling() const = 0;
    virtual void ReloadProperties() = 0;
    virtual const TUserData& UserData() const = 0;
    virtual bool HasNotificationCenter() const = 0;
    virtual bool IsDarkMode() const = 0;

    // The login window's two ends.
    virtual void LoginOk(const QString& AUsername, const QString& APassword) = 0;
    virtual void DoHalt() = 0;
};
