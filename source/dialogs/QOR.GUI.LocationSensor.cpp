/*
 * Adapts Qt's default positioning source to the location sensor interface and puts a switchable
 * manager over whatever sensor a factory makes. Switching the manager on creates the sensor, the
 * fix calls start and stop it, the getters read through to it, and switching off stops and frees
 * it. Without a sensor the positions read 0 and the fix calls start nothing.
 */
#include "QOR.GUI.LocationSensor.h"

#include "QOR.Hub.Parts.h"
#include "QOR.Platform.Log.h"

#include <QGeoPositionInfoSource>
#include <QtGlobal>

namespace {

class TPositionSensor : public TLocationSensor {
public:
    // Takes ownership of ASource. The source is also the context of its own connection, so the
    // handler goes away with it.
    explicit TPositionSensor(QGeoPositionInfoSource* ASource) : FSource(ASource)
    {
        // A source that cannot deliver says so only by this signal.
        QObject::connect(FSource.get(), &QGeoPositionInfoSource::errorOccurred, FSource.get(),
                         [](QGeoPositionInfoSource::Error AError) {
                             qCWarning(lcSystem, "location: the positioning service gives no position (error %d)",
                                       int(AError));
                         });
    }
    void Start() override { FSource->startUpdates(); }
    void Stop() override { FSource->stopUpdates(); }
    double Latitude() const override { return Coordinate().latitude(); }
    double Longitude() const override { return Coordinate().longitude(); }
    bool Authorized() const override { return FSource->error() != QGeoPositionInfoSource::AccessError; }

private:
    QGeoCoordinate Coordinate() const
    {
        // An invalid coordinate has NaN for its parts, which would never compare equal to 0; (0,
        // 0) keeps "no fix" testable.
        const QGeoCoordinate c = FSource->lastKnownPosition().coordinate();
        return c.isValid() ? c : QGeoCoordinate(0, 0);
    }
    std::unique_ptr<QGeoPositionInfoSource> FSource;
};

class TSensorManager : public THubLocationSensor {
public:
    explicit TSensorManager(TLocationSensorFactory AFactory) : FFactory(std::move(AFactory)) {}
    ~TSensorManager() override { SetActive(false); }

    bool IsActive() const override { return FActive; }
    void SetActive(bool AActive) override
    {
        // Repeating the current state keeps a running sensor and does not log the missing-service
        // warning again.
        if (AActive == FActive)
            return;
        FActive = AActive;
        if (!AActive) {
            // Has to come before the reset: it still reads and stops the sensor, and it clears
            // FRunning so that the next sensor can be started.
            StopFix();
            FSensor.reset();
            return;
        }
        FToldNoFix = false;
        // The factory runs once per switching on. If it gives nothing, the manager stays active
        // without a sensor until it is switched off and on again.
        FSensor = FFactory ? FFactory() : nullptr;
        if (!FSensor)
            qCWarning(lcSystem, "automatic location: no positioning service on this machine, no position is found");
    }
    bool HasSensor() const override { return FSensor != nullptr; }
    void StartFix() override
    {
        if (FSensor && !FRunning) {
            FSensor->Start();
            FRunning = true;
        }
    }
    void StopFix() override
    {
        // The position is read before Stop. Both parts must be 0 to count as none, so latitude 0
        // with longitude 10 is a fix.
        if (FSensor && FRunning) {
            // A service that is there but finds nothing is told once too.
            if (!FToldNoFix && FSensor->Latitude() == 0 && FSensor->Longitude() == 0) {
                FToldNoFix = true;
                qCWarning(lcSystem, "automatic location: the positioning service found no position");
            }
            FSensor->Stop();
        }
        FRunning = false;
    }
    double Latitude() const override { return FSensor ? FSensor->Latitude() : 0; }
    double Longitude() const override { return FSensor ? FSensor->Longitude() : 0; }

private:
    TLocationSensorFactory FFactory;
    std::unique_ptr<TLocationSensor> FSensor;
    bool FActive = false;
    bool FRunning = false;
    bool FToldNoFix = false;
};

}  // namespace

std::unique_ptr<THubLocationSensor> HubLocationSensor(TLocationSensorFactory AFactory)
{
    return std::make_unique<TSensorManager>(std::move(AFactory));
}

std::unique_ptr<TLocationSensor> SystemLocationSensor()
{
    QGeoPositionInfoSource* source = QGeoPositionInfoSource::createDefaultSource(nullptr);
    if (source == nullptr)
        return nullptr;
    return std::make_unique<TPositionSensor>(source);
}
