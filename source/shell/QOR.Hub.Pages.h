#pragma once
// What the main window's pages need of the hub, one small interface per
// page, so that a page is built and tested without the whole hub.

#include "QOR.Defines.h"

// The search masks page.
class THubMasksPage {
public:
    virtual ~THubMasksPage() = default;
    // The user switched a mask's app notification in its row: the choice
    // is stored and the engine takes the masks up again.
    virtual void MaskAppNotifyChanged(TSearchEntryType AType, int AMaskID, bool AOn) = 0;
};
