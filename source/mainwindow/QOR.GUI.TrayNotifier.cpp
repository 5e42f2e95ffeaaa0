#include "QOR.GUI.TrayNotifier.h"

TTrayNotifier::TTrayNotifier(const QIcon& AIcon) : FIcon(AIcon)
{
    FIcon.setToolTip(QStringLiteral("QOR Plus"));
    // The tray shows one message at a time: a click is on the last one.
    QObject::connect(&FIcon, &QSystemTrayIcon::messageClicked, &FIcon, [this] {
        if (OnActivated && !FLastName.isEmpty())
            OnActivated(FLastName);
    });
}

void TTrayNotifier::Present(const QString& AName, const QString& ATitle, const QString& ABody,
                            std::function<void()> AFailed)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        if (AFailed)
            AFailed();
        return;
    }
    // The icon appears with the first notification, not before.
    FIcon.show();
    FLastName = AName;
    FIcon.showMessage(ATitle, ABody, QSystemTrayIcon::Information);
}
