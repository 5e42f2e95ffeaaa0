#include "QOR.GUI.LocationSensor.h"

#include <QGeoPositionInfoSource>

namespace {

class TPositionSensor : public TLocationSensor {
public:
    explicit TPositionSensor(QGeoPositionInfoSource* ASource) : FSource(ASource) {}
    void Start() override { FSource->startUpdates(); }
    void Stop() override { FSource->stopUpdates(); }
    double Latitude() const override { return Coordinate().latitude(); }
    double Longitude() const override { return Coordinate().longitude(); }
    bool Authorized() const override { return FSource->error() != QGeoPositionInfoSource::AccessError; }

private:
    QGeoCoordinate Coordinate() const
    {
        const QGeoCoordinate c = FSource->lastKnownPosition().coordinate();
        return c.isValid() ? c : QGeoCoordinate(0, 0);
    }
    std::unique_ptr<QGeoPositionInfoSource> FSource;
};

}  // namespace

std::unique_ptr<TLocationSensor> SystemLocationSensor()
{
    QGeoPositionInfoSource* source = QGeoPositionInfoSource::createDefaultSource(nullptr);
    if (source == nullptr)
        return nullptr;
    return std::make_unique<TPositionSensor>(source);
}
