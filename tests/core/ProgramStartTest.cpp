// The decisions of the program's start: the drawing back end from the
// system version, the settings and the graphics check; the disk-image
// check and its notice.

#include "QOR.Data.Properties.h"
#include "QOR.Platform.CredentialStore.h"
#include "QOR.Utils.Misc.h"
#include "QOR.Utils.Start.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <memory>

namespace {

// On 10.15 Metal has to be asked for and supported, and the mode then picks the repaint: 2 gives a
// timer at 30 frames, 0 gives repaint on demand at 60. On 12 a capable device is enough unless
// Metal is switched off, and mode 2 no longer changes anything. Skia is on throughout, with raster
// drawing on 10.15 but not on 12.
TEST(ProgramStart, DrawingBackEnd)
{
    const struct {
        const char* Name;
        int Version;
        bool Disable;
        TQORMetal2Status Metal2;
        bool Supported;
        TDrawingChoice Expected;  // Metal, on demand, frame rate, Skia, raster
    } cases[] = {
        {"10.15, asked for, no capable device", 10, false, {true, 1}, false, {false, true, 60, true, true}},
        {"10.15, timer mode, capable device", 10, false, {true, 2}, true, {true, false, 30, true, true}},
        {"10.15, on-demand mode", 10, false, {true, 0}, true, {true, true, 60, true, true}},
        {"10.15, not asked for", 10, false, {false, 2}, true, {false, true, 60, true, true}},
        {"12, switched off", 12, true, {}, true, {false, true, 60, true, false}},
        {"12, capable device", 12, false, {true, 2}, true, {true, true, 60, true, false}},
        {"12, no capable device", 12, false, {}, false, {false, true, 60, true, false}},
    };
    for (const auto& c : cases) {
        const TDrawingChoice choice = ChooseDrawingBackEnd(c.Version, c.Disable, c.Metal2, c.Supported);
        // Comparing member by member lets a failure show which decision was wrong, and the
        // streamed name shows for which case.
        EXPECT_EQ(choice.Metal, c.Expected.Metal) << c.Name;
        EXPECT_EQ(choice.OnDemandRepaint, c.Expected.OnDemandRepaint) << c.Name;
        EXPECT_EQ(choice.FrameRate, c.Expected.FrameRate) << c.Name;
        EXPECT_EQ(choice.Skia, c.Expected.Skia) << c.Name;
        EXPECT_EQ(choice.SkiaRaster, c.Expected.SkiaRaster) << c.Name;
    }
    // Here there is no GPU drawing to switch on, whatever the settings say.
    EXPECT_FALSE(ChooseDrawingBackEnd().Metal);
}

// The mount folder must stand at the start of the path and in this exact case, so a Volumes folder
// further down does not count. The two media folders are where Linux desktops mount removable
// disks.
TEST(ProgramStart, StartFromAMountedImage)
{
    const struct {
        const char* Path;
        bool Refused;
    } cases[] = {
        {"/Volumes/QOR Plus/qorplus", true},
        {"/volumes/x/qorplus", false},
        {"/VOLUMES/x/qorplus", false},
        {"/Applications/qorplus", false},
        {"/media/haendler/USB/qorplus", true},
        {"/run/media/haendler/USB/qorplus", true},
        {"/opt/qorplus/Volumes/qorplus", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TMiscUtils::IsStartFromDMG(QString::fromUtf8(c.Path)), c.Refused) << c.Path;
}

// Only the first entry decides, and only by its language part: en-DE gives English although its
// region is DE and German comes second. Case does not matter, and an empty list gives English.
TEST(ProgramStart, DiskImageNoticeFollowsTheFirstPreferredLanguage)
{
    const QString german = QStringLiteral("Bitte kopieren Sie QOR Plus in Ihr Applikationsverzeichnis.\n\n"
                                          "Der Start aus einem DMG Image ist nicht möglich.\nQOR Plus wird nun beendet.");
    const QString english = QStringLiteral("Please copy QOR Plus to your Applications folder.\n\n"
                                           "Starting from a DMG image is not possible.\nQOR Plus will now close.");
    EXPECT_EQ(StartFromDMGText({QStringLiteral("de-CH"), QStringLiteral("en-US")}), german);
    EXPECT_EQ(StartFromDMGText({QStringLiteral("DE")}), german);
    EXPECT_EQ(StartFromDMGText({QStringLiteral("en-DE"), QStringLiteral("de-DE")}), english);
    EXPECT_EQ(StartFromDMGText({}), english);
}

TEST(ProgramStart, CopiesStartedAtTheSameMomentLeaveExactlyOneRunning)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // All four copies share this fresh folder, so they compete with one another and not with a
    // program already running for the user.
    env.insert(QStringLiteral("QOR_DATA_HOME"), home.path());
    const QString probe = qortest::BuiltProgram(QStringLiteral("qor_instance_probe"));
    std::array<std::unique_ptr<QProcess>, 4> copies;
    for (auto& copy : copies) {
        copy = std::make_unique<QProcess>();
        copy->setProcessEnvironment(env);
    }
    // The running copy stays when brought to the front, so no later copy
    // can take its place during the test.
    for (auto& copy : copies)
        copy->start(probe, {QStringLiteral("--stay")});
    // The others end; the running copy is ended only after all of them.
    for (auto& copy : copies)
        ASSERT_TRUE(copy->waitForStarted());
    // At least three of the four must have ended. The size is cast to a signed type because
    // count_if returns a signed count.
    qortest::WaitFor([&] {
        return std::count_if(copies.begin(), copies.end(), [](const auto& ACopy) {
                   return ACopy->state() == QProcess::NotRunning;
               }) >= qsizetype(copies.size()) - 1;
    }, 15000);
    // The running copy's first line arrives.
    qortest::WaitFor([&] {
        // Being alive is not enough: the line must have arrived in full, or the count below could
        // read the output too early.
        return std::any_of(copies.begin(), copies.end(), [](const auto& ACopy) {
            return ACopy->state() != QProcess::NotRunning && ACopy->canReadLine();
        });
    }, 15000);
    int first = 0, second = 0;
    for (auto& copy : copies) {
        // The state is taken before the kill loop, after which no copy would be running any more.
        const bool running = copy->state() != QProcess::NotRunning;
        const QByteArray out = copy->readAllStandardOutput();
        // The running copy must have reported ready. Another copy counts only if it ended by
        // itself with code 3 and the word "second", so a crash fits neither count.
        if (running && out.startsWith("ready"))
            ++first;
        else if (!running && copy->exitCode() == 3 && out.trimmed() == "second")
            ++second;
    }
    for (auto& copy : copies) {
        copy->kill();
        // Waiting for the end keeps a QProcess from being destroyed while its process still runs.
        copy->waitForFinished();
    }
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, int(copies.size()) - 1);
}

}  // namespace

namespace {

// Counts every question; answers like an empty keyring.
class TCountingStore : public qor::TCredentialStore {
public:
    // Returns true with an empty value, which means that nothing is stored, not that the reading
    // failed.
    bool ReadSecret(const QString&, QString& AValue) override
    {
        ++Asked;
        AValue.clear();
        return true;
    }
    bool WriteSecret(const QString&, const QString&, const QString& = QString()) override
    {
        ++Asked;
        return true;
    }
    // Not counted, since it tells about the store itself and asks for no secret.
    bool IsPersistent() const override { return true; }
    int Asked = 0;
};

}  // namespace

TEST(ProgramStart, DrawingSettingsAreReadWithoutAskingTheKeyring)
{
    // The drawing choice runs before the application object, where the
    // keyring cannot answer; a question there used to cost the run its keyring.
    const QString file = TPropertiesHandling::ConfigFileName();
    QFile::remove(file);
    {
        // The block closes the file, which flushes the text to disk before the settings are read.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("[advanced]\ndisablemetal2=1\nenablemetal2apiv2=1\nmetal2apimode=2\n"
                  "[internet]\nproxypassword=geheim\n");
    }
    auto store = std::make_unique<TCountingStore>();
    // The store's ownership moves away in the next line, so this plain pointer is the way to read
    // the counter. It may be used until the store is replaced at the end.
    TCountingStore* counting = store.get();
    qor::SetCredentialStore(std::move(store));

    EXPECT_TRUE(TMiscUtils::DisableMetal2());
    const TQORMetal2Status metal2 = TMiscUtils::IsMetal2Enabled();
    EXPECT_TRUE(metal2.IsEnabled);
    EXPECT_EQ(metal2.APIMode, 2);
    // The choice itself does not matter here; the call is made to see whether it asks the store.
    ChooseDrawingBackEnd();
    EXPECT_EQ(counting->Asked, 0);
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // The old password must still be in the file: a full read of the settings would move it into
    // the store, and reading the drawing settings must not set that off.
    EXPECT_TRUE(in.readAll().contains("proxypassword=geheim"));

    qor::SetCredentialStore(nullptr);
    QFile::remove(file);
}
