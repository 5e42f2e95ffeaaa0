/*
 * Tracks whether the desktop looks dark. Changes arrive on two paths, the portal's signal on the
 * session bus and the application's palette event, and both end in Report, which passes on real
 * changes only. The theme palettes are built apart from this tracking, from the flag handed in.
 */
#include "QOR.GUI.Appearance.h"

#include "QOR.OSX.GUI.Forms.Main.Tables.h"
#include "QOR.Platform.Desktop.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusVariant>
#include <QEvent>
#include <QStyle>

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
    // An empty optional means that the desktop states no preference; only then does the palette
    // decide.
    if (const std::optional<bool> desktop = qor::DesktopDarkAppearance())
        return *desktop;
    return PaletteIsDark(QApplication::palette());
}

bool TAppearance::PaletteIsDark(const QPalette& APalette)
{
    // Dark means a background darker than its text: lightness 40 under text of 220 gives true,
    // equal values give false.
    return APalette.color(QPalette::Window).lightness() < APalette.color(QPalette::WindowText).lightness();
}

TAppearance::TThemePalettes TAppearance::ThemePalettes(bool ADark)
{
    using namespace mainwindow;
    const TThemeColours& colours = ADark ? DarkColours : LightColours;
    // The base palette supplies the roles not set below: derived from the panel colour for dark,
    // taken from the style for light.
    QPalette palette = ADark ? QPalette(Colour(colours.Panel)) : QApplication::style()->standardPalette();
    palette.setColor(QPalette::Window, Colour(colours.Panel));
    palette.setColor(QPalette::Base, Colour(colours.Window));
    palette.setColor(QPalette::WindowText, Colour(colours.Text));
    palette.setColor(QPalette::Text, Colour(colours.Text));
    palette.setColor(QPalette::ButtonText, Colour(colours.Text));
    palette.setColor(QPalette::Button, ADark ? QColor(0xFF3A3A3C) : QColor(0xFFE9E9EB));
    palette.setColor(QPalette::PlaceholderText, ADark ? QColor(0xFF8E8E93) : QColor(0xFF8A8A8E));
    palette.setColor(QPalette::Link, Colour(colours.Link));
    // The roles above were set for every state: a command that cannot act
    // must still look so.
    const QColor disabled = ADark ? QColor(0xFF6C6C70) : QColor(0xFFAEAEB2);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabled);

    // All three start as copies of the finished palette, so a role set above this line reaches
    // each of them, while the changes below stay with one.
    TThemePalettes palettes{palette, palette, palette};
    palettes.Menu.setColor(QPalette::Window, Colour(colours.Menu));
    palettes.Menu.setColor(QPalette::WindowText, Colour(colours.MenuText));
    palettes.Menu.setColor(QPalette::ButtonText, Colour(colours.MenuText));
    palettes.Page.setColor(QPalette::Window, Colour(colours.Window));
    return palettes;
}

bool TAppearance::eventFilter(QObject* AObject, QEvent* AEvent)
{
    // A filter on the application object sees the events of other objects too, hence the check of
    // the receiver.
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
    // Stored before the callback runs: if that sets a new application palette, the resulting event
    // reports the same value and ends at the check above.
    FDark = ADark;
    if (OnChanged)
        OnChanged(ADark);
}
