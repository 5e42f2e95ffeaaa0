#include "QOR.OSX.Running.h"

#include "QOR.Utils.Misc.h"

qor::TSingleInstance& TQORRunning::Instance()
{
    static qor::TSingleInstance instance(TMiscUtils::GetQORDir(), QString::fromLatin1(BundleIdentifier));
    return instance;
}

bool TQORRunning::IsQORRunning()
{
    return !Instance().Acquire();
}

void TQORRunning::RestoreQOR()
{
    if (!Instance().IsOwner())
        Instance().ActivateOther();
}
