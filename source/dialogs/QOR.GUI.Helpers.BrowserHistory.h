#pragma once
// Page addresses kept per view (a result list), in two kinds. Reading the
// previous page leaves it in place, so returning to a view shows its last
// page again and again; reading the next page consumes it. Main thread only.

#include "QOR.Defines.h"

#include <QString>

#include <memory>
#include <unordered_map>
#include <vector>

enum TQORBrowserHistoryType : std::uint8_t { phtPrevious, phtNext };

class TQORBrowserHistoryEntry {
public:
    TQORBrowserHistoryEntry();  // "about:blank", now
    TQORBrowserHistoryEntry(const QString& AURL, TDateTime ADate);  // ADate 0: now

    QString Url;
    TDateTime Date = 0;
};

using TQORBrowserHistoryList = std::vector<std::unique_ptr<TQORBrowserHistoryEntry>>;

class TQORBrowserHistory {
public:
    using TViews = std::unordered_map<QString, TQORBrowserHistoryList>;

    TQORBrowserHistory();

    // Appends AUrl to the view's list, dropping the oldest beyond 9 entries.
    bool AddHistoryItem(TQORBrowserHistoryType AType, const QString& AID, const QString& AUrl);
    bool ClearHistoryItems(TQORBrowserHistoryType AType, const QString& AID);
    // nullptr when the view has none.
    const TQORBrowserHistoryList* GetHistoryItems(TQORBrowserHistoryType AType, const QString& AID) const;
    bool CanGoPrev(const QString& AID) const;
    bool CanGoNext(const QString& AID) const;
    // The newest previous address, which stays; empty when there is none.
    QString GetGoPrev(const QString& AID) const;
    // The newest next address, which is removed; empty when there is none.
    QString GetGoNext(const QString& AID);

    static constexpr size_t MaxEntries = 9;

private:
    TViews& Items(TQORBrowserHistoryType AType);
    const TViews& Items(TQORBrowserHistoryType AType) const;

    TViews FItemsPrevious;
    TViews FItemsNext;
};
