#pragma once
// The device's location sensor, as the windows use it: start it, give it
// time for a fix, read the position, stop it.

#include <QString>

#include <functional>
#include <memory>

class TLocationSensor {
public:
    virtual ~TLocationSensor() = default;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    // The last fix; 0 while none came.
    virtual double Latitude() const = 0;
    virtual double Longitude() const = 0;
    // The postal code of the fix where the sensor tells it; empty otherwise.
    virtual QString PostalCode() const { return QString(); }
    // Whether the user lets the program use the location, read after Start.
    virtual bool Authorized() const { return true; }
};

// The first location sensor of the system; nullptr when there is none.
using TLocationSensorFactory = std::function<std::unique_ptr<TLocationSensor>()>;
std::unique_ptr<TLocationSensor> SystemLocationSensor();

class THubLocationSensor;
// The hub's location sensor over the sensors AFactory makes: switched on,
// it takes one; without any it finds no position, and says so in the log
// once each time it is switched on.
std::unique_ptr<THubLocationSensor> HubLocationSensor(TLocationSensorFactory AFactory = SystemLocationSensor);
