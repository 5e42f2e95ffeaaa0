#pragma once
// What the main window's frame needs of the hub besides its context: the
// switch of the dark or light look. TDMMain implements it; tests may fake it.

class THubFrame {
public:
    virtual ~THubFrame() = default;

    virtual void SetDarkMode(bool AValue) = 0;
};
