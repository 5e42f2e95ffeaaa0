#pragma once
// Facts about the machine the program runs on, and the German plain-text
// system report the user can send to the maker's support. The facts come
// from the system's own files (/etc/os-release, /proc, statvfs), never from
// a shell.

#include <QString>
#include <QtGlobal>

class TQORSystemInfo {
public:
    QString GenerateSystemReport() const;

    // Whether the system knows a dark appearance, and whether it is on.
    static bool CanUseDarkMode();
    static bool IsDarkMode();
    // Installed memory in whole gigabytes (rounded down); 2 when below one.
    static qint64 GetSystemRAM();
    static qint64 BytesToGigabytes(qint64 ABytes);

    // Pieces of the report.
    static QString ReleaseName(int AMajor, int AMinor);  // macOS release names
    // ATicks milliseconds since start, counted the way the report always did
    // (a 1024th of them as seconds): "60 Min. (~1 Std.)".
    static QString UptimeText(qint64 ATicks);
    // "Intel", "AMD", "Arm", "Apple Silicon": the processor's maker from its
    // vendor id (or its brand).
    static QString CpuMaker(const QString& AVendorID, const QString& ABrand, const QString& AArchitecture);
    // "Intel (x64)", "AMD (x64)", "Apple Silicon (Arm)": the maker, then the
    // architecture as Qt names it.
    static QString CpuKindText(const QString& AVendorID, const QString& ABrand, const QString& AArchitecture);
    // The maker of this machine's processor, as the report names it.
    static QString ThisCpuMaker();
};
