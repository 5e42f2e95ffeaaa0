/*
 * Works through one process-wide instance object, created on first use, while the question that
 * must not take the lock goes through a short-lived object of its own.
 */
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

bool TQORRunning::IsOtherCopyRunning()
{
    const qor::TSingleInstance probe(TMiscUtils::GetQORDir(), QString::fromLatin1(BundleIdentifier));
    return probe.IsTaken();
}

void TQORRunning::RestoreQOR()
{
    if (!Instance().IsOwner())
        Instance().ActivateOther();
}
