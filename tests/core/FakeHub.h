#pragma once
// A hub for tests: settings in force and an IPv6 answer of the test's own,
// installed for the object's lifetime.

#include "QOR.Data.Properties.h"
#include "QOR.Hub.Services.h"

class TFakeHub : public THubServices {
public:
    TFakeHub() { SetHubServices(this); }
    ~TFakeHub() override { SetHubServices(nullptr); }

    const TProperties& CurrentProperties() const override { return Properties; }
    QString GetURL(const TDataEntry&, const QString& AURL, bool) const override { return AURL; }
    bool IsDarkMode() const override { return false; }
    bool HasIPv6() override
    {
        ++IPv6Tests;
        return IPv6;
    }

    TProperties Properties;
    bool IPv6 = false;
    int IPv6Tests = 0;
};
