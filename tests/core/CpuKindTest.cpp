// The system report's processor kind, from what the machine says of itself.

#include "QOR.OSX.Utils.System.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemReport, ProcessorKindFromTheMachine)
{
    struct TCase {
        const char* Vendor;  // vendor_id of /proc/cpuinfo
        const char* Brand;   // model name
        const char* Architecture;
        const char* Kind;
    };
    const TCase cases[] = {
        {"GenuineIntel", "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz", "x86_64", "Intel (x64)"},
        {"AuthenticAMD", "AMD EPYC 7B13", "x86_64", "AMD (x64)"},
        {"AuthenticAMD", "AMD Athlon(tm) XP", "i386", "AMD (x86)"},
        {"HygonGenuine", "Hygon C86 3250", "x86_64", "Hygon (x64)"},
        {"CentaurHauls", "VIA Nano", "x86_64", "CentaurHauls (x64)"},
        {"", "", "arm64", "Arm (arm64)"},
        {"", "Apple M2", "arm64", "Apple Silicon (Arm)"},
        {"", "", "riscv64", "unbekannt (riscv64)"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TQORSystemInfo::CpuKindText(QString::fromLatin1(c.Vendor), QString::fromLatin1(c.Brand),
                                              QString::fromLatin1(c.Architecture)),
                  QString::fromLatin1(c.Kind))
            << c.Vendor << " " << c.Architecture;
}

}  // namespace
