#pragma once
// What the main window's pages need of the hub besides its context, one
// small interface per page, so that a page is built and tested without the
// whole hub.

#include "QOR.Defines.h"

#include <vector>

class TDataEntry;
class TKFZSearchEntry;

// The search masks page.
class THubMasksPage {
public:
    virtual ~THubMasksPage() = default;
    // The user switched a mask's app notification in its row: the choice
    // is stored and the engine takes the masks up again.
    virtual void MaskAppNotifyChanged(TSearchEntryType AType, int AMaskID, bool AOn) = 0;
};

// The stock search page and its mask window.
class THubStockSearch {
public:
    virtual ~THubStockSearch() = default;
    // The stock search's last mask, and its results for the page's list.
    virtual TKFZSearchEntry& LastParallelSearch() = 0;
    virtual void ShowAssetSearch(const std::vector<const TDataEntry*>& AEntries) = 0;
};
