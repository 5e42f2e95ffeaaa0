#pragma once
// The client of the maker's cloud notification service, which pushes hits
// to the user's phone app: the hub posts batches through one long-lived
// TQORNotifyClient; the settings dialog lists the linked phones, registers
// the app-link code and replaces it through TQORNotifyServerAPI.

#include "QOR.Defines.h"
#include "QOR.Net.HTTP.h"

#include <QString>

#include <functional>
#include <memory>

class TQORNotifyClient {
public:
    TQORNotifyClient();
    TQORNotifyClient(const TQORNotifyClient&) = delete;
    TQORNotifyClient& operator=(const TQORNotifyClient&) = delete;

    // Posts AData unchanged; true when the service took it. Not for
    // parallel use: the hub posts one batch at a time.
    bool SendData(const QString& AData);

private:
    TQORHTTPSecureBridge FHTTP;
};

class TQORNotifyDevice {
public:
    TQORNotifyDevice(const QString& ADeviceName, const QString& ADeviceID)
        : FDeviceID(ADeviceID), FDeviceName(ADeviceName) {}
    // The device's data token.
    const QString& DeviceID() const { return FDeviceID; }
    const QString& DeviceName() const { return FDeviceName; }

private:
    QString FDeviceID;
    QString FDeviceName;
};

using TQORNotifyDeviceList = TObjectList<TQORNotifyDevice>;

enum TQORNotifyResultType { pnrtOk, pnrtNotFound, pnrtError };

// The list is null when none came or it was empty; the receiver owns it.
using TQORNotifyServerDevicesResult =
    std::function<void(TQORNotifyResultType AResult, std::unique_ptr<TQORNotifyDeviceList> ADevices)>;
using TQORNotifyServerResult = std::function<void(bool ASuccess, const QString& AMessage)>;

// Each call returns at once. A missing argument is answered at once on the
// calling thread; otherwise the request runs in a pool task and the
// callback runs on the main thread while the task waits. Once the
// application quits, open requests are aborted, no new one starts and no
// callback runs.
class TQORNotifyServerAPI {
public:
    static void GetDevices(const QString& AUserName, TQORNotifyServerDevicesResult ACallback);
    static void SetUniqueCode(const QString& AUserName, const QString& AUniqueCode, TQORNotifyServerResult ACallback);
    static void Unlink(const QString& AUserName, const QString& AOldCode, const QString& ANewCode,
                       TQORNotifyServerResult ACallback);
};
