#pragma once
// Plays a sound file without waiting for it to end.

#include <QString>

namespace qor {

// False when the file is missing; playing needs the main loop to run.
bool PlaySoundFile(const QString& AFileName);

}  // namespace qor
