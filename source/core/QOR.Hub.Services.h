#pragma once
// What the lower parts of the program read of the hub. The hub (shell)
// implements this and registers itself at start; until then, and in tests
// that install none, HubServices() is nullptr and callers use their defaults.

#include <QString>

class TDataEntry;
class TProperties;

class THubServices {
public:
    virtual ~THubServices() = default;

    // The settings in force, owned by the hub for the whole run.
    virtual const TProperties& CurrentProperties() const = 0;
    // The address under which an offer's listing page is opened.
    virtual QString GetURL(const TDataEntry& AEntry, const QString& AURL, bool AExtern) const = 0;
    // Whether the desktop's dark appearance is active.
    virtual bool IsDarkMode() const = 0;
    // Whether the maker's data host answers over IPv6 (cached by the hub).
    virtual bool HasIPv6() = 0;
};

THubServices* HubServices();
void SetHubServices(THubServices* AServices);
