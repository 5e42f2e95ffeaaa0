/*
 * Checks that saving the settings with StartWithWindows on writes a desktop autostart entry and
 * that saving with it off removes the entry. The fixture points the configuration directory and
 * the data directory to temporary places, so the user's own settings and autostart entries stay
 * untouched. Further tests write the entry directly with unusual program paths, and the last one
 * checks the quoting of the path alone, without files.
 */
#include "QOR.Data.Properties.h"
#include "QOR.Platform.CredentialStore.h"
#include "QOR.Platform.Desktop.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The settings dialog's way: the whole settings written with the switch.
void SaveWithStartAtLogin(bool AOn)
{
    // The present settings are read first, so only the switch changes. A failed ASSERT here leaves
    // just this helper; the calling test goes on to its own checks.
    TProperties p;
    TPropertiesHandling handling;
    ASSERT_TRUE(handling.GetProperties(p, true));
    p.StartWithWindows = AOn;
    ASSERT_TRUE(handling.SetProperties(&p));
}

class StartAtLogin : public ::testing::Test {
protected:
    void SetUp() override { qor::SetCredentialStore(std::make_unique<qor::TMemoryCredentialStore>(true)); }
    void TearDown() override { qor::SetCredentialStore(nullptr); }
    qortest::TScopedDataHome FHome;
    // Has to stand before FXdg, whose initializer reads its path. Members are destroyed in reverse
    // order, so the variable's guard goes before the directory does.
    QTemporaryDir FConfig;
    qortest::TScopedEnv FXdg{"XDG_CONFIG_HOME", FConfig.path()};
};

TEST_F(StartAtLogin, TheSwitchWritesAndRemovesTheAutostartEntry)
{
    const QString entry = FConfig.path() + QStringLiteral("/autostart/com.brenholt.qorplus.desktop");
    EXPECT_EQ(qor::AutostartEntryPath(), entry);

    SaveWithStartAtLogin(true);
    ASSERT_TRUE(QFileInfo::exists(entry));
    const QString text = QString::fromUtf8(qortest::ReadFile(entry));
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n"))) << text.toStdString();
    // The newlines on both sides make this a match of a whole line. For Exec below, the leading
    // one also keeps the TryExec line from matching.
    EXPECT_TRUE(text.contains(QStringLiteral("\nType=Application\n")));
    // The running test program stands in for the application. The bare path in quotes is the right
    // expectation as long as that path has no character that needs escaping.
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"") + QCoreApplication::applicationFilePath()
                              + QStringLiteral("\"\n")))
        << text.toStdString();
    // Skipped by the desktop once the program is removed; the icon as the
    // menu entry names it.
    EXPECT_TRUE(text.contains(QStringLiteral("\nTryExec=") + QCoreApplication::applicationFilePath()
                              + QStringLiteral("\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nIcon=com.brenholt.qorplus\n"))) << text.toStdString();

    SaveWithStartAtLogin(false);
    EXPECT_FALSE(QFileInfo::exists(entry));
    // Off twice is no failure.
    SaveWithStartAtLogin(false);
    EXPECT_FALSE(QFileInfo::exists(entry));
}

TEST_F(StartAtLogin, ARelativeConfigHomeIsIgnored)
{
    // Lies over the fixture's value for this test. The XDG base directory rules accept absolute
    // paths only, so the default below the home directory is used.
    qortest::TScopedEnv relative("XDG_CONFIG_HOME", QStringLiteral("relative/config"));
    EXPECT_EQ(qor::AutostartEntryPath(), QDir::homePath() + QStringLiteral("/.config/autostart/com.brenholt.qorplus.desktop"));
}

// TryExec and Icon are plain strings (only a backslash escaped), Exec a
// quoted argument; none can start a line of its own.
TEST_F(StartAtLogin, TheEntryNamesTheProgramOnlyOnItsOwnLines)
{
    // In the last case the newline in the path becomes a blank, so the text "Icon=" behind it
    // stays within the TryExec value.
    const struct {
        const char* Path;
        const char* TryExec;
    } cases[] = {
        {"/usr/bin/qorplus", "/usr/bin/qorplus"},
        {"/home/a b/qorplus", "/home/a b/qorplus"},
        {"/tmp/back\\slash/qorplus", "/tmp/back\\\\slash/qorplus"},
        {"/tmp/line\nIcon=/tmp/evil.png", "/tmp/line Icon=/tmp/evil.png"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(qor::WriteAutostartEntry(QString::fromUtf8(c.Path), qor::ApplicationId())) << c.Path;
        // Splitting into lines lets contains() compare whole lines, so a value that runs on or
        // breaks off early does not match.
        const QStringList lines = QString::fromUtf8(qortest::ReadFile(qor::AutostartEntryPath())).split(QLatin1Char('\n'));
        EXPECT_TRUE(lines.contains(QStringLiteral("TryExec=") + QString::fromUtf8(c.TryExec))) << c.Path;
        // The newline is replaced here as well, because the written Exec line has a blank in its
        // place.
        EXPECT_TRUE(lines.contains(QStringLiteral("Exec=") + qor::DesktopExecArgument(QString::fromUtf8(c.Path))
                                       .replace(QLatin1Char('\n'), QLatin1Char(' '))))
            << c.Path;
        // The one-element list checks the number too: a second line beginning with "Icon=" would
        // fail.
        EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^Icon="))), QStringList{QStringLiteral("Icon=com.brenholt.qorplus")})
            << c.Path;
    }
}

// A backslash is escaped twice, once for the quoted argument and once for the string value of the
// desktop file: $ becomes \\$, and a single backslash becomes four. A percent sign is doubled
// because it would otherwise start a field code. Blanks need nothing beyond the quotes.
TEST(DesktopExec, PathsAreQuotedForTheExecLine)
{
    struct TCase {
        const char* Path;
        const char* Exec;
    };
    const TCase cases[] = {
        {"/opt/qor/qorplus", R"("/opt/qor/qorplus")"},
        {"/home/a b/qorplus", R"("/home/a b/qorplus")"},
        {"/tmp/$HOME/`x`/\"q\"", R"("/tmp/\\$HOME/\\`x\\`/\\"q\\"")"},
        {"/tmp/back\\slash", R"("/tmp/back\\\\slash")"},
        {"/tmp/100%/qorplus", R"("/tmp/100%%/qorplus")"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(qor::DesktopExecArgument(QString::fromUtf8(c.Path)), QString::fromUtf8(c.Exec)) << c.Path;
}

}  // namespace
