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
    EXPECT_EQ(kept->Exec(QStringLiteral("SELECT 1;")), -1);
    EXPECT_FALSE(kept->LastError().isEmpty());
    EXPECT_EQ(qortest::ReadFile(file), future) << "kept as it was";
}

}  // namespace
