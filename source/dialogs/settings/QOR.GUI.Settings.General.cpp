/*
 * Lays out the general settings and adds to the base page's Load and Save what it handles itself:
 * the login delay, held in fAutoLoginData, and the check marks of the marketplaces. Finding the
 * postal code is a chain: StartLocating starts a sensor and a timer, LookUpPostalCode reads the
 * position, releases the sensor and asks the geocoder, and the answer fills the field. The chosen
 * country decides whether the postal code row or the coordinate row is visible.
 */
#include "QOR.GUI.Settings.General.h"

#include "QOR.Data.Properties.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.OSX.GUI.Forms.Properties.Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

using namespace qorprops;

TGeneralSettingsPage::TGeneralSettingsPage(const TPropertiesParts& AParts)
    : TSettingsPage("tiGeneral"), FGeocoding(AParts.Geocoding), FLocationSensors(AParts.LocationSensors),
      FAddressSearch(AParts.AddressSearch)
{
    // The controls have to exist first: the calls below look them up by name or use members such
    // as FCountry, which the Build methods set.
    Lay({BuildTop(), BuildLocation(), BuildMarketplaces()});
    BuildLoginDelay();
    // Single shot, so one press of the locate button leads to one lookup, five seconds after the
    // sensor was started.
    tmrWaitForLocation.setInterval(5000);
    tmrWaitForLocation.setSingleShot(true);
    connect(&tmrWaitForLocation, &QTimer::timeout, this, [this] { LookUpPostalCode(); });
    Follow(Ctrl<QCheckBox>("pchkAutoLogin"), {QStringLiteral("pcmdAutoMore")});
    Follow(Ctrl<QCheckBox>("pchkEnableHotKeys"), {QStringLiteral("sbHotKeyInfo")});
    Follow(Ctrl<QCheckBox>("chkEnableAutoGeoLocation"), {QStringLiteral("cmdLocationInfo")});
    connect(FCountry, &QComboBox::currentIndexChanged, this, [this] { ShowCountry(); });
}

TGeneralSettingsPage::~TGeneralSettingsPage()
{
    // The page may go while a sensor is still running; it is stopped here before it is released.
    StopLocating();
}

QWidget* TGeneralSettingsPage::BuildTop()
{
    auto* top = Named<QWidget>("pGeneralTop");
    auto* grid = new QGridLayout(top);
    grid->setContentsMargins(0, 0, 0, 0);
    // Kept as a member because OpenLoginDelay places the popup under this button.
    FLoginMore = Clicked(Push("pcmdAutoMore", "Login Erweitert"), this, [this] { OpenLoginDelay(); });
    grid->addWidget(Check("pchkAutoLogin", "Automatisch anmelden"), 0, 0);
    grid->addWidget(FLoginMore, 0, 1, Qt::AlignLeft);
    grid->addWidget(Check("pchkWinStart", "Automatisch Starten"), 1, 0);
    grid->addWidget(Check("pchkEnableDupFilter", "Duplikatsfilter aktivieren"), 0, 2);
    grid->addWidget(Row({Check("pchkEnableHotKeys", "HotKeys aktivieren"),
                         Info("sbHotKeyInfo", "cpanHotKeyInfo",
                              QStringLiteral("[<b>ENTER</b>]: Inserat öffnen.<br>[<b>SHIFT + ENTER</b>]: Inserat parken.<br>"
                                             "[<b>SPACE</b>]: Anrufen.<br>[<b>DEL</b>]: Inserat löschen."))}),
                    1, 2);
    grid->setColumnStretch(3, 1);
    return top;
}

QWidget* TGeneralSettingsPage::BuildLocation()
{
    auto* location = new QVBoxLayout;
    FCountry = Combo("cboLocationCountry", {QStringLiteral("Deutschland"), QStringLiteral("Anderes Land")});
    location->addWidget(Row({Text("Land:"), FCountry}));
    FSelect1 = Named<QWidget>("pLocationSelect1");
    auto* s1 = new QHBoxLayout(FSelect1);
    s1->setContentsMargins(0, 0, 0, 0);
    auto* busy = Named<QLabel>("aniZIP");
    busy->setText(QStringLiteral("…"));
    // Hidden while idle: StartLocating shows it and the geocoder's answer hides it again.
    busy->hide();
    FLocating = busy;
    FPostalCode = Edit("txtLocationPLZ");
    FLocate = Clicked(Tool("sbGetLocation", "Aktuellen Standort automatisch ermitteln", QStyle::SP_BrowserReload), this,
                      [this] { StartLocating(); });
    s1->addWidget(Text("Ihre Postleitzahl:"));
    s1->addWidget(FPostalCode);
    s1->addWidget(FLocate);
    s1->addWidget(busy);
    s1->addStretch(1);
    location->addWidget(FSelect1);
    FSelect2 = Named<QWidget>("pLocationSelect2");
    auto* s2 = new QHBoxLayout(FSelect2);
    s2->setContentsMargins(0, 0, 0, 0);
    // The coordinates cannot be typed; SearchCoordinates writes them from the result of the
    // address search.
    FLat = ReadOnly(Edit("txtLocationLat", false));
    FLon = ReadOnly(Edit("txtLocationLon", false));
    auto* search = Clicked(Tool("cmdLocationGetLatLon", "Ihre Standort Koordinaten ermitteln", QStyle::SP_FileDialogContentsView),
                           this, [this] { SearchCoordinates(); });
    s2->addWidget(Text("Ihre Standort Koordinaten:"));
    s2->addWidget(Text("Latitude:"));
    s2->addWidget(FLat);
    s2->addWidget(Text("Longitude:"));
    s2->addWidget(FLon);
    s2->addWidget(search);
    // Matches the first country entry, which a filled combo box selects by itself; ShowCountry
    // swaps the two rows later.
    FSelect2->hide();
    location->addWidget(FSelect2);
    location->addWidget(Row({Check("chkEnableAutoGeoLocation", "Standort fortlaufend automatisch ermitteln"),
                             Info("cmdLocationInfo", "cpanLocationInfo",
                                  QStringLiteral("Wenn Sie die automatische Standortermittlung aktivieren, wird der aktuelle "
                                                 "Gerätestandort regelmässig aktualisiert.<br>Dadurch ist die Entfernungsanzeige "
                                                 "stehts auf dem aktuellen Stand."))}));
    return Group("grpLocation", QStringLiteral("Ihr Standort"), location);
}

QWidget* TGeneralSettingsPage::BuildMarketplaces()
{
    auto* platforms = new QVBoxLayout;
    platforms->addWidget(Text("Wählen Sie hier die Autobörsen, auf denen Sie nach Fahrzeugen suchen möchten."));
    lbMarketplaces = Named<TMarketplaceList>("lbMarketplaces");
    platforms->addWidget(lbMarketplaces);
    platforms->addWidget(Text("Achtung: Änderungen werden erst nach einem Neustart von QOR aktiv."));
    return Group("grpPlatforms", QStringLiteral("Durchsuchte Fahrzeugbörsen"), platforms);
}

void TGeneralSettingsPage::BuildLoginDelay()
{
    popAutoLoginExt = Named<QWidget>("pAutoLoginExt");
    // As a popup it becomes a window of its own that closes on a click outside. Closing it that
    // way skips TakeLoginDelay, so the changes made in it are dropped.
    popAutoLoginExt->setParent(this, Qt::Popup);
    auto* popup = new QVBoxLayout(popAutoLoginExt);
    FDelayOn = Check("pchkEnableTimer", "Login Verzögerung aktivieren");
    popup->addWidget(FDelayOn);
    auto* delay = new QHBoxLayout;
    delay->addWidget(Text("Verzögerung in Sek:"));
    FDelay = Spin("pseTimer", 0, 100, 1);
    FDelay->setValue(5);
    delay->addWidget(FDelay);
    popup->addLayout(delay);
    popup->addWidget(Clicked(Push("sbAdvancedOk", "Ok"), this, [this] { TakeLoginDelay(); }));
}

void TGeneralSettingsPage::Load(const TProperties& AProperties)
{
    TSettingsPage::Load(AProperties);
    // Kept apart from the popup's controls, so that Save writes only values confirmed with Ok, or
    // the loaded ones if the popup was never confirmed.
    fAutoLoginData = {AProperties.LoginTimer, AProperties.LoginTimerTime};
    // Runs to the end of the shorter list: with three rows and five marketplaces only the entries
    // 0 to 2 are read.
    for (int i = 0; i < lbMarketplaces->count() && i < AProperties.UsedMarketplaces.Count(); ++i)
        lbMarketplaces->item(i)->setCheckState(AProperties.UsedMarketplaces[i].Checked ? Qt::Checked : Qt::Unchecked);
    // Called directly because the combo box sends no signal when loading leaves its index
    // unchanged.
    ShowCountry();
}

void TGeneralSettingsPage::Save(TProperties& AProperties) const
{
    TSettingsPage::Save(AProperties);
    // Written after the base page has saved, so these values stand whatever the popup's controls
    // hold at that moment.
    AProperties.LoginTimer = fAutoLoginData.TimerEnabled;
    AProperties.LoginTimerTime = fAutoLoginData.TimerTime;
    // The row number is compared with the marketplace's ID: row 2 sets the entry whose ID is 2,
    // wherever it stands in the list. An entry whose ID has no row keeps its old state.
    for (int i = 0; i < lbMarketplaces->count(); ++i)
        for (const auto& m : AProperties.UsedMarketplaces)
            if (m->ID == i)
                m->Checked = lbMarketplaces->item(i)->checkState() == Qt::Checked;
}

void TGeneralSettingsPage::Stop()
{
    tmrWaitForLocation.stop();
}

void TGeneralSettingsPage::ShowCountry()
{
    // Index 0 is Germany, the one country here with a postal code field; any other index shows the
    // coordinates.
    const bool germany = FCountry->currentIndex() == 0;
    FSelect1->setVisible(germany);
    FSelect2->setVisible(!germany);
}

void TGeneralSettingsPage::StartLocating()
{
    // The factory may be unset or may return nothing. Both end in the message, before the busy
    // mark is shown or the button disabled, so the user can try again.
    FLocationSensor = FLocationSensors ? FLocationSensors() : nullptr;
    if (!FLocationSensor) {
        TDialogService::MessageDlg(window(), TMsgDlgType::mtInformation, QStringLiteral("Ihr Standort konnte nicht ermittelt werden."));
        return;
    }
    FLocationSensor->Start();
    FLocating->show();
    // Stays disabled until the geocoder has answered, which keeps a second search from replacing
    // the sensor during the wait.
    FLocate->setEnabled(false);
    tmrWaitForLocation.start();
}

void TGeneralSettingsPage::StopLocating()
{
    if (FLocationSensor)
        FLocationSensor->Stop();
    FLocationSensor.reset();
}

void TGeneralSettingsPage::LookUpPostalCode()
{
    // The method is public and can be called before the time is up; stopping the timer keeps it
    // from starting a second lookup afterwards.
    tmrWaitForLocation.stop();
    // Both values have to be read before StopLocating, which destroys the sensor.
    const double lat = FLocationSensor ? FLocationSensor->Latitude() : 0;
    const double lon = FLocationSensor ? FLocationSensor->Longitude() : 0;
    StopLocating();
    // Handles success and failure alike: the busy mark and the button are reset first, so every
    // outcome allows a new attempt. An answer without a postal code leaves the field as it was.
    const auto answered = [this](bool ASuccess, const QString& AData) {
        FLocating->hide();
        FLocate->setEnabled(true);
        if (!ASuccess) {
            TDialogService::MessageDlg(window(), TMsgDlgType::mtWarning, QStringLiteral("Standort konnte nicht ermittelt werden."));
            return;
        }
        const QString code = GeoFirstPostalCode(AData);
        if (!code.isEmpty())
            FPostalCode->setText(code);
    };
    // Without a geocoder the same handler is called at once as a failure; otherwise the button
    // would stay disabled.
    if (!FGeocoding)
        return answered(false, QString());
    FGeocoding->GetFromLatLon(lat, lon, 0, this, answered);
}

void TGeneralSettingsPage::SearchCoordinates()
{
    double lat = 0, lon = 0;
    // No search available, or a search that reports false, leaves the earlier coordinates in
    // place.
    if (!FAddressSearch || !FAddressSearch(window(), lat, lon))
        return;
    FLat->setText(qor::FloatToStr(lat, GermanFormatSettings));
    FLon->setText(qor::FloatToStr(lon, GermanFormatSettings));
}

void TGeneralSettingsPage::OpenLoginDelay()
{
    // Filled anew at each opening, which also removes changes left over from a popup closed
    // without Ok.
    FDelayOn->setChecked(fAutoLoginData.TimerEnabled);
    FDelay->setValue(fAutoLoginData.TimerTime);
    // The popup is a window of its own and needs screen coordinates; the point is the lower left
    // corner of the button.
    popAutoLoginExt->move(FLoginMore->mapToGlobal(QPoint(0, FLoginMore->height())));
    popAutoLoginExt->show();
}

void TGeneralSettingsPage::TakeLoginDelay()
{
    // Reached only through the Ok button. The values stay in the page until Save copies them into
    // the properties.
    fAutoLoginData.TimerEnabled = FDelayOn->isChecked();
    fAutoLoginData.TimerTime = FDelay->value();
    popAutoLoginExt->hide();
}
