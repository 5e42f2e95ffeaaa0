#include "QOR.Platform.Process.h"
#include "QOR.Utils.Misc.h"
#include "QOR.Utils.Update.h"
#include "StandIn.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QSysInfo>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Records what would have been started instead of starting it.
class TStartedPrograms {
public:
    // The starter keeps a pointer to this object, so the object must stay where it was built.
    // Returning true makes the caller believe that the start succeeded.
    TStartedPrograms()
    {
        qor::SetProgramStarter([this](const QString& AProgram, const QStringList& AArguments) {
            Calls.push_back({AProgram, AArguments});
            return true;
        });
    }
    // Takes the recorder out again, as its captured pointer ends with this object. An earlier
    // recorder is not restored, so two of them cannot be nested.
    ~TStartedPrograms() { qor::SetProgramStarter({}); }
    std::vector<std::pair<QString, QStringList>> Calls;
};

// A service configuration written for one test.
class TScopedServices {
public:
    // The comma expression writes the file before the variable is set to its path, so the variable
    // does not point at a file still to be written.
    explicit TScopedServices(const QByteArray& AContent)
        : FFile(FDir.filePath(QStringLiteral("services.ini"))),
          FEnv((qortest::WriteFile(FFile, AContent), "QOR_SERVICES_CONFIG"), FFile)
    {
    }

private:
    // The order of these members matters: the path needs the folder, and FEnv needs the path.
    // Destruction runs backwards, so FEnv ends before the folder is deleted.
    QTemporaryDir FDir;
    QString FFile;
    qortest::TScopedEnv FEnv;
};

QByteArray Jpeg(const QImage& AImage)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    AImage.save(&buffer, "JPG", 90);
    return bytes;
}

TEST(SystemServices, ExecPassesEveryArgumentUnchanged)
{
    QTemporaryDir dir;
    // A shell would split this name at the blanks and the semicolon and expand $(id). As one plain
    // argument it names a single file.
    const QString odd = dir.filePath(QStringLiteral("a b; touch pwned $(id) 'q' ~"));
    EXPECT_TRUE(TMiscUtils::Exec(QStringLiteral("touch"), {odd}));
    EXPECT_TRUE(QFileInfo::exists(odd));
    // Exactly one file shows that the name was not split into several.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    EXPECT_FALSE(TMiscUtils::Exec(QStringLiteral("/nonexistent/program"), {}));
}

TEST(SystemServices, OpenURLOnlyForWebMailAndPhoneAddresses)
{
    const struct {
        const char* URL;
        bool Opened;
    } cases[] = {
        {"https://example.com/a b?x=1&y='2'", true}, {"http://example.com", true},
        {"mailto:a@example.com?subject=Hallo Welt", true}, {"tel:+49 170 1234567", true},
        {"HTTPS://EXAMPLE.COM", true},               {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},              {"/usr/bin/xterm", false},
        {"ftp://example.com", false},                {"", false},
    };
    for (const auto& c : cases) {
        // A new recorder for each case, so that the count below starts at zero.
        TStartedPrograms started;
        const QString url = QString::fromUtf8(c.URL);
        EXPECT_EQ(TMiscUtils::OpenURL(url), c.Opened) << c.URL;
        ASSERT_EQ(started.Calls.size(), c.Opened ? 1u : 0u) << c.URL;
        if (c.Opened) {
            // The address arrives as one argument and as it was given: blanks are not encoded and
            // HTTPS is not put in lower case.
            EXPECT_EQ(started.Calls[0].second, QStringList{url});
        }
    }
}

TEST(SystemServices, StartUpdaterHandsOverTenArgumentsAndTheKeyInAPrivateFile)
{
    QTemporaryDir temp;
    // Set before the first start: the counts of key files below (0, 0 and then 2) need a folder
    // that holds none yet.
    const qortest::TScopedEnv tempEnv("TMP", temp.path());
    TUpdateInfo info;
    info.NewVersion = QStringLiteral("3.7.0");
    info.LocalVersion = QStringLiteral("3.6.2");
    info.DownloadURL = QStringLiteral("https://dl.example/a b.zip");
    info.ChangelogURL = QStringLiteral("https://dl.example/c.html?x=\"1\"");
    info.AuthKey = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    info.Port = 40241;
    info.MinOSVer = QStringLiteral("10.14");
    info.MinVer = QStringLiteral("3.5.0");
    info.DownloadURLNew = QStringLiteral("https://dl.example/new.zip");
    // Looks into the folder anew at each call; Hidden lets files with a leading dot count as well,
    // if the pattern matches.
    const auto keyFiles = [] {
        return QDir(TMiscUtils::GetQORTempDir()).entryList({QStringLiteral("updater-*")}, QDir::Files | QDir::Hidden);
    };
    {
        // With no program configured, the call fails before anything is started and leaves no key
        // file.
        TScopedServices services("[updater]\nprogram=\n");
        TStartedPrograms started;
        EXPECT_FALSE(TMiscUtils::StartUpdater(info));
        EXPECT_TRUE(started.Calls.empty());
        EXPECT_TRUE(keyFiles().isEmpty());
    }
    {
        // A start that fails leaves no key behind.
        TScopedServices services("[updater]\nprogram=/bin/true\n");
        // TStartedPrograms reports success, so a failing starter is set by hand here and has to be
        // removed by hand below.
        qor::SetProgramStarter([](const QString&, const QStringList&) { return false; });
        EXPECT_FALSE(TMiscUtils::StartUpdater(info));
        qor::SetProgramStarter({});
        EXPECT_TRUE(keyFiles().isEmpty());
    }
    TScopedServices services("[updater]\nprogram=/bin/true\n");
    TStartedPrograms started;
    QString keyFile;
    // The third argument receives the path of the key file, which the checks below need.
    EXPECT_TRUE(TMiscUtils::StartUpdater(info, nullptr, &keyFile));
    ASSERT_EQ(started.Calls.size(), 1u);
    EXPECT_EQ(started.Calls[0].first, QStringLiteral("/bin/true"));
    const QStringList arguments = started.Calls[0].second;
    ASSERT_EQ(arguments.size(), 10);
    // The arguments are positional, so their order is part of the agreement with the updater: the
    // key file is at index 5 and the download address comes last.
    const QStringList expected = {info.NewVersion, info.LocalVersion, info.DownloadURL, info.ChangelogURL,
                                  QCoreApplication::applicationDirPath() + QLatin1Char('/'), keyFile,
                                  QStringLiteral("40241"), info.MinOSVer, info.MinVer, info.DownloadURLNew};
    EXPECT_EQ(arguments, expected);
    // Other users can often read a command line in the process list, so the key itself must appear
    // in the file alone.
    EXPECT_FALSE(arguments.join(QLatin1Char(' ')).contains(info.AuthKey));
    EXPECT_EQ(qortest::ReadFile(keyFile), info.AuthKey.toUtf8());
    // Qt reports the rights of the current user next to those of the owner, so a file of mode 0600
    // shows these four flags.
    EXPECT_EQ(QFileInfo(keyFile).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);

    // The address for this processor wins over the generic one; each start has a key file of its own.
    const bool arm = QSysInfo::currentCpuArchitecture().startsWith(QLatin1String("arm"));
    (arm ? info.DownloadURLArm : info.DownloadURLIntel) = QStringLiteral("https://dl.example/this-cpu.zip");
    EXPECT_TRUE(TMiscUtils::StartUpdater(info));
    // The last argument was new.zip in the first start; the address for the processor takes its
    // place.
    EXPECT_EQ(started.Calls[1].second.last(), QStringLiteral("https://dl.example/this-cpu.zip"));
    EXPECT_NE(started.Calls[1].second[5], keyFile);
    // A successful start leaves its key file in place, so two starts make two files.
    EXPECT_EQ(keyFiles().size(), 2);
}

TEST(SystemServices, RemoteToolIsLookedUpInCustomFiles)
{
    qortest::TScopedDataHome home;
    const QString folder = TMiscUtils::GetQORFilesDir() + QLatin1Char('/');
    TStartedPrograms started;
    EXPECT_FALSE(TMiscUtils::StartRemoteTool());
    EXPECT_TRUE(started.Calls.empty());

    // An empty folder of that name is enough, since an application bundle is itself a folder.
    QDir().mkpath(folder + QStringLiteral("TeamViewerQS.app"));
    EXPECT_TRUE(TMiscUtils::StartRemoteTool());
    ASSERT_EQ(started.Calls.size(), 1u);
    EXPECT_EQ(started.Calls[0].second, QStringList{folder + QStringLiteral("TeamViewerQS.app")});

    // The first folder still exists, so this also shows which name wins when both are there.
    QDir().mkpath(folder + QStringLiteral("TeamViewer QuickSupport"));
    EXPECT_TRUE(TMiscUtils::StartRemoteTool());
    EXPECT_EQ(started.Calls[1].second, QStringList{folder + QStringLiteral("TeamViewer QuickSupport")});
}

TEST(SystemServices, StartFromDiskImage)
{
    // macOS mounts disk images under /Volumes. The comparison respects case, as the third path
    // shows.
    EXPECT_TRUE(TMiscUtils::IsStartFromDMG(QStringLiteral("/Volumes/QOR Plus/qorplus")));
    EXPECT_FALSE(TMiscUtils::IsStartFromDMG(QStringLiteral("/Applications/qorplus")));
    EXPECT_FALSE(TMiscUtils::IsStartFromDMG(QStringLiteral("/volumes/x/qorplus")));
}

TEST(SystemServices, PictureSignatures)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    const struct {
        const char* Name;
        // The length is given because the zero bytes would otherwise end the text after three
        // characters.
        QByteArray Bytes;
        bool Bmp;
        bool Jpeg;
    } cases[] = {
        {"bitmap", QByteArray("BM\x10\0\0\0", 6), true, false},
        {"jpeg", Jpeg(image), false, true},
        {"text", QByteArray("hello"), false, false},
        {"empty", QByteArray(), false, false},
    };
    for (const auto& c : cases) {
        QByteArray bytes = c.Bytes;
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        // The checks must look at the start of the stream wherever it stands: the six bytes of the
        // bitmap are entered at position 3. IsJPEG() then gets the stream as IsBMP() left it.
        stream.seek(stream.size() / 2);
        EXPECT_EQ(TMiscUtils::IsBMP(stream), c.Bmp) << c.Name;
        EXPECT_EQ(TMiscUtils::IsJPEG(stream), c.Jpeg) << c.Name;
    }
}

TEST(SystemServices, PicturesAreFittedAndCentred)
{
    QImage wide(100, 50, QImage::Format_RGB32);
    wide.fill(QColor(200, 0, 0));
    for (const bool dark : {false, true}) {
        QByteArray jpeg;
        // 100x50 fitted into 40x40 becomes 40x20, centred in rows 10 to 29. Pixel (20, 20)
        // therefore lies in the picture and (1, 1) in the bar above it.
        TMiscUtils::ResizeBitmapToJPGStream(wide, jpeg, 40, 40, dark);
        const QImage result = QImage::fromData(jpeg, "JPG");
        ASSERT_EQ(result.size(), QSize(40, 40));
        EXPECT_GT(qRed(result.pixel(20, 20)), 150);
        EXPECT_LT(qGreen(result.pixel(20, 20)), 60);
        const QRgb corner = result.pixel(1, 1);
        // The bar is white, or a grey of 169 in dark mode. JPEG loses detail, hence the tolerance
        // here and the wide bounds for red and green above.
        EXPECT_NEAR(qGreen(corner), dark ? 169 : 255, 8);
    }

    QImage picture = wide;
    // With 0 as the second size, 70 becomes the height and the width keeps the 2:1 ratio: 140.
    TMiscUtils::ResizeBitmap(picture, 70, 0);
    EXPECT_EQ(picture.size(), QSize(140, 70));
    // With both sizes given the result has exactly that size, whatever the ratio was.
    TMiscUtils::ResizeBitmap(picture, 30, 30);
    EXPECT_EQ(picture.size(), QSize(30, 30));
}

TEST(SystemServices, DownloadPicture)
{
    qortest::TStandIn standIn;
    ASSERT_TRUE(standIn.IsRunning());
    QImage source(200, 100, QImage::Format_RGB32);
    source.fill(Qt::blue);
    standIn.WriteData(QStringLiteral("car.jpg"), Jpeg(source));

    QImage picture;
    EXPECT_TRUE(TMiscUtils::DownloadJPGToBitmap(standIn.BaseURL() + QStringLiteral("/files/car.jpg"), picture, 0, 0));
    // Both sizes 0 give a height of 70, so 200x100 becomes 140x70.
    EXPECT_EQ(picture.size(), QSize(140, 70));
    EXPECT_TRUE(TMiscUtils::DownloadJPGToBitmap(standIn.BaseURL() + QStringLiteral("/files/car.jpg"), picture, 50, 50));
    EXPECT_EQ(picture.size(), QSize(50, 50));

    for (const char* path : {"/echo?type=image/jpeg", "/files/missing.jpg"}) {
        EXPECT_FALSE(TMiscUtils::DownloadJPGToBitmap(standIn.BaseURL() + QLatin1String(path), picture, 0, 0)) << path;
        // A failed download leaves the picture as it was, here still the 50x50 of the last
        // success.
        EXPECT_EQ(picture.size(), QSize(50, 50)) << path;
    }
}

TEST(SystemServices, OnlineAndIPv6AnswerFromARealConnection)
{
    // Nobody accepts the connections: the system completes them for a listening socket, which is
    // enough for a connection test.
    QTcpServer v4;
    ASSERT_TRUE(v4.listen(QHostAddress::LocalHost));
    // Listening and closing again yields a port number that was free a moment ago, so a connection
    // to it is refused.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const int closedPort = closed.serverPort();
    closed.close();
    {
        TScopedServices services(QByteArray("[online]\nhost=127.0.0.1\nport=") + QByteArray::number(v4.serverPort())
                                 + "\n[dataservice]\nhost=127.0.0.1\nipv6checkport=" + QByteArray::number(v4.serverPort()) + "\n");
        EXPECT_TRUE(TMiscUtils::IsOnline());
        EXPECT_FALSE(TMiscUtils::HasIPv6());  // an IPv4 host never answers over IPv6
    }
    {
        TScopedServices services(QByteArray("[online]\nhost=127.0.0.1\nport=") + QByteArray::number(closedPort) + "\n");
        EXPECT_FALSE(TMiscUtils::IsOnline());
    }
    QTcpServer v6;
    // Checked last, so a machine without IPv6 has still run the checks above.
    if (!v6.listen(QHostAddress::LocalHostIPv6))
        GTEST_SKIP() << "no IPv6 loopback here";
    TScopedServices services(QByteArray("[dataservice]\nhost=::1\nipv6checkport=") + QByteArray::number(v6.serverPort()) + "\n");
    EXPECT_TRUE(TMiscUtils::HasIPv6());
}

TEST(SystemServices, AuthCodeUsesTheConfiguredPrefix)
{
    TScopedServices services("[notifyservice]\nauthcodeprefix=abcd\n");
    const QString code = TMiscUtils::GenerateAuthCode(QStringLiteral("haendler1"));
    // The code is the MD5 of prefix and user name joined without a separator, as 32 upper-case hex
    // digits.
    EXPECT_EQ(code, QString::fromLatin1(QCryptographicHash::hash("abcdhaendler1", QCryptographicHash::Md5).toHex().toUpper()));
}

TEST(SystemServices, GraphicsSwitchesFromTheSettings)
{
    qortest::TScopedDataHome home;
    EXPECT_FALSE(TMiscUtils::IsMetal2Enabled().IsEnabled);
    EXPECT_EQ(TMiscUtils::IsMetal2Enabled().APIMode, 0);
    EXPECT_FALSE(TMiscUtils::DisableMetal2());
    // Written after the first queries: the settings must be read again at the next call, not kept
    // from the first.
    qortest::WriteFile(TMiscUtils::GetQORDir() + QStringLiteral("config.ini"),
                       "[advanced]\nenablemetal2apiv2=1\nmetal2apimode=1\ndisablemetal2=1\n");
    EXPECT_TRUE(TMiscUtils::IsMetal2Enabled().IsEnabled);
    EXPECT_EQ(TMiscUtils::IsMetal2Enabled().APIMode, 1);
    EXPECT_TRUE(TMiscUtils::DisableMetal2());
}

TEST(SystemServices, DelayAndSmallQueries)
{
    QElapsedTimer timer;
    timer.start();
    Delay(0, true);
    Delay(60, false);
    // There is no upper bound, since a busy machine may take longer than the 60 ms asked for.
    EXPECT_GE(timer.elapsed(), 60);
    EXPECT_FALSE(TMiscUtils::PlaySound(QStringLiteral("does-not-exist.mp3")));
    EXPECT_FALSE(TMiscUtils::GetUsername().isEmpty());
    EXPECT_EQ(TMiscUtils::GetScreenScale(), 1.0);
}

}  // namespace
