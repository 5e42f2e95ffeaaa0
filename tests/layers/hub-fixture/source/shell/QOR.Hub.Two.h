#pragma once

#include "QOR.Hub.One.h"

class THubTwo {
public:
    virtual ~THubTwo() = default;
    // The mutable overload in another interface is the same name twice.
    virtual TSettings& Settings() = 0;
    virtual void Notify(const char* ACaption, int ADuration) = 0;
    virtual void Shown(int APage) = 0;
    virtual void Ping() = 0;
};

// An interface over another: what it overrides it does not declare anew.
class THubThree : public THubTwo {
public:
    virtual void Ping() override {}
    virtual int Three() const = 0;
};

// An implementation's overrides declare nothing new.
class TImpl : public THubOne, public THubTwo {
public:
    const TSettings& Settings() const override;
    TSettings& Settings() override;
    void Notify(const char* ACaption, int ADuration) override;
    void Shown(int APage) override;
    int Own() const override;
    int Count() const override;
    int& Count() override;
    void Ping() override;
};
