#pragma once
// Is another copy of the program running, and bring it to the front.

#include "QOR.Platform.SingleInstance.h"

class TQORRunning {
public:
    // Instances recognise each other by this identifier.
    static constexpr const char* BundleIdentifier = "com.brenholtgmbh.qorplus";

    // True when another copy of the program runs for this user. The first
    // call also makes this process the running copy when there is none.
    static bool IsQORRunning();
    // True when another copy holds the lock now; this process takes
    // nothing (asked before IsQORRunning takes it).
    static bool IsOtherCopyRunning();
    // Asks the other running copy to come to the front.
    static void RestoreQOR();
    // The running copy's end of the check: its ActivationRequested signal
    // tells the main window to come to the front.
    static qor::TSingleInstance& Instance();
};
