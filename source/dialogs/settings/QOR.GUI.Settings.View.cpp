/*
 * Lays out the page's controls once, in the constructor, and leaves carrying the stored values
 * into them to the base page. Two controls need handling of their own. The language list is
 * refilled from the language files on each Load, before the base page runs, and the hidden sound
 * path is written by the file chooser. When the settings have been written, Stored passes the
 * chosen language to the translation handling.
 */
#include "QOR.GUI.Settings.View.h"

#include "QOR.GUI.MessageDialog.h"
#include "QOR.GUI.Translation.h"
#include "QOR.OSX.GUI.Forms.Properties.Widgets.h"
#include "QOR.Utils.Misc.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

using namespace qorprops;

TViewSettingsPage::TViewSettingsPage(TTranslationHandling& ATranslationHandling)
    : TSettingsPage("tiViewSettings"), fTranslationHandling(ATranslationHandling)
{
    auto* checks = Row({Check("pchkVehicleCounter", "Fahrzeug Zähler anzeigen"),
                        Check("pchkAutoLoadPictures", "Fahrzeugbilder automatisch laden")});
    Lay({BuildSound(), checks, BuildLists(), BuildBrowser()});
    // The radio button is looked up by name, so this has to come after BuildSound has created it.
    Follow(Ctrl<QRadioButton>("pchkUserSound"), {QStringLiteral("cmdUserSoundFile")});
}

QWidget* TViewSettingsPage::BuildSound()
{
    auto* sound = new QGridLayout;
    // Membership in this group is what makes the two radio buttons exclude each other, whatever
    // widget they end up in. The page is its parent and frees it.
    auto* soundGroup = new QButtonGroup(this);
    auto* standard = Radio("pchkDefaultSound", "Standard");
    auto* user = Radio("pchkUserSound", "Benutzerdefiniert");
    soundGroup->addButton(standard);
    soundGroup->addButton(user);
    sound->addWidget(Text("Benachrichtungs-Sound:"), 0, 0);
    FSoundFile = ReadOnly(Edit("peUserSoundFile", false));
    // An explicitly hidden widget stays hidden when its parent is shown. The field therefore only
    // carries the path: ChooseSoundFile writes it, and the user neither sees nor types it.
    FSoundFile->hide();
    auto* choose = Clicked(Tool("cmdUserSoundFile", "Sound-Datei wählen", QStyle::SP_DirOpenIcon), this, [this] { ChooseSoundFile(); });
    sound->addWidget(Row({standard, user, choose, FSoundFile}), 0, 1);
    sound->addWidget(Text("Ton abspielen:"), 1, 0);
    // Beside its label, so that the label names it.
    sound->addWidget(Combo("pcboSoundMode", {QStringLiteral("Immer"), QStringLiteral("Nur Fahrzeuge"),
                                             QStringLiteral("Nur Parkplatz")}),
                     1, 1, Qt::AlignLeft);
    return Group("pgrpSound", QStringLiteral("Soundeinstellungen"), sound);
}

QWidget* TViewSettingsPage::BuildLists()
{
    auto* language = new QHBoxLayout;
    // Left empty here because FillLanguages sets the entries on each Load.
    FLanguage = Combo("pcboLanguage", {});
    language->addWidget(FLanguage);
    language->addStretch(1);
    auto* menu = new QHBoxLayout;
    menu->addWidget(Combo("pcboMainMenuMode", {QStringLiteral("Automatisch"), QStringLiteral("Zuklappbar"), QStringLiteral("Fest")}));
    menu->addStretch(1);

    const QStringList views = {QStringLiteral("QOR"), QStringLiteral("Tabelle")};
    auto* parking = Form();
    parking->addRow(Text("Standardansicht:"), Combo("pcboParkingDefaultView", views));
    parking->addRow(Text("Doppelklick-Aktion:"),
                    Combo("pcboParkingDblClickAction", {QStringLiteral("Extern Öffnen"), QStringLiteral("Extern Öffnen & Anrufen"),
                                                        QStringLiteral("Anrufen"), QStringLiteral("Löschen"), QStringLiteral("Keine")}));
    auto* cars = Form();
    cars->addRow(Text("Standardansicht:"), Combo("pcboCarsDefaultView", views));
    // This list has "Parken" before "Löschen", which the parking list lacks. Position 3 is thus
    // "Löschen" there but "Parken" here, so a position must not be carried from one list to the
    // other.
    cars->addRow(Text("Doppelklick-Aktion:"),
                 Combo("pcboCarsDblClickAction", {QStringLiteral("Extern Öffnen"), QStringLiteral("Extern Öffnen & Anrufen"),
                                                  QStringLiteral("Anrufen"), QStringLiteral("Parken"), QStringLiteral("Löschen"),
                                                  QStringLiteral("Keine")}));
    // A bare widget wraps the grid so that it can be handed to Lay like the other blocks. Its
    // margins are zero so that the four boxes are not indented against their neighbours.
    auto* middle = new QWidget;
    auto* columns = new QGridLayout(middle);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->addWidget(Group("grpLanguage", QStringLiteral("Spracheinstellungen"), language), 0, 0);
    columns->addWidget(Group("grpMainMenu", QStringLiteral("Hauptmenü"), menu), 0, 1);
    columns->addWidget(Group("grpParking", QStringLiteral("Parkplatz"), parking), 1, 0);
    columns->addWidget(Group("grpCars", QStringLiteral("Fahrzeuge"), cars), 1, 1);
    return middle;
}

QWidget* TViewSettingsPage::BuildBrowser()
{
    auto* browser = new QVBoxLayout;
    browser->addWidget(Check("pchkForceDesktopView", "Desktop Webseite anfordern"));
    browser->addWidget(Check("pchkUseCachedBrowserView", "Gecachte Browseransicht bevorzugen"));
    browser->addWidget(Text("Basisadresse der Mobile.de Seiten:"));
    // A row of the box itself, so that the label above names the choice.
    auto* baseUrl = new QHBoxLayout;
    baseUrl->addWidget(Combo("pcboPlatformExtMobileBaseUrl", {QStringLiteral("Öffentlich"), QStringLiteral("Händlerbereich")}));
    baseUrl->addWidget(Info("SpeedButton2", "cpanMobileBaseUrlInfo",
                            QStringLiteral("<b>Hinweis:</b> Um die Händlerseiten von Mobile.de anzuzeigen, "
                                           "benötigen Sie einen Händlerzugang bei Mobile.de.")));
    baseUrl->addStretch(1);
    browser->addLayout(baseUrl);
    return Group("grpBrowser", QStringLiteral("Browsereinstellungen"), browser);
}

void TViewSettingsPage::Load(const TProperties& AProperties)
{
    FillLanguages();  // before the stored language is looked for among them
    TSettingsPage::Load(AProperties);
}

// Clearing first keeps a second Load from listing each language twice, but it also drops the
// current choice, which the base page's Load has to set again. The sort makes the order
// independent of how the directory is read. It compares character codes, so a name starting with
// "B" comes before one starting with "a".
void TViewSettingsPage::FillLanguages()
{
    QStringList names;
    TMiscUtils::FindAllFiles2(names, TMiscUtils::GetResourcesDir(QStringLiteral("lang")), QStringLiteral("*.lng"), false);
    std::sort(names.begin(), names.end());
    FLanguage->clear();
    FLanguage->addItems(names);
}

void TViewSettingsPage::Stored()
{
    // Only what was written is taken: the language follows the stored settings.
    const QString language = FLanguage->currentText();
    // The text is empty when no language file was found or no entry is selected; the translation
    // in use then stays.
    if (language.isEmpty())
        return;
    try {
        fTranslationHandling.ReloadTranslation(TTranslationHandling::LanguageFile(language));
    } catch (const std::exception&) {
        // A file that cannot be loaded is only reported. The combo keeps showing the chosen name,
        // and nothing is rolled back here.
        TDialogService::MessageDlg(window(), TMsgDlgType::mtError,
                                   QStringLiteral("Die Sprachdatei \"%1\" konnte nicht geladen werden.").arg(language));
    }
}

void TViewSettingsPage::ChooseSoundFile()
{
    const QString file = TDialogService::OpenFile(window(), QStringLiteral("MP3 (*.mp3)"),
                                                  QStandardPaths::writableLocation(QStandardPaths::MusicLocation));
    // A cancelled dialog yields an empty name, and a folder or a vanished file fails the second
    // test. In each case the former path stays in the field.
    if (!file.isEmpty() && QFileInfo(file).isFile())
        FSoundFile->setText(file);
}
