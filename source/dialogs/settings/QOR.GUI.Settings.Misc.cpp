/*
 * Builds the advanced settings from named controls. Load lets the base page fill them, and
 * ShowMetal then fits the graphics switches to the two facts given to the constructor, whether the
 * system is modern and whether it has Metal. The tool buttons stand apart from loading and saving:
 * they act at once on the data folder, the browser cache or the database file.
 */
#include "QOR.GUI.Settings.Misc.h"

#include "QOR.GUI.MessageDialog.h"
#include "QOR.OSX.GUI.Forms.Properties.Tools.h"
#include "QOR.OSX.GUI.Forms.Properties.Widgets.h"
#include "QOR.Platform.Desktop.h"
#include "QOR.Utils.Misc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>

using namespace qorprops;

TMiscSettingsPage::TMiscSettingsPage(bool AModernSystem, bool AHasMetal)
    : TSettingsPage("tiMisc"), FModernSystem(AModernSystem), FHasMetal(AHasMetal)
{
    Lay({BuildVehicles(), BuildPerformance(), BuildMisc(), Text("Änderungen erfordern einen Neustart von QOR."), BuildTools()});
    auto* optimize = Ctrl<QCheckBox>("chkAutoOptimizeCache");
    // The predicate is true while the box is unchecked: the manual cache limit matters only when
    // the cache is not optimised automatically. The label is listed too, so that it changes
    // together with its field.
    Follow({optimize}, {QStringLiteral("pseMaxCacheVehicles"), QStringLiteral("lblMaxCacheVehicles")},
           [optimize] { return !optimize->isChecked(); });
}

QWidget* TMiscSettingsPage::BuildVehicles()
{
    auto* vehicles = new QGridLayout;
    vehicles->addWidget(Text("Max. Fahrzeuge:"), 0, 0);
    vehicles->addWidget(Spin("pseMaxCars", 250, 5000, 100), 0, 1);
    vehicles->addWidget(Text("Max. Fahrzeuge (Parkplatz):"), 1, 0);
    vehicles->addWidget(Spin("pseMaxParking", 100, 500, 50), 1, 1);
    vehicles->addWidget(Combo("pcboCarViewAge", {QStringLiteral("Zeige Neuinserate und Aktualisierungen"),
                                                 QStringLiteral("Zeige nur Neuinserate"), QStringLiteral("Zeige nur Aktualisierungen")}),
                        2, 0, 1, 2);
    vehicles->addWidget(Check("chkEnableTopOffers", "Schnäppchen Ticker aktivieren"), 0, 2);
    vehicles->addWidget(Check("chkEnableAdvancedPhoneNumberRecognition", "Erweiterte Rufnummer Ermittlung"), 1, 2);
    vehicles->addWidget(Check("chkForceHTTPs", "Datenverbindung optimieren"), 2, 2);
    return Group("grpVehicleOptions", QStringLiteral("Fahrzeugoptionen"), vehicles);
}

QWidget* TMiscSettingsPage::BuildPerformance()
{
    auto* performance = new QGridLayout;
    performance->addWidget(Text("Max. Threads PKW:"), 0, 0);
    performance->addWidget(Spin("pseMaxThreadsPKW", 1, 10, 1), 0, 1);
    performance->addWidget(Text("Max. Threads andere:"), 1, 0);
    performance->addWidget(Spin("pseMaxThreadsElse", 1, 10, 1), 1, 1);
    performance->addWidget(Text("Max. Threads BG (Bilder, Aktualisierungen etc.):"), 0, 2);
    performance->addWidget(Spin("pseMaxThreadsBG", 1, 10, 1), 0, 3);
    // This label has a name, unlike its neighbours, because the constructor refers to it when it
    // ties the limit to the check box.
    performance->addWidget(Text("Max. Fahrzeug-Cache:", "lblMaxCacheVehicles"), 1, 2);
    performance->addWidget(Spin("pseMaxCacheVehicles", 30, 100, 1), 1, 3);
    performance->addWidget(Check("chkAutoOptimizeCache", "Cache automatisch optimieren"), 2, 2, 1, 2);
    return Group("grpPerformance", QStringLiteral("Leistungsoptionen"), performance);
}

QWidget* TMiscSettingsPage::BuildMisc()
{
    auto* misc = new QGridLayout;
    misc->addWidget(Row({Check("chkEnableIPv6", "IPv6 aktivieren"), Text("<b>Achtung (Beta)</b>")}), 0, 0);
    misc->addWidget(Check("chkUseAlphabeticalSorting", "Alphabetische Modelsortierung"), 0, 1);
    // A named container, so that ShowMetal can hide the switch, the mode and their caption in one
    // step.
    auto* metal = Named<QWidget>("Layout2");
    auto* metalRow = new QHBoxLayout(metal);
    metalRow->setContentsMargins(0, 0, 0, 0);
    metalRow->addWidget(Check("chkEnableMetal2API", "Metal2 API aktivieren"));
    metalRow->addWidget(Text("Modus:"));
    metalRow->addWidget(Combo("cboMetal2Mode", {QStringLiteral("CPU Last"), QStringLiteral("Geschwindigkeit")}));
    metalRow->addStretch(1);
    misc->addWidget(metal, 1, 0);
    auto* disable = Check("chkDisableMetal2", "Metal2 deaktivieren");
    // Starts hidden and is shown only by ShowMetal, on a modern system with Metal.
    disable->hide();
    misc->addWidget(disable, 1, 1);
    return Group("grpMiscOptions", QStringLiteral("Sonstiges"), misc);
}

QWidget* TMiscSettingsPage::BuildTools()
{
    auto* tools = new QHBoxLayout;
    tools->addWidget(Clicked(Push("Button1", "Datenverzeichnis"), this, [this] { OpenDataFolder(); }));
    tools->addWidget(Clicked(Push("Button2", "Cache löschen"), this, [this] { DeleteCache(); }));
    tools->addWidget(Clicked(Push("Button3", "DB Sicherung"), this, [this] { BackUpDatabase(); }));
    tools->addStretch(1);
    return Group("grpTools", QStringLiteral("Tools"), tools);
}

void TMiscSettingsPage::Load(const TProperties& AProperties)
{
    // The base page has to load first: ShowMetal overrides some of the values just loaded, and in
    // the other order they would be overwritten.
    TSettingsPage::Load(AProperties);
    ShowMetal();
}

void TMiscSettingsPage::ShowMetal()
{
    auto* enable = Ctrl<QCheckBox>("chkEnableMetal2API");
    auto* disable = Ctrl<QCheckBox>("chkDisableMetal2");
    // Tested before the system's age, so a modern system without Metal shows neither switch. The
    // check marks keep their loaded values here; only their display changes.
    if (!FHasMetal) {
        Ctrl<QWidget>("Layout2")->hide();
        disable->hide();
        return;
    }
    // An older system with Metal keeps the row with the enable switch and the mode, both free to
    // use, while the disable switch stays hidden as BuildMisc left it.
    if (!FModernSystem) {
        disable->setChecked(false);  // stored as false on older systems
        return;
    }
    // Metal is always on here, so the box is ticked whatever was loaded, although its row is then
    // hidden. What the user can still choose is the disable switch, shown in its place with its
    // loaded value.
    enable->setChecked(true);
    enable->setEnabled(false);
    Ctrl<QWidget>("cboMetal2Mode")->setEnabled(false);
    Ctrl<QWidget>("Layout2")->hide();
    disable->show();
}

void TMiscSettingsPage::OpenDataFolder()
{
    qor::OpenFolder(TMiscUtils::GetSpecialFolder());
}

void TMiscSettingsPage::DeleteCache()
{
    // Only an explicit Yes deletes the cache; any other answer changes nothing. The question names
    // the side effect, the loss of the logins in the program's browsers.
    if (TDialogService::MessageDlg(window(), TMsgDlgType::mtConfirmation,
                                   QStringLiteral("Soll der Programmcache gelöscht werden? Damit werden Sie automatisch bei allen "
                                                  "Browserinstanzen des Programms ausgeloggt."),
                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes)
        TPropertiesTools::DeleteBrowserCache();
}

// Returns as soon as the sheet is shown. The result of the copy is known only in the callback, so
// nothing after the call may assume that the backup exists.
void TMiscSettingsPage::BackUpDatabase()
{
    const QString target = TDialogService::SaveFile(window(), QStringLiteral("QOR DB Backup (*.qorbackup)"),
                                                    QDir::home().filePath(QStringLiteral("DB.qorbackup")));
    // An empty path means that no target was chosen, so no copy is started.
    if (target.isEmpty())
        return;
    // The copy runs beside the window, which stays responsive; its sheet
    // shows the progress and can cancel it.
    QWidget* window = this->window();
    // The callback holds the window and not the page, and its messages need nothing from the page.
    // The error text from the copy is appended to the fixed message.
    auto* sheet = new TDatabaseCopySheet(TMiscUtils::GetQORDBFile(), target, [window](bool AOk, const QString& AError) {
        if (AOk)
            TDialogService::MessageDlg(window, TMsgDlgType::mtInformation, QStringLiteral("Datenbank Backup wurde erzeugt."));
        else
            TDialogService::MessageDlg(window, TMsgDlgType::mtError, QStringLiteral("Es ist ein Fehler aufgetreten!\n") + AError);
    }, window);
    sheet->show();
}
