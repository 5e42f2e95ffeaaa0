#include "QOR.Platform.MainThread.h"
#include "QOR.Utils.Misc.h"
#include "QOR.Utils.Update.h"
#include "StandIn.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(UpdateCheck, ParseVersion)
{
    const struct {
        // Without a number part after a dot nothing is taken over, so "4" and "3." give zeros
        // throughout. A part that is no number counts as 0 ("3.x.2" is 3.0.2), and text after a
        // blank is dropped.
        const char* Text;
        TQORVersion Expected;
    } cases[] = {
        {"3.6.2", {3, 6, 2, 0}},     {"3.6.10.7", {3, 6, 10, 7}}, {"3.7 beta", {3, 7, 0, 0}},
        {"3.7.1 rc2", {3, 7, 1, 0}},  {"4", {0, 0, 0, 0}},         {"", {0, 0, 0, 0}},
        {"3.x.2", {3, 0, 2, 0}},     {"3.", {0, 0, 0, 0}},        {"a.b", {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const TQORVersion v = TMiscUtils::ParseVersion(QString::fromLatin1(c.Text));
        EXPECT_EQ(std::tie(v.Major, v.Minor, v.Patch, v.Build),
                  std::tie(c.Expected.Major, c.Expected.Minor, c.Expected.Patch, c.Expected.Build))
            << c.Text;
    }
}

TEST(UpdateCheck, NewerVersion)
{
    const struct {
        // Parts are compared as numbers, so 10 is above 2, and an absent fourth part equals 0. "4"
        // parses to zeros and is therefore not newer than 3.6.2.
        const char* Remote;
        const char* Local;
        bool Newer;
    } cases[] = {
        {"3.6.10", "3.6.2", true}, {"3.6.2.0", "3.6.2", false}, {"3.7 beta", "3.6.2", true},
        {"4", "3.6.2", false},     {"3.6.1", "3.6.2", false},   {"3.6.2.1", "3.6.2", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TUpdateCheckThread::IsNewerVersion(QString::fromLatin1(c.Remote), QString::fromLatin1(c.Local)), c.Newer)
            << c.Remote << " vs " << c.Local;
}

TEST(UpdateCheck, MinimumSystemVersion)
{
    // macOS versions against the version file's macOS minimum; a Linux
    // system's VERSION_ID (Debian 10, 12, none on testing or Arch) is no
    // macOS version and never refuses an update.
    const struct {
        // On macOS major and minor decide: 11.2.9 is below 11.3, but 11.3.0 is enough for 11.3.5.
        const char* MinOS;
        bool MacOS;
        TQORVersion System;
        bool Enough;
    } cases[] = {
        {"10.14", true, {10, 13, 6, 0}, false}, {"10.14", true, {10, 14, 0, 0}, true},
        {"10.14", true, {11, 0, 0, 0}, true},   {"11.3", true, {11, 2, 9, 0}, false},
        {"11.3", true, {12, 0, 0, 0}, true},    {"11.3.5", true, {11, 3, 0, 0}, true},
        {"10.14", false, {10, 0, 0, 0}, true},  {"10.14", false, {0, 0, 0, 0}, true},
        {"11.3", false, {12, 0, 0, 0}, true},   {"999.0", false, {12, 0, 0, 0}, true},
        {"", false, {0, 0, 0, 0}, true},        {"kein", false, {20, 4, 0, 0}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TUpdateCheckThread::SystemTakesUpdate(QString::fromLatin1(c.MinOS), c.MacOS, c.System), c.Enough)
            << c.MinOS << (c.MacOS ? " on macOS " : " on Linux ") << c.System.Major << "." << c.System.Minor;
}

class UpdateFetch : public qortest::TStandInSuite<false> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StandIn->IsRunning());
        // Clears the fault, so that one set by an earlier test does not reach this one.
        StandIn->SetFault(QStringLiteral("/data/qorplus_osx_ver.ini"), QString());
    }
    // AExtra follows the last section, so its keys belong to [versionsinfoex].
    static QByteArray VersionFile(const char* AVersion, const char* AExtra = "")
    {
        return QByteArray("[versionsinfo]\nversion=") + AVersion
               + "\nisrequired=1\nurl=https://dl.example/q.zip\n[changes]\nurl_de=https://dl.example/c.html\n"
                 "[versionsinfoex]\nurl_intel=https://dl.example/intel.zip\nurl_arm=https://dl.example/arm.zip\n"
               + AExtra;
    }
    // One fetch, as the check thread runs it; the record when one is reported.
    static std::optional<TUpdateInfo> Fetch(bool AWithHandler = true)
    {
        TUpdateCheckThread* thread = new TUpdateCheckThread();
        // FetchUpdate() reports nothing without a handler, so an empty one is set although it does
        // nothing here.
        if (AWithHandler)
            thread->OnUpdateFound = [](const TUpdateInfo&) {};
        TUpdateInfo info;
        const bool found = thread->FetchUpdate(info);
        // The thread was not started, so it does not end and delete itself as a running one does.
        delete thread;
        return found ? std::optional<TUpdateInfo>(info) : std::nullopt;
    }

};

TEST_F(UpdateFetch, NewerVersionIsReportedWithItsRecord)
{
    StandIn->WriteData(QStringLiteral("qorplus_osx_ver.ini"), VersionFile("99.1.2"));
    const auto info = Fetch();
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->NewVersion, QStringLiteral("99.1.2"));
    EXPECT_EQ(info->LocalVersion, TMiscUtils::GetLocalVersion(true));
    EXPECT_TRUE(info->Required);
    EXPECT_EQ(info->DownloadURL, QStringLiteral("https://dl.example/q.zip"));
    EXPECT_EQ(info->ChangelogURL, QStringLiteral("https://dl.example/c.html"));
    // The version file names neither minimum, so these two are the defaults.
    EXPECT_EQ(info->MinOSVer, QStringLiteral("10.14"));
    EXPECT_EQ(info->MinVer, QStringLiteral("3.5.0"));
    EXPECT_EQ(info->DownloadURLArm, QStringLiteral("https://dl.example/arm.zip"));
    EXPECT_TRUE(info->DownloadURLNew.isEmpty());
}

TEST_F(UpdateFetch, NothingToReport)
{
    const QString local = TMiscUtils::GetLocalVersion(true);
    const struct {
        const char* Name;
        // The last three cases offer 99.0, which would be reported, so the fault alone must be
        // what suppresses it.
        QByteArray File;
        QString Fault;
    } cases[] = {
        {"equal", VersionFile(local.toLatin1().constData()), QString()},
        {"older", VersionFile("0.0.1"), QString()},
        {"no version", QByteArray("[versionsinfo]\nisrequired=0\n"), QString()},
        {"error answer", VersionFile("99.0"), QStringLiteral("status:500")},
        {"not found", VersionFile("99.0"), QStringLiteral("status:404")},
        {"garbage", VersionFile("99.0"), QStringLiteral("garbage")},
    };
    for (const auto& c : cases) {
        // File and fault are both set anew for each case; an empty fault means a normal answer.
        StandIn->WriteData(QStringLiteral("qorplus_osx_ver.ini"), c.File);
        StandIn->SetFault(QStringLiteral("/data/qorplus_osx_ver.ini"), c.Fault);
        EXPECT_FALSE(Fetch().has_value()) << c.Name;
    }
}

// The macOS minimum of the version file is not this system's business,
// whatever VERSION_ID it has.
TEST_F(UpdateFetch, TheMacOSMinimumRefusesNothingHere)
{
    for (const char* minimum : {"minosver=10.14\n", "minosver=999.0\n", "minosver=\n"}) {
        StandIn->WriteData(QStringLiteral("qorplus_osx_ver.ini"), VersionFile("99.0", minimum));
        const auto info = Fetch();
        ASSERT_TRUE(info.has_value()) << minimum;
        EXPECT_EQ(info->NewVersion, QStringLiteral("99.0")) << minimum;
    }
}

TEST_F(UpdateFetch, NoRecordWithoutAHandler)
{
    StandIn->WriteData(QStringLiteral("qorplus_osx_ver.ini"), VersionFile("99.0"));
    EXPECT_FALSE(Fetch(false).has_value());
}

TEST_F(UpdateFetch, ThreadHandsTheRecordToTheMainThreadAndEnds)
{
    StandIn->WriteData(QStringLiteral("qorplus_osx_ver.ini"), VersionFile("99.0"));
    std::optional<TUpdateInfo> found;
    bool onMainThread = false;
    // QPointer turns null when the thread object is deleted, which makes its self-deletion visible
    // to the wait below.
    QPointer<TUpdateCheckThread> thread = new TUpdateCheckThread();
    thread->OnUpdateFound = [&](const TUpdateInfo& AInfo) {
        found = AInfo;
        onMainThread = qor::IsMainThread();
    };
    thread->start();
    // Waits for both the record and the deletion, as the callback refers to local variables of
    // this test.
    ASSERT_TRUE(qortest::WaitFor([&] { return found.has_value() && thread.isNull(); }));
    EXPECT_EQ(found->NewVersion, QStringLiteral("99.0"));
    EXPECT_TRUE(onMainThread);
}

TEST_F(UpdateFetch, NoConnectionReportsNothing)
{
    qortest::TScopedDataHome home;
    const QString config = home.Path() + QStringLiteral("/services.ini");
    // Nothing is expected to listen on port 1 of the loopback address, so the connection is
    // refused at once.
    qortest::WriteFile(config, "[website]\nscheme=http\nhost=127.0.0.1\nport=1\n");
    qortest::TScopedEnv services("QOR_SERVICES_CONFIG", config);
    EXPECT_FALSE(Fetch().has_value());
}

class TCountingHandler : public TQORUpdateHandler {
public:
    // The clock reads the caller's variable at each call, so a test moves time by assigning to it.
    // That variable must outlive the handler.
    explicit TCountingHandler(const qint64* ANow) : TQORUpdateHandler([ANow] { return *ANow; }) {}
    int Started = 0;

protected:
    // Counts instead of starting a thread, which leaves the decision in DoCheck() as the thing
    // under test.
    void StartCheck() override { ++Started; }
};

TEST(UpdateHandler, ChecksAreSpacedFiveOrNineHours)
{
    const qint64 hour = 3600000;
    qint64 now = 1000;
    TCountingHandler handler(&now);
    // The first check starts without any waiting time.
    handler.DoCheck();
    EXPECT_EQ(handler.Started, 1);
    now += 4 * hour;
    handler.DoCheck();
    EXPECT_EQ(handler.Started, 1);
    // One millisecond past five hours, counted from the check that was started. The refused call
    // at four hours must not have restarted the interval.
    now = 1000 + 5 * hour + 1;
    handler.DoCheck();
    EXPECT_EQ(handler.Started, 2);

    handler.RemindMeLater = true;
    const qint64 last = now;
    // Six hours would be enough normally; RemindMeLater raises the interval to nine.
    now = last + 6 * hour;
    handler.DoCheck();
    EXPECT_EQ(handler.Started, 2);
    now = last + 9 * hour + 1;
    handler.DoCheck();
    EXPECT_EQ(handler.Started, 3);
}

TEST_F(UpdateFetch, HandlerForwardsTheRecord)
{
    StandIn->WriteData(QStringLiteral("qorplus_osx_ver.ini"), VersionFile("99.0"));
    // Without a clock of its own the handler uses the default one; as this is its first check, it
    // starts at once.
    auto handler = std::make_unique<TQORUpdateHandler>();
    std::optional<TUpdateInfo> found;
    handler->OnUpdateFound = [&](const TUpdateInfo& AInfo) { found = AInfo; };
    handler->DoCheck();
    ASSERT_TRUE(qortest::WaitFor([&] { return found.has_value(); }));
    EXPECT_EQ(found->NewVersion, QStringLiteral("99.0"));
}

TEST_F(UpdateFetch, TheHandlersEndAbortsAndJoinsARunningCheck)
{
    StandIn->WriteData(QStringLiteral("qorplus_osx_ver.ini"), VersionFile("99.0"));
    StandIn->SetFault(QStringLiteral("/data/qorplus_osx_ver.ini"), QStringLiteral("slow:5000"));
    bool reported = false;
    auto handler = std::make_unique<TQORUpdateHandler>();
    handler->OnUpdateFound = [&](const TUpdateInfo&) { reported = true; };
    handler->DoCheck();
    const QPointer<TUpdateCheckThread> check = handler->RunningCheck();
    ASSERT_FALSE(check.isNull());
    // The handler must end while the check really runs, not before its thread has begun.
    ASSERT_TRUE(qortest::WaitFor([&] { return check->isRunning(); }));
    // The destructor aborts the request and waits for the thread, so no callback can arrive after
    // this line.
    handler.reset();
    // Joined and gone with the handler: its slow answer was not awaited
    // (that would outlast the bound) nor its own deletion.
    EXPECT_TRUE(check.isNull());
    EXPECT_FALSE(reported);
}

}  // namespace
