#pragma once
// Plays a sound file without waiting for it to end. A sound that cannot be
// played (missing or unreadable file, no audio device or server) stays
// silent; each such reason is logged once per run.

#include <QString>

namespace qor {

// False when the file is missing; playing needs the main loop to run.
bool PlaySoundFile(const QString& AFileName);

}  // namespace qor
