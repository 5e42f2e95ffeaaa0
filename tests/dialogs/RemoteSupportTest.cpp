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
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

#include <zlib.h>

namespace {

const QString ToolFile = QStringLiteral("TeamViewer QuickSupport.app/Contents/Info.plist");

struct TEntry {
    QByteArray Name;
    QByteArray Data;
    bool IsLink = false;
};

template <typename T>
void Put(QByteArray& AOut, T AValue)
{
    char bytes[sizeof(T)];
    qToLittleEndian(AValue, bytes);
    AOut.append(bytes, sizeof(T));
}

// A ZIP archive of stored (uncompressed) entries, made on Unix.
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
        for (quint16 value : {quint16(0x0300 | 30), quint16(10), quint16(0), quint16(0), quint16(0), quint16(0)})
            Put(directory, value);
        Put(directory, crc);
        Put(directory, quint32(entry.Data.size()));
        Put(directory, quint32(entry.Data.size()));
        for (quint16 value : {quint16(entry.Name.size()), quint16(0), quint16(0), quint16(0), quint16(0)})
            Put(directory, value);
        Put(directory, quint32(entry.IsLink ? 0120777 : 0100644) << 16);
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
    void Download()
    {
        Window.show();
        Window.cmdStartDownload->click();
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return Window.cmdRemoteSupport->isVisible() || Window.cmdDownloadAbort->text() == QStringLiteral("Beenden");
        }, 20000));
    }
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

TEST_F(RemoteSupportWindow, AWrongDigestIsRefused)
{
    const QByteArray archive = GoodArchive();
    Serve(archive, "another archive");
    Download();
    EXPECT_EQ(Status(), QStringLiteral("Es ist ein Fehler beim Download aufgetreten.\nBitte probieren Sie es später erneut."));
    EXPECT_TRUE(TMiscUtils::RemoteToolPath().isEmpty());
}

TEST_F(RemoteSupportWindow, ASecondDownloadDeletesTheOldArchive)
{
    QDir().mkpath(TMiscUtils::GetQORTempDir());
    QFile old(TRemoteSupportForm::ArchiveFile());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(100000, 'o'));
    old.close();
    StandIn.SetFault(QStringLiteral("/download/full/QuickSupport.zip"), QStringLiteral("status:500"));
    Download();
    EXPECT_EQ(Status(), QStringLiteral("Es ist ein Fehler aufgetreten."));
    EXPECT_FALSE(QFile::exists(TRemoteSupportForm::ArchiveFile()));
}

TEST_F(RemoteSupportWindow, ASlowDownloadIsCancelled)
{
    StandIn.SetFault(QStringLiteral("/download/full/QuickSupport.zip"), QStringLiteral("slow:3000"));
    Serve(GoodArchive(), GoodArchive());
    Window.show();
    Window.cmdStartDownload->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window.cmdDownloadAbort->isEnabled(); }, 5000));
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->cmdDownloadAbort->isEnabled(); }, 5000));
    delete window;
    QTest::qWait(2500);  // the download ends and reports to nobody
    EXPECT_TRUE(TMiscUtils::RemoteToolPath().isEmpty());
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window.cmdDownloadAbort->isEnabled(); }, 5000));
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
        qortest::Screenshot(window, QStringLiteral("remotesupport_start_") + skin);
        window.tcMain->setCurrentWidget(window.tiDownload);
        window.pbStatus->setRange(0, 100);
        window.pbStatus->setValue(40);
        window.lblDownloadProgress->setText(QStringLiteral("ca. 2 MB/s"));
        window.cmdDownloadAbort->setEnabled(true);
        qortest::Screenshot(window, QStringLiteral("remotesupport_download_") + skin);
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
