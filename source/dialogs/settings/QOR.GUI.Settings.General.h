#pragma once
// The settings page "Allgemein": logging in and starting, the user's
// location (the postal code from the device's position, or coordinates
// from the address search) and the marketplaces searched.

#include "QOR.GUI.Settings.Page.h"
#include "QOR.GUI.Settings.Parts.h"

#include <QTimer>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QSpinBox;

// The login delay while the window is open.
struct TAutoLoginExtData {
    bool TimerEnabled = false;
    int TimerTime = 0;  // seconds
};

class TGeneralSettingsPage : public TSettingsPage {
    Q_OBJECT
public:
    explicit TGeneralSettingsPage(const TPropertiesParts& AParts);
    ~TGeneralSettingsPage() override;

    void Load(const TProperties& AProperties) override;
    void Save(TProperties& AProperties) const override;
    void Stop() override;

    // The end of the wait for the device's position: its postal code is
    // asked for and goes into the field.
    void LookUpPostalCode();

private:
    QWidget* BuildTop();
    QWidget* BuildLocation();
    QWidget* BuildMarketplaces();
    void BuildLoginDelay();
    void StartLocating();
    void StopLocating();
    void SearchCoordinates();
    void OpenLoginDelay();
    void TakeLoginDelay();
    void ShowCountry();

    std::shared_ptr<const TQORGoogleMapsGeolocation> FGeocoding;
    TLocationSensorFactory FLocationSensors;
    std::function<bool(QWidget*, double&, double&)> FAddressSearch;
    std::unique_ptr<TLocationSensor> FLocationSensor;
    // Gives a started sensor its time for a fix.
    QTimer tmrWaitForLocation;
    TAutoLoginExtData fAutoLoginData;
    QComboBox* FCountry = nullptr;
    QLineEdit *FPostalCode = nullptr, *FLat = nullptr, *FLon = nullptr;
    QWidget *FLocate = nullptr, *FLocating = nullptr, *FSelect1 = nullptr, *FSelect2 = nullptr;
    QWidget* FLoginMore = nullptr;
    QListWidget* lbMarketplaces = nullptr;
    QWidget* popAutoLoginExt = nullptr;
    QCheckBox* FDelayOn = nullptr;
    QSpinBox* FDelay = nullptr;
};
