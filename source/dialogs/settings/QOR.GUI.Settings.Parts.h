#pragma once
// What the settings window and its pages get from the program around them.

#include "QOR.API.Net.Geolocation.h"
#include "QOR.GUI.LocationSensor.h"
#include "QOR.Utils.Start.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

// What the window needs of the program around it; the hub answers.
class TPropertiesHost {
public:
    virtual ~TPropertiesHost() = default;
    // The link code of the settings in force.
    virtual QString UniqueID() const = 0;
    // The logged-in account's name.
    virtual QString UserName() const = 0;
    // Re-reads the settings file into the settings in force.
    virtual void ReloadProperties() = 0;
    virtual bool HasNotificationCenter() const = 0;
};

// Everything else the window works with; empty parts switch their action off.
struct TPropertiesParts {
    TPropertiesHost* Host = nullptr;
    std::shared_ptr<const TQORGoogleMapsGeolocation> Geocoding;
    TLocationSensorFactory LocationSensors = SystemLocationSensor;
    // The address search over AParent (the settings window): true with the
    // chosen position.
    std::function<bool(QWidget* AParent, double& ALat, double& ALon)> AddressSearch;
    std::function<void()> ShowRemoteDial;  // empty: the pairing window
    // macOS 11 and later: Metal always on, "Metal2 deaktivieren" shown.
    bool ModernSystem = true;
    // Without Metal the three Metal switches can do nothing: they are not
    // shown, and their stored values stay as they are.
    bool HasMetal = IsMetalSupported();
};
