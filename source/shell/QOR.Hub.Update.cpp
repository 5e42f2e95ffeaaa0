/*
 * Handles two reports of a newer version. A found update opens the control server, starts an
 * updater with its port and key, and polls that process until it ends or the server is closed. An
 * offered version only leads to a question, and a yes sets WinEnd. In a packaged copy both lead to
 * the same notice. UpdaterDone is the common clean-up, and the process id, key file and watch
 * timer describe one updater at a time.
 */
#include "QOR.Hub.Update.h"

#include "QOR.GUI.Translation.h"
#include "QOR.Hub.ControlServer.h"
#include "QOR.Platform.Log.h"
#include "QOR.Platform.Process.h"
#include "QOR.Utils.Update.h"

#include <QFile>

#include <tuple>
#include <utility>

namespace {

constexpr int MsgUpdateQuestion = 45;

}  // namespace

THubUpdate::THubUpdate(TQORControlServer& AServer, const TTranslationHandling& ATranslation)
    : FServer(AServer), FTranslation(ATranslation)
{
    // The connection needs no context object: FWatch is a member, so it ends together with this
    // object.
    QObject::connect(&FWatch, &QTimer::timeout, [this] { WatchUpdater(); });
}

// An updater that has not read its key by now finds no program to steer.
THubUpdate::~THubUpdate()
{
    if (!FKeyFile.isEmpty())
        QFile::remove(FKeyFile);
}

void THubUpdate::UpdateFound(const TUpdateInfo& AUpdateInfo)
{
    // Drops the watch, server and key file of an earlier updater, as there is room to keep track
    // of only one.
    UpdaterDone();
    // No updater would come to steer the program: the server is not even
    // bound, and the user is told where the new version comes from.
    if (TMiscUtils::IsPackagedCopy()) {
        ShowNotice(AUpdateInfo);
        return;
    }
    TUpdateInfo info = AUpdateInfo;
    // Activated before the port is read, because binding settles the port.
    FServer.SetControlServerActive(true);
    info.AuthKey = FServer.ControlServerAuthKey();
    info.Port = FServer.GetControlServerPort();
    if (!TMiscUtils::StartUpdater(info, &FUpdaterPid, &FKeyFile)) {
        qCWarning(lcUpdate).noquote() << "update to" << info.NewVersion << "found, but the updater could not be started";
        // Nobody would ever come to steer the program.
        FServer.SetControlServerActive(false);
        return;
    }
    qCInfo(lcUpdate).noquote() << "update to" << info.NewVersion << "found: the updater was started, process" << FUpdaterPid;
    // Without a process id there is nothing to poll, so the server then simply stays active.
    if (FUpdaterPid > 0)
        FWatch.start(WatchMs);
}

void THubUpdate::ShowNotice(const TUpdateInfo& AInfo)
{
    // Both events come through here, so a version told by one is not told again by the other; a
    // different version is.
    if (AInfo.NewVersion == FNoticeVersion) {
        qCInfo(lcUpdate).noquote() << "update to" << AInfo.NewVersion << "found: its notice was shown in this run already";
        return;
    }
    // Remembered even when there is no Prompt, so the version still counts as told.
    FNoticeVersion = AInfo.NewVersion;
    qCInfo(lcUpdate).noquote() << QStringLiteral("update to %1 found: this copy is installed by the system's package "
                                                 "manager, the notice %2 (%3)")
                                      .arg(AInfo.NewVersion,
                                           Prompt != nullptr ? QStringLiteral("is shown") : QStringLiteral("has no window to show it"),
                                           AInfo.Changelog.isEmpty() ? QStringLiteral("no change log")
                                                                     : QStringLiteral("with the change log"));
    if (Prompt != nullptr)
        Prompt->ShowUpdateNotice(AInfo);
}

// The updater is done once it has ended or its command stopped the server.
void THubUpdate::WatchUpdater()
{
    if (!FServer.GetControlServerActive() || !qor::IsProcessRunning(FUpdaterPid))
        UpdaterDone();
}

// May be called with no updater running, as UpdateFound does at its start.
void THubUpdate::UpdaterDone()
{
    FWatch.stop();
    FUpdaterPid = 0;
    FServer.SetControlServerActive(false);
    // Normally gone already: the updater deletes it once read.
    if (!FKeyFile.isEmpty())
        QFile::remove(std::exchange(FKeyFile, QString()));
}

void THubUpdate::OnGetUpdateInfo(const QString& AVersion)
{
    if (AVersion == QLatin1String("2211") || UpdateShowed)
        return;
    if (!IsNewerVersion(TMiscUtils::ParseVersion(AVersion), TMiscUtils::ParseVersion(TMiscUtils::GetLocalVersion(true))))
        return;
    // Set before anything is shown: the answer comes through a callback, and another offer may
    // arrive while the question is still open.
    UpdateShowed = true;
    if (TMiscUtils::IsPackagedCopy()) {
        TUpdateInfo info;
        info.LocalVersion = TMiscUtils::GetLocalVersion(true);
        info.NewVersion = AVersion;
        ShowNotice(info);
        return;
    }
    qCInfo(lcUpdate).noquote() << QStringLiteral("the data service offers version %1: the update question %2")
                                      .arg(AVersion, Prompt != nullptr ? QStringLiteral("is asked")
                                                                       : QStringLiteral("has no window to ask it"));
    if (Prompt != nullptr)
        Prompt->AskUpdate(FTranslation.GetMSG(MsgUpdateQuestion), [this](bool AYes) {
            qCInfo(lcUpdate) << "the update question was answered" << (AYes ? "yes" : "no");
            if (AYes)
                WinEnd = true;
        });
}

bool THubUpdate::IsNewerVersion(const TQORVersion& AOffered, const TQORVersion& ALocal)
{
    // A version with major 0 on either side is never compared, so it leads to no question.
    if (AOffered.Major == 0 || ALocal.Major == 0)
        return false;
    return std::tie(AOffered.Major, AOffered.Minor, AOffered.Patch, AOffered.Build)
           > std::tie(ALocal.Major, ALocal.Minor, ALocal.Patch, ALocal.Build);
}
