/*
 * Looks for a newer published version in the background and hands its record to a callback on the
 * main thread. TQORUpdateHandler decides when a check is due and starts a TUpdateCheckThread for
 * it; the thread fetches an ini file, compares versions and fills a TUpdateInfo. The record comes
 * back through a weak reference to the handler, so a handler already gone is simply not called.
 * Stopping a check aborts its request and keeps the event loop running until the thread ends or
 * the wait runs out.
 */
#include "QOR.Utils.Update.h"

#include "CodeSiteLogging.h"
#include "QOR.Data.Properties.h"
#include "QOR.Hub.Services.h"
#include "QOR.Net.HTTP.Limits.h"
#include "QOR.Platform.Desktop.h"
#include "QOR.Platform.IniFile.h"
#include "QOR.Platform.MainThread.h"
#include "QOR.Services.Config.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QUrl>

#include <tuple>

namespace {

// Both intervals are in milliseconds, the unit of SystemTickCount.
constexpr double CheckInterval = 18000000;     // 5 hours
constexpr double RemindLaterExtra = 14400000;  // 4 more hours

qint64 SystemTickCount()
{
    QElapsedTimer timer;
    timer.start();  // the monotonic clock counts from system start
    return timer.msecsSinceReference();
}

bool Greater(const TQORVersion& A, const TQORVersion& B)
{
    // The tuples compare field by field from Major down, as numbers: 3.10.0 is greater than 3.9.5,
    // and equal versions are not greater.
    return std::tie(A.Major, A.Minor, A.Patch, A.Build) > std::tie(B.Major, B.Minor, B.Patch, B.Build);
}

void FillUpdateInfo(const qor::TMemIniFile& AIni, const QString& ALocal, TUpdateInfo& AData)
{
    const auto read = [&AIni](const char* ASection, const char* AKey, const QString& ADefault = QString()) {
        return AIni.ReadString(QLatin1String(ASection), QLatin1String(AKey), ADefault);
    };
    AData.LocalVersion = ALocal;
    AData.NewVersion = read("versionsinfo", "version");
    AData.Required = AIni.ReadInteger(QStringLiteral("versionsinfo"), QStringLiteral("isrequired"), 0) != 0;
    AData.DownloadURL = read("versionsinfo", "url");
    AData.ChangelogURL = read("changes", "url_de");
    AData.MinOSVer = read("versionsinfoex", "minosver", QStringLiteral("10.14"));
    AData.MinVer = read("versionsinfoex", "minversion", QStringLiteral("3.5.0"));
    AData.FullUrl = read("versionsinfoex", "fullurl");
    AData.DownloadURLNew = read("versionsinfoex", "url_new");
    AData.DownloadURLIntel = read("versionsinfoex", "url_intel");
    AData.DownloadURLArm = read("versionsinfoex", "url_arm");
}

}  // namespace

TUpdateCheckThread::TUpdateCheckThread() : FHTTP(std::make_unique<TQORHTTP>())
{
    FHTTP->SetDoRedirect(true);
    LimitAnswer(*FHTTP, AnswerLimits::UpdateCheck);
    THubServices* hub = HubServices();
    FHTTP->UseIPv6 = hub && hub->CurrentProperties().EnableIPv6 && hub->HasIPv6();
    // The thread object deletes itself through the event loop of the thread that created it, so a
    // pointer to it may be used only while FCheck is not null.
    QObject::connect(this, &QThread::finished, this, &QObject::deleteLater);
}

TUpdateCheckThread::~TUpdateCheckThread() = default;

QString TUpdateCheckThread::VersionFileURL()
{
    return TQORServiceConfig::Current()->BaseURL(QStringLiteral("website")) + QStringLiteral("/data/qorplus_osx_ver.ini");
}

bool TUpdateCheckThread::IsNewerVersion(const QString& ARemote, const QString& ALocal)
{
    return Greater(TMiscUtils::ParseVersion(ARemote), TMiscUtils::ParseVersion(ALocal));
}

bool TUpdateCheckThread::IsSystemRecentEnough(const QString& AMinOSVer, const TQORVersion& ASystem)
{
    const TQORVersion minimum = TMiscUtils::ParseVersion(AMinOSVer);
    // Only Major and Minor count: for a minimum of 10.14, 10.15 and 11.0 pass and 10.13 does not.
    // An unreadable minimum parses as 0.0, which lets every system pass.
    return ASystem.Major > minimum.Major || (ASystem.Major == minimum.Major && ASystem.Minor >= minimum.Minor);
}

bool TUpdateCheckThread::SystemTakesUpdate(const QString& AMinOSVer, bool AIsMacOS, const TQORVersion& ASystem)
{
    return !AIsMacOS || IsSystemRecentEnough(AMinOSVer, ASystem);
}

TQORVersion TUpdateCheckThread::SystemVersion()
{
    const QVersionNumber version = qor::OSVersion();
    return TQORVersion{version.majorVersion(), version.minorVersion(), version.microVersion(), 0};
}

bool TUpdateCheckThread::FetchUpdate(TUpdateInfo& AData)
{
    if (!FHTTP->HTTPMethod(QStringLiteral("GET"), VersionFileURL(), true)) {
        qCInfo(lcUpdate) << "update check: the version file did not come, status" << FHTTP->ResultCode();
        return false;
    }
    qor::TMemIniFile ini;
    ini.SetText(AnswerText());
    const QString local = TMiscUtils::GetLocalVersion(true);
    // The local version is the default, so an answer without a version, or an empty one after a
    // status other than 200, compares as equal and ends the check without an update.
    const QString remote = ini.ReadString(QStringLiteral("versionsinfo"), QStringLiteral("version"), local);
    if (!IsNewerVersion(remote, local)) {
        qCInfo(lcUpdate).noquote() << "update check:" << local << "is the newest version";
        return false;
    }
    qCInfo(lcUpdate).noquote() << "update check: version" << remote << "is published, this is" << local;
    // run() calls OnUpdateFound without testing it; this return is what guarantees that it is set
    // there.
    if (!OnUpdateFound)
        return false;
    FillUpdateInfo(ini, local, AData);
#ifdef Q_OS_MACOS
    constexpr bool macOS = true;
#else
    constexpr bool macOS = false;
#endif
    if (!SystemTakesUpdate(AData.MinOSVer, macOS, SystemVersion()))
        return false;
    // The change log is fetched only for a packaged copy, and a missing one does not hold back the
    // update. This second request reuses FHTTP, so the ini answer has to be read before it.
    if (TMiscUtils::IsPackagedCopy()) {
        AData.Changelog = FetchText(AData.ChangelogURL);
        if (AData.Changelog.isEmpty())
            qCInfo(lcUpdate).noquote() << "update check: no change log came from" << AData.ChangelogURL;
    }
    return true;
}

QString TUpdateCheckThread::FetchText(const QString& AURL)
{
    const QUrl url(AURL);
    // The address comes from the downloaded ini file, so anything but http or https with a host
    // gives an empty text without a request.
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return QString();
    if (!FHTTP->HTTPMethod(QStringLiteral("GET"), AURL, true))
        return QString();
    return AnswerText();
}

// Only a real answer counts; its body may arrive either way.
QString TUpdateCheckThread::AnswerText()
{
    if (FHTTP->ResultCode() != 200)
        return QString();
    const QString body = FHTTP->GetText(QStringConverter::Utf8, true);
    return body.isEmpty() ? FHTTP->Text() : body;
}

void TUpdateCheckThread::Abort()
{
    FHTTP->Abort();
}

void TUpdateCheckThread::run()
{
    // An exception leaving run() would end the whole program, so every one stops here.
    try {
        if (FetchUpdate(FData))
            qor::SynchronizeMainThread([this] { OnUpdateFound(FData); });
    } catch (...) {
        // A failed check is simply tried again after the interval.
    }
}

TQORUpdateHandler::TQORUpdateHandler(TTickCount ATickCount)
    : FTickCount(ATickCount ? std::move(ATickCount) : TTickCount(SystemTickCount)),
      FSelf(std::make_shared<TQORUpdateHandler*>(this))
{
}

TQORUpdateHandler::~TQORUpdateHandler()
{
    // This has to come before StopCheck, which processes events and could otherwise deliver a
    // record to a handler being destroyed.
    FSelf.reset();  // a record still coming reaches nobody
    StopCheck();
}

bool TQORUpdateHandler::StopCheck(int AWaitMs)
{
    if (FCheck.isNull())
        return true;
    // Aborting first makes a request in progress end early, so that the wait below need not last
    // for the whole download.
    FCheck->Abort();
    QElapsedTimer waited;
    waited.start();
    // The check may be handing its record to the main thread: keep serving.
    while (!FCheck->wait(QDeadlineTimer(25))) {
        // On a timeout the thread is left running and FCheck stays set; it still deletes itself
        // when it finishes.
        if (waited.elapsed() >= AWaitMs)
            return false;
        QCoreApplication::processEvents();
        // The events just processed may include the thread's own queued deletion, after which
        // FCheck is null and must not be waited on again.
        if (FCheck.isNull())
            return true;
    }
    delete FCheck.data();  // joined; its own deletion, still queued, goes with it
    return true;
}

void TQORUpdateHandler::DoCheck()
{
    const double now = double(FTickCount());
    const double interval = CheckInterval + (RemindMeLater ? RemindLaterExtra : 0);
    // Zero means no check has run yet, so the first call always starts one. After a check at tick
    // 1000000 the next starts past 19000000, or past 33400000 with RemindMeLater.
    if (FLastCheck != 0 && now <= FLastCheck + interval)
        return;
    StartCheck();
    // The time is noted when the check starts, whatever its result, so a failed one also waits out
    // the interval.
    FLastCheck = now;
}

void TQORUpdateHandler::StartCheck()
{
    auto* thread = new TUpdateCheckThread();
    FCheck = thread;
    // The callback holds only a weak reference, as the thread can outlive the handler when
    // StopCheck times out.
    const std::weak_ptr<TQORUpdateHandler*> self = FSelf;
    thread->OnUpdateFound = [self](const TUpdateInfo& AInfo) {
        if (const auto handler = self.lock())
            (*handler)->UpdateFound(AInfo);
    };
    thread->start();
}

void TQORUpdateHandler::UpdateFound(const TUpdateInfo& AInfo)
{
    // The callback gets a copy of its own, which stays valid even if the thread and its FData are
    // deleted while it runs.
    const TUpdateInfo copy = AInfo;
    if (OnUpdateFound)
        OnUpdateFound(copy);
}
