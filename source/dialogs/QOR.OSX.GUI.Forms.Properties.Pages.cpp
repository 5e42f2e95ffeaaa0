// The six pages of the settings window, built in code; every control
// carries its name as objectName.

#include "QOR.OSX.GUI.Forms.Properties.h"
#include "QOR.OSX.GUI.Forms.Properties.Widgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace qorprops;

namespace {

// Makes the titled box around a finished layout. Setting the layout hands it and its widgets to
// the box, which is why callers can build them without a parent.
QGroupBox* Group(const char* AName, const QString& ATitle, QLayout* ALayout)
{
    auto* group = Named<QGroupBox>(AName);
    group->setTitle(ATitle);
    group->setLayout(ALayout);
    return group;
}

// Stacks the parts from top to bottom in the order given. The layout makes the page their parent,
// and the stretch at the end takes the spare height, so the parts stay together at the top. The
// page itself has no parent yet; whoever receives it has to place it.
QWidget* Page(const char* AName, std::initializer_list<QWidget*> AParts)
{
    auto* page = Named<QWidget>(AName);
    auto* layout = new QVBoxLayout(page);
    for (QWidget* part : AParts)
        layout->addWidget(part);
    layout->addStretch(1);
    return page;
}

// Puts widgets side by side as one widget, so that a row fits into a single grid cell or a list of
// page parts. With AStretch the spare width gathers at the right end; without it the parts share
// the full width.
QWidget* Row(std::initializer_list<QWidget*> AParts, bool AStretch = true)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    // Without this the row would add its own margins and stand indented against the controls above
    // and below it.
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* part : AParts)
        layout->addWidget(part);
    if (AStretch)
        layout->addStretch(1);
    return row;
}

// Pairs an info button with the callout that holds its text. The two need different names, since
// each is a widget of its own that can be looked up.
QLabel* Info(const char* AName, const char* ACallout, const QString& AHtml)
{
    auto* button = Named<TInfoButton>(AName);
    auto* callout = Named<QLabel>(ACallout);
    // A window of its own, owned by its button: it goes with the dialog.
    callout->setParent(button, Qt::ToolTip);
    callout->setText(AHtml);
    callout->setWordWrap(true);
    // Together with the word wrap this breaks long texts into lines; without the limit the callout
    // could grow far wider than its button's surroundings.
    callout->setMaximumWidth(360);
    button->Callout = callout;
    return button;
}

// Shared by the small label and field forms, so that their labels line up at the right, next to
// the fields.
QFormLayout* Form()
{
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return form;
}

}  // namespace

// Builds the location, marketplace and login parts, then joins them at the end with the login
// options on top. It also sets lbMarketplaces, so code that uses that member has to run after
// this.
QWidget* TfrProperties::BuildGeneral()
{
    auto* location = new QVBoxLayout;
    auto* country = Combo("cboLocationCountry", {QStringLiteral("Deutschland"), QStringLiteral("Anderes Land")});
    location->addWidget(Row({Text("Land:"), country}));
    // The postcode row is a named widget and not a bare layout, so that it can be shown or hidden
    // as a whole, like pLocationSelect2 below.
    auto* select1 = Named<QWidget>("pLocationSelect1");
    auto* s1 = new QHBoxLayout(select1);
    s1->setContentsMargins(0, 0, 0, 0);
    auto* busy = Named<QLabel>("aniZIP");
    busy->setText(QStringLiteral("…"));
    // A hidden widget takes no room in its layout, so the mark leaves no gap beside the button
    // until it is shown.
    busy->hide();
    s1->addWidget(Text("Ihre Postleitzahl:"));
    s1->addWidget(Edit("txtLocationPLZ"));
    s1->addWidget(Tool("sbGetLocation", "Aktuellen Standort automatisch ermitteln", QStyle::SP_BrowserReload));
    s1->addWidget(busy);
    s1->addStretch(1);
    location->addWidget(select1);
    auto* select2 = Named<QWidget>("pLocationSelect2");
    auto* s2 = new QHBoxLayout(select2);
    s2->setContentsMargins(0, 0, 0, 0);
    s2->addWidget(Text("Ihre Standort Koordinaten:"));
    s2->addWidget(Text("Latitude:"));
    // Latitude and longitude are read-only: they are filled by code and not typed, and the button
    // at the end of the row is there to fetch them.
    s2->addWidget(ReadOnly(Edit("txtLocationLat", false)));
    s2->addWidget(Text("Longitude:"));
    s2->addWidget(ReadOnly(Edit("txtLocationLon", false)));
    s2->addWidget(Tool("cmdLocationGetLatLon", "Ihre Standort Koordinaten ermitteln", QStyle::SP_FileDialogContentsView));
    // At the start the postcode row is visible and the coordinates are not, which suits the first
    // country entry, Deutschland.
    select2->hide();
    location->addWidget(select2);
    location->addWidget(Row({Check("chkEnableAutoGeoLocation", "Standort fortlaufend automatisch ermitteln"),
                             Info("cmdLocationInfo", "cpanLocationInfo",
                                  QStringLiteral("Wenn Sie die automatische Standortermittlung aktivieren, wird der aktuelle "
                                                 "Gerätestandort regelmässig aktualisiert.<br>Dadurch ist die Entfernungsanzeige "
                                                 "stehts auf dem aktuellen Stand."))}));

    auto* platforms = new QVBoxLayout;
    platforms->addWidget(Text("Wählen Sie hier die Autobörsen, auf denen Sie nach Fahrzeugen suchen möchten."));
    lbMarketplaces = Named<TMarketplaceList>("lbMarketplaces");
    platforms->addWidget(lbMarketplaces);
    platforms->addWidget(Text("Achtung: Änderungen werden erst nach einem Neustart von QOR aktiv."));

    auto* top = Named<QWidget>("pGeneralTop");
    auto* grid = new QGridLayout(top);
    grid->setContentsMargins(0, 0, 0, 0);
    // The grid has three used columns: automatic login and start on the left, the extended login
    // button in the middle, filter and hotkeys on the right. The middle cell of the second row
    // stays empty.
    grid->addWidget(Check("pchkAutoLogin", "Automatisch anmelden"), 0, 0);
    grid->addWidget(Push("pcmdAutoMore", "Login Erweitert"), 0, 1, Qt::AlignLeft);
    grid->addWidget(Check("pchkWinStart", "Automatisch Starten"), 1, 0);
    grid->addWidget(Check("pchkEnableDupFilter", "Duplikatsfilter aktivieren"), 0, 2);
    grid->addWidget(Row({Check("pchkEnableHotKeys", "HotKeys aktivieren"),
                         Info("sbHotKeyInfo", "cpanHotKeyInfo",
                              QStringLiteral("[<b>ENTER</b>]: Inserat öffnen.<br>[<b>SHIFT + ENTER</b>]: Inserat parken.<br>"
                                             "[<b>SPACE</b>]: Anrufen.<br>[<b>DEL</b>]: Inserat löschen."))}),
                    1, 2);
    // Column 3 holds no widget. It takes the spare width, so the three columns before it keep
    // their natural width and stay at the left.
    grid->setColumnStretch(3, 1);
    return Page("tiGeneral", {top, Group("grpLocation", QStringLiteral("Ihr Standort"), location),
                              Group("grpPlatforms", QStringLiteral("Durchsuchte Fahrzeugbörsen"), platforms)});
}

// Builds the sound, language, menu, list and browser options. Page accepts widgets but no layouts,
// so the pieces arranged in a grid or a row are wrapped in a plain widget before they are handed
// over.
QWidget* TfrProperties::BuildView()
{
    auto* sound = new QGridLayout;
    // The group lets one of the two sounds be chosen at a time. It is no widget and no layout
    // adopts it, so it needs the form as parent to be freed with it; it does not own the buttons
    // either.
    auto* soundGroup = new QButtonGroup(this);
    auto* standard = Radio("pchkDefaultSound", "Standard");
    auto* user = Radio("pchkUserSound", "Benutzerdefiniert");
    soundGroup->addButton(standard);
    soundGroup->addButton(user);
    sound->addWidget(Text("Benachrichtungs-Sound:"), 0, 0);
    auto* soundFile = ReadOnly(Edit("peUserSoundFile", false));
    // The path field is part of the row from the start but takes no room until it is shown, for
    // instance once a sound file has been picked.
    soundFile->hide();
    sound->addWidget(Row({standard, user, Tool("cmdUserSoundFile", "Sound-Datei wählen", QStyle::SP_DirOpenIcon), soundFile}), 0, 1);
    sound->addWidget(Text("Ton abspielen:"), 1, 0);
    // Beside its label, so that the label names it.
    sound->addWidget(Combo("pcboSoundMode", {QStringLiteral("Immer"), QStringLiteral("Nur Fahrzeuge"),
                                             QStringLiteral("Nur Parkplatz")}),
                     1, 1, Qt::AlignLeft);

    auto* language = new QHBoxLayout;
    // The list starts without entries, so there is no current choice (index -1) until languages
    // have been added. A stored language can be selected after that, not before.
    language->addWidget(Combo("pcboLanguage", {}));
    language->addStretch(1);
    auto* menu = new QHBoxLayout;
    menu->addWidget(Combo("pcboMainMenuMode", {QStringLiteral("Automatisch"), QStringLiteral("Zuklappbar"), QStringLiteral("Fest")}));
    menu->addStretch(1);

    // Both default view boxes use this one list, so an index means the same view for the parking
    // list and for the cars.
    const QStringList views = {QStringLiteral("QOR"), QStringLiteral("Tabelle")};
    auto* parking = Form();
    parking->addRow(Text("Standardansicht:"), Combo("pcboParkingDefaultView", views));
    parking->addRow(Text("Doppelklick-Aktion:"),
                    Combo("pcboParkingDblClickAction", {QStringLiteral("Extern Öffnen"), QStringLiteral("Extern Öffnen & Anrufen"),
                                                        QStringLiteral("Anrufen"), QStringLiteral("Löschen"), QStringLiteral("Keine")}));
    auto* cars = Form();
    cars->addRow(Text("Standardansicht:"), Combo("pcboCarsDefaultView", views));
    // Not the same list as for parking: Parken stands at index 3 here, which moves Löschen from 3
    // to 4 and Keine from 4 to 5. An index from one box must not be used for the other.
    cars->addRow(Text("Doppelklick-Aktion:"),
                 Combo("pcboCarsDblClickAction", {QStringLiteral("Extern Öffnen"), QStringLiteral("Extern Öffnen & Anrufen"),
                                                  QStringLiteral("Anrufen"), QStringLiteral("Parken"), QStringLiteral("Löschen"),
                                                  QStringLiteral("Keine")}));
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

    // Four boxes in two rows of two. Boxes in one row share its height and boxes in one column its
    // width, which separate rows would not give.
    auto* middle = new QWidget;
    auto* columns = new QGridLayout(middle);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->addWidget(Group("grpLanguage", QStringLiteral("Spracheinstellungen"), language), 0, 0);
    columns->addWidget(Group("grpMainMenu", QStringLiteral("Hauptmenü"), menu), 0, 1);
    columns->addWidget(Group("grpParking", QStringLiteral("Parkplatz"), parking), 1, 0);
    columns->addWidget(Group("grpCars", QStringLiteral("Fahrzeuge"), cars), 1, 1);
    auto* checks = Row({Check("pchkVehicleCounter", "Fahrzeug Zähler anzeigen"),
                        Check("pchkAutoLoadPictures", "Fahrzeugbilder automatisch laden")});
    return Page("tiViewSettings", {Group("pgrpSound", QStringLiteral("Soundeinstellungen"), sound), checks, middle,
                                   Group("grpBrowser", QStringLiteral("Browsereinstellungen"), browser)});
}

// Builds the phone linking, mail and desktop notification parts. The linking code finds
// grpQORNotify, imgScan, aniQORNotifySearch, lbQORNotifyDevices and httxtUniqueID by name and type
// and uses the result straight away, so a control renamed or given another class here has to be
// changed there as well.
QWidget* TfrProperties::BuildNotifications()
{
    auto* devices = new QVBoxLayout;
    auto* id = Named<QLabel>("httxtUniqueID");
    // The reset writes this label anew with the code behind the same caption, so a change of the
    // wording has to be made in both places.
    id->setText(QStringLiteral("<b>Unique-ID:</b>"));
    // Lets the user mark the code with the mouse and copy it.
    id->setTextInteractionFlags(Qt::TextSelectableByMouse);
    devices->addWidget(Row({id, Push("SpeedButton1", "Zurücksetzen")}));
    auto* list = Named<QListWidget>("lbQORNotifyDevices");
    // Keeps the list a few rows high, so that it does not stretch the box beside the QR code;
    // longer lists scroll.
    list->setMaximumHeight(90);
    devices->addWidget(list);
    auto* busy = Named<QLabel>("aniQORNotifySearch");
    busy->setText(QStringLiteral("Suche Geräte …"));
    // The label stays visible and shows by its enabled state whether a search is running:
    // PageChanged switches it on, leaving the page or the last repeated query switches it off.
    busy->setEnabled(false);
    devices->addWidget(busy);
    auto* scan = Named<QLabel>("imgScan");
    // The size must stay square. The QR image is drawn with the shorter side, here 110, and scaled
    // contents stretch it over the whole label without keeping its proportions, so an oblong label
    // would distort the code.
    scan->setFixedSize(110, 110);
    scan->setScaledContents(true);
    auto* notify = new QHBoxLayout;
    // The stretch gives the spare width to the device box; the QR code and the instructions keep
    // theirs.
    notify->addWidget(Group("grpDevices", QStringLiteral("Verknüpfte Geräte"), devices), 1);
    notify->addWidget(scan);
    notify->addWidget(Text("Um ein Gerät mit<br>QOR Plus zu koppeln,<br>starten Sie die<br><b>QOR Notify</b> App auf<br>"
                           "dem jeweiligen<br>Gerät und folgen <br>Sie den Anweisungen."));
    auto* qorNotify = Group("grpQORNotify", QStringLiteral("QOR Notify"), notify);
    // Disabling the box disables what is in it, so the reset button cannot be clicked, and
    // GenerateNotifyQRCode returns early. Both need the box to be enabled first.
    qorNotify->setEnabled(false);

    auto* mail = Form();
    auto* reciever = Edit("txtMailNotificationReciever");
    reciever->setPlaceholderText(QStringLiteral("Ihre E-Mail Adresse"));
    mail->addRow(Text("Empfänger:"), reciever);
    // The entries run from the longest interval to the shortest, with Automatisch last. The index
    // is therefore no number of minutes: index 2 stands for 15 minutes and index 6 for the
    // automatic choice.
    mail->addRow(Text("Sendeinterval:"),
                 Combo("cboMailNotificationInterval",
                       {QStringLiteral("Alle 60 Minuten"), QStringLiteral("Alle 30 Minuten"), QStringLiteral("Alle 15 Minuten"),
                        QStringLiteral("Alle 10 Minuten"), QStringLiteral("Alle 5 Minuten"), QStringLiteral("Alle 3 Minuten"),
                        QStringLiteral("Automatisch")}));

    auto* hints = new QVBoxLayout;
    hints->addWidget(Check("pchkShowNotifications", "Benachrichtigungen anzeigen", "Desktop Benachrichtigungen aktivieren"));
    hints->addWidget(Check("pchkShowDetailPageOnNotifyClick", "Detailseite bei Klick öffnen",
                           "Öffnet bei einem Anruf die Fahrzeug Inserats-Internetseite im Standard Browser"));
    hints->addWidget(Check("pchkDontShowDuringVisible", "Benachrichtigungen bei geöffneter Anwendung nicht anzeigen",
                           "Zeigt Desktop Benachrichtungen nur an, wenn die Anwendung minimiert oder nicht sichtbar ist"));
    return Page("tiNotifications", {qorNotify, Group("grpMail", QStringLiteral("E-Mail Benachrichtigung"), mail),
                                    Group("grpHints", QStringLiteral("Hinweisfenster Optionen"), hints)});
}

// Builds the proxy, call program and dialling options and sets rgCallApp, which has to exist
// before a call program can be selected or read.
QWidget* TfrProperties::BuildTelecommunication()
{
    auto* proxy = new QGridLayout;
    // The grid has four columns, a label and a field twice. Each check box spans two of them and
    // so stands above its own fields: host and port on the left, user name and password on the
    // right.
    proxy->addWidget(Check("pchkUseProxyServer", "Proxy-Server verwenden"), 0, 0, 1, 2);
    proxy->addWidget(Check("pchkUseAuth", "Authentifizierung verwenden"), 0, 2, 1, 2);
    proxy->addWidget(Text("Host:", "lblProxyServer"), 1, 0);
    proxy->addWidget(Edit("peProxyServer"), 1, 1);
    proxy->addWidget(Text("Benutzername:", "lblProxyUserName"), 1, 2);
    proxy->addWidget(Edit("peProxyUserName"), 1, 3);
    proxy->addWidget(Text("Port:", "lblProxyPort"), 2, 0);
    auto* port = Edit("peProxyPort");
    // The line edit does not take ownership of a validator, so it is given the field as parent and
    // freed with it.
    port->setValidator(new TPortValidator(port));
    proxy->addWidget(port, 2, 1);
    proxy->addWidget(Text("Passwort:", "lblProxyPassword"), 2, 2);
    auto* password = Edit("peProxyPassword");
    password->setEchoMode(QLineEdit::Password);
    // No stretch here: the password field takes all the width the button leaves and fills the cell
    // like the user name above it.
    proxy->addWidget(Row({password, Tool("cmdShowProxyPassword", "Passwort anzeigen", QStyle::SP_FileDialogInfoView)}, false), 2, 3);
    auto* notice = Named<QLabel>("panProxyInfo");
    // The notice has no text yet. Hidden, it adds no height to the box; once shown it runs below
    // all four columns.
    notice->hide();
    proxy->addWidget(notice, 3, 0, 1, 4);

    auto* call = new QVBoxLayout;
    auto* choices = new QGridLayout;
    // As with the sounds, the group needs the form as its parent. Its name is set by hand so that
    // it can be found by name like the controls.
    rgCallApp = new QButtonGroup(this);
    rgCallApp->setObjectName(QStringLiteral("rgCallApp"));
    // The position in this list becomes the button's id and the number in its object name:
    // Standard is 0, Anderes 5, FaceTime 6. A new program belongs at the end, since one put in
    // between would shift the ids after it; the loop's bound has to grow with the list.
    const char* names[] = {"Standard", "Skype", "Frizzix (FritzBox)", "QOR Dial", "Telephone (SIP)", "Anderes", "FaceTime"};
    for (int i = 0; i < 7; ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(names[i]));
        radio->setObjectName(QStringLiteral("rgCallApp%1").arg(i));
        // The id is given explicitly because the group would otherwise assign negative ids of its
        // own.
        rgCallApp->addButton(radio, i);
        // Four buttons to a row: index 3 ends the first row, index 4 starts the second, and index
        // 6 lands in row 1, column 2.
        choices->addWidget(radio, i / 4, i % 4);
    }
    // One button of an exclusive group stays checked once a choice is made, so with this start the
    // group has a checked id from the beginning and does not report -1.
    rgCallApp->button(0)->setChecked(true);
    call->addLayout(choices);
    auto* otherApp = ReadOnly(Edit("peElseCallApp", false));
    otherApp->setAccessibleName(QStringLiteral("Anderes Anruf Programm"));  // no label beside it
    // Here the captions tell more than the names: sbDeleteOther is the button for choosing an
    // application, cmdClearOtherCallApp the one for emptying the field.
    call->addWidget(Row({otherApp, Tool("cmdClearOtherCallApp", "Leeren", QStyle::SP_DialogResetButton),
                         Tool("sbDeleteOther", "Anwendung wählen", QStyle::SP_DirOpenIcon),
                         Tool("cmdQORDialSettings", "QOR Dial Einstellungen anzeigen", QStyle::SP_FileDialogDetailedView),
                         Tool("cmdTelephoneApp", "Im AppStore anzeigen", QStyle::SP_ArrowDown)}));

    auto* numbers = new QHBoxLayout;
    numbers->addWidget(Text("Bevorzugte Nummern (Direkt Anruf):"));
    numbers->addWidget(Combo("pcboCallSel", {QStringLiteral("Festnetz"), QStringLiteral("Mobil")}));
    numbers->addStretch(1);
    auto* misc = new QHBoxLayout;
    misc->addWidget(Check("pchkUseLandCode", "Ländervorwahl benutzen (+49)"));
    misc->addWidget(Check("pchkDUN", "Amtskennzahl"));
    auto* dun = Edit("peDUN");
    dun->setPlaceholderText(QStringLiteral("z.B. 0"));
    dun->setMaximumWidth(80);
    dun->setAccessibleName(QStringLiteral("Amtskennzahl"));  // the check box before it switches it
    misc->addWidget(dun);
    misc->addStretch(1);
    return Page("tiTelecommunication", {Group("grpProxy", QStringLiteral("Proxy-Server"), proxy),
                                        Group("grpCallApp", QStringLiteral("Anruf Programm"), call),
                                        Group("grpNumbers", QStringLiteral("Nummernwahl"), numbers),
                                        Group("grpTelecomMisc", QStringLiteral("Sonstiges"), misc)});
}

// Builds the personal data form and the two picture boxes for logo and signature. The form is
// driven by two tables of field name and label, so a field is added by adding an entry.
QWidget* TfrProperties::BuildReporting()
{
    auto* data = new QWidget;
    auto* form = new QGridLayout(data);
    const std::pair<const char*, const char*> company[] = {
        {"peTaxNumber", "Steuernummer"}, {"peUStId", "USt-IdNr."}, {"peRegister", "Handelsregister"}};
    // The entries fill the form from left to right in pairs, Firma beside Name, Vorname beside
    // Straße. An entry put in between moves all later ones by one place.
    const std::pair<const char*, const char*> person[] = {
        {"peCompany", "Firma"},   {"peName", "Name"},         {"pePrename", "Vorname"},   {"peStreet", "Straße"},
        {"pePostalcode", "PLZ"},  {"peCity", "Ort"},          {"peMobile", "Mobil"},      {"peTelephone", "Telefon"},
        {"peTelefax", "Telefax"}, {"peMail", "E-Mail"},       {"peWebsite", "Webseite"}};
    // Counts the grid rows used so far. The company heading takes row 0, its three fields rows 1
    // to 3 and the person heading row 4, so the person fields start at row 5.
    int row = 0;
    form->addWidget(Text("<b>Firma:</b>"), row++, 0, 1, 4);
    for (const auto& [name, label] : company) {
        form->addWidget(Text(label), row, 0);
        // A company field spans the three columns that hold field, label and field further down,
        // so it ends flush with the right-hand person fields.
        form->addWidget(Edit(name), row++, 1, 1, 3);
    }
    form->addWidget(Text("<b>Person:</b>"), row++, 0, 1, 4);
    for (size_t i = 0; i < std::size(person); ++i) {
        // Two fields share a row, and each needs two columns. With row at 5, index 3 (Straße)
        // gives row 6 with its label in column 2 and its field in column 3; index 10 (Webseite)
        // stands alone on the left of row 10.
        form->addWidget(Text(person[i].second), row + int(i / 2), int(i % 2) * 2);
        form->addWidget(Edit(person[i].first), row + int(i / 2), int(i % 2) * 2 + 1);
    }
    auto* scroll = new QScrollArea;
    // The form is complete before the scroll area receives it. The area becomes its owner, and a
    // layout set on the widget only after this call would leave it invisible.
    scroll->setWidget(data);
    // Lets the form follow the width of the area; otherwise it would keep its preferred size and
    // leave the fields narrow.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* personal = new QVBoxLayout;
    personal->addWidget(scroll);

    // Logo and signature have the same arrangement, so both are built here from their names. Each
    // call has to pass names of its own, since a lookup by name returns a single control. The
    // layout comes back without a parent and is adopted by the box that Group makes.
    const auto picture = [](const char* ACheck, const char* ACaption, const char* ALabel, const char* ALabelName,
                            const char* AEdit, const char* AButton, const char* AImage, const char* ADelete,
                            const char* APreview, const char* ACreate) {
        auto* layout = new QGridLayout;
        layout->addWidget(Check(ACheck, ACaption), 0, 0, 1, 3);
        layout->addWidget(Text(ALabel, ALabelName), 1, 0);
        layout->addWidget(ReadOnly(Edit(AEdit, false)), 1, 1);
        layout->addWidget(Tool(AButton, "Datei wählen", QStyle::SP_DirOpenIcon), 1, 2);
        auto* image = Named<QLabel>(AImage);
        // The label does not scale its pixmap, so a picture larger than this frame is cut off
        // unless it is scaled down before it is set.
        image->setFixedSize(120, 60);
        image->setFrameShape(QFrame::StyledPanel);
        image->setAlignment(Qt::AlignCenter);
        // The preview spans both rows beside the check box and the file field; the buttons in the
        // next column do the same.
        layout->addWidget(image, 0, 3, 2, 1);
        auto* buttons = new QVBoxLayout;
        buttons->addWidget(Tool(ADelete, "Bild entfernen", QStyle::SP_TrashIcon));
        buttons->addWidget(Tool(APreview, "Bildvorschau anzeigen", QStyle::SP_FileDialogContentsView));
        // A null name means no drawing button: the logo passes nullptr, the signature passes a
        // name.
        if (ACreate)
            buttons->addWidget(Tool(ACreate, "Unterschrift zeichnen", QStyle::SP_FileDialogNewFolder));
        layout->addLayout(buttons, 0, 4, 2, 1);
        // The spare width goes to the file field, so that long paths stay readable while the
        // preview and the buttons keep their place at the right.
        layout->setColumnStretch(1, 1);
        return layout;
    };
    return Page("tiReporting",
                {Group("grpPersonal", QStringLiteral("Persönliche Daten"), personal),
                 Group("grpLogo", QStringLiteral("Logo"),
                       picture("pchkUseLogo", "Logo benutzen", "Logodatei", "lblLogoFile", "peLogoFile",
                               "EllipsesEditButton1", "imgRLogoFile", "sbDelLogo", "sbPreviewLogo", nullptr)),
                 Group("grpSign", QStringLiteral("Unterschrift"),
                       picture("pchkUseSign", "Unterschrift benutzen", "Unterschriftdatei", "lblSignFile", "peSignFile",
                               "EllipsesEditButton2", "imgRSignFile", "sbDelSignature", "sbSignPreview", "sbCreateSignature"))});
}

// Builds the vehicle limits, the performance options, the remaining switches and the tool buttons.
// The restart note is a plain label between the boxes, which works because Page takes any widget.
QWidget* TfrProperties::BuildMisc()
{
    auto* vehicles = new QGridLayout;
    vehicles->addWidget(Text("Max. Fahrzeuge:"), 0, 0);
    // The numbers are the lowest value, the highest value and the step. A spin box forces a value
    // set from code into its range, so a stored 100 would show as 250 here.
    vehicles->addWidget(Spin("pseMaxCars", 250, 5000, 100), 0, 1);
    vehicles->addWidget(Text("Max. Fahrzeuge (Parkplatz):"), 1, 0);
    vehicles->addWidget(Spin("pseMaxParking", 100, 500, 50), 1, 1);
    // The entries explain themselves, so the box has no label and spans the label and field
    // columns instead.
    vehicles->addWidget(Combo("pcboCarViewAge", {QStringLiteral("Zeige Neuinserate und Aktualisierungen"),
                                                 QStringLiteral("Zeige nur Neuinserate"), QStringLiteral("Zeige nur Aktualisierungen")}),
                        2, 0, 1, 2);
    vehicles->addWidget(Check("chkEnableTopOffers", "Schnäppchen Ticker aktivieren"), 0, 2);
    vehicles->addWidget(Check("chkEnableAdvancedPhoneNumberRecognition", "Erweiterte Rufnummer Ermittlung"), 1, 2);
    vehicles->addWidget(Check("chkForceHTTPs", "Datenverbindung optimieren"), 2, 2);

    // Two pairs of label and field stand side by side: the thread limits for searches on the left,
    // background threads and the cache on the right.
    auto* performance = new QGridLayout;
    performance->addWidget(Text("Max. Threads PKW:"), 0, 0);
    performance->addWidget(Spin("pseMaxThreadsPKW", 1, 10, 1), 0, 1);
    performance->addWidget(Text("Max. Threads andere:"), 1, 0);
    performance->addWidget(Spin("pseMaxThreadsElse", 1, 10, 1), 1, 1);
    performance->addWidget(Text("Max. Threads BG (Bilder, Aktualisierungen etc.):"), 0, 2);
    performance->addWidget(Spin("pseMaxThreadsBG", 1, 10, 1), 0, 3);
    performance->addWidget(Text("Max. Fahrzeug-Cache:", "lblMaxCacheVehicles"), 1, 2);
    performance->addWidget(Spin("pseMaxCacheVehicles", 30, 100, 1), 1, 3);
    performance->addWidget(Check("chkAutoOptimizeCache", "Cache automatisch optimieren"), 2, 2, 1, 2);

    auto* misc = new QGridLayout;
    misc->addWidget(Row({Check("chkEnableIPv6", "IPv6 aktivieren"), Text("<b>Achtung (Beta)</b>")}), 0, 0);
    misc->addWidget(Check("chkUseAlphabeticalSorting", "Alphabetische Modelsortierung"), 0, 1);
    // Check box, label and mode sit in one named widget, so that the whole choice can be shown,
    // hidden or disabled with a single call.
    auto* metal = Named<QWidget>("Layout2");
    auto* metalRow = new QHBoxLayout(metal);
    metalRow->setContentsMargins(0, 0, 0, 0);
    metalRow->addWidget(Check("chkEnableMetal2API", "Metal2 API aktivieren"));
    metalRow->addWidget(Text("Modus:"));
    metalRow->addWidget(Combo("cboMetal2Mode", {QStringLiteral("CPU Last"), QStringLiteral("Geschwindigkeit")}));
    metalRow->addStretch(1);
    misc->addWidget(metal, 1, 0);
    auto* disable = Check("chkDisableMetal2", "Metal2 deaktivieren");
    // Placed in the grid but out of sight from the start; its cell stays empty until the check box
    // is shown.
    disable->hide();
    misc->addWidget(disable, 1, 1);

    // These are push buttons that act when clicked, in contrast to the settings above them, and so
    // have a box of their own.
    auto* tools = new QHBoxLayout;
    tools->addWidget(Push("Button1", "Datenverzeichnis"));
    tools->addWidget(Push("Button2", "Cache löschen"));
    tools->addWidget(Push("Button3", "DB Sicherung"));
    tools->addStretch(1);
    return Page("tiMisc", {Group("grpVehicleOptions", QStringLiteral("Fahrzeugoptionen"), vehicles),
                           Group("grpPerformance", QStringLiteral("Leistungsoptionen"), performance),
                           Group("grpMiscOptions", QStringLiteral("Sonstiges"), misc),
                           Text("Änderungen erfordern einen Neustart von QOR."),
                           Group("grpTools", QStringLiteral("Tools"), tools)});
}
