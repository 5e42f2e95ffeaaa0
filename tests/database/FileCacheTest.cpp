/*
 * Puts the disk file cache through storing, finding, replacing and removing files, and checks the
 * results both through the cache's own calls and by looking at the disk. Each test builds a cache
 * on a root inside a temporary folder, while the index database lives apart from it, as cache.pdb
 * in the QOR cache folder. Entries added with type 1 also get an index row, which is read back
 * through the cache's own connection. The later tests feed in unusable names, a write cut short
 * and a broken index, and check that the cache itself stays usable.
 */
#include "QOR.System.FileCache.h"

#include "QOR.Platform.Clock.h"
#include "QOR.Utils.Misc.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

namespace {

// The cache root is a subfolder of Dir, so source files and anything that escaped from the cache
// would lie beside the root and stay out of Files().
class FileCacheTest : public ::testing::Test {
protected:
    QString Root() const { return Dir.path() + QStringLiteral("/cache"); }
    QString Source(const QString& AName, const QByteArray& AData)
    {
        const QString path = Dir.filePath(AName);
        qortest::WriteFile(path, AData);
        return path;
    }
    // Sorted by id so that tests can step through the rows in a fixed order. A failed query is not
    // reported here, so callers check RowCount() before reading fields.
    TResultSet IndexRows(TQORFileCache& ACache)
    {
        TResultSet rows;
        ACache.CacheDB().GetResult(QStringLiteral(R"(SELECT * FROM "cache" ORDER BY "id";)"), rows);
        return rows;
    }
    // Every file below the cache root.
    QStringList Files() const
    {
        QStringList files;
        // Hidden files are included, so a file stored as ".dat" would be listed too.
        QDirIterator it(Root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        // The extra 1 also cuts the slash after the root, which leaves relative paths such as
        // "1/2/3/4/5/123456789.dat".
        while (it.hasNext())
            files << it.next().mid(Root().size() + 1);
        return files;
    }

    qortest::TScopedDataHome Home;
    QTemporaryDir Dir;
};

TEST_F(FileCacheTest, StoresFindsAndRemovesUnderOneCharacterFolders)
{
    TQORFileCache cache(Root());
    EXPECT_EQ(cache.CacheDirectory(), Root() + QLatin1Char('/'));
    EXPECT_FALSE(cache.Exists(QStringLiteral("123456789.dat")));
    ASSERT_TRUE(cache.AddToCache(QStringLiteral("123456789.dat"), "picture", 0));
    // Each of the first five characters of the name becomes a folder level of its own.
    EXPECT_EQ(Files(), QStringList{QStringLiteral("1/2/3/4/5/123456789.dat")});
    // Only the last path component identifies an entry, so all three spellings find the same file.
    for (const char* name : {"123456789.dat", "x/123456789.dat", "/a/b/123456789.dat"}) {
        EXPECT_TRUE(cache.Exists(QString::fromLatin1(name))) << name;
        EXPECT_EQ(cache.GetFromCache(QString::fromLatin1(name)), QByteArray("picture")) << name;
    }
    // Starts with other content to show that this overload replaces the buffer and does not append
    // to it.
    QByteArray filled = "old";
    EXPECT_TRUE(cache.GetFromCache(QStringLiteral("123456789.dat"), filled));
    EXPECT_EQ(filled, "picture");

    EXPECT_TRUE(cache.RemoveFromCache(QStringLiteral("123456789.dat")));
    EXPECT_FALSE(cache.Exists(QStringLiteral("123456789.dat")));
    EXPECT_FALSE(cache.RemoveFromCache(QStringLiteral("123456789.dat")));
    EXPECT_EQ(cache.GetFromCache(QStringLiteral("123456789.dat")), std::nullopt);
    EXPECT_FALSE(cache.GetFromCache(QStringLiteral("123456789.dat"), filled));

    // PrefixSize is the number of folder levels: with 2, "987.dat" goes to 9/8 and not to 9/8/7.
    cache.PrefixSize = 2;
    ASSERT_TRUE(cache.AddToCache(QStringLiteral("987.dat"), "x", 0));
    EXPECT_TRUE(QFileInfo(Root() + QStringLiteral("/9/8/987.dat")).isFile());
}

TEST_F(FileCacheTest, AddKeepsACachedFileAndOnlyTheFileUpdateReplacesIt)
{
    TQORFileCache cache(Root());
    const QString name = QStringLiteral("555666777.dat");
    ASSERT_TRUE(cache.AddToCache(name, "first", 0));
    // The steps run in order on one shared entry, and Cached is the content expected after the
    // step. The order matters: the first three must leave "first" in place before the last one
    // replaces it.
    struct Step {
        const char* What;
        // Run is called lazily, so each file step writes its source just before the cache reads
        // it. Both file steps use the same source path, first with "fourth", then with "fifth".
        std::function<bool()> Run;
        const char* Cached;
    } steps[] = {
        {"stream add", [&] { return cache.AddToCache(name, "second", 0); }, "first"},
        {"stream update", [&] { return cache.UpdateToCache(name, QByteArray("third")); }, "first"},
        {"file add", [&] { return cache.AddToCache(Source(name, "fourth"), 0); }, "first"},
        {"file update", [&] { return cache.UpdateToCache(Source(name, "fifth")); }, "fifth"},
    };
    for (const Step& s : steps) {
        // True means that the name is cached afterwards, not that the given data was written: the
        // first three steps answer true as well.
        EXPECT_TRUE(s.Run()) << s.What;
        EXPECT_EQ(cache.GetFromCache(name), QByteArray(s.Cached)) << s.What;
    }
    EXPECT_FALSE(cache.AddToCache(Dir.filePath(QStringLiteral("missing.dat")), 0));
    EXPECT_FALSE(cache.UpdateToCache(Dir.filePath(QStringLiteral("missing.dat"))));
    // The entry's name comes from the source path: ".../4444.dat" is found as "4444.dat".
    EXPECT_TRUE(cache.AddToCache(Source(QStringLiteral("4444.dat"), "copied"), 0));
    EXPECT_EQ(cache.GetFromCache(QStringLiteral("4444.dat")), QByteArray("copied"));
}

TEST_F(FileCacheTest, OnlyNewEntriesOfTypeOneGetAnIndexRow)
{
    // A fixed time makes the deletion date predictable: one day after 1 March 23:30:05 is 2 March
    // 23:30:05.
    auto clock = std::make_shared<qor::TFixedClock>(QDateTime(QDate(2026, 3, 1), QTime(23, 30, 5)));
    qor::SetClock(clock);
    {
        // This block closes the first cache before another one opens the index, so the rows
        // checked below have really been written to the file.
        TQORFileCache cache(Root());
        ASSERT_TRUE(cache.CacheDB().IsOpen()) << cache.CacheDB().LastError().toStdString();
        EXPECT_TRUE(cache.AddToCache(QStringLiteral("123456789.dat"), "a", 1));
        EXPECT_TRUE(cache.AddToCache(QStringLiteral("123456789.dat"), "b", 1));  // already cached
        EXPECT_TRUE(cache.AddToCache(QStringLiteral("222333.dat"), "c", 0));
        EXPECT_TRUE(cache.AddToCache(QStringLiteral("ab.dat"), "d", 1));
        EXPECT_TRUE(QFileInfo(Root() + QStringLiteral("/a/b/ab.dat")).isFile()) << "short stem";
    }
    // The clock is set for the whole process, so the fixed one has to go before other tests run.
    qor::SetClock(nullptr);
    EXPECT_TRUE(QFileInfo(TMiscUtils::GetQORCacheDir() + QStringLiteral("cache.pdb")).isFile());

    TQORFileCache again(Root());
    TResultSet rows = IndexRows(again);
    // Four adds give two rows: the repeated name was already cached, and "222333.dat" has type 0.
    ASSERT_EQ(rows.RowCount(), 2);
    rows.First();
    EXPECT_EQ(rows.FieldAsInteger("type"), 1);
    EXPECT_EQ(rows.FieldAsInteger("autodelete"), 1);
    EXPECT_EQ(rows.FieldAsString("autodeletedate"), QStringLiteral("2026-03-02 23:30:05"));
    EXPECT_EQ(rows.FieldAsString("path"), QStringLiteral("1/2/3/4/5/123456789.dat"));
    EXPECT_EQ(rows.FieldAsString("pid"), QStringLiteral("12345"));
    EXPECT_FALSE(rows.FieldAsString("created").isEmpty());
    rows.Next();
    EXPECT_EQ(rows.FieldAsString("path"), QStringLiteral("a/b/ab.dat"));
    // The pid is cut from the whole file name, dot included, so "ab.dat" gives "ab.da", while the
    // folders end with the stem, a/b.
    EXPECT_EQ(rows.FieldAsString("pid"), QStringLiteral("ab.da"));
}

TEST_F(FileCacheTest, NoNameAndNoDataStoreNothing)
{
    TQORFileCache cache(Root());
    // These names have an empty last component, no stem before the extension, or a last component
    // that means a folder.
    for (const char* name : {"", "x/", ".dat", ".", "..", "a/..", "a/.", "/"}) {
        const QString n = QString::fromLatin1(name);
        EXPECT_FALSE(cache.AddToCache(n, "data", 1)) << name;
        EXPECT_FALSE(cache.Exists(n)) << name;
        EXPECT_EQ(cache.GetFromCache(n), std::nullopt) << name;
        EXPECT_FALSE(cache.RemoveFromCache(n)) << name;
    }
    // Empty data is refused even under a usable name.
    EXPECT_FALSE(cache.AddToCache(QStringLiteral("123456789.dat"), QByteArray(), 0));
    EXPECT_FALSE(cache.Exists(QStringLiteral("123456789.dat")));
    EXPECT_TRUE(Files().isEmpty()) << Files().join(QLatin1Char(' ')).toStdString();
}

TEST_F(FileCacheTest, OutsideNamesStayInsideTheCacheAndApart)
{
    TQORFileCache cache(Root());
    // The two long names differ only in character 301, so simply cutting them to a permitted
    // length would make them one entry.
    const QString longA = QString(300, QLatin1Char('7')) + QStringLiteral("a.dat");
    const QString longB = QString(300, QLatin1Char('7')) + QStringLiteral("b.dat");
    // 5F is the ASCII code of the underscore: an escape that writes "_5F" but leaves a plain
    // underscore alone could map "a_b" and "a_5Fb" to one file.
    const QStringList names = {QStringLiteral("../../../evil.dat"), QStringLiteral("ü%\\x.dat"),
                               QStringLiteral("a_b.dat"), QStringLiteral("a_5Fb.dat"),
                               QStringLiteral("12 34\n5.dat"), longA, longB};
    // All names are stored before any is read. If two shared a file, the second add would keep the
    // first content, and reading back the second name would show it.
    for (const QString& name : names)
        ASSERT_TRUE(cache.AddToCache(name, name.toUtf8(), 0)) << name.toStdString();
    for (const QString& name : names)
        EXPECT_EQ(cache.GetFromCache(name), name.toUtf8()) << name.toStdString();

    const QStringList files = Files();
    EXPECT_EQ(files.size(), names.size()) << files.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(files.contains(QStringLiteral("e/v/i/l/evil.dat")));
    static const QRegularExpression safe(QStringLiteral(R"(^[A-Za-z0-9._-]{1,128}$)"));
    for (const QString& file : files)
        EXPECT_TRUE(safe.match(QFileInfo(file).fileName()).hasMatch()) << file.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Dir.filePath(QStringLiteral("evil.dat"))));
}

// A write that breaks off half-way (here: the file-size limit is hit) must
// not leave a file that counts as cached; neither does a crash's leftover.
TEST_F(FileCacheTest, AnInterruptedWriteLeavesNothingCached)
{
    TQORFileCache cache(Root());
    const QString name = QStringLiteral("123456789.dat");
    const QByteArray picture(64 * 1024, 'p');

    // Writing past the limit raises SIGXFSZ, which ends the process by default. Once it is
    // ignored, the write fails with an error that the cache can handle.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is checked only after the limit is restored, because the limit holds for every
    // file the process writes.
    const bool stored = cache.AddToCache(name, picture, 0);
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, SIG_DFL);

    EXPECT_FALSE(stored);
    EXPECT_FALSE(cache.Exists(name));
    EXPECT_EQ(cache.GetFromCache(name), std::nullopt);

    // A half-written temporary file of an earlier run is no cached entry.
    qortest::WriteFile(Root() + QStringLiteral("/1/2/3/4/5/123456789.dat.Xy12Ab"), "pp");
    EXPECT_FALSE(cache.Exists(name));
    ASSERT_TRUE(cache.AddToCache(name, picture, 0));
    EXPECT_EQ(cache.GetFromCache(name), picture);
}

TEST_F(FileCacheTest, ADamagedIndexIsReplacedAndAnUnopenableOneIsDoneWithout)
{
    const QString index = TMiscUtils::GetQORCacheDir() + QStringLiteral("cache.pdb");
    qortest::WriteFile(index, QByteArray("garbage, not a database").repeated(100));
    {
        TQORFileCache cache(Root());
        ASSERT_TRUE(cache.CacheDB().IsOpen()) << cache.CacheDB().LastError().toStdString();
        EXPECT_TRUE(cache.AddToCache(QStringLiteral("123456789.dat"), "a", 1));
        EXPECT_EQ(IndexRows(cache).RowCount(), 1);
    }
    // The cache above is closed by now, so the index can give way to a folder of the same name.
    // The subfolder keeps that folder from being removed as an empty one.
    ASSERT_TRUE(QFile::remove(index));
    ASSERT_TRUE(QDir().mkpath(index + QStringLiteral("/kept")));
    TQORFileCache cache(Root());
    EXPECT_FALSE(cache.CacheDB().IsOpen());
    // Type 1 asks for an index row, yet the add succeeds without an index: the file alone decides
    // whether an entry is cached.
    EXPECT_TRUE(cache.AddToCache(QStringLiteral("987654321.dat"), "b", 1));
    EXPECT_EQ(cache.GetFromCache(QStringLiteral("987654321.dat")), QByteArray("b"));
    EXPECT_TRUE(QFileInfo(index + QStringLiteral("/kept")).isDir());
}

}  // namespace
