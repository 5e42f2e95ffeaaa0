#include "QOR.Hub.Update.h"

#include "QOR.GUI.Translation.h"
#include "QOR.Hub.ControlServer.h"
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
    UpdaterDone();
    // Without an updater nobody would come to steer the program: the
    // server is not even bound.
    if (TMiscUtils::UpdaterProgram().isEmpty())
        return;
    TUpdateInfo info = AUpdateInfo;
    FServer.SetControlServerActive(true);
    info.AuthKey = FServer.ControlServerAuthKey();
    info.Port = FServer.GetControlServerPort();
    if (!TMiscUtils::StartUpdater(info, &FUpdaterPid, &FKeyFile)) {
        // Nobody would ever come to steer the program.
        FServer.SetControlServerActive(false);
        return;
    }
    if (FUpdaterPid > 0)
        FWatch.start(WatchMs);
}

// The updater is done once it has ended or its command stopped the server.
void THubUpdate::WatchUpdater()
{
    if (!FServer.GetControlServerActive() || !qor::IsProcessRunning(FUpdaterPid))
        UpdaterDone();
}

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
    UpdateShowed = true;
    if (Prompt != nullptr)
        Prompt->AskUpdate(FTranslation.GetMSG(MsgUpdateQuestion), [this](bool AYes) {
            if (AYes)
                WinEnd = true;
        });
}

bool THubUpdate::IsNewerVersion(const TQORVersion& AOffered, const TQORVersion& ALocal)
{
    if (AOffered.Major == 0 || ALocal.Major == 0)
        return false;
    return std::tie(AOffered.Major, AOffered.Minor, AOffered.Patch, AOffered.Build)
           > std::tie(ALocal.Major, ALocal.Minor, ALocal.Patch, ALocal.Build);
}
