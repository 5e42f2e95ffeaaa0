#pragma once
// How the hub tells the user something outside a dialog: desktop
// notifications of new and changed offers, the alert sounds, toasts with
// their message centre, and the in-window notice. Main thread only.

#include "QOR.Defines.h"
#include "QOR.Hub.View.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TDataEntry;
class TNotificationCenter;
class TProperties;

// Plays a sound file; tests record instead.
class THubSoundPlayer {
public:
    virtual ~THubSoundPlayer() = default;
    virtual void Play(const QString& AFileName) = 0;
};

// Through the platform's audio output.
class TSystemSoundPlayer : public THubSoundPlayer {
public:
    void Play(const QString& AFileName) override;
};

class THubAlerts {
public:
    // ATicks is a monotonic count of milliseconds; AEnableSounds the hub's
    // sounds switch.
    THubAlerts(const TProperties& AProperties, const bool& AEnableSounds, std::function<qint64()> ATicks);

    THubView* View = nullptr;
    TNotificationCenter* Center = nullptr;
    THubSoundPlayer* Sounds = nullptr;

    // The sound of new offers: at most one per 2500 ms; the time moves also
    // while sounds are off.
    void PlayNewOfferSound();
    // The same for a change of a parked offer.
    void PlayParkingSound();

    void ShowAlert(const TDataEntry& DataEntry);
    void ShowAlertParking(const TDataEntry& DataEntry, int AlertType);
    void ShowToast(const QString& ACaption, const QString& AMSG, TToastType AType, int ADuration, double AFontSize);
    // Shown 200 ms later, and only when no notice or pop-up is shown then.
    void ShowInternNotification(const QString& AText, int AType, int AAutoCloseTime);

    void ClearMessageCenter();

    // The notification's name: class index, "=", the offer id.
    static QString NotificationName(const TDataEntry& AEntry);
    // The class and offer id a name stands for; false for any other text.
    static bool OfferOfNotification(const QString& AName, TSearchEntryType& AType, QString& AIntID);
    static QString AlertText(const TDataEntry& AEntry);
    // Empty for types other than 1 (deleted) and 2 (price changed).
    static QString AlertParkingText(const TDataEntry& AEntry, int AlertType);
    // The label, cut to 67 characters and "..." from 71 on.
    static QString AlertLabel(const QString& ALabel);
    // The offer's power with its unit, which the lists give in the label
    // "KW: ": "110 (150 PS)" reads "110 kW (150 PS)".
    static QString AlertPowerText(const QString& APower);

private:
    bool SoundAllowed(TSoundMode AFirst, TSoundMode ASecond) const;
    void Present(const TDataEntry& AEntry, const QString& AText);
    void LogToast(const QString& ACaption, const QString& AMSG, TToastType AType);

    const TProperties& FProperties;
    const bool& FEnableSounds;
    std::function<qint64()> FTicks;
    qint64 FLastSound;
    qint64 FLastSoundParking;
    std::vector<THubMessage> FMessages;
    std::unique_ptr<QObject> FContext = std::make_unique<QObject>();
};
