// The system report's processor kind, from what the machine says of itself.

#include "QOR.OSX.Utils.System.h"

#include <gtest/gtest.h>

namespace {

// The vendor decides the maker, and the architecture adds the part in brackets: x86_64 is shown as
// x64, i386 as x86. A vendor that is not known is shown as it stands.
TEST(SystemReport, ProcessorKindFromTheMachine)
{
    struct TCase {
        const char* Vendor;  // vendor_id of /proc/cpuinfo
        const char* Brand;   // model name
        const char* Architecture;
        const char* Kind;
        const char* Maker;
    };
    // With an empty vendor the architecture decides. For arm64 the model name then separates the
    // two Arm cases, and riscv64 ends as unbekannt, with the architecture still shown in the kind.
    const TCase cases[] = {
        {"GenuineIntel", "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz", "x86_64", "Intel (x64)", "Intel"},
        {"AuthenticAMD", "AMD EPYC 7B13", "x86_64", "AMD (x64)", "AMD"},
        {"AuthenticAMD", "AMD Athlon(tm) XP", "i386", "AMD (x86)", "AMD"},
        {"HygonGenuine", "Hygon C86 3250", "x86_64", "Hygon (x64)", "Hygon"},
        {"CentaurHauls", "VIA Nano", "x86_64", "CentaurHauls (x64)", "CentaurHauls"},
        {"", "", "arm64", "Arm (arm64)", "Arm"},
        {"", "Apple M2", "arm64", "Apple Silicon (Arm)", "Apple Silicon"},
        {"", "", "riscv64", "unbekannt (riscv64)", "unbekannt"},
    };
    for (const TCase& c : cases) {
        const QString vendor = QString::fromLatin1(c.Vendor), brand = QString::fromLatin1(c.Brand),
                      architecture = QString::fromLatin1(c.Architecture);
        EXPECT_EQ(TQORSystemInfo::CpuKindText(vendor, brand, architecture), QString::fromLatin1(c.Kind))
            << c.Vendor << " " << c.Architecture;
        EXPECT_EQ(TQORSystemInfo::CpuMaker(vendor, brand, architecture), QString::fromLatin1(c.Maker))
            << c.Vendor << " " << c.Architecture;
    }
}

}  // namespace
