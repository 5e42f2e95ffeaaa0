// The remote-support window against the stand-in's web site: download,
// checks of the archive, unpacking, cancelling, and its two pages.

#include "QOR.Dialogs.RemoteTool.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.OSX.GUI.Forms.RemoteSupport.h"
#include "QOR.Services.Config.h"
#include "QOR.Utils.Misc.h"
#include "Screenshot.h"
#include "StandIn.h"
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <QPushButton>
#include <QDeadlineTimer>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QtEndian>

#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>
#include <sys/mount.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <functional>

namespace {

const QString ToolFile = QStringLiteral("TeamViewer QuickSupport.app/Contents/Info.plist");

struct TEntry {
    QByteArray Name;
    QByteArray Data;
    bool IsLink = false;
    quint32 Mode = 0;     // the file mode the maker wrote; 0: from IsLink
    quint16 MadeBy = 3;   // the system that made the entry: 3 Unix, 16 BeOS, 30 AtheOS
};

template <typename T>
void Put(QByteArray& AOut, T AValue)
{
    char bytes[sizeof(T)];
    qToLittleEndian(AValue, bytes);
    AOut.append(bytes, sizeof(T));
}

// A ZIP archive of stored (uncompressed) entries, made on Unix unless the
// entry says otherwise.
QByteArray MakeZip(const QList<TEntry>& AEntries)
{
    QByteArray out, directory;
    for (const TEntry& entry : AEntries) {
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(entry.Data.constData()), uInt(entry.Data.size())));
        const quint32 offset = quint32(out.size());
        Put<quint32>(out, 0x04034b50);
        for (quint16 value : {quint16(10), quint16(0), quint16(0), quint16(0), quint16(0)})
            Put(out, value);
        Put(out, crc);
        Put(out, quint32(entry.Data.size()));
        Put(out, quint32(entry.Data.size()));
        Put(out, quint16(entry.Name.size()));
        Put(out, quint16(0));
        out += entry.Name + entry.Data;

        Put<quint32>(directory, 0x02014b50);
        for (quint16 value : {quint16(entry.MadeBy << 8 | 30), quint16(10), quint16(0), quint16(0), quint16(0), quint16(0)})
            Put(directory, value);
        Put(directory, crc);
        Put(directory, quint32(entry.Data.size()));
        Put(directory, quint32(entry.Data.size()));
        for (quint16 value : {quint16(entry.Name.size()), quint16(0), quint16(0), quint16(0), quint16(0)})
            Put(directory, value);
        Put(directory, quint32(entry.Mode ? entry.Mode : entry.IsLink ? 0120777 : 0100644) << 16);
        Put(directory, offset);
        directory += entry.Name;
    }
    const quint32 start = quint32(out.size());
    out += directory;
    Put<quint32>(out, 0x06054b50);
    for (quint16 value : {quint16(0), quint16(0), quint16(AEntries.size()), quint16(AEntries.size())})
        Put(out, value);
    Put(out, quint32(directory.size()));
    Put(out, start);
    Put(out, quint16(0));
    return out;
}

QByteArray GoodArchive()
{
    return MakeZip({{ToolFile.toUtf8(), "<plist/>\n"}});
}

// An entry for the archive library's own writer.
struct TWritten {
    QByteArray Name;
    QByteArray Data{};
    mode_t Type = AE_IFREG;
    QByteArray Link{};  // symbolic link target
    qint64 Zeros = 0;  // that many zero bytes instead of Data
};

// A ZIP archive (deflated) as the archive library writes it.
QByteArray WriteZip(const std::vector<TWritten>& AEntries)
{
    QByteArray out;
    archive* writer = archive_write_new();
    archive_write_set_format_zip(writer);
    archive_write_open(
        writer, &out, nullptr,
        [](archive*, void* AOut, const void* AData, size_t ASize) -> la_ssize_t {
            static_cast<QByteArray*>(AOut)->append(static_cast<const char*>(AData), qsizetype(ASize));
            return la_ssize_t(ASize);
        },
        nullptr);
    const QByteArray zeros(1024 * 1024, '\0');
    for (const TWritten& w : AEntries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, w.Name.constData());
        archive_entry_set_filetype(entry, w.Type);
        archive_entry_set_perm(entry, 0644);
        if (!w.Link.isEmpty())
            archive_entry_set_symlink(entry, w.Link.constData());
        archive_entry_set_size(entry, w.Type == AE_IFREG ? (w.Zeros ? w.Zeros : w.Data.size()) : 0);
        EXPECT_EQ(archive_write_header(writer, entry), ARCHIVE_OK) << archive_error_string(writer);
        if (w.Zeros)
            for (qint64 left = w.Zeros; left > 0; left -= zeros.size())
                archive_write_data(writer, zeros.constData(), size_t(std::min<qint64>(left, zeros.size())));
        else if (!w.Data.isEmpty())
            archive_write_data(writer, w.Data.constData(), size_t(w.Data.size()));
        archive_entry_free(entry);
    }
    archive_write_close(writer);
    archive_write_free(writer);
    return out;
}

QByteArray ManyEntries(int ACount)
{
    std::vector<TWritten> entries{{ToolFile.toUtf8(), "<plist/>"}};
    for (int i = 0; i < ACount; ++i)
        entries.push_back({"TeamViewer QuickSupport.app/Contents/f" + QByteArray::number(i), "x"});
    return WriteZip(entries);
}

// The archive library's archive of the tool and AName, whose entry declares
// one byte in the directory and the local header but inflates to 200 MiB of
// zeros.
QByteArray LyingArchive(const QByteArray& AName)
{
    QByteArray zip = WriteZip({{ToolFile.toUtf8(), "<plist/>"}, {AName, {}, AE_IFREG, {}, 200LL << 20}});
    const auto u16 = [&zip](qsizetype AAt) { return qFromLittleEndian<quint16>(zip.constData() + AAt); };
    const auto u32 = [&zip](qsizetype AAt) { return qFromLittleEndian<quint32>(zip.constData() + AAt); };
    const qsizetype end = zip.lastIndexOf("PK\x05\x06");
    qsizetype at = u32(end + 16);
    for (int i = 0; i < u16(end + 10); ++i) {
        const qsizetype nameLength = u16(at + 28);
        if (zip.mid(at + 46, nameLength) == AName) {
            EXPECT_EQ(u32(at + 24), quint32(200) << 20) << "a size of 32 bits";
            qToLittleEndian<quint32>(1, zip.data() + at + 24);
            const qsizetype local = u32(at + 42);
            if (u32(local + 22) != 0)
                qToLittleEndian<quint32>(1, zip.data() + local + 22);
        }
        at += 46 + nameLength + u16(at + 30) + u16(at + 32);
    }
    return zip;
}

const QByteArray& LyingToolArchive()
{
    static const QByteArray archive = LyingArchive("TeamViewer QuickSupport.app/Contents/MacOS/tool");
    return archive;
}

class RemoteSupportWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StandIn.IsRunning());
        Window.StartDelay = 0;
        Window.UnpackDelay = 0;
    }
    void TearDown() override { TQORServiceConfig::Reload(); }

    // Serves AArchive; the configuration expects ADigestOf's digest.
    void Serve(const QByteArray& AArchive, const QByteArray& ADigestOf)
    {
        StandIn.WriteData(QStringLiteral("QuickSupport.zip"), AArchive);
        QFile config(StandIn.ConfigFile());
        ASSERT_TRUE(config.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(config.readAll());
        config.close();
        const QString digest = QString::fromLatin1(QCryptographicHash::hash(ADigestOf, QCryptographicHash::Sha256).toHex());
        static const QRegularExpression line(QStringLiteral("\\nsha256=[^\\n]*"));
        if (text.contains(line))
            text.replace(line, QStringLiteral("\nsha256=") + digest);
        else
            text += QStringLiteral("\n[remotesupport]\nsha256=") + digest + QLatin1Char('\n');
        ASSERT_TRUE(text.contains(digest));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly | QIODevice::Truncate));
        config.write(text.toUtf8());
        config.close();
        TQORServiceConfig::Reload();
    }
    // Starts the download and waits until it has ended.
    static void Download(TRemoteSupportForm& AWindow)
    {
        AWindow.show();
        AWindow.cmdStartDownload->click();
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return AWindow.cmdRemoteSupport->isVisible() || AWindow.cmdDownloadAbort->text() == QStringLiteral("Beenden");
        }, 20000));
    }
    void Download() { Download(Window); }
    QString Status() const { return Window.lblDownloadStatus->text(); }
    static QString FilesDir() { return TMiscUtils::GetQORFilesDir(); }
    // Every file below the files folder's parent, relative to it.
    static QStringList FilesAround()
    {
        QStringList files;
        const QDir top = QFileInfo(FilesDir()).dir();
        QDirIterator it(top.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << top.relativeFilePath(it.next());
        return files;
    }

    qortest::TScopedDataHome FHome;
    qortest::TStandIn StandIn;
    TRemoteSupportForm Window;
};

TEST_F(RemoteSupportWindow, AGoodArchiveIsUnpacked)
{
    const QByteArray archive = GoodArchive();
    Serve(archive, archive);
    Download();
    EXPECT_EQ(Status(), QStringLiteral("Abgeschlossen.")) << Status().toStdString();
    EXPECT_TRUE(Window.cmdRemoteSupport->isVisible());
    EXPECT_TRUE(QFile::exists(QDir(FilesDir()).filePath(ToolFile)));
    EXPECT_FALSE(TMiscUtils::RemoteToolPath().isEmpty());
    // The staging folder is gone.
    EXPECT_EQ(QDir(FilesDir()).entryList(QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("TeamViewer QuickSupport.app")});
}

struct TBadCase {
    const char* Name;
    QByteArray Archive;
};

TEST_F(RemoteSupportWindow, BadArchivesAreRefused)
{
    const QByteArray good = GoodArchive();
    QByteArray corrupt = good;
    corrupt[40] = char(corrupt[40] ^ 0x5A);  // inside the stored data: the CRC fails
    const std::vector<TBadCase> cases = {
        {"corrupt", corrupt},
        {"not a zip", QByteArray("PK but nothing else")},
        {"steps up", MakeZip({{"../x", "evil"}, {ToolFile.toUtf8(), "<plist/>"}})},
        {"inner step up", MakeZip({{"a/../../x", "evil"}, {ToolFile.toUtf8(), "<plist/>"}})},
        {"absolute", MakeZip({{"/tmp/qor-x", "evil"}, {ToolFile.toUtf8(), "<plist/>"}})},
        {"link", MakeZip({{"TeamViewer QuickSupport", "/etc", true}})},
        {"link made on BeOS", MakeZip({{"TeamViewer QuickSupport", "/etc", true, 0, 16}})},
        {"link made on AtheOS", MakeZip({{"TeamViewer QuickSupport", "/etc", true, 0, 30}})},
        {"link of the archive library",
         WriteZip({{"TeamViewer QuickSupport.app", {}, AE_IFLNK, "/etc"}, {ToolFile.toUtf8(), "<plist/>"}})},
        {"pipe", MakeZip({{"TeamViewer QuickSupport.app/p", "", false, 0010644}, {ToolFile.toUtf8(), "<plist/>"}})},
        {"device", MakeZip({{"TeamViewer QuickSupport.app/d", "", false, 0020644}, {ToolFile.toUtf8(), "<plist/>"}})},
        {"library's step up", WriteZip({{"../x", "evil"}, {ToolFile.toUtf8(), "<plist/>"}})},
        {"zip bomb of zeros", WriteZip({{ToolFile.toUtf8(), "<plist/>"}, {"TeamViewer QuickSupport.app/x", {}, AE_IFREG, {}, 600LL << 20}})},
        {"too many entries", ManyEntries(TUnpackOptions().MaxEntries)},
    };
    for (const TBadCase& bad : cases) {
        SCOPED_TRACE(bad.Name);
        TRemoteSupportForm window;
        window.StartDelay = 0;
        window.UnpackDelay = 0;
        Serve(bad.Archive, bad.Archive);
        window.show();
        window.cmdStartDownload->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.cmdDownloadAbort->text() == QStringLiteral("Beenden"); }, 20000));
        EXPECT_EQ(window.lblDownloadStatus->text(),
                  QStringLiteral("Es ist ein Fehler beim Download aufgetreten.\nBitte probieren Sie es später erneut."));
        EXPECT_FALSE(window.cmdRemoteSupport->isVisible());
        EXPECT_TRUE(TMiscUtils::RemoteToolPath().isEmpty());
        EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/qor-x")));
        for (const QString& file : FilesAround())
            EXPECT_FALSE(file.contains(QLatin1String("x"), Qt::CaseSensitive) && file.endsWith(QLatin1String("/x"))) << file.toStdString();
    }
}

const QString NoSpaceText = QStringLiteral("Zum Entpacken ist nicht genug freier Speicherplatz vorhanden.\n"
                                          "Bitte schaffen Sie Platz und probieren Sie es erneut.");

// A small file system mounted over AFolder for the scope; root only.
class TSmallDisk {
public:
    explicit TSmallDisk(const QString& AFolder, const char* ASize) : FFolder(QFile::encodeName(AFolder))
    {
        const QByteArray options = QByteArray("size=") + ASize;
        Mounted = ::mount("tmpfs", FFolder.constData(), "tmpfs", 0, options.constData()) == 0;
        Error = Mounted ? QString() : QString::fromLocal8Bit(strerror(errno));
    }
    ~TSmallDisk()
    {
        if (Mounted)
            ::umount2(FFolder.constData(), MNT_DETACH);
    }
    bool Mounted = false;
    QString Error;

private:
    QByteArray FFolder;
};

TEST_F(RemoteSupportWindow, TooLittleFreeSpaceIsReportedBeforeAnythingIsWritten)
{
    TSmallDisk disk(FilesDir(), "1m");
    if (!disk.Mounted)
        GTEST_SKIP() << "no small file system can be mounted here: " << disk.Error.toStdString();
    const QByteArray archive =
        WriteZip({{ToolFile.toUtf8(), "<plist/>"}, {"TeamViewer QuickSupport.app/big", {}, AE_IFREG, {}, 3LL << 20}});
    Serve(archive, archive);
    Download();
    EXPECT_EQ(Status(), NoSpaceText);
    EXPECT_TRUE(TMiscUtils::RemoteToolPath().isEmpty());
    EXPECT_EQ(QDir(FilesDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

TEST(RemoteToolUnpack, AFileSystemThatFillsStopsWithAnErrorAndKeepsNothing)
{
    QTemporaryDir target;
    TSmallDisk disk(target.path(), "1m");
    if (!disk.Mounted)
        GTEST_SKIP() << "no small file system can be mounted here: " << disk.Error.toStdString();
    QTemporaryDir source;
    const QString archive = source.filePath(QStringLiteral("a.zip"));
    qortest::WriteFile(archive, WriteZip({{"a/small", "x"}, {"a/big", {}, AE_IFREG, {}, 3LL << 20}}));
    TUnpackOptions options;
    // The free space counted before would refuse it: let the writes meet the full disk.
    options.SpareBytes = -(64LL << 20);
    QString error;
    EXPECT_EQ(UnpackArchive(archive, target.path(), options, error), urNoSpace);
    EXPECT_TRUE(error.contains(QLatin1String("a/big"))) << error.toStdString();
}

// An entry that declares one byte and inflates to 200 MiB: the file stops
// at its declared size, long before it could fill the disk.
TEST(RemoteToolUnpack, AFileStopsAtTheSizeItsEntryDeclares)
{
    QTemporaryDir source, target;
    const QString archive = source.filePath(QStringLiteral("a.zip"));
    qortest::WriteFile(archive, LyingToolArchive());
    qint64 bytes = 0;
    TUnpackOptions options;
    options.SpareBytes = 0;
    options.Writer = [&bytes](int AFile, const char* AData, size_t ASize) {
        bytes += qint64(ASize);
        return ::write(AFile, AData, ASize) == ssize_t(ASize);
    };
    QString error;
    EXPECT_EQ(UnpackArchive(archive, target.path(), options, error), urOversized) << error.toStdString();
    EXPECT_LE(bytes, 8 + 1);  // the tool's "<plist/>" and the one byte declared
    EXPECT_TRUE(error.contains(QLatin1String("MacOS/tool"))) << error.toStdString();
}

TEST_F(RemoteSupportWindow, AnEntryLargerThanDeclaredIsReportedAndNothingIsInstalled)
{
    Serve(LyingToolArchive(), LyingToolArchive());
    Download();
    EXPECT_EQ(Status(), QStringLiteral("Das heruntergeladene Archiv ist fehlerhaft: Eine Datei darin ist größer als angegeben.\n"
                                       "Es wurde nichts installiert. Bitte probieren Sie es später erneut."));
    EXPECT_FALSE(Window.cmdRemoteSupport->isVisible());
    EXPECT_TRUE(TMiscUtils::RemoteToolPath().isEmpty());
    EXPECT_EQ(QDir(FilesDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(RemoteSupportWindow, AWriteErrorEndsTheUnpackingAndRemovesTheStagingFolder)
{
    int writes = 0;
    Window.UnpackWriter = [&writes](int, const char*, size_t) {
        ++writes;
        errno = ENOSPC;
        return false;
    };
    const QByteArray archive = GoodArchive();
    Serve(archive, archive);
    Download();
    EXPECT_EQ(Status(), NoSpaceText);
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(TMiscUtils::RemoteToolPath().isEmpty());
    EXPECT_EQ(QDir(FilesDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(RemoteSupportWindow, TheUnpackingCanBeCancelled)
{
    std::atomic_bool writing{false}, clicked{false};
    Window.UnpackWriter = [&](int AFile, const char* AData, size_t ASize) {
        writing = true;
        QDeadlineTimer limit(10000);
        while (!clicked && !limit.hasExpired())
            QThread::yieldCurrentThread();
        return ::write(AFile, AData, ASize) == ssize_t(ASize);
    };
    const QByteArray archive = MakeZip({{ToolFile.toUtf8(), "<plist/>"}, {"TeamViewer QuickSupport.app/b", "b"}});
    Serve(archive, archive);
    Window.show();
    Window.cmdStartDownload->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return writing.load(); }, 20000));
    EXPECT_EQ(Status(), QStringLiteral("Entpacke..."));
    ASSERT_TRUE(Window.cmdDownloadAbort->isVisible());
    ASSERT_TRUE(Window.cmdDownloadAbort->isEnabled());
    EXPECT_EQ(Window.cmdDownloadAbort->text(), QStringLiteral("Abbrechen"));
    QTest::mouseClick(Window.cmdDownloadAbort, Qt::LeftButton);
    clicked = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return Status() == QStringLiteral("Abgebrochen."); }, 10000));
    EXPECT_EQ(Window.cmdDownloadAbort->text(), QStringLiteral("Beenden"));
    EXPECT_TRUE(TMiscUtils::RemoteToolPath().isEmpty());
    EXPECT_EQ(QDir(FilesDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(RemoteSupportWindow, AStagingFolderOfAnEarlierRunIsRemoved)
{
    const QString left = QDir(FilesDir()).filePath(QStringLiteral(".rtool-abc123"));
    ASSERT_TRUE(QDir().mkpath(left + QStringLiteral("/half")));
    const QByteArray archive = GoodArchive();
    Serve(archive, archive);
    Download();
    EXPECT_EQ(Status(), QStringLiteral("Abgeschlossen."));
    EXPECT_FALSE(QFileInfo::exists(left));
}

TEST(RemoteToolUnpack, WritesOnlyPlainFilesAndFoldersWithinBounds)
{
    struct TCase {
        const char* Name;
        QByteArray Archive;
        int MaxEntries;
        qint64 MaxBytes;
        TUnpackResult Result;
    };
    const TCase cases[] = {
        {"plain", WriteZip({{"a/", {}, AE_IFDIR}, {"a/b/c.txt", "c"}, {"d.txt", "d"}}), 10, 1 << 20, urDone},
        {"as many entries as allowed", ManyEntries(9), 10, 1 << 20, urDone},
        {"one entry more", ManyEntries(10), 10, 1 << 20, urFailed},
        {"zeros beyond the size bound", WriteZip({{"z", {}, AE_IFREG, {}, 2 << 20}}), 10, 1 << 20, urFailed},
        {"link", WriteZip({{"l", {}, AE_IFLNK, "/etc"}}), 10, 1 << 20, urFailed},
        {"absolute", WriteZip({{"/tmp/qor-abs", "x"}}), 10, 1 << 20, urFailed},
        {"dot part", WriteZip({{"a/./b", "x"}}), 10, 1 << 20, urFailed},
        {"no zip", QByteArray(300, 'z'), 10, 1 << 20, urFailed},
    };
    for (const TCase& c : cases) {
        QTemporaryDir source, target;
        const QString archive = source.filePath(QStringLiteral("a.zip"));
        qortest::WriteFile(archive, c.Archive);
        TUnpackOptions options;
        options.MaxEntries = c.MaxEntries;
        options.MaxBytes = c.MaxBytes;
        options.SpareBytes = 0;
        QString error;
        EXPECT_EQ(UnpackArchive(archive, target.path(), options, error), c.Result) << c.Name << ": " << error.toStdString();
        if (c.Result != urDone) {
            // Refused before the first byte was written.
            EXPECT_EQ(QDir(target.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList())
                << c.Name;
            continue;
        }
        QDirIterator it(target.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            EXPECT_FALSE(info.isSymLink()) << info.filePath().toStdString();
            EXPECT_TRUE(info.isDir() || info.isFile()) << info.filePath().toStdString();
        }
    }
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/qor-abs")));
}

// Each way the download can fail says in German what failed, and nothing
// is installed.
TEST_F(RemoteSupportWindow, EachFailureSaysWhatFailed)
{
    const QString path = QStringLiteral("/download/full/QuickSupport.zip");
    const QByteArray archive = GoodArchive();
    const struct {
        const char* Case;
        std::function<void(TRemoteSupportForm&)> Arrange;
        QString Status;
    } cases[] = {
        {"the server's answer",
         [&](TRemoteSupportForm&) {
             Serve(archive, archive);
             StandIn.SetFault(path, QStringLiteral("status:503"));
         },
         QStringLiteral("Der Download-Server hat den Download abgelehnt (HTTP-Status 503): Bitte probieren Sie es "
                        "später erneut.")},
        {"the disk",
         [&](TRemoteSupportForm& AWindow) {
             StandIn.SetFault(path, QString());
             // A folder where the archive goes: the file cannot be written.
             ASSERT_TRUE(QDir().mkpath(AWindow.ArchiveFile()));
         },
         QStringLiteral("Das Archiv konnte nicht auf dem Datenträger gespeichert werden: Bitte prüfen Sie den freien "
                        "Speicherplatz.")},
        {"the checksum", [&](TRemoteSupportForm&) { Serve(archive, "another archive"); },
         QStringLiteral("Die Prüfsumme des heruntergeladenen Archivs stimmt nicht: Es wurde nichts installiert, bitte "
                        "probieren Sie es später erneut.")},
        {"no connection", [&](TRemoteSupportForm&) { StandIn.Stop(); },
         QStringLiteral("Die Verbindung zum Download-Server kam nicht zustande oder brach ab: Bitte prüfen Sie die "
                        "Internetverbindung und probieren Sie es erneut.")},
    };
    for (const auto& c : cases) {
        TRemoteSupportForm window;
        window.StartDelay = 0;
        window.UnpackDelay = 0;
        c.Arrange(window);
        Download(window);
        EXPECT_EQ(window.lblDownloadStatus->text(), c.Status) << c.Case;
        EXPECT_EQ(window.cmdDownloadAbort->text(), QStringLiteral("Beenden")) << c.Case;
        EXPECT_TRUE(TMiscUtils::RemoteToolPath().isEmpty()) << c.Case;
    }
}

TEST_F(RemoteSupportWindow, ASecondDownloadDeletesTheOldArchive)
{
    QFile old(Window.ArchiveFile());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(100000, 'o'));
    old.close();
    StandIn.SetFault(QStringLiteral("/download/full/QuickSupport.zip"), QStringLiteral("status:500"));
    Download();
    EXPECT_TRUE(Status().contains(QStringLiteral("(HTTP-Status 500)"))) << Status().toStdString();
    EXPECT_FALSE(QFile::exists(Window.ArchiveFile()));
}

TEST_F(RemoteSupportWindow, EachWindowDownloadsIntoAFolderOfItsOwn)
{
    // Another program's window writing its archive meanwhile does not
    // spoil this one's.
    TRemoteSupportForm other;
    ASSERT_FALSE(Window.ArchiveFile().isEmpty());
    ASSERT_NE(QFileInfo(other.ArchiveFile()).path(), QFileInfo(Window.ArchiveFile()).path());
    QFile foreign(other.ArchiveFile());
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write("another program's download");
    foreign.close();
    const QByteArray archive = GoodArchive();
    Serve(archive, archive);
    Download();
    EXPECT_EQ(Status(), QStringLiteral("Abgeschlossen.")) << Status().toStdString();
    EXPECT_EQ(qortest::ReadFile(other.ArchiveFile()), QByteArray("another program's download"));
}

TEST_F(RemoteSupportWindow, ASlowDownloadIsCancelled)
{
    StandIn.SetFault(QStringLiteral("/download/full/QuickSupport.zip"), QStringLiteral("slow:3000"));
    Serve(GoodArchive(), GoodArchive());
    Window.show();
    Window.cmdStartDownload->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window.cmdDownloadAbort->isEnabled(); }, qortest::WaitLimitMs));
    // The close box does nothing while the download runs.
    Window.close();
    EXPECT_TRUE(Window.isVisible());
    TDialogService::TScopedAnswers yes([](TMsgDlgType, const QString&, QMessageBox::StandardButtons) {
        return QMessageBox::Yes;
    });
    Window.cmdDownloadAbort->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Status() == QStringLiteral("Abgebrochen."); }, 10000));
    EXPECT_EQ(Window.cmdDownloadAbort->text(), QStringLiteral("Beenden"));
    Window.close();
    EXPECT_FALSE(Window.isVisible());
}

TEST_F(RemoteSupportWindow, ALateFinishTouchesNothing)
{
    StandIn.SetFault(QStringLiteral("/download/full/QuickSupport.zip"), QStringLiteral("slow:800"));
    Serve(GoodArchive(), GoodArchive());
    auto* window = new TRemoteSupportForm();
    window->StartDelay = 0;
    window->cmdStartDownload->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->cmdDownloadAbort->isEnabled(); }, qortest::WaitLimitMs));
    const QString folder = QFileInfo(window->ArchiveFile()).path();
    delete window;
    // The download ends and reports to nobody; its folder goes with it.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(20000));
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(TMiscUtils::RemoteToolPath().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(RemoteSupportWindow, AbortOnTheStartPageClosesWithoutARequest)
{
    Window.show();
    Window.cmdAbort->click();
    EXPECT_FALSE(Window.isVisible());
    EXPECT_EQ(Window.result(), QDialog::Rejected);
}

TEST_F(RemoteSupportWindow, SpeedFollowsTheClock)
{
    qint64 now = 5000;
    Window.TickCount = [&now] { return now; };
    StandIn.SetFault(QStringLiteral("/download/full/QuickSupport.zip"), QStringLiteral("slow:1500"));
    Window.cmdStartDownload->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window.cmdDownloadAbort->isEnabled(); }, qortest::WaitLimitMs));
    now += 2000;
    Window.ReportProgress(3 * 1024 * 1024);
    EXPECT_EQ(Window.lblDownloadProgress->text(), QStringLiteral("ca. 1 MB/s"));
    now = 5000;
    Window.ReportProgress(3 * 1024 * 1024);  // no time passed: counted as 1 ms
    EXPECT_EQ(Window.lblDownloadProgress->text(), QStringLiteral("ca. 3000 MB/s"));
}

TEST_F(RemoteSupportWindow, Screenshots)
{
    for (const bool dark : {false, true}) {
        qortest::SetDark(dark);
        TRemoteSupportForm window;
        window.show();
        const QString skin = dark ? QStringLiteral("dark") : QStringLiteral("light");
        const QImage start = qortest::Screenshot(window, QStringLiteral("remotesupport_start_") + skin);
        EXPECT_EQ(qortest::BackgroundLightness(start) < 128, dark);
        EXPECT_GT(qortest::ColourCount(start, qortest::AreaIn(window, *window.cmdStartDownload)), 2);
        window.tcMain->setCurrentWidget(window.tiDownload);
        window.pbStatus->setRange(0, 100);
        window.pbStatus->setValue(40);
        window.lblDownloadProgress->setText(QStringLiteral("ca. 2 MB/s"));
        window.cmdDownloadAbort->setEnabled(true);
        const QImage download = qortest::Screenshot(window, QStringLiteral("remotesupport_download_") + skin);
        EXPECT_EQ(qortest::BackgroundLightness(download) < 128, dark);
        EXPECT_TRUE(window.pbStatus->isVisible());
        EXPECT_GT(qortest::ColourCount(download, qortest::AreaIn(window, *window.pbStatus)), 2);
        EXPECT_GT(qortest::ColourCount(download, qortest::AreaIn(window, *window.lblDownloadProgress)), 2);
        EXPECT_GT(qortest::DifferentShare(download, start), 0.01) << "the download page looks like the start page";
        // The longest failure sentence fits the window uncut.
        window.lblDownloadStatus->setText(DownloadFailureText(deNoConnection, 0));
        window.cmdDownloadAbort->setText(QStringLiteral("Beenden"));
        const QImage failed = qortest::Screenshot(window, QStringLiteral("remotesupport_failed_") + skin);
        EXPECT_EQ(qortest::BackgroundLightness(failed) < 128, dark);
        EXPECT_LE(window.lblDownloadStatus->heightForWidth(window.lblDownloadStatus->width()),
                  window.lblDownloadStatus->height());
    }
    qortest::SetDark(false);
}

TEST(RemoteToolArchive, EntriesAreRead)
{
    QList<TZipEntry> entries;
    ASSERT_TRUE(ReadZipEntries(MakeZip({{"a/b.txt", "x"}, {"l", "a", true}}), entries));
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].Name, QStringLiteral("a/b.txt"));
    EXPECT_FALSE(entries[0].IsLink);
    EXPECT_TRUE(entries[1].IsLink);
    EXPECT_FALSE(ReadZipEntries(QByteArray(100, 'z'), entries));
}

}  // namespace
