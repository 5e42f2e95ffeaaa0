#pragma once
// The pages' hub interfaces over the hub itself.

#include "QOR.Hub.Pages.h"

class TDMMain;

class THubMasksPageAdapter : public THubMasksPage {
public:
    explicit THubMasksPageAdapter(TDMMain& AHub) : FHub(AHub) {}
    void MaskAppNotifyChanged(TSearchEntryType AType, int AMaskID, bool AOn) override;

private:
    TDMMain& FHub;
};
