#pragma once
// Keeps the system from throttling the program while its window is hidden.

#include <QString>

class TNSProcessInfoExt {
public:
    // Nothing throttles a background process on Linux, so there is nothing
    // to switch off here.
    static void disableAppNap(const QString& Areason) { Q_UNUSED(Areason); }
};
