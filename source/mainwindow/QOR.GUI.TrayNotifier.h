#pragma once
// Notifications through a tray icon, for desktops without a notification
// service. The main window registers one for its lifetime.

#include "QOR.OSX.System.Notifications.h"

#include <QSystemTrayIcon>

class TTrayNotifier : public TUserNotifier {
public:
    explicit TTrayNotifier(const QIcon& AIcon);

    void Present(const QString& AName, const QString& ATitle, const QString& ABody,
                 std::function<void()> AFailed) override;

private:
    QSystemTrayIcon FIcon;
    QString FLastName;
};
