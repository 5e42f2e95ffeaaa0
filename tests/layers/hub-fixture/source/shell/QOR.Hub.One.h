#pragma once
// Two interfaces that repeat what the check must find, and the look-alikes
// it must leave alone.

#include <functional>

class TSettings;

class THubOne {
public:
    virtual ~THubOne() = default;
    // An inline body ends its declaration; the next one counts alone.
    virtual void Shown(int) {}
    virtual const TSettings& Settings() const = 0;
    // A declaration over several lines.
    virtual void Notify(const char* ACaption,
                        int ADuration) = 0;
    virtual int Own() const = 0;
    // Both overloads in one interface are one method.
    virtual int Count() const = 0;
    virtual int& Count() = 0;

    // A nested interface's methods are its own, not the outer one's.
    struct TInner {
        virtual ~TInner() = default;
        virtual void Ping() = 0;
    };
};

// No pure method: a factory, whose methods may share the interfaces' names.
class TFactory {
public:
    virtual ~TFactory() = default;
    virtual TSettings* Settings();
};

class TNoInterface {
public:
    // virtual void Own() = 0;
    std::function<void()> Notify;
    const char* Text = "virtual void Own() = 0;";
};
