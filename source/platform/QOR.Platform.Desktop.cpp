/*
 * Answers questions about the machine and the desktop session, and manages the program's autostart
 * entry. The queries read their source afresh on each call and return a neutral value when it is
 * missing, such as an empty string, a scale of 1.0 or no preference. Writing and removing the
 * autostart entry share one path, which is built from the application id.
 */
#include "QOR.Platform.Desktop.h"

#include <QDBusInterface>
#include <QDir>
#include <QSaveFile>
#include <QDBusReply>
#include <QDBusVariant>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QOperatingSystemVersion>
#include <QScreen>

#include "QOR.Platform.Paths.h"
#include "QOR.Platform.Process.h"

#include <pwd.h>
#include <unistd.h>

namespace qor {

QString OSReleaseValue(const QString& AKey)
{
    QFile file(QStringLiteral("/etc/os-release"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    // The equals sign belongs to the prefix, so that asking for VERSION does not match the
    // VERSION_ID line.
    const QByteArray prefix = AKey.toUtf8() + '=';
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (!line.startsWith(prefix))
            continue;
        QByteArray value = line.mid(prefix.size());
        // Strips the quotes around a value: "24.04" in double quotes becomes 24.04.
        if (value.size() >= 2 && (value.startsWith('"') || value.startsWith('\'')))
            value = value.mid(1, value.size() - 2);
        return QString::fromUtf8(value);
    }
    return QString();
}

QVersionNumber OSVersion()
{
#ifdef Q_OS_MACOS
    return QOperatingSystemVersion::current().version();
#else
    // The parts are read as numbers, so 24.04 becomes 24 and 4; a missing value gives a null
    // version.
    return QVersionNumber::fromString(OSReleaseValue(QStringLiteral("VERSION_ID")));
#endif
}

QString UserName()
{
    if (const passwd* entry = ::getpwuid(::getuid()))
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

QStringList PreferredLanguages()
{
    return QLocale::system().uiLanguages();
}

double ScreenScale()
{
    // The cast yields null when there is no application object or only a console one, and the
    // scale is then 1.0.
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen() : nullptr;
    return screen ? screen->devicePixelRatio() : 1.0;
}

QSize ScreenSize()
{
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen() : nullptr;
    return screen ? screen->size() : QSize(0, 0);
}

std::optional<bool> DesktopDarkAppearance()
{
    QDBusInterface portal(QStringLiteral("org.freedesktop.portal.Desktop"),
                          QStringLiteral("/org/freedesktop/portal/desktop"),
                          QStringLiteral("org.freedesktop.portal.Settings"));
    if (!portal.isValid())
        return std::nullopt;
    // The call below blocks, so a portal that does not reply holds it up for half a second at
    // most.
    portal.setTimeout(500);
    const QDBusReply<QDBusVariant> reply = portal.call(QStringLiteral("Read"), QStringLiteral("org.freedesktop.appearance"),
                                                       QStringLiteral("color-scheme"));
    if (!reply.isValid())
        return std::nullopt;
    // The value comes wrapped in one more variant.
    QVariant value = reply.value().variant();
    if (value.canConvert<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    // A value that is not a number converts to 0 and so counts as no preference.
    return ColourSchemeIsDark(value.toUInt());
}

std::optional<bool> ColourSchemeIsDark(uint AScheme)
{
    // 0 is "no preference", 1 "prefer dark", 2 "prefer light".
    if (AScheme == 1 || AScheme == 2)
        return AScheme == 1;
    return std::nullopt;
}

bool PrefersDarkAppearance()
{
    return DesktopDarkAppearance().value_or(false);
}

bool OpenFolder(const QString& AFolder)
{
    // The folder check comes first, so that a path to a file is not opened with the file's own
    // program.
    return QFileInfo(AFolder).isDir() && OpenWithSystem(QFileInfo(AFolder).absoluteFilePath());
}

QString ApplicationId()
{
    // Also the keyring's service name and the autostart file's name: changing it would lose sight
    // of stored passwords and leave an old autostart entry behind.
    return QStringLiteral("com.brenholt.qorplus");
}

QString ApplicationDisplayName()
{
    return QStringLiteral("QOR Plus");
}

QString AutostartEntryPath()
{
    return XdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config")) + QStringLiteral("/autostart/") + ApplicationId()
           + QStringLiteral(".desktop");
}

QString DesktopExecArgument(const QString& AExecutable)
{
    // Quoted as the desktop entry format asks; the file's string escaping
    // then doubles every backslash once more.
    QString quoted;
    for (const QChar c : AExecutable) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    // Must follow the quoting loop, so that its backslashes are doubled too: a dollar sign ends up
    // behind two backslashes, and a single backslash becomes four.
    quoted.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    // A percent sign starts a field code in Exec, so a literal one is written twice.
    quoted.replace(QLatin1String("%"), QLatin1String("%%"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

bool WriteAutostartEntry(const QString& AExecutable, const QString& AIcon)
{
    const QString path = AutostartEntryPath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // Control characters would end the line and start another key.
    auto oneLine = [](QString AText) {
        for (QChar& c : AText)
            if (c.unicode() < 32)
                c = QLatin1Char(' ');
        return AText;
    };
    // A plain string value: only the backslash is escaped.
    auto string = [&](const QString& AText) { return oneLine(AText).replace(QLatin1String("\\"), QLatin1String("\\\\")); };
    // TryExec: once the program is removed, the desktop skips the entry.
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=QOR Plus\nTryExec=") + string(AExecutable)
                   + QStringLiteral("\nExec=") + oneLine(DesktopExecArgument(AExecutable)) + QLatin1Char('\n');
    if (!AIcon.isEmpty())
        text += QStringLiteral("Icon=") + string(AIcon) + QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\nX-GNOME-Autostart-enabled=true\n");
    // Writes to a temporary file that replaces the entry only on commit, so a failure leaves an
    // existing entry intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    // Also returns false when the write before it failed, which is why that result is not checked
    // separately.
    return file.commit();
}

bool RemoveAutostartEntry()
{
    const QString path = AutostartEntryPath();
    // An entry that does not exist counts as removed.
    return !QFileInfo::exists(path) || QFile::remove(path);
}

}  // namespace qor
