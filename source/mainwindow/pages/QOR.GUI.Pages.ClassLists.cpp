/*
 * Switches a page between its vehicle class lists. ReleaseClass hides them and clears the active
 * list; ChooseClass then activates, shows and announces the new one.
 */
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

void TClassListsPage::SetActiveList(TQORDataList* AList)
{
    FActive = AList;
    Q_EMIT ActiveListChanged(AList);
}

void TClassListsPage::ReleaseClass()
{
    for (TQORDataList* list : FLists)
        list->hide();
    // Runs while the old list is still active, so an override can reach it.
    LeaveClass();
    // The page changes while it has no active list.
    SetActiveList(nullptr);
}

void TClassListsPage::ChooseClass(TSearchEntryType AType)
{
    // Set first: ShowClass overrides may read ActiveList.
    SetActiveList(FLists[AType]);
    ShowClass(AType);
    ClassShown();
}
