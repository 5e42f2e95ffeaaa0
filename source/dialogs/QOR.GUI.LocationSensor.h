#pragma once
// The device's location sensor, as the windows use it: start it, give it
// time for a fix, read the position, stop it.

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
};

// The first location sensor of the system; nullptr when there is none.
using TLocationSensorFactory = std::function<std::unique_ptr<TLocationSensor>()>;
std::unique_ptr<TLocationSensor> SystemLocationSensor();
