#pragma once
// Facts about the machine the program runs on.

#include <QtGlobal>

class TQORSystemInfo {
public:
    // Installed memory in whole gigabytes (rounded down); 2 when below one.
    static qint64 GetSystemRAM();
    static qint64 BytesToGigabytes(qint64 ABytes);
};
