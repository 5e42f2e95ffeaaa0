/*
 * Checks how the program treats a database file that SQLite cannot use: garbage may be replaced,
 * but a file in a newer format must survive byte for byte. OpenOwnDatabase acts on that difference
 * when it opens a file, IsDamagedDatabase gives the same verdict by itself, and QuickCheckFile
 * reports a state without changing the file. FutureFormatDatabase supplies the newer-format file
 * to both tests. Connections are released before the bytes beneath them are rewritten.
 */
#include "QOR.Database.Files.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// A sound database file as a newer SQLite would write it: this one cannot
// read it, but it is no damage.
QByteArray FutureFormatDatabase(const QString& APath)
{
    TLiteDB::Create(APath, QStringLiteral("CreateUTF8"))->Exec(QStringLiteral("CREATE TABLE t (x);"));
    QByteArray bytes = qortest::ReadFile(APath);
    // The number is a big-endian four-byte value at offset 44, so byte 47 is its lowest. SQLite
    // knows formats 1 to 4, which makes 5 the first it refuses.
    bytes[47] = 5;  // schema format number
    qortest::WriteFile(APath, bytes);
    return bytes;
}

TEST(OpenOwnDatabase, ReplacesOnlyWhatSQLiteCallsDamaged)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("own.dat"));

    auto created = OpenOwnDatabase(file);
    ASSERT_TRUE(created->IsOpen()) << created->LastError().toStdString();
    created.reset();

    qortest::WriteFile(file, QByteArray("plain text, no database").repeated(100));
    EXPECT_TRUE(IsDamagedDatabase(file));
    auto replaced = OpenOwnDatabase(file);
    EXPECT_TRUE(replaced->IsOpen()) << replaced->LastError().toStdString();
    EXPECT_GE(replaced->Exec(QStringLiteral("CREATE TABLE t (x);")), 0);
    replaced.reset();

    QFile::remove(file);
    const QByteArray future = FutureFormatDatabase(file);
    EXPECT_FALSE(IsDamagedDatabase(file));
    auto kept = OpenOwnDatabase(file);
    EXPECT_FALSE(kept->IsOpen());
    // A refused file still yields an object, and its Exec answers -1, so a caller has to ask
    // IsOpen instead of testing for null.
    EXPECT_EQ(kept->Exec(QStringLiteral("SELECT 1;")), -1);
    EXPECT_FALSE(kept->LastError().isEmpty());
    EXPECT_EQ(qortest::ReadFile(file), future) << "kept as it was";
}

TEST(QuickCheckFile, FindsDamageInsideAndNothingElse)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.pdb"));
    {
        auto db = TLiteDB::Create(good, QStringLiteral("CreateUTF16"));
        db->Exec(QStringLiteral("CREATE TABLE t (x);"));
        // At two bytes a character, 40 rows of 300 are 24000 bytes, well past the 12288 asserted
        // below.
        for (int i = 0; i < 40; ++i)
            db->Exec(QStringLiteral("INSERT INTO t VALUES (?);"), {QString(300, QLatin1Char('x'))});
    }
    const QByteArray bytes = qortest::ReadFile(good);
    ASSERT_GT(bytes.size(), 3 * 4096);
    // The second case keeps the first page with its header, so a check of the header alone would
    // miss the damage.
    const struct {
        const char* Name;
        QByteArray Content;  // empty: no file
        TFileState State;
    } cases[] = {
        {"intact", bytes, TFileState::fsIntact},
        {"second page overwritten", bytes.left(4096) + QByteArray(4096, '\x55') + bytes.mid(8192), TFileState::fsDamaged},
        {"no header", QByteArray(8192, '\x7f'), TFileState::fsDamaged},
        {"missing", QByteArray(), TFileState::fsUnreadable},
    };
    for (const auto& c : cases) {
        const QString file = dir.filePath(QString::fromLatin1(c.Name));
        if (!c.Content.isEmpty())
            qortest::WriteFile(file, c.Content);
        EXPECT_EQ(QuickCheckFile(file), c.State) << c.Name;
        EXPECT_EQ(qortest::ReadFile(file), c.Content) << c.Name << ": the file is only read";
        EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral("-wal"))) << c.Name;
        EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral("-shm"))) << c.Name;
    }
    // A newer SQLite's file is no damage.
    const QString future = dir.filePath(QStringLiteral("future.pdb"));
    FutureFormatDatabase(future);
    EXPECT_EQ(QuickCheckFile(future), TFileState::fsUnreadable);
}

}  // namespace
