/*
 * Checks the text of the system report and the two formatters for uptime and release names. The
 * report tests set up a data home or a TFakeHub first, then ReportLines() generates a new report
 * from that state and splits it into lines. Fixed indexes check the head of the report, while
 * LineStartingWith() finds later lines by their label.
 */
#include "FakeHub.h"
#include "QOR.OSX.Utils.System.h"
#include "QOR.Utils.Misc.h"
#include "TestSupport.h"

#include <QFile>
#include <QStringList>

#include <utility>

#include <gtest/gtest.h>

namespace {

// Empty lines survive the split, so the indexes used below count them too, and the closing "\n\n"
// becomes two empty entries at the end.
QStringList ReportLines()
{
    return TQORSystemInfo().GenerateSystemReport().split(QLatin1Char('\n'));
}

// The first match wins. Without a match the result is empty, and the callers' endsWith() checks
// fail on it.
QString LineStartingWith(const QStringList& ALines, const QString& APrefix)
{
    for (const QString& line : ALines)
        if (line.startsWith(APrefix))
            return line;
    return QString();
}

TEST(SystemReport, SectionsInOrder)
{
    qortest::TScopedDataHome home;
    const QStringList lines = ReportLines();
    ASSERT_GE(lines.size(), 30);
    EXPECT_EQ(lines[0], QStringLiteral("QOR Plus"));
    EXPECT_EQ(lines[1], QStringLiteral("Version: ") + TMiscUtils::GetLocalVersion(false));
    EXPECT_EQ(lines[2], QStringLiteral("Benutzer: "));
    EXPECT_EQ(lines[3], QStringLiteral("DB Größe: 0 KB"));
    EXPECT_EQ(lines[5], QStringLiteral("CPU"));
    qsizetype last = 0;
    for (const char* heading : {"RAM", "HDD", "Netzwerk", "Bildschirm"}) {
        // A heading that is absent gives -1 and fails against last, which starts at 0.
        const qsizetype at = lines.indexOf(QLatin1String(heading));
        EXPECT_GT(at, last) << heading;
        EXPECT_TRUE(lines[at - 1].isEmpty()) << heading;
        last = at;
    }
    // The load value ends in a line feed of its own: an empty line follows.
    const qsizetype load = lines.indexOf(LineStartingWith(lines, QStringLiteral("Auslastung: ")));
    EXPECT_TRUE(lines.value(load + 1).isEmpty());
    EXPECT_TRUE(LineStartingWith(lines, QStringLiteral("Insgesamt: ")).endsWith(QStringLiteral(" GB")));
    EXPECT_EQ(lines.value(lines.indexOf(LineStartingWith(lines, QStringLiteral("Swap: "))) + 1).left(7), QStringLiteral("free = "));
    EXPECT_TRUE(LineStartingWith(lines, QStringLiteral("Hauptlaufwerk Größe: ")).endsWith(QStringLiteral(" GB")));
    EXPECT_EQ(LineStartingWith(lines, QStringLiteral("Auflösung: ")), QStringLiteral("Auflösung: 0x0"));
    EXPECT_TRUE(TQORSystemInfo().GenerateSystemReport().endsWith(QStringLiteral("\n\n")));
}

// The version line and the processor line name the same maker.
TEST(SystemReport, TheVersionNamesTheProcessorAsTheReportDoes)
{
    qortest::TScopedDataHome home;
    const QStringList lines = ReportLines();
    // "Art: " has five characters, so mid(5) leaves the value. The maker ends at the last " (", so
    // brackets within its own name stay part of it.
    const QString kind = LineStartingWith(lines, QStringLiteral("Art: ")).mid(5);
    const QString maker = kind.left(kind.lastIndexOf(QStringLiteral(" (")));
    ASSERT_FALSE(maker.isEmpty()) << kind.toStdString();
    EXPECT_EQ(TMiscUtils::GetLocalVersion(false),
              TMiscUtils::GetLocalVersion(true) + QStringLiteral(" (Linux64, ") + maker + QLatin1Char(')'));
}

TEST(SystemReport, UserAndDatabaseSize)
{
    qortest::TScopedDataHome home;
    qortest::WriteFile(TMiscUtils::GetQORDir() + QStringLiteral("config.ini"), "[userdata]\nusername=haendler1\n");
    EXPECT_EQ(ReportLines()[2], QStringLiteral("Benutzer: haendler1"));
    // What was written since the last checkpoint lies in the write-ahead log.
    const struct {
        // 5000 bytes are 4.88 KB and print as 4, as the fraction is cut off. 4096 + 194560 bytes
        // make exactly 194 KB. A log without its main file counts as 0 KB.
        int Main, Log;  // bytes; -1: no such file
        const char* Line;
    } cases[] = {
        {5000, -1, "DB Größe: 4 KB"},
        {4096, 190 * 1024, "DB Größe: 194 KB"},
        {-1, 190 * 1024, "DB Größe: 0 KB"},
    };
    const QString file = TMiscUtils::GetQORDBFile();
    for (const auto& c : cases) {
        for (const auto& [name, size] : {std::pair{file, c.Main}, std::pair{file + QStringLiteral("-wal"), c.Log}}) {
            // The files of the case before are still there: the third case would otherwise find
            // the second one's database.
            QFile::remove(name);
            if (size >= 0)
                qortest::WriteFile(name, QByteArray(size, 'x'));
        }
        EXPECT_EQ(ReportLines()[3], QString::fromUtf8(c.Line)) << c.Main << " + " << c.Log;
    }
}

TEST(SystemReport, NetworkLinesFollowTheSettings)
{
    const struct {
        bool EnableIPv6;
        bool HasIPv6;
        const char* Mode;
        const char* Available;
    } cases[] = {
        {false, true, "IP-Modus: IPv4", nullptr},
        {true, true, "IP-Modus: IPv6", "IPv6 Verfügbar: Ja"},
        {true, false, "IP-Modus: IPv6", "IPv6 Verfügbar: Nein"},
    };
    for (const auto& c : cases) {
        TFakeHub hub;
        hub.Properties.EnableIPv6 = c.EnableIPv6;
        hub.IPv6 = c.HasIPv6;
        const QStringList lines = ReportLines();
        const qsizetype mode = lines.indexOf(QString::fromUtf8(c.Mode));
        ASSERT_GT(mode, 0) << c.Mode;
        EXPECT_EQ(lines[mode - 1], QStringLiteral("Netzwerk"));
        if (c.Available)
            EXPECT_EQ(lines[mode + 1], QString::fromUtf8(c.Available));
        else
            EXPECT_TRUE(LineStartingWith(lines, QStringLiteral("IPv6 Verfügbar: ")).isEmpty());
        // With IPv6 switched off the connection is not tested, even where HasIPv6 is true;
        // switched on, one report costs one test.
        EXPECT_EQ(hub.IPv6Tests, c.EnableIPv6 ? 1 : 0);
    }
}

TEST(SystemReport, Uptime)
{
    // The argument counts 1024ths of a second: 3686400 / 1024 = 3600 s, which is 60 minutes.
    EXPECT_EQ(TQORSystemInfo::UptimeText(3686400), QStringLiteral("60 Min. (~1 Std.)"));
    EXPECT_EQ(TQORSystemInfo::UptimeText(0), QStringLiteral("0 Min. (~0 Std.)"));
    EXPECT_EQ(TQORSystemInfo::UptimeText(30LL * 1024), QStringLiteral("0 Min. (~0 Std.)"));  // half a minute: to even
    EXPECT_EQ(TQORSystemInfo::UptimeText(90LL * 1024), QStringLiteral("2 Min. (~0 Std.)"));
    // 7170 s are 119.5 minutes, rounded to the even 120, and 1.99 hours, rounded to 2.
    EXPECT_EQ(TQORSystemInfo::UptimeText(7170LL * 1024), QStringLiteral("120 Min. (~2 Std.)"));
}

TEST(SystemReport, ReleaseNames)
{
    const struct {
        // Under major 10 the minor number picks the name; 15.1 goes by its major. 16 and 25 lie in
        // the gap of the macOS numbering between 15 and 26, and 27 gets the newest known name with
        // a plus.
        int Major, Minor;
        const char* Name;
    } cases[] = {{10, 13, "High Sierra"}, {10, 14, "Mojave"}, {10, 15, "Catalina"}, {10, 7, "Lion"},
                 {10, 6, "Unknown"},      {11, 0, "Big Sur"}, {15, 1, "Sequoia"},   {16, 0, "Unknown"},
                 {25, 0, "Unknown"},      {26, 0, "Tahoe"},   {27, 0, "Tahoe+"}};
    for (const auto& c : cases)
        EXPECT_EQ(TQORSystemInfo::ReleaseName(c.Major, c.Minor), QLatin1String(c.Name)) << c.Major << "." << c.Minor;
}

}  // namespace
