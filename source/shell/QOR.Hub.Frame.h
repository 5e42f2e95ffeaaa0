#pragma once
// What the main window's frame needs of the hub: the settings and texts its
// pages read, the dark or light look, and the row caches a change of look
// drops. TDMMain implements it; tests may fake it.

class TProperties;
class TTranslationHandling;

class THubFrame {
public:
    virtual ~THubFrame() = default;

    virtual const TProperties& CurrentProperties() const = 0;
    // Nullptr once the hub was released.
    virtual TTranslationHandling* TranslationHandling() const = 0;
    virtual bool IsDarkMode() const = 0;
    virtual void SetDarkMode(bool AValue) = 0;
    // The lists' row caches (see TDMMain::ClearCaches).
    virtual void ClearCaches(bool AOnlyCurType, bool AOnlyVisible, bool AIgnoreCur) = 0;
};
