#pragma once
// The settings page "Benachrichtigungen": the e-mail and desktop
// notifications, and the phone linking: the link code's QR code, the linked
// phones and the link reset. Answers that come after the window has closed
// are dropped.

#include "QOR.GUI.Settings.Page.h"
#include "QOR.Net.Notify.App.h"

#include <QTimer>

#include <memory>

class QCheckBox;
class QLabel;
class QListWidget;
class TPropertiesHost;
class TTranslationHandling;

class TNotificationSettingsPage : public TSettingsPage {
    Q_OBJECT
public:
    TNotificationSettingsPage(TTranslationHandling& ATranslationHandling, TPropertiesHandling& APropertiesHandling,
                              TPropertiesHost* AHost);

    void Load(const TProperties& AProperties) override;
    // While the page shows, the linked phones are asked for.
    void Shown(bool AShown) override;
    void Stop() override;

    // The window shows for the first time; opened from the login window
    // (AFromLogin) nobody is logged in, and the phone linking stays off.
    void WindowShown(bool AFromLogin);
    // Registers the link code and draws its QR code.
    void GenerateNotifyQRCode();
    // One query of the linked phones; the third in a row is the last.
    void QueryDevices();
    QString QRText() const { return FQRText; }
    int DeviceQueries() const { return FDeviceQueries; }

private:
    QWidget* BuildLinking();
    QWidget* BuildMail();
    QWidget* BuildHints();
    void ResetLink();
    void RefreshDevices(TQORNotifyResultType AResult, std::unique_ptr<TQORNotifyDeviceList> ADevices);
    void ShowUniqueID(const QString& ACode);
    void StoreUniqueID(const QString& ACode);

    TTranslationHandling& fTranslationHandling;
    TPropertiesHandling& fPropertiesHandling;
    TPropertiesHost* FHost;
    QTimer tmrQORNotifyDevices;
    std::unique_ptr<TQORNotifyDeviceList> FQORNotifyDevices;
    int FLastCheckCnt = 0;
    int FDeviceQueries = 0;
    QString FQRText;
    QWidget* grpQORNotify = nullptr;
    QLabel *FUniqueID = nullptr, *FScan = nullptr;
    QWidget* FSearching = nullptr;
    QListWidget* FDevices = nullptr;
    QCheckBox* FShowNotifications = nullptr;
};
