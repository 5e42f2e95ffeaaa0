// The maker's web site: the remote-support tool's archive, the file
// QuickSupport.zip of the data folder (tests write it).

#include "StandIn.h"

void RegisterRemoteSupport(TStandInContext& AContext)
{
    ServeDataFile(AContext, "/download/full/QuickSupport.zip", QStringLiteral("QuickSupport.zip"), "application/zip");
}
