#pragma once
// The client of the parked-offer data service: "/check-vehicles" asks what
// the service knows of parked offers, "/update-vehicles" tells it what the
// hidden page check saw. Bodies are cut into batches of bounded size; every
// request is signed with the user's API key. One request per call, on the
// caller's thread; queuing and applying answers is the caller's.

#include <QString>
#include <QStringList>

#include <vector>

// One parked offer asked about.
struct TQORParkingUpdateVehicle {
    QString SrcID;  // marketplace code, "_", the marketplace's listing id
    double Price = 0;
    qint64 Timestamp = 0;  // Unix seconds
};

// One result of the hidden page check reported to the service.
struct TQORParkingBrowserUpdate {
    QString SrcID;
    double Price = 0;  // 0: none seen
    qint64 Timestamp = 0;
    bool IsDeleted = false;
    QString Status;  // "available" or "deleted"
};

// One body from the records, compact and pure ASCII.
QString CheckVehiclesToJSON(const std::vector<TQORParkingUpdateVehicle>& AVehicles);
QString BrowserUpdatesToJSON(const std::vector<TQORParkingBrowserUpdate>& AUpdates);
// The bodies, one per batch of at most AMaxItems records and AMaxBytes
// bytes (limits below 1 are 200 and 61440); a record too big on its own
// gets a batch of its own, none is dropped.
QStringList BuildCheckVehiclesRequest(const std::vector<TQORParkingUpdateVehicle>& AVehicles, int AMaxItems,
                                      int AMaxBytes);
QStringList BuildUpdateVehiclesRequest(const std::vector<TQORParkingBrowserUpdate>& AUpdates, int AMaxItems,
                                       int AMaxBytes);
qsizetype UTF8ByteCount(const QString& AText);
// Lower-case hexadecimal HMAC-SHA256 of AData keyed with AKey (UTF-8 both).
QString HMACSHA256Hex(const QString& AData, const QString& AKey);
// "<user in lower case>:<HMAC of it by the signing key of the settings>".
QString BuildApiKey(const QString& AUsername);

// The outcome of one request: the answer on status 200; otherwise Error
// holds "API Request fehlgeschlagen: (<code>): <text>".
struct TQORParkingAPIResult {
    bool Ok = false;
    QString Text;
    QString Error;
};

class TQORParkingUpdateAPI {
public:
    TQORParkingUpdateAPI() = default;
    TQORParkingAPIResult ExecuteCheck(const QString& AJsonData, const QString& AUsername) const;
    TQORParkingAPIResult ExecuteUpdate(const QString& AJsonData, const QString& AUsername) const;

    // The service's address and signing key ([parkingservice]).
    static QString BaseURL();
    static QString SigningKey();

private:
    TQORParkingAPIResult ExecuteRequest(const QString& APath, const QString& AJsonData,
                                        const QString& AUsername) const;
};
