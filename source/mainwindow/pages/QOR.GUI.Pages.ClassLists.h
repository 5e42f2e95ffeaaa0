#pragma once
// A page with one list per vehicle class, of which the side menu's class
// row shows one: the offers, the parking place and the masks.

#include "QOR.GUI.Pages.Page.h"

#include "QOR.Defines.Classes.h"

#include <array>

class TClassListsPage : public TWindowPage {
    Q_OBJECT
public:
    using TLists = std::array<TQORDataList*, VehicleClassCount>;
    using TWindowPage::TWindowPage;

    const TLists& Lists() const { return FLists; }
    // The class the side menu chose; none while the page changes.
    TQORDataList* ActiveList() const { return FActive; }
    void SetActiveList(TQORDataList* AList);
    // Shows AType's list alone.
    virtual void ShowClass(TSearchEntryType AType);
    // A class row was chosen: before the page is switched to, every list
    // hides and none is active; after it, AType's list is active and shown.
    void ReleaseClass();
    void ChooseClass(TSearchEntryType AType);
    // The chosen class's list alone while the page is shown, none else.
    void ShowActive(bool APageShown);
    std::vector<TQORDataList*> DataLists() const override { return {FLists.begin(), FLists.end()}; }

Q_SIGNALS:
    // The hub follows the active list.
    void ActiveListChanged(TQORDataList* AList);

protected:
    // Before the class changes (the offers clear their search).
    virtual void LeaveClass() {}
    // The chosen class's list is shown (the list pages show its count).
    virtual void ClassShown() {}

    TLists FLists{};

private:
    TQORDataList* FActive = nullptr;
};
