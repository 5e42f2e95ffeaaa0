#pragma once
// Where the program's folders lie on this system. Environment variables
// point them elsewhere for tests:
//   QOR_DATA_HOME  replaces the per-user data location (~/.local/share)
//                  and holds the cache location too
//   QOR_RESOURCES  replaces the resources folder

#include <QString>

namespace qor {

// The per-user data location, without a trailing separator.
QString DataHome();

// The per-user cache location (~/.cache), without a trailing separator;
// below QOR_DATA_HOME when that is set.
QString CacheHome();

// The system's temporary folder: $TMP, else $TMPDIR, else $TEMP, else /tmp.
QString SystemTempDir();

// A folder below SystemTempDir() that belongs to this user alone (mode 0700),
// created when missing. An existing folder of that name that is not ours, or
// is a link, is never used; a fresh private folder is made instead.
QString PrivateTempDir();

// The resources folder, ending in "/": QOR_RESOURCES, else "resources" beside
// the executable (build tree), else "../share/qorplus" from it (installed).
QString ResourcesRoot();

// The folder of the running executable, ending in "/".
QString ExecutableDir();

// Creates AFolder with all missing parents; true when it exists afterwards.
bool ForceDirectories(const QString& AFolder);

// Moves a file that its reader could not make sense of aside to
// "<name>.damaged" (replacing an older one there), so that writing the file
// anew never destroys what it held. True when the file is out of the way.
bool KeepDamagedFile(const QString& AFileName);

}  // namespace qor
