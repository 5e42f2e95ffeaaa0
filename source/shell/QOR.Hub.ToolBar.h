#pragma once
// What the main window's tool bar (its four switches and its tool windows)
// and its account timers need of the hub besides its context. TDMMain
// implements them; tests may fake them.

// The direct-call and sounds switches, which the tool bar shows and the
// start after the login sets.
class THubSwitches {
public:
    virtual ~THubSwitches() = default;

    virtual bool DirectCallStatus() const = 0;
    virtual void SetDirectCallStatus(bool AActive) = 0;
    virtual bool SoundsStatus() const = 0;
    virtual void SetSoundsStatus(bool AEnable) = 0;
};

class THubToolBar {
public:
    virtual ~THubToolBar() = default;

    // False when app notifications are on but no mask uses them.
    virtual bool CheckMasksIfAppNotifyEnabled() const = 0;
};

// The account check (every 15 minutes) and the still-logged-in call
// (every 6 minutes).
class THubAccountTimers {
public:
    virtual ~THubAccountTimers() = default;

    virtual void DoGeolocation() = 0;
};
