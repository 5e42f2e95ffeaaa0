#include "QOR.GUI.TrayNotifier.h"

TTrayNotifier::TTrayNotifier(const QIcon& AIcon) : FIcon(AIcon)
{
    FIcon.setToolTip(QStringLiteral("QOR Plus"));
}

void TTrayNotifier::Present(const QString&, const QString& ATitle, const QString& ABody,
                            std::function<void()> AFailed)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        if (AFailed)
            AFailed();
        return;
    }
    // The icon appears with the first notification, not before.
    FIcon.show();
    FIcon.showMessage(ATitle, ABody, QSystemTrayIcon::Information);
}
