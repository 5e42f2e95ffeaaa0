#include "QOR.GUI.Pages.ClassLists.h"

void TClassListsPage::ShowClass(TSearchEntryType AType)
{
    for (TQORDataList* list : FLists)
        list->hide();
    FLists[AType]->show();
}

void TClassListsPage::ShowActive(bool APageShown)
{
    for (TQORDataList* list : FLists)
        list->hide();
    if (APageShown && FActive)
        FActive->show();
}
