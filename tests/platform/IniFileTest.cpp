/*
 * Checks an ini file held in memory: text from SetText or from a file is split into sections and
 * keys, looked up without regard to case, changed, and written out by UpdateFile. Saving is proved
 * by a second object that reads the same path, so its answers come from the disk and not from the
 * first object's memory. Tests that touch the disk each work in a temporary folder of their own.
 */
#include "QOR.Platform.IniFile.h"
#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qor;

namespace {

TEST(IniFile, SectionsAndKeysIgnoreCaseAndValuesStayRaw)
{
    TMemIniFile ini;
    // The text mixes both kinds of line end. Blanks around the equals sign are dropped, while
    // semicolons and quotes inside a value stay part of it.
    ini.SetText(QStringLiteral("; comment\n[Misc]\r\nUniqueID = AB12\npath=C:\\x;y=\"q\"\n\n[other]\nk=v\n"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("misc"), QStringLiteral("uniqueid"), QString()), QStringLiteral("AB12"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("MISC"), QStringLiteral("Path"), QString()), QStringLiteral("C:\\x;y=\"q\""));
    EXPECT_EQ(ini.ReadString(QStringLiteral("misc"), QStringLiteral("missing"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(ini.ReadSections(), QStringList({QStringLiteral("Misc"), QStringLiteral("other")}));
    // A write under another spelling replaces the value in its place: the key keeps its first
    // spelling, UniqueID, and its position, and no second key appears.
    ini.WriteString(QStringLiteral("MISC"), QStringLiteral("UNIQUEID"), QStringLiteral("CD34"));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("misc")), QStringList({QStringLiteral("UniqueID"), QStringLiteral("path")}));
    EXPECT_EQ(ini.ReadString(QStringLiteral("misc"), QStringLiteral("uniqueid"), QString()), QStringLiteral("CD34"));
}

TEST(IniFile, NumbersAndBooleans)
{
    TMemIniFile ini;
    ini.SetText(QStringLiteral("[a]\nhex=0x10\ndollar=$10\nbad=12abc\nempty=\nbig=1734567890123\nyes=1\nno=0\nword=Wahr\n"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("a"), QStringLiteral("hex"), 0), 16);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("a"), QStringLiteral("dollar"), 0), 16);
    // A number followed by letters gives the default 5, not the 12 at its start.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("a"), QStringLiteral("bad"), 5), 5);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("a"), QStringLiteral("empty"), 5), 5);
    EXPECT_EQ(ini.ReadInt64(QStringLiteral("a"), QStringLiteral("big"), 0), 1734567890123LL);
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("a"), QStringLiteral("yes"), false));
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("a"), QStringLiteral("no"), true));
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("a"), QStringLiteral("word"), true));
    // An empty value still counts as existing, although ReadInteger answers it with the default.
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("a"), QStringLiteral("empty")));
    ini.WriteBool(QStringLiteral("a"), QStringLiteral("flag"), true);
    EXPECT_EQ(ini.ReadString(QStringLiteral("a"), QStringLiteral("flag"), QString()), QStringLiteral("1"));
}

TEST(IniFile, SavesAtomicallyAndReadsBack)
{
    QTemporaryDir dir;
    // Nothing in the test creates the folder "sub", so saving has to.
    const QString path = dir.filePath(QStringLiteral("sub/config.ini"));
    TMemIniFile ini(path);
    ini.WriteString(QStringLiteral("login"), QStringLiteral("user"), QStringLiteral("Jürgen"));
    ini.WriteInteger(QStringLiteral("misc"), QStringLiteral("lastbackup"), 1734567890123LL);
    // A line break inside a value would begin a new line in the file, so it comes back as a blank:
    // "a b".
    ini.WriteString(QStringLiteral("misc"), QStringLiteral("multi"), QStringLiteral("a\nb"));
    ASSERT_TRUE(ini.UpdateFile()) << ini.LastError().toStdString();

    TMemIniFile back(path);
    EXPECT_EQ(back.ReadString(QStringLiteral("Login"), QStringLiteral("User"), QString()), QStringLiteral("Jürgen"));
    EXPECT_EQ(back.ReadInt64(QStringLiteral("misc"), QStringLiteral("lastbackup"), 0), 1734567890123LL);
    EXPECT_EQ(back.ReadString(QStringLiteral("misc"), QStringLiteral("multi"), QString()), QStringLiteral("a b"));
    back.DeleteKey(QStringLiteral("MISC"), QStringLiteral("MULTI"));
    back.EraseSection(QStringLiteral("LOGIN"));
    EXPECT_FALSE(back.SectionExists(QStringLiteral("login")));
    EXPECT_FALSE(back.ValueExists(QStringLiteral("misc"), QStringLiteral("multi")));
    // Saving must leave no second file, such as a temporary one, listed beside the target.
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("sub"))).entryList(QDir::Files) == QStringList{QStringLiteral("config.ini")});
}

TEST(IniFile, MissingFileIsEmptyAndUnreadableFileReportsAnError)
{
    QTemporaryDir dir;
    // A missing file is no error, just an ini without sections; a first start has none yet.
    TMemIniFile missing(dir.filePath(QStringLiteral("none.ini")));
    EXPECT_TRUE(missing.LastError().isEmpty());
    EXPECT_TRUE(missing.ReadSections().isEmpty());

    // A folder where the file should be cannot be read, whatever our rights.
    const QString unreadable = dir.filePath(QStringLiteral("config.ini"));
    QDir().mkpath(unreadable);
    TMemIniFile ini;
    // The name is set apart from the constructor so that Reload's own result can be checked.
    ini.SetFileName(unreadable);
    EXPECT_FALSE(ini.Reload());
    EXPECT_FALSE(ini.LastError().isEmpty());
}

TEST(IniFile, LatinOneFilesKeepTheirUmlauts)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.ini"));
    // The byte e4 is "ä" in Latin-1, but followed by "n" it is not valid UTF-8, so the reader has
    // to notice that and decode the file as Latin-1.
    qortest::WriteFile(path, QByteArray("[msg]\n1=Anh\xe4nger\n"));
    TMemIniFile ini(path);
    EXPECT_EQ(ini.ReadString(QStringLiteral("msg"), QStringLiteral("1"), QString()), QStringLiteral("Anhänger"));
}

}  // namespace
