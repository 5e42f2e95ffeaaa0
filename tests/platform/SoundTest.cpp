// The sounds: the three the program ships, and a sound that cannot be
// played staying silent with one line in the log per reason.

#include "QOR.Platform.Paths.h"
#include "QOR.Platform.Sound.h"
#include "TestSupport.h"

#include <QAudioDevice>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

QStringList GLogged;
// Every line of the process: a reason is logged only once per process.
QStringList GLoggedEver;

void Record(QtMsgType, const QMessageLogContext& AContext, const QString& AText)
{
    if (AContext.category && QLatin1String(AContext.category) == QLatin1String("qor.sound")) {
        GLogged << AText;
        GLoggedEver << AText;
    }
}

// What the media back end offers now, for a failure's message.
std::string MediaState()
{
    QStringList outputs;
    for (const QAudioDevice& device : QMediaDevices::audioOutputs())
        outputs << QString::fromUtf8(device.id()) + (device.isDefault() ? QStringLiteral(" (default)") : QString());
    return QStringLiteral("outputs [%1], %2 decoders; logged in this process: %3")
        .arg(outputs.join(QStringLiteral(", ")))
        .arg(QMediaFormat().supportedAudioCodecs(QMediaFormat::Decode).size())
        .arg(GLoggedEver.join(QLatin1Char('|')))
        .toStdString();
}

class Sounds : public ::testing::Test {
protected:
    void SetUp() override
    {
        GLogged.clear();
        FPrevious = qInstallMessageHandler(Record);
    }
    void TearDown() override { qInstallMessageHandler(FPrevious); }
    QtMessageHandler FPrevious = nullptr;
};

QString SoundsDir()
{
    return qor::ResourcesRoot() + QStringLiteral("Sounds/");
}

TEST_F(Sounds, TheProgramShipsThreeSmallDistinctMP3Files)
{
    QList<QByteArray> contents;
    for (const char* name : {"Alert.mp3", "Toast.mp3", "ParkChange.mp3"}) {
        QFile file(SoundsDir() + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QByteArray data = file.readAll();
        EXPECT_GT(data.size(), 500) << name;
        EXPECT_LT(data.size(), 8 * 1024) << name;
        // An MPEG audio frame header opens the file (no tag before it).
        ASSERT_GE(data.size(), 2);
        EXPECT_EQ(uchar(data[0]), 0xFF) << name;
        EXPECT_EQ(uchar(data[1]) & 0xE0, 0xE0) << name;
        EXPECT_FALSE(contents.contains(data)) << name;
        contents << data;
    }
}

TEST_F(Sounds, ASoundThatCannotBePlayedIsSilentAndLoggedOnce)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("Fehlt.mp3"));
    EXPECT_FALSE(qor::PlaySoundFile(missing));
    EXPECT_FALSE(qor::PlaySoundFile(missing));
    EXPECT_EQ(GLogged.size(), 1);
    EXPECT_TRUE(GLogged.value(0).contains(missing));

    // Not a sound at all: whatever stops it (no decoder, no device, the
    // file itself), the program goes on and says so once per reason.
    const QString bad = dir.filePath(QStringLiteral("Kaputt.mp3"));
    const QString other = dir.filePath(QStringLiteral("Anders.mp3"));
    qortest::WriteFile(bad, QByteArray("kein Ton, nur Text\n").repeated(50));
    qortest::WriteFile(other, QByteArray("auch kein Ton\n").repeated(50));
    GLogged.clear();
    for (const QString& file : {bad, bad, other, other})
        EXPECT_TRUE(qor::PlaySoundFile(file));
    // The other file's line, or the one line of a reason both share.
    ASSERT_TRUE(qortest::WaitFor(
        [&] {
            return std::any_of(GLogged.cbegin(), GLogged.cend(), [&](const QString& ALine) {
                return ALine.contains(other) || ALine.contains(QLatin1String("sounds stay silent"));
            });
        },
        10000))
        << GLogged.join(QLatin1Char('|')).toStdString();
    QStringList distinct = GLogged;
    distinct.removeDuplicates();
    EXPECT_EQ(distinct, GLogged);
    EXPECT_LE(GLogged.size(), 2);
}

// Against a running audio server (the desktop session's null sink): the
// level of what the default sink plays rises above silence.
TEST_F(Sounds, TheAlertReachesTheAudioServer)
{
    if (QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty()
        || QProcess::execute(QStringLiteral("pactl"), {QStringLiteral("info")}) != 0)
        GTEST_SKIP() << "no audio server";
    QProcess sink;
    sink.start(QStringLiteral("pactl"), {QStringLiteral("get-default-sink")});
    ASSERT_TRUE(sink.waitForFinished(5000));
    const QString monitorSource = QString::fromUtf8(sink.readAllStandardOutput()).trimmed() + QStringLiteral(".monitor");
    QProcess monitor;
    monitor.start(QStringLiteral("parec"), {QStringLiteral("--device=") + monitorSource, QStringLiteral("--format=s16le"),
                                            QStringLiteral("--rate=44100"), QStringLiteral("--channels=1"),
                                            QStringLiteral("--raw"), QStringLiteral("--latency-msec=50")});
    ASSERT_TRUE(monitor.waitForStarted(5000));
    int peak = 0;
    qint64 received = 0;
    QByteArray rest;
    auto readPeak = [&] {
        rest += monitor.readAllStandardOutput();
        received += rest.size() / 2 * 2;
        const auto* samples = reinterpret_cast<const qint16*>(rest.constData());
        for (qsizetype i = 0; i < rest.size() / 2; ++i)
            peak = std::max(peak, std::abs(int(samples[i])));
        rest = rest.right(rest.size() % 2);
        return peak;
    };
    // The recording runs before the sound starts.
    ASSERT_TRUE(qortest::WaitFor([&] { readPeak(); return received > 0; }));
    ASSERT_TRUE(qor::PlaySoundFile(SoundsDir() + QStringLiteral("Alert.mp3")));
    const bool heard = qortest::WaitFor([&] { return readPeak() > 1000; });
    monitor.kill();
    monitor.waitForFinished(2000);
    EXPECT_TRUE(heard) << "peak " << peak << "; " << MediaState();
}

}  // namespace
