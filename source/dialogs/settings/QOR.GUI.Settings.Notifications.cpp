/*
 * Links the user's account with devices that run the notification app, and offers the mail and
 * desktop notification options. WindowShown decides whether linking is available, then registers
 * the current code and draws it as a QR image. While the page is visible, Shown runs a short
 * series of device queries whose answers fill the list. ResetLink replaces the code in a fixed
 * order: service, stored properties, display, QR image. The callbacks that touch the page hold a
 * guarded pointer, since an answer may arrive after the page is gone.
 */
#include "QOR.GUI.Settings.Notifications.h"

#include "QOR.Data.Properties.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.GUI.QRCode.h"
#include "QOR.GUI.Settings.Parts.h"
#include "QOR.GUI.Translation.h"
#include "QOR.OSX.GUI.Forms.Properties.Widgets.h"
#include "QOR.Utils.Misc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace qorprops;

namespace {

// Counts the queries after which the timer keeps running; one last query follows them.
constexpr int MaxRepeatedQueries = 2;

}  // namespace

TNotificationSettingsPage::TNotificationSettingsPage(TTranslationHandling& ATranslationHandling,
                                                     TPropertiesHandling& APropertiesHandling, TPropertiesHost* AHost)
    : TSettingsPage("tiNotifications"), fTranslationHandling(ATranslationHandling),
      fPropertiesHandling(APropertiesHandling), FHost(AHost)
{
    // Has to come first: FShowNotifications and the interval box used below are made by the Build
    // methods.
    Lay({BuildLinking(), BuildMail(), BuildHints()});
    tmrQORNotifyDevices.setInterval(60000);
    connect(&tmrQORNotifyDevices, &QTimer::timeout, this, [this] { QueryDevices(); });
    // Index 3 is the entry for every 10 minutes, preselected until Load runs.
    Ctrl<QComboBox>("cboMailNotificationInterval")->setCurrentIndex(3);
    // A missing host counts as a missing notification centre. Load unticks the box once more,
    // since the stored value may have ticked it.
    if (!FHost || !FHost->HasNotificationCenter()) {
        FShowNotifications->setChecked(false);
        FShowNotifications->setEnabled(false);
    }
    Follow(FShowNotifications, {QStringLiteral("pchkShowDetailPageOnNotifyClick"), QStringLiteral("pchkDontShowDuringVisible")});
}

QWidget* TNotificationSettingsPage::BuildLinking()
{
    auto* devices = new QVBoxLayout;
    FUniqueID = Named<QLabel>("httxtUniqueID");
    FUniqueID->setText(QStringLiteral("<b>Unique-ID:</b>"));
    FUniqueID->setTextInteractionFlags(Qt::TextSelectableByMouse);
    devices->addWidget(Row({FUniqueID, Clicked(Push("SpeedButton1", "Zurücksetzen"), this, [this] { ResetLink(); })}));
    FDevices = Named<QListWidget>("lbQORNotifyDevices");
    FDevices->setMaximumHeight(90);
    devices->addWidget(FDevices);
    auto* busy = Named<QLabel>("aniQORNotifySearch");
    busy->setText(QStringLiteral("Suche Geräte …"));
    // Greyed instead of hidden while no search runs, which keeps the layout from jumping.
    busy->setEnabled(false);
    FSearching = busy;
    devices->addWidget(busy);
    FScan = Named<QLabel>("imgScan");
    FScan->setFixedSize(110, 110);
    FScan->setScaledContents(true);
    auto* notify = new QHBoxLayout;
    notify->addWidget(Group("grpDevices", QStringLiteral("Verknüpfte Geräte"), devices), 1);
    notify->addWidget(FScan);
    notify->addWidget(Text("Um ein Gerät mit<br>QOR Plus zu koppeln,<br>starten Sie die<br><b>QOR Notify</b> App auf<br>"
                           "dem jeweiligen<br>Gerät und folgen <br>Sie den Anweisungen."));
    grpQORNotify = Group("grpQORNotify", QStringLiteral("QOR Notify"), notify);
    // Disabled until WindowShown decides; GenerateNotifyQRCode does nothing as long as the group
    // is disabled.
    grpQORNotify->setEnabled(false);
    return grpQORNotify;
}

QWidget* TNotificationSettingsPage::BuildMail()
{
    auto* mail = Form();
    auto* reciever = Edit("txtMailNotificationReciever");
    reciever->setPlaceholderText(QStringLiteral("Ihre E-Mail Adresse"));
    mail->addRow(Text("Empfänger:"), reciever);
    mail->addRow(Text("Sendeinterval:"),
                 Combo("cboMailNotificationInterval",
                       {QStringLiteral("Alle 60 Minuten"), QStringLiteral("Alle 30 Minuten"), QStringLiteral("Alle 15 Minuten"),
                        QStringLiteral("Alle 10 Minuten"), QStringLiteral("Alle 5 Minuten"), QStringLiteral("Alle 3 Minuten"),
                        QStringLiteral("Automatisch")}));
    return Group("grpMail", QStringLiteral("E-Mail Benachrichtigung"), mail);
}

QWidget* TNotificationSettingsPage::BuildHints()
{
    auto* hints = new QVBoxLayout;
    FShowNotifications = Check("pchkShowNotifications", "Benachrichtigungen anzeigen", "Desktop Benachrichtigungen aktivieren");
    hints->addWidget(FShowNotifications);
    hints->addWidget(Check("pchkShowDetailPageOnNotifyClick", "Detailseite bei Klick öffnen",
                           "Öffnet bei einem Anruf die Fahrzeug Inserats-Internetseite im Standard Browser"));
    hints->addWidget(Check("pchkDontShowDuringVisible", "Benachrichtigungen bei geöffneter Anwendung nicht anzeigen",
                           "Zeigt Desktop Benachrichtungen nur an, wenn die Anwendung minimiert oder nicht sichtbar ist"));
    return Group("grpHints", QStringLiteral("Hinweisfenster Optionen"), hints);
}

void TNotificationSettingsPage::Load(const TProperties& AProperties)
{
    TSettingsPage::Load(AProperties);
    // Without the notification centre there is nothing to show them with.
    if (!FHost || !FHost->HasNotificationCenter())
        FShowNotifications->setChecked(false);
    if (FHost)
        ShowUniqueID(FHost->UniqueID());
}

void TNotificationSettingsPage::WindowShown(bool AFromLogin)
{
    // Set before the QR code is requested, because GenerateNotifyQRCode tests this very state.
    // Opened from the login, the group stays visible but greyed, and no code is sent to the
    // service.
    grpQORNotify->setEnabled(!AFromLogin);
    grpQORNotify->setVisible(true);
    GenerateNotifyQRCode();
}

void TNotificationSettingsPage::GenerateNotifyQRCode()
{
    if (!grpQORNotify->isEnabled() || !FHost)
        return;
    const QString user = FHost->UserName();
    const QString code = FHost->UniqueID();
    // The image below is drawn without waiting for the service's answer, which is not used here.
    TQORNotifyServerAPI::SetUniqueCode(user, code, [](bool, const QString&) {});
    FQRText = NotifyQRText(user, code);
    // The image is square, so the smaller side of the label sets its size: 110 for the fixed label
    // of 110 by 110.
    FScan->setPixmap(QPixmap::fromImage(NotifyQRImage(FQRText, std::min(FScan->width(), FScan->height()))));
}

void TNotificationSettingsPage::Shown(bool AShown)
{
    // Leaving the page ends the series. A query already under way may still answer and refresh the
    // list.
    if (!AShown) {
        tmrQORNotifyDevices.stop();
        FSearching->setEnabled(false);
        return;
    }
    FSearching->setEnabled(true);
    // Each visit to the page gets a full series of queries again.
    FLastCheckCnt = 0;
    // Asked at once, since the timer first fires after a minute.
    QueryDevices();
    tmrQORNotifyDevices.start();
}

void TNotificationSettingsPage::Stop()
{
    tmrQORNotifyDevices.stop();
}

void TNotificationSettingsPage::QueryDevices()
{
    if (!FHost) {
        tmrQORNotifyDevices.stop();
        return;
    }
    // Traced from Shown: the first query raises the count to 1, the one after a minute to 2. After
    // two minutes the limit is reached, so the timer stops and the busy text is greyed, but the
    // query below is still sent. A visit thus makes three queries at most.
    if (FLastCheckCnt < MaxRepeatedQueries) {
        ++FLastCheckCnt;
    } else {
        tmrQORNotifyDevices.stop();
        FSearching->setEnabled(false);
    }
    ++FDeviceQueries;
    // Becomes null when the page is destroyed, so a late answer is dropped instead of reaching a
    // dead object.
    QPointer<TNotificationSettingsPage> self(this);
    TQORNotifyServerAPI::GetDevices(FHost->UserName(),
                                    [self](TQORNotifyResultType AResult, std::unique_ptr<TQORNotifyDeviceList> ADevices) {
                                        if (self)
                                            self->RefreshDevices(AResult, std::move(ADevices));
                                    });
}

void TNotificationSettingsPage::RefreshDevices(TQORNotifyResultType AResult, std::unique_ptr<TQORNotifyDeviceList> ADevices)
{
    // A failed query keeps the devices listed so far, so a short outage does not empty the list.
    if (AResult != pnrtOk || !ADevices)
        return;
    FQORNotifyDevices = std::move(ADevices);
    // An answer with as many devices as are listed leaves the widget alone, so a selection
    // survives the repeated queries. An empty widget is always filled, which matters after
    // ResetLink has cleared it.
    if (FDevices->count() != 0 && FDevices->count() == int(FQORNotifyDevices->size()))
        return;
    FDevices->clear();
    for (const auto& device : *FQORNotifyDevices)
        FDevices->addItem(device->DeviceName());
}

void TNotificationSettingsPage::ShowUniqueID(const QString& ACode)
{
    FUniqueID->setText(QStringLiteral("<b>Unique-ID:</b> ") + ACode);
}

void TNotificationSettingsPage::StoreUniqueID(const QString& ACode)
{
    // Starts from the handler's properties and changes only the code, so other edits still open on
    // this page are not stored along with it.
    TProperties p;
    fPropertiesHandling.GetProperties(p, false);
    p.UniqueID = ACode;
    StoreProperties(fPropertiesHandling, p, window());
    // The host has to reload because GenerateNotifyQRCode takes the code from it and not from this
    // page. ResetLink has already made sure that there is a host.
    FHost->ReloadProperties();
}

void TNotificationSettingsPage::ResetLink()
{
    if (!FHost)
        return;
    // Only Yes goes on; any other answer keeps the link and its code.
    if (TDialogService::MessageDlg(window(), TMsgDlgType::mtConfirmation, fTranslationHandling.GetMSG(211),
                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    const QString oldCode = FHost->UniqueID();
    const QString newCode = TMiscUtils::GenerateUniqueCode();
    // The new code is kept only once the service has moved the link to it.
    QPointer<TNotificationSettingsPage> self(this);
    // The new code is captured by value because the answer can arrive after this method has
    // returned. On failure nothing here has changed: the old code stays stored, shown and drawn.
    TQORNotifyServerAPI::Unlink(FHost->UserName(), oldCode, newCode, [self, newCode](bool ASuccess, const QString& AMessage) {
        if (!self)
            return;
        if (!ASuccess) {
            TDialogService::MessageDlg(self->window(), TMsgDlgType::mtError,
                                       QStringLiteral("Ihr QOR Notify Zugang konnte nicht zurückgesetzt werden.\n") + AMessage);
            return;
        }
        // Storing comes first, as the QR image is made from the code the host holds after its
        // reload. Clearing the list removes the devices of the old link.
        self->StoreUniqueID(newCode);
        self->FDevices->clear();
        self->ShowUniqueID(newCode);
        self->GenerateNotifyQRCode();
        TDialogService::MessageDlg(self->window(), TMsgDlgType::mtInformation,
                                   QStringLiteral("Erfolgreich! \nIhr QOR Notify Zugang wurde zurückgesetzt."));
    });
}
