#pragma once
// Where the program's folders lie on this system. Environment variables
// point them elsewhere for tests:
//   QOR_DATA_HOME  replaces the per-user data location (~/.local/share)
//                  and holds the cache and state locations too, as its
//                  subfolders .cache and .state
//   QOR_RESOURCES  replaces the resources folder

#include <QString>

#include <functional>

namespace qor {

// The per-user data location, without a trailing separator.
QString DataHome();

// The per-user cache location ($XDG_CACHE_HOME, else ~/.cache), without a
// trailing separator; QOR_DATA_HOME/.cache when that is set.
QString CacheHome();

// The per-user state location ($XDG_STATE_HOME, else ~/.local/state), without
// a trailing separator; QOR_DATA_HOME/.state when that is set.
QString StateHome();

// A base folder of the desktop's: $AVariable when it holds an absolute path
// (a relative one does not count), else AFallback below the home folder;
// without a trailing separator.
QString XdgFolder(const char* AVariable, const QString& AFallback);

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

// Makes AFolder (with missing parents) for this user alone: the folder and
// every folder below it 0700, every file in it 0600 (0700 where its owner
// could run it), links left as they are. From the first call on, files and folders the program creates are
// closed to others too (umask 077). True when the folder exists afterwards.
bool ForcePrivateDirectories(const QString& AFolder);

// Writes a file's data, or a folder's entries, to the disk.
bool SyncFile(const QString& AFileName);
bool SyncFolder(const QString& AFolder);

// Renames AFrom to ATo in one step, replacing ATo when it exists: at every
// moment ATo is either the old file or the new one.
bool ReplaceFile(const QString& AFrom, const QString& ATo);

// Moves AFileName to the first free name of ANameOf(0), ANameOf(1) ...
// (up to 999): a file that exists is never replaced. The new name, empty
// when the file could not be moved.
QString MoveToFreeName(const QString& AFileName, const std::function<QString(int ANumber)>& ANameOf);

// Moves AFileName aside to "<name>.damaged", or ".damaged.1", ".damaged.2"
// ... when that is taken: an earlier one is never replaced. The new name,
// empty when the file could not be moved.
QString SetAsideDamagedFile(const QString& AFileName);

// Moves a file that its reader could not make sense of aside to
// "<name>.damaged" (replacing an older one there), so that writing the file
// anew never destroys what it held. True when the file is out of the way.
bool KeepDamagedFile(const QString& AFileName);

}  // namespace qor
