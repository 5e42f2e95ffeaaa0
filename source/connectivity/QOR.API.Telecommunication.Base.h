#pragma once
// One call to one seller's number: by the settings through the companion
// phone app, the desktop's handler of "tel:" or "callto:" links, or an
// individual calling program. Made per call and freed right after it; a
// call through the phone app goes on in a thread of its own.

#include "QOR.Data.Properties.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TDataEntry;
class TQORRemoteDialHandling;

using TComCallback = std::function<void(const QString& Status)>;

class TTelecomHandling {
public:
    // Reads a fresh copy of the settings.
    TTelecomHandling();
    // Works with a copy of AProperties.
    explicit TTelecomHandling(const TProperties& AProperties);
    ~TTelecomHandling();
    TTelecomHandling(const TTelecomHandling&) = delete;
    TTelecomHandling& operator=(const TTelecomHandling&) = delete;

    void UpdateProperties();
    // Number is one stored number of the offer (49S or 49(0)S); Entry is
    // needed only by the phone app; AProfileSelected -1 is the default
    // profile. Returns at once; nothing is reported.
    void MakeCall(const QString& Number, const TDataEntry* Entry, int AProfileSelected);
    void DisconnectCall() {}
    void Callback(const QString& Status);
    TComCallback ComCallback;

    // The three forms a stored number is dialled in.
    static QString InternationalForm(const QString& ANumber);
    static QString CallToForm(const QString& ANumber, bool AUseLandCode);
    static QString CompanionForm(const QString& ANumber, bool AUseLandCode);
    // A number from a page or the feed is dialled only as digits with an
    // optional leading "+": nothing else may reach a program or a link.
    static bool IsDiallable(const QString& AForm);
    // The phone app's call message: the offer's remote object with
    // "pairingcode" and "phone", compact, everything from code 127 up as a
    // "\u" escape.
    static QString CallMessage(const TDataEntry& AEntry, const QString& APairingCode, const QString& APhone);
    // The individual program split into the program and its arguments,
    // with the number as the last argument.
    static QStringList IndividualCommand(const QString& AProgram, const QString& ANumber);

private:
    void RemoteCall(const QString& ANumber, const TDataEntry* AEntry, int AProfileSelected);
    void OpenTel(const QString& ANumber);

    TProperties FProperties;
    std::unique_ptr<TQORRemoteDialHandling> FQORRemoteHandling;
};
