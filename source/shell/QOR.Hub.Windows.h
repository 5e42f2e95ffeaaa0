#pragma once
// What the main window's mask windows and the offers' tool windows need of
// the hub. TDMMain implements both; tests may fake them.

#include <vector>

class TDataEntry;
class TDBHandling;
class TKFZSearchEntry;
class TProperties;
class TTranslationHandling;

class THubMaskWindows {
public:
    virtual ~THubMaskWindows() = default;

    // What the mask windows read their choices from and store in.
    virtual TDBHandling* DBHandling() const = 0;
    virtual TTranslationHandling* TranslationHandling() const = 0;
    virtual const TProperties& CurrentProperties() const = 0;

    // The stock search's last mask, and its results for the list.
    virtual TKFZSearchEntry& LastParallelSearch() = 0;
    virtual void ShowAssetSearch(const std::vector<const TDataEntry*>& AEntries) = 0;
};

class THubSideWindows {
public:
    virtual ~THubSideWindows() = default;

    virtual const TProperties& CurrentProperties() const = 0;
    virtual TTranslationHandling* TranslationHandling() const = 0;
    virtual bool IsDarkMode() const = 0;
};
