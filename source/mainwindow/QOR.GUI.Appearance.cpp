#include "QOR.GUI.Appearance.h"

#include "QOR.Platform.Desktop.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusVariant>
#include <QEvent>

TAppearance::TAppearance(QObject* AParent) : QObject(AParent), FDark(IsDark())
{
    QDBusConnection::sessionBus().connect(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"), this,
        SLOT(SettingChanged(QString, QString, QDBusVariant)));
    if (qApp)
        qApp->installEventFilter(this);
}

bool TAppearance::IsDark()
{
    if (const std::optional<bool> desktop = qor::DesktopDarkAppearance())
        return *desktop;
    return PaletteIsDark(QApplication::palette());
}

bool TAppearance::PaletteIsDark(const QPalette& APalette)
{
    return APalette.color(QPalette::Window).lightness() < APalette.color(QPalette::WindowText).lightness();
}

bool TAppearance::eventFilter(QObject* AObject, QEvent* AEvent)
{
    if (AObject == qApp && AEvent->type() == QEvent::ApplicationPaletteChange)
        Report(IsDark());
    return QObject::eventFilter(AObject, AEvent);
}

void TAppearance::SettingChanged(const QString& ANamespace, const QString& AKey, const QDBusVariant& AValue)
{
    if (ANamespace != QLatin1String("org.freedesktop.appearance") || AKey != QLatin1String("color-scheme"))
        return;
    const std::optional<bool> dark = qor::ColourSchemeIsDark(AValue.variant().toUInt());
    Report(dark.value_or(PaletteIsDark(QApplication::palette())));
}

void TAppearance::Report(bool ADark)
{
    if (ADark == FDark)
        return;
    FDark = ADark;
    if (OnChanged)
        OnChanged(ADark);
}
