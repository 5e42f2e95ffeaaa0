/*
 * Writes a mask's app notification state to the database, then has the data engine update its
 * search entries; without a database neither happens.
 */
#include "QOR.GUI.Pages.Hub.h"

#include "QOR.Data.Handling.h"
#include "QOR.Database.Base.h"
#include "uDMMain.h"

void THubMasksPageAdapter::MaskAppNotifyChanged(TSearchEntryType AType, int AMaskID, bool AOn)
{
    TDBHandling* db = FHub.DBHandling();
    if (!db)
        return;
    db->SetAppNotifyStatus(AType, AMaskID, AOn);
    if (TDataHandlingAll* engine = FHub.DataHandling())
        engine->UpdateSearchEntries(AType == sePKW ? smPKW : smOther);
}
