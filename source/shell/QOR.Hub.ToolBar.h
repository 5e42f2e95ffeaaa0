#pragma once
// What the main window's tool bar (its four switches and its tool windows)
// and its account timers need of the hub. TDMMain implements both; tests
// may fake them.

class THubNotifyTimers;
class TProperties;
class TPropertiesHandling;
class TQORBGWorker;
class TServerHandling;
class TTranslationHandling;
struct TUserData;

class THubToolBar {
public:
    virtual ~THubToolBar() = default;

    // Each nullptr once the hub was released.
    virtual TTranslationHandling* TranslationHandling() const = 0;
    virtual TPropertiesHandling* PropertiesHandling() const = 0;
    virtual THubNotifyTimers* NotifyTimers() const = 0;
    virtual TQORBGWorker* BackgroundWorker() const = 0;
    // The switches are stored in these settings.
    virtual TProperties& CurrentProperties() = 0;
    virtual void ReloadProperties() = 0;
    virtual const TUserData& UserData() const = 0;

    virtual bool DirectCallStatus() const = 0;
    virtual void SetDirectCallStatus(bool AActive) = 0;
    virtual bool SoundsStatus() const = 0;
    virtual void SetSoundsStatus(bool AEnable) = 0;
    // False when app notifications are on but no mask uses them.
    virtual bool CheckMasksIfAppNotifyEnabled() const = 0;
};

// The account check (every 15 minutes) and the still-logged-in call
// (every 6 minutes).
class THubAccountTimers {
public:
    virtual ~THubAccountTimers() = default;

    // Each nullptr once the hub was released.
    virtual TServerHandling* ServerHandling() const = 0;
    virtual TPropertiesHandling* PropertiesHandling() const = 0;
    virtual const TUserData& UserData() const = 0;
    virtual void DoGeolocation() = 0;
};
