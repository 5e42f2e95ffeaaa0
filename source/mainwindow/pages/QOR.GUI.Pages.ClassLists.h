#pragma once
// A page with one list per vehicle class, of which the side menu's class
// row shows one: the offers, the parking place and the masks.

#include "QOR.GUI.Pages.Page.h"

#include "QOR.Defines.Classes.h"

#include <array>

class TClassListsPage : public TWindowPage {
public:
    using TLists = std::array<TQORDataList*, VehicleClassCount>;
    using TWindowPage::TWindowPage;

    const TLists& Lists() const { return FLists; }
    // The class the side menu chose; none while the page changes.
    TQORDataList* ActiveList() const { return FActive; }
    void SetActiveList(TQORDataList* AList) { FActive = AList; }
    // Shows AType's list alone.
    virtual void ShowClass(TSearchEntryType AType);
    // The chosen class's list alone while the page is shown, none else.
    void ShowActive(bool APageShown);
    std::vector<TQORDataList*> DataLists() const override { return {FLists.begin(), FLists.end()}; }

protected:
    TLists FLists{};

private:
    TQORDataList* FActive = nullptr;
};
