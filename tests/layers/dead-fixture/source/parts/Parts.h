/*
 * Declares a counter over an abstract size interface, a key compared by its width, and a free text
 * function. The counter's accessors and Declared share the public FCount.
 */
#pragma once
#include <QString>

class TBase {
public:
    virtual ~TBase() = default;
    virtual int Size() const = 0;
};

class TParts : public TBase {
public:
    TParts();
    int Used() const { return FCount; }
    int Unused() const { return FCount; }
    void Declared(int AValue);
    void Kept();
    int Size() const override { return 1; }
    bool operator==(const TParts&) const = default;
    int FCount = 0;
};

struct TKey {
    int Width = 0;
    bool operator==(const TKey&) const = default;
};

int FreeUnused(const QString& AText);
