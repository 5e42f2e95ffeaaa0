/*
 * Lets the user set the proxy, the application that places calls, the preferred numbers and the
 * dialling prefixes. Most controls are loaded and saved by the base class through their object
 * names, while rules set up in the constructor enable those that depend on a check box or radio
 * button. The call application is the exception: the page shows one radio group, but the
 * properties hold a separate bool for each application. Load turns these flags into one checked
 * button, and Save turns the button back into flags, so the radio ids must match the order of
 * CallApps.
 */
#include "QOR.GUI.Settings.Telecommunication.h"

#include "QOR.Data.Properties.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.OSX.GUI.Forms.Properties.Widgets.h"
#include "QOR.OSX.GUI.Forms.QORRemoteDial.h"
#include "QOR.Utils.Misc.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace qorprops;

namespace {

// The id of the "Anderes" button, which is also the place of UseIndividual in CallApps; all three
// have to move together.
constexpr int CallAppOther = 5;

// The call applications in the order of the radio group; the others are
// only ever switched off.
bool TPropertiesValues::* const CallApps[] = {&TPropertiesValues::UseDefaultCallApp, &TPropertiesValues::UseSkype,
                                               &TPropertiesValues::UseFrizzix,        &TPropertiesValues::UseQORRemoteDial,
                                               &TPropertiesValues::UseTelephone,      &TPropertiesValues::UseIndividual,
                                               &TPropertiesValues::UseFaceTime};
// Load does not look at these, so settings in which only one of them is set show the first entry,
// "Standard", and Save then stores that choice.
bool TPropertiesValues::* const RetiredCallApps[] = {&TPropertiesValues::UsePhoner, &TPropertiesValues::UseCallTo,
                                                      &TPropertiesValues::UseXLite};

}  // namespace

TTelecomSettingsPage::TTelecomSettingsPage(TTranslationHandling& ATranslationHandling,
                                           TPropertiesHandling& APropertiesHandling, std::function<void()> AShowRemoteDial)
    : TSettingsPage("tiTelecommunication"), fTranslationHandling(ATranslationHandling),
      fPropertiesHandling(APropertiesHandling), FShowRemoteDial(std::move(AShowRemoteDial))
{
    // Creates all controls and makes them children of the page; the Ctrl lookups and rules below
    // depend on it.
    Lay({BuildProxy(), BuildCallApp(), BuildNumbers(), BuildMisc()});
    auto* proxy = Ctrl<QCheckBox>("pchkUseProxyServer");
    auto* auth = Ctrl<QCheckBox>("pchkUseAuth");
    Follow(proxy, {QStringLiteral("peProxyServer"), QStringLiteral("peProxyPort"), QStringLiteral("pchkUseAuth"),
                   QStringLiteral("lblProxyServer"), QStringLiteral("lblProxyPort")});
    // Both check boxes are sources because either one can change the result: with the login
    // checked but the proxy off, the fields stay disabled.
    Follow({proxy, auth},
           {QStringLiteral("peProxyUserName"), QStringLiteral("peProxyPassword"), QStringLiteral("lblProxyUserName"),
            QStringLiteral("lblProxyPassword"), QStringLiteral("cmdShowProxyPassword")},
           [proxy, auth] { return proxy->isChecked() && auth->isChecked(); });
    // Without the proxy there is no proxy login either.
    connect(proxy, &QCheckBox::toggled, this, [auth](bool AOn) {
        // Acts only on switching off. Switching the proxy on again leaves the login unchecked, so
        // the user has to choose it anew.
        if (!AOn)
            auth->setChecked(false);
    });
    Follow(Ctrl<QCheckBox>("pchkDUN"), {QStringLiteral("peDUN")});
    // Every radio button is a source, since leaving "Anderes" must disable the two controls just
    // as choosing it enables them.
    Follow(rgCallApp->buttons(), {QStringLiteral("sbDeleteOther"), QStringLiteral("peElseCallApp")},
           [this] { return rgCallApp->checkedId() == CallAppOther; });
}

QWidget* TTelecomSettingsPage::BuildProxy()
{
    auto* proxy = new QGridLayout;
    proxy->addWidget(Check("pchkUseProxyServer", "Proxy-Server verwenden"), 0, 0, 1, 2);
    proxy->addWidget(Check("pchkUseAuth", "Authentifizierung verwenden"), 0, 2, 1, 2);
    proxy->addWidget(Text("Host:", "lblProxyServer"), 1, 0);
    proxy->addWidget(Edit("peProxyServer"), 1, 1);
    proxy->addWidget(Text("Benutzername:", "lblProxyUserName"), 1, 2);
    proxy->addWidget(Edit("peProxyUserName"), 1, 3);
    proxy->addWidget(Text("Port:", "lblProxyPort"), 2, 0);
    auto* port = Edit("peProxyPort");
    // SaveControl converts the port text with toInt and does no range check of its own, so it
    // relies on this validator.
    port->setValidator(new TPortValidator(port));
    proxy->addWidget(port, 2, 1);
    proxy->addWidget(Text("Passwort:", "lblProxyPassword"), 2, 2);
    FPassword = Edit("peProxyPassword");
    FPassword->setEchoMode(QLineEdit::Password);
    // The button's object name is among the targets of the login rule, so it is enabled and
    // disabled together with the password field.
    auto* show = Clicked(Tool("cmdShowProxyPassword", "Passwort anzeigen", QStyle::SP_FileDialogInfoView), this,
                         [this] { TogglePasswordShown(); });
    proxy->addWidget(Row({FPassword, show}, false), 2, 3);
    auto* notice = Named<QLabel>("panProxyInfo");
    notice->hide();
    proxy->addWidget(notice, 3, 0, 1, 4);
    return Group("grpProxy", QStringLiteral("Proxy-Server"), proxy);
}

QWidget* TTelecomSettingsPage::BuildCallApp()
{
    auto* call = new QVBoxLayout;
    auto* choices = new QGridLayout;
    rgCallApp = new QButtonGroup(this);
    rgCallApp->setObjectName(QStringLiteral("rgCallApp"));
    const char* names[] = {"Standard", "Skype", "Frizzix (FritzBox)", "QOR Dial", "Telephone (SIP)", "Anderes", "FaceTime"};
    // The count must equal the entries in names and in CallApps. Four buttons fit in a row, so
    // entry 5 goes to row 1, column 1.
    for (int i = 0; i < 7; ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(names[i]));
        radio->setObjectName(QStringLiteral("rgCallApp%1").arg(i));
        // The id is the index into CallApps, which Load and Save use to get from button to flag
        // and back.
        rgCallApp->addButton(radio, i);
        choices->addWidget(radio, i / 4, i % 4);
    }
    // Gives the group a checked button from the start, so checkedId is not -1 before the first
    // Load.
    rgCallApp->button(0)->setChecked(true);
    call->addLayout(choices);
    FOtherApp = ReadOnly(Edit("peElseCallApp", false));
    FOtherApp->setAccessibleName(QStringLiteral("Anderes Anruf Programm"));  // no label beside it
    call->addWidget(Row({FOtherApp,
                         Clicked(Tool("cmdClearOtherCallApp", "Leeren", QStyle::SP_DialogResetButton), this,
                                 [this] { FOtherApp->clear(); }),
                         Clicked(Tool("sbDeleteOther", "Anwendung wählen", QStyle::SP_DirOpenIcon), this,
                                 [this] { ChooseCallApp(); }),
                         Clicked(Tool("cmdQORDialSettings", "QOR Dial Einstellungen anzeigen", QStyle::SP_FileDialogDetailedView),
                                 this, [this] { ShowRemoteDial(); }),
                         Clicked(Tool("cmdTelephoneApp", "Im AppStore anzeigen", QStyle::SP_ArrowDown), this, [] {
                             TMiscUtils::OpenURL(QStringLiteral("https://apps.apple.com/app/telephone/id406825478"));
                         })}));
    return Group("grpCallApp", QStringLiteral("Anruf Programm"), call);
}

QWidget* TTelecomSettingsPage::BuildNumbers()
{
    auto* numbers = new QHBoxLayout;
    numbers->addWidget(Text("Bevorzugte Nummern (Direkt Anruf):"));
    // LoadControl and SaveControl go by an entry's position for a bool or number and by its text
    // for a string, so changing the order or wording can change what stored values mean.
    numbers->addWidget(Combo("pcboCallSel", {QStringLiteral("Festnetz"), QStringLiteral("Mobil")}));
    numbers->addStretch(1);
    return Group("grpNumbers", QStringLiteral("Nummernwahl"), numbers);
}

QWidget* TTelecomSettingsPage::BuildMisc()
{
    auto* misc = new QHBoxLayout;
    misc->addWidget(Check("pchkUseLandCode", "Ländervorwahl benutzen (+49)"));
    misc->addWidget(Check("pchkDUN", "Amtskennzahl"));
    auto* dun = Edit("peDUN");
    dun->setPlaceholderText(QStringLiteral("z.B. 0"));
    dun->setMaximumWidth(80);
    dun->setAccessibleName(QStringLiteral("Amtskennzahl"));  // the check box before it switches it
    misc->addWidget(dun);
    misc->addStretch(1);
    return Group("grpTelecomMisc", QStringLiteral("Sonstiges"), misc);
}

void TTelecomSettingsPage::Load(const TProperties& AProperties)
{
    TSettingsPage::Load(AProperties);
    // With no flag set, the first entry, "Standard", is chosen.
    int selected = 0;
    // Runs from the end so that the lowest index wins if several flags are set: with UseSkype (1)
    // and UseTelephone (4), selected is first 4 and then 1, so Skype is shown.
    for (int i = int(std::size(CallApps)) - 1; i >= 0; --i)
        if (AProperties.*CallApps[i])
            selected = i;
    // Checking one button unchecks the previous one, and the toggles update the controls of the
    // "Anderes" rule.
    rgCallApp->button(selected)->setChecked(true);
}

void TTelecomSettingsPage::Save(TProperties& AProperties) const
{
    TSettingsPage::Save(AProperties);
    // Cleared on each save so that no old flag stays set beside the one chosen below.
    for (bool TPropertiesValues::*flag : RetiredCallApps)
        AProperties.*flag = false;
    // Leaves exactly one flag set: id 3 sets UseQORRemoteDial and clears the other six. If no
    // button is checked, the id of -1 is raised to 0, "Standard".
    for (int i = 0; i < int(std::size(CallApps)); ++i)
        AProperties.*CallApps[i] = i == std::max(rgCallApp->checkedId(), 0);
}

void TTelecomSettingsPage::ChooseCallApp()
{
    const QString app = TDialogService::OpenFile(window(), QStringLiteral("Apps (*.app)"), TMiscUtils::GetAppsDirectory());
    // A macOS application is a bundle, that is a directory, so a plain file ending in .app is
    // ignored. After that or a cancelled dialog the field keeps its text.
    if (!app.isEmpty() && QFileInfo(app).isDir())
        FOtherApp->setText(app);
}

void TTelecomSettingsPage::ShowRemoteDial()
{
    // Calling an empty std::function would throw, so the handler is tested first; without one the
    // pairing window opens over the settings window.
    if (FShowRemoteDial)
        FShowRemoteDial();
    else
        TQORRemoteDial::Show(fTranslationHandling, fPropertiesHandling, window());
}

void TTelecomSettingsPage::TogglePasswordShown()
{
    // Only the display changes; the text stays the same, so Save writes the same password in
    // either mode.
    FPassword->setEchoMode(FPassword->echoMode() == QLineEdit::Password ? QLineEdit::Normal : QLineEdit::Password);
}
