#pragma once
// What nearly every part of the main window reads of the hub: the
// settings, the texts, the dark or light look, the logged-in dealer, the
// services it stores and searches through, the lists' pictures and row
// caches, and the toast. TDMMain implements it once; each part holds it
// beside the small interface of what only that part needs.

#include "QOR.Defines.h"

#include <QString>

class TDataHandlingAll;
class TDBHandling;
class THubNotifyTimers;
class THubPictures;
class TProperties;
class TPropertiesHandling;
class TQORBGWorker;
class TServerHandling;
class TTranslationHandling;
struct TUserData;

class THubContext {
public:
    virtual ~THubContext() = default;

    // --- the settings ---------------------------------------------------------
    virtual const TProperties& CurrentProperties() const = 0;
    // For the parts that change settings (the switches, the ranking pages'
    // columns, the first start's answer), which then store them.
    virtual TProperties& CurrentProperties() = 0;
    // Stores the settings; nullptr once the hub was released.
    virtual TPropertiesHandling* PropertiesHandling() const = 0;
    // Reads the stored settings again.
    virtual void ReloadProperties() = 0;

    // --- texts, look, the dealer ------------------------------------------------
    // Nullptr once the hub was released.
    virtual TTranslationHandling* TranslationHandling() const = 0;
    virtual bool IsDarkMode() const = 0;
    virtual const TUserData& UserData() const = 0;

    // --- the services; each nullptr once the hub was released ---------------------
    virtual TDBHandling* DBHandling() const = 0;
    // The search over the feed.
    virtual TDataHandlingAll* DataHandling() const = 0;
    // Its worker thread and pool run the checks, pages and reports.
    virtual TQORBGWorker* BackgroundWorker() const = 0;
    // The data service's client.
    virtual TServerHandling* ServerHandling() const = 0;
    // The e-mail and app notification switches and their batch timers.
    virtual THubNotifyTimers* NotifyTimers() const = 0;
    virtual THubPictures* Pictures() const = 0;

    // --- the lists and the user ---------------------------------------------------
    // The lists' row caches (see TDMMain::ClearCaches).
    virtual void ClearCaches(bool AOnlyCurType, bool AOnlyVisible, bool AIgnoreCur) = 0;
    virtual void ShowToast(const QString& ACaption, const QString& AMSG, TToastType AType, int ADuration,
                           double AFontSize) = 0;
};
