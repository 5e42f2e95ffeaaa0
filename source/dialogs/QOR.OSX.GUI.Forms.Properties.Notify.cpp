// Phone linking on the page "Benachrichtigungen": the link code's QR code,
// the linked phones and the link reset. Answers that come after the window
// has closed are dropped.

#include "QOR.OSX.GUI.Forms.Properties.h"

#include "QOR.Data.Properties.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.GUI.QRCode.h"
#include "QOR.GUI.Translation.h"
#include "QOR.Utils.Misc.h"

#include <QLabel>
#include <QListWidget>

namespace {

// PageChanged compares its index with this, so it must match the position of the page from
// BuildNotifications, counted from 0.
constexpr int NotifyPage = 2;
// The call made by PageChanged raises the count to 1 and the next one to 2; the third finds the
// limit reached, stops the timer and still sends its query. One visit to the page thus asks three
// times.
constexpr int MaxRepeatedQueries = 2;

}  // namespace

// Registers the link code for the user and draws the QR text from the same pair, without waiting
// for the service's answer. While the group is disabled, as BuildNotifications leaves it, nothing
// is sent or drawn.
void TfrProperties::GenerateNotifyQRCode()
{
    auto* group = findChild<QWidget*>(QStringLiteral("grpQORNotify"));
    if (!group->isEnabled() || !FParts.Host)
        return;
    const QString user = FParts.Host->UserName();
    const QString code = FParts.Host->UniqueID();
    TQORNotifyServerAPI::SetUniqueCode(user, code, [](bool, const QString&) {});
    FQRText = NotifyQRText(user, code);
    auto* scan = findChild<QLabel*>(QStringLiteral("imgScan"));
    scan->setPixmap(QPixmap::fromImage(NotifyQRImage(FQRText, std::min(scan->width(), scan->height()))));
}

void TfrProperties::PageChanged(int AIndex)
{
    auto* busy = findChild<QWidget*>(QStringLiteral("aniQORNotifySearch"));
    if (AIndex != NotifyPage) {
        tmrQORNotifyDevices.stop();
        busy->setEnabled(false);
        return;
    }
    busy->setEnabled(true);
    // A fresh count gives each visit its full number of queries, and the direct call below sends
    // the first one without waiting for an interval.
    FLastCheckCnt = 0;
    tmrQORNotifyDevicesTimer();
    tmrQORNotifyDevices.start();
}

void TfrProperties::tmrQORNotifyDevicesTimer()
{
    if (!FParts.Host) {
        tmrQORNotifyDevices.stop();
        return;
    }
    if (FLastCheckCnt < MaxRepeatedQueries) {
        ++FLastCheckCnt;
    } else {
        tmrQORNotifyDevices.stop();
        findChild<QWidget*>(QStringLiteral("aniQORNotifySearch"))->setEnabled(false);
    }
    ++FDeviceQueries;
    QPointer<TfrProperties> self(this);
    TQORNotifyServerAPI::GetDevices(FParts.Host->UserName(),
                                    [self](TQORNotifyResultType AResult, std::unique_ptr<TQORNotifyDeviceList> ADevices) {
                                        if (self)
                                            self->RefreshDevices(AResult, std::move(ADevices));
                                    });
}

void TfrProperties::RefreshDevices(TQORNotifyResultType AResult, std::unique_ptr<TQORNotifyDeviceList> ADevices)
{
    // A failed or empty-handed answer leaves the former devices and their rows standing.
    if (AResult != pnrtOk || !ADevices)
        return;
    FQORNotifyDevices = std::move(ADevices);
    auto* list = findChild<QListWidget*>(QStringLiteral("lbQORNotifyDevices"));
    if (list->count() != 0 && list->count() == int(FQORNotifyDevices->size()))
        return;
    list->clear();
    for (const auto& device : *FQORNotifyDevices)
        list->addItem(device->DeviceName());
}

void TfrProperties::StoreUniqueID(const QString& ACode)
{
    // The whole record is loaded first, so that saving it changes the code and writes the other
    // settings back as they were.
    TProperties p;
    fPropertiesHandling.GetProperties(p, false);
    p.UniqueID = ACode;
    if (!fPropertiesHandling.SetProperties(&p))
        TDialogService::MessageDlg(this, TMsgDlgType::mtError,
                                   QStringLiteral("Die Einstellungen konnten nicht gespeichert werden.\n")
                                       + fPropertiesHandling.LastError());
    // The reset reads the code from the host again when it redraws the QR code, so the host has to
    // take up the stored record before that.
    FParts.Host->ReloadProperties();
}

void TfrProperties::SpeedButton1Click()
{
    if (!FParts.Host)
        return;
    if (TDialogService::MessageDlg(this, TMsgDlgType::mtConfirmation, fTranslationHandling.GetMSG(211),
                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // The service needs both codes, so the old one is read before StoreUniqueID replaces it.
    const QString oldCode = FParts.Host->UniqueID();
    const QString newCode = TMiscUtils::GenerateUniqueCode();
    // The new code is kept only once the service has moved the link to it.
    QPointer<TfrProperties> self(this);
    TQORNotifyServerAPI::Unlink(FParts.Host->UserName(), oldCode, newCode, [self, newCode](bool ASuccess, const QString& AMessage) {
        if (!self)
            return;
        if (!ASuccess) {
            TDialogService::MessageDlg(self, TMsgDlgType::mtError,
                                       QStringLiteral("Ihr QOR Notify Zugang konnte nicht zurückgesetzt werden.\n") + AMessage);
            return;
        }
        self->StoreUniqueID(newCode);
        // With no rows left, the next good answer in RefreshDevices fills the list whatever its
        // size.
        self->findChild<QListWidget*>(QStringLiteral("lbQORNotifyDevices"))->clear();
        self->findChild<QLabel*>(QStringLiteral("httxtUniqueID"))->setText(QStringLiteral("<b>Unique-ID:</b> ") + newCode);
        self->GenerateNotifyQRCode();
        TDialogService::MessageDlg(self, TMsgDlgType::mtInformation,
                                   QStringLiteral("Erfolgreich! \nIhr QOR Notify Zugang wurde zurückgesetzt."));
    });
}
