#include "QOR.Hub.Update.h"

#include "QOR.GUI.Translation.h"
#include "QOR.Hub.ControlServer.h"
#include "QOR.Utils.Update.h"

#include <tuple>

namespace {

constexpr int MsgUpdateQuestion = 45;

}  // namespace

THubUpdate::THubUpdate(TQORControlServer& AServer, const TTranslationHandling& ATranslation)
    : FServer(AServer), FTranslation(ATranslation)
{
}

void THubUpdate::UpdateFound(const TUpdateInfo& AUpdateInfo)
{
    TUpdateInfo info = AUpdateInfo;
    FServer.SetControlServerActive(true);
    info.AuthKey = FServer.ControlServerAuthKey();
    info.Port = FServer.GetControlServerPort();
    TMiscUtils::StartUpdater(info);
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
