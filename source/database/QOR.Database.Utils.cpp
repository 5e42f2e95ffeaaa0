/*
 * Expired rows go first, so the vacuum can reclaim their space.
 */
#include "QOR.Database.Utils.h"

#include "QOR.Database.Base.h"

void TDBClean::Start(TDBHandling& AHandling)
{
    AHandling.DeleteOldData();
    AHandling.DB->Vacuum();
}
