/*
 * Builds the support report by reading small system files and platform values, mostly one helper
 * per fact, and joining the lines at the end. A /proc or /sys file that cannot be opened turns
 * into an empty text, a zero or the word unbekannt, so the report is still written without it. The
 * release, uptime and processor texts are worked out from parameters alone, so they can be asked
 * about values of another machine; GenerateSystemReport feeds them this machine's. Only the
 * processor's maker is kept after its first lookup.
 */
#include "QOR.OSX.Utils.System.h"

#include "QOR.Data.Properties.h"
#include "QOR.Defines.h"
#include "QOR.Hub.Services.h"
#include "QOR.Platform.Desktop.h"
#include "QOR.Platform.Format.h"
#include "QOR.Platform.IniFile.h"
#include "QOR.Utils.Misc.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QSysInfo>
#include <QThread>

#include <cmath>

#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// "key : value" lines of a /proc file; the first value of AKey.
QString ProcValue(const QString& AFile, const QString& AKey)
{
    // Each call reads the whole file again. Only the first colon splits a line, so a value may
    // hold more of them. /proc/cpuinfo repeats its keys for each processor, and the first
    // processor's value wins.
    QFile file(AFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0 && line.left(colon).trimmed() == AKey)
            return line.mid(colon + 1).trimmed();
    }
    return QString();
}

// An unreadable file gives the same empty text as a blank first line; callers that convert it to a
// number get 0.
QString FirstLine(const QString& AFile)
{
    QFile file(AFile);
    return file.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(file.readLine()).trimmed() : QString();
}

QString Grouped(double AValue)
{
    return qor::FormatFloat(QStringLiteral("#,"), AValue, GermanFormatSettings);
}

QString CPUSpeed()
{
    // The kernel states this limit in kHz, so 4700000 becomes 4700 MHz. Where the file is absent
    // the number is 0, and the first processor's entry in /proc/cpuinfo is used instead.
    const qint64 maxKHz = FirstLine(QStringLiteral("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq")).toLongLong();
    if (maxKHz > 0)
        return Grouped(double(maxKHz / 1000)) + QStringLiteral(" MHz");
    const double mhz = ProcValue(QStringLiteral("/proc/cpuinfo"), QStringLiteral("cpu MHz")).toDouble();
    return mhz > 0 ? Grouped(std::floor(mhz)) + QStringLiteral(" MHz") : QStringLiteral("unbekannt");
}

QString LoadAverage()
{
    // The first three fields are the averages over 1, 5 and 15 minutes. The line feed added at the
    // end makes the blank line after the CPU section, for which other sections append an empty
    // entry.
    const QStringList fields = FirstLine(QStringLiteral("/proc/loadavg")).split(QLatin1Char(' '));
    return fields.mid(0, 3).join(QLatin1Char(' ')) + QLatin1Char('\n');
}

QString Swap()
{
    // The value reads like "2097148 kB": the part before the blank, divided by 1024, gives 2047
    // with the rest dropped. A missing key gives 0.
    const auto megabytes = [](const char* AKey) {
        return ProcValue(QStringLiteral("/proc/meminfo"), QLatin1String(AKey)).section(QLatin1Char(' '), 0, 0).toLongLong() / 1024;
    };
    const qint64 total = megabytes("SwapTotal");
    const qint64 free = megabytes("SwapFree");
    // Used is the difference of the two rounded figures, so the three printed numbers add up.
    return QStringLiteral("total = %1M used = %2M\nfree = %3M").arg(total).arg(total - free).arg(free);
}

// Size and free space of the main volume in whole gigabytes.
std::pair<qint64, qint64> MainVolume()
{
    struct statvfs info {};
    if (::statvfs("/", &info) != 0)
        return {0, 0};
    // Both counts are in units of f_frsize. They are multiplied in 64 bits before the shift:
    // 122070312 blocks of 4096 bytes give 465 GB. f_bavail leaves out the blocks reserved for
    // root, so size minus free can be more than what files use.
    const qint64 unit = qint64(info.f_frsize);
    return {qint64(info.f_blocks) * unit >> 30, qint64(info.f_bavail) * unit >> 30};
}

QString SystemName()
{
#ifdef Q_OS_MACOS
    const QVersionNumber version = qor::OSVersion();
    return QStringLiteral("macOS (") + TQORSystemInfo::ReleaseName(version.majorVersion(), version.minorVersion())
           + QLatin1Char(')');
#else
    // A system that names no codename shows its version text in the brackets instead.
    QString release = qor::OSReleaseValue(QStringLiteral("VERSION_CODENAME"));
    if (release.isEmpty())
        release = qor::OSReleaseValue(QStringLiteral("VERSION"));
    return qor::OSReleaseValue(QStringLiteral("NAME")) + QStringLiteral(" (") + release + QLatin1Char(')');
#endif
}

QString MachineModel()
{
    const QString model = FirstLine(QStringLiteral("/sys/devices/virtual/dmi/id/product_name"));
    return model.isEmpty() ? QSysInfo::currentCpuArchitecture() : model;
}

qint64 UptimeTicks()
{
    // The file starts with the seconds since boot: 3686.5 becomes 3686500, the milliseconds
    // UptimeText expects.
    return qint64(FirstLine(QStringLiteral("/proc/uptime")).section(QLatin1Char(' '), 0, 0).toDouble() * 1000);
}

QString UserOfSettings()
{
    const QString file = TMiscUtils::GetQORDir() + QStringLiteral("config.ini");
    if (!QFileInfo::exists(file))
        return QString();
    return qor::TMemIniFile(file).ReadString(QStringLiteral("userdata"), QStringLiteral("username"), QString());
}

}  // namespace

qint64 TQORSystemInfo::BytesToGigabytes(qint64 ABytes)
{
    // Each division drops its rest, which together equals one division by 2^30: 16500000000 bytes
    // give 15.
    const qint64 gigabytes = ABytes / 1024 / 1024 / 1024;
    return gigabytes == 0 ? 2 : gigabytes;
}

qint64 TQORSystemInfo::GetSystemRAM()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // sysconf gives -1 for a value it cannot tell. Passing 0 on returns 2, so callers cannot tell
    // a failed query from a machine with little memory.
    if (pages <= 0 || pageSize <= 0)
        return BytesToGigabytes(0);
    return BytesToGigabytes(qint64(pages) * qint64(pageSize));
}

bool TQORSystemInfo::CanUseDarkMode()
{
#ifdef Q_OS_MACOS
    const QVersionNumber version = qor::OSVersion();
    return version.majorVersion() > 10 || (version.majorVersion() == 10 && version.minorVersion() >= 14);
#else
    return true;  // the desktop portal tells the preference
#endif
}

bool TQORSystemInfo::IsDarkMode()
{
    return CanUseDarkMode() && qor::PrefersDarkAppearance();
}

QString TQORSystemInfo::ReleaseName(int AMajor, int AMinor)
{
    static const char* const named[] = {"Big Sur", "Monterey", "Ventura", "Sonoma", "Sequoia"};  // 11 to 15
    static const char* const tens[] = {"Lion", "Mountain Lion", "Mavericks", "Yosemite", "El Capitan",
                                       "Sierra", "High Sierra", "Mojave", "Catalina"};  // 10.7 to 10.15
    if (AMajor >= 27)
        return QStringLiteral("Tahoe+");
    if (AMajor == 26)
        return QStringLiteral("Tahoe");
    // The range checks guard the table indexes: 13 reads named[2], Ventura, and 10.15 reads
    // tens[8], Catalina. A name added to a table needs its range widened too. Versions 16 to 25
    // and those before 10.7 end as Unknown.
    if (AMajor >= 11 && AMajor <= 15)
        return QLatin1String(named[AMajor - 11]);
    if (AMajor == 10 && AMinor >= 7 && AMinor <= 15)
        return QLatin1String(tens[AMinor - 7]);
    return QStringLiteral("Unknown");
}

QString TQORSystemInfo::UptimeText(qint64 ATicks)
{
    // The shift divides by 1024: 3686500 ticks are 3600 seconds, shown as 60 minutes and 1 hour.
    // Minutes are rounded but hours are cut, so 119 minutes still show as 1 hour.
    const qint64 seconds = ATicks >> 10;
    const qint64 minutes = qint64(std::nearbyint(double(seconds) / 60));
    return QStringLiteral("%1 Min. (~%2 Std.)").arg(minutes).arg(minutes / 60);
}

QString TQORSystemInfo::CpuMaker(const QString& AVendorID, const QString& ABrand, const QString& AArchitecture)
{
    if (ABrand.contains(QLatin1String("Apple")))
        return QStringLiteral("Apple Silicon");
    static const std::pair<const char*, const char*> makers[] = {
        {"GenuineIntel", "Intel"}, {"AuthenticAMD", "AMD"}, {"HygonGenuine", "Hygon"}};
    // A vendor id outside the table is reported as it stands; only an empty one is judged by the
    // architecture.
    QString maker = AVendorID.trimmed();
    for (const auto& [id, name] : makers)
        if (maker == QLatin1String(id))
            maker = QLatin1String(name);
    // Arm machines name no vendor in /proc/cpuinfo.
    if (maker.isEmpty())
        maker = AArchitecture.startsWith(QLatin1String("arm")) ? QStringLiteral("Arm") : QStringLiteral("unbekannt");
    return maker;
}

QString TQORSystemInfo::CpuKindText(const QString& AVendorID, const QString& ABrand, const QString& AArchitecture)
{
    // Answered before CpuMaker is asked, since the architecture would otherwise follow its text,
    // as in "Apple Silicon (arm64)".
    if (ABrand.contains(QLatin1String("Apple")))
        return QStringLiteral("Apple Silicon (Arm)");
    const QString architecture = AArchitecture == QLatin1String("x86_64") ? QStringLiteral("x64")
                                 : AArchitecture == QLatin1String("i386") ? QStringLiteral("x86")
                                                                          : AArchitecture;
    return CpuMaker(AVendorID, ABrand, AArchitecture) + QStringLiteral(" (") + architecture + QLatin1Char(')');
}

QString TQORSystemInfo::ThisCpuMaker()
{
    // Worked out on the first call and kept until the program ends; the language runs this
    // initialisation once even when several threads arrive together.
    static const QString maker =
        CpuMaker(ProcValue(QStringLiteral("/proc/cpuinfo"), QStringLiteral("vendor_id")),
                 ProcValue(QStringLiteral("/proc/cpuinfo"), QStringLiteral("model name")),
                 QSysInfo::currentCpuArchitecture());
    return maker;
}

QString TQORSystemInfo::GenerateSystemReport() const
{
    THubServices* hub = HubServices();
    // True only with a hub, which is why the IPv6 line further down may use the pointer without
    // another check.
    const bool ipv6 = hub && hub->CurrentProperties().EnableIPv6;
    const QString brand = ProcValue(QStringLiteral("/proc/cpuinfo"), QStringLiteral("model name"));
    // The write-ahead log holds what was written since the last checkpoint.
    const QString dbFile = TMiscUtils::GetQORDBFile();
    // The -1 of a missing database is cut to 0 by the division by 1024, so the report shows 0 KB.
    // A missing log file adds 0 bytes.
    const qint64 dbSize = QFileInfo::exists(dbFile)
                              ? QFileInfo(dbFile).size() + QFileInfo(dbFile + QStringLiteral("-wal")).size()
                              : -1;
    const auto [volumeSize, volumeFree] = MainVolume();
    const QSize screen = qor::ScreenSize();

    QStringList lines;
    lines << QStringLiteral("QOR Plus") << QStringLiteral("Version: ") + TMiscUtils::GetLocalVersion(false)
          << QStringLiteral("Benutzer: ") + UserOfSettings()
          << QStringLiteral("DB Größe: %1 KB").arg(dbSize / 1024) << QString();
    lines << QStringLiteral("CPU") << brand
          << QStringLiteral("Art: ")
                 + CpuKindText(ProcValue(QStringLiteral("/proc/cpuinfo"), QStringLiteral("vendor_id")), brand,
                               QSysInfo::currentCpuArchitecture())
          << QStringLiteral("Geschwindigkeit: ") + CPUSpeed()
          << QStringLiteral("Prozessoren: %1").arg(QThread::idealThreadCount())
          << QStringLiteral("Auslastung: ") + LoadAverage();
    lines << QStringLiteral("RAM") << QStringLiteral("Insgesamt: ") + Grouped(double(GetSystemRAM())) + QStringLiteral(" GB")
          << QStringLiteral("Swap: ") + Swap() << QString();
    lines << QStringLiteral("HDD") << QStringLiteral("Hauptlaufwerk: /")
          << QStringLiteral("Hauptlaufwerk Größe: %1 GB").arg(volumeSize)
          << QStringLiteral("Hauptlaufwerk Frei: %1 GB").arg(volumeFree) << QString();
    // value(0) leaves the language blank when the list is empty, where indexing would go out of
    // range.
    lines << SystemName()
          << QStringLiteral("Build: ") + qor::OSReleaseValue(QStringLiteral("VERSION_ID")) + QStringLiteral(" (")
                 + QSysInfo::kernelVersion() + QLatin1Char(')')
          << QStringLiteral("Typ: ") + MachineModel() << QStringLiteral("Laufzeit: ") + UptimeText(UptimeTicks())
          << QStringLiteral("Sprache: ") + qor::PreferredLanguages().value(0)
          << QStringLiteral("Datum: ") + qor::DateTimeToStr(qor::NowDateTime(), GermanFormatSettings) << QString();
    lines << QStringLiteral("Netzwerk") << QStringLiteral("IP-Modus: ") + (ipv6 ? QStringLiteral("IPv6") : QStringLiteral("IPv4"));
    if (ipv6)
        lines << QStringLiteral("IPv6 Verfügbar: ") + (hub->HasIPv6() ? QStringLiteral("Ja") : QStringLiteral("Nein"));
    lines << QString() << QStringLiteral("Bildschirm")
          << QStringLiteral("Auflösung: %1x%2").arg(screen.width()).arg(screen.height());
    if (CanUseDarkMode())
        lines << QStringLiteral("Theme: ") + (IsDarkMode() ? QStringLiteral("Dark") : QStringLiteral("Light"));
    lines << QString();
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
