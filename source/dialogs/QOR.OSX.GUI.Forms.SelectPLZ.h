#pragma once
// The small window after an install or an update: a welcome page, the
// changes of this version and, when the location is not known yet, the
// home location that the distance of every offer needs (a postal code in
// Germany, or coordinates for another country). It hands its answer to
// the caller's callback once, whatever closed it, and frees itself.

#include "QOR.API.Net.Geolocation.h"
#include "QOR.GUI.LocationSensor.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTextBrowser;
class TProperties;

// The location the user confirmed; coordinates as the fields show them
// (decimal comma).
struct TSelectPLZResult {
    bool Ok = false;
    bool UserIsInDE = true;
    QString UserZIP, UserLat, UserLon;
};

using TSelectPLZSelectResult = std::function<void(const TSelectPLZResult&)>;

// What the window works with.
struct TSelectPLZParts {
    std::shared_ptr<const TQORGoogleMapsGeolocation> Geocoding;
    TLocationSensorFactory LocationSensors = SystemLocationSensor;
    // The address search: true with the chosen position; empty: the
    // address search window.
    std::function<bool(double& ALat, double& ALon)> AddressSearch;
};

class TSelectPLZ : public QWidget {
public:
    // ASettings fills the location page; the window keeps no reference.
    TSelectPLZ(const TProperties& ASettings, TSelectPLZParts AParts);
    ~TSelectPLZ() override;

    // Creates the window without owner and shows it; the answer comes
    // through ACallback when it closes.
    static TSelectPLZ* DoSelect(bool AShowSettingsTab, TSelectPLZSelectResult ACallback, const TProperties& ASettings,
                                TSelectPLZParts AParts = {});

    bool FShowSettingsTab = false;
    TSelectPLZSelectResult FCallback;
    QTimer tmrWaitForLocation;

    void cmdStartNextClick();
    void cmdChangesNextClick();
    void sbGetLocationClick();
    void tmrWaitForLocationTimer();
    void cmdLocationGetLatLonClick();
    void pCMDOkClick();
    void pCMDAbortClick();
    // A link of the welcome or changes text; true when it was opened.
    bool dzhtmlStartLinkClick(const QString& ATarget);

protected:
    void closeEvent(QCloseEvent* AEvent) override;

private:
    QWidget* BuildStart();
    QWidget* BuildChanges();
    QWidget* BuildSelectPLZ();
    QWidget* BuildPage(QTextBrowser* AText, QPushButton*& AButton, const char* AButtonName);
    QTextBrowser* RichText(const char* AName, const QString& ATemplate);
    void Prefill(const TProperties& ASettings);
    void cboLocationCountryChange();
    void UpdateOk();
    void ShowBusy(bool ABusy);
    void StopLocation();
    bool Germany() const;

    TSelectPLZParts FParts;
    std::unique_ptr<TLocationSensor> FLocationSensor;
    TSelectPLZResult fDataResult{false, false, {}, {}, {}};
    bool FClosed = false;
    QStackedWidget* tcMain = nullptr;
    QWidget *tsStart = nullptr, *tsChanges = nullptr, *tsSelectPLZ = nullptr;
    QTextBrowser *dzhtmlStart = nullptr, *dzhtmlChanges = nullptr, *dzhtmlSelectPLZ = nullptr;
    QPushButton *cmdStartNext = nullptr, *cmdChangesNext = nullptr, *pCMDOk = nullptr, *pCMDAbort = nullptr;
    QWidget *pLocationSelect = nullptr, *pLocationSelect1 = nullptr, *pLocationSelect2 = nullptr;
    QComboBox* cboLocationCountry = nullptr;
    QLineEdit *txtLocationPLZ = nullptr, *txtLocationLat = nullptr, *txtLocationLon = nullptr;
    QPushButton *sbGetLocation = nullptr, *cmdLocationGetLatLon = nullptr;
    QProgressBar* aniZIP = nullptr;
};
