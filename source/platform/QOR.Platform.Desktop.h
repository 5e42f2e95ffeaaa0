#pragma once
// What the program asks of the desktop and the system it runs on. Without a
// screen (tests, a program without windows) the screen answers are neutral.

#include <QSize>
#include <QString>
#include <QStringList>
#include <QVersionNumber>

#include <optional>

namespace qor {

// Version of the running system: macOS's own, elsewhere VERSION_ID of
// /etc/os-release (Debian 12 gives 12).
QVersionNumber OSVersion();
// A value of /etc/os-release (NAME, VERSION_CODENAME, ...); empty when missing.
QString OSReleaseValue(const QString& AKey);

// Login name of the current user.
QString UserName();
// The user's preferred languages, first the most preferred (for example de-DE).
QStringList PreferredLanguages();

// Scale and size (in points) of the main screen; 1.0 and 0x0 without one.
double ScreenScale();
QSize ScreenSize();

// Whether the desktop asks for a dark appearance (the desktop portal's
// colour-scheme setting); false when no desktop answers.
bool PrefersDarkAppearance();
// The same, with no value when no desktop answers or it has no preference.
std::optional<bool> DesktopDarkAppearance();
// The portal's colour-scheme value as a choice; none for "no preference".
std::optional<bool> ColourSchemeIsDark(uint AScheme);

// Shows AFolder in the desktop's file manager; false when it is no folder
// or nothing could be started.
bool OpenFolder(const QString& AFolder);

// The program's id on the desktop: the name of its desktop entry (without
// ".desktop"), of its autostart entry and of its keyring items.
QString ApplicationId();
// The program's name as the desktop shows it (the desktop entry's Name):
// notifications and keyring items carry it.
QString ApplicationDisplayName();

// The XDG autostart entry of the program:
// $XDG_CONFIG_HOME/autostart/<application id>.desktop (~/.config when the
// variable is unset or not absolute).
QString AutostartEntryPath();
// Writes the entry so that the desktop starts AExecutable at login, and
// skips it once AExecutable is gone (TryExec); AIcon is an icon's theme name
// or file. False when the file could not be written.
bool WriteAutostartEntry(const QString& AExecutable, const QString& AIcon);
// Removes the entry; true when there is none afterwards.
bool RemoveAutostartEntry();
// AExecutable as one argument of a desktop entry's Exec line.
QString DesktopExecArgument(const QString& AExecutable);

}  // namespace qor
