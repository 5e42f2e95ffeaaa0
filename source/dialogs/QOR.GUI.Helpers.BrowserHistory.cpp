/*
 * Keeps two maps from a view's ID to its page addresses, oldest first, one map for each kind.
 * Adding creates a view's list on first use and trims it, while the lookups go through
 * GetHistoryItems, which creates nothing. A view without a list counts the same as one whose list
 * has run empty. The newest address sits at the back, where GetGoPrev and GetGoNext read it.
 */
#include "QOR.GUI.Helpers.BrowserHistory.h"

#include "QOR.Platform.Format.h"

TQORBrowserHistoryEntry::TQORBrowserHistoryEntry() : Url(QStringLiteral("about:blank")), Date(qor::NowDateTime()) {}

TQORBrowserHistoryEntry::TQORBrowserHistoryEntry(const QString& AURL, TDateTime ADate)
    : Url(AURL), Date(ADate == 0 ? qor::NowDateTime() : ADate)
{
}

TQORBrowserHistory::TQORBrowserHistory()
{
    FItemsPrevious.reserve(10);
    FItemsNext.reserve(10);
}

TQORBrowserHistory::TViews& TQORBrowserHistory::Items(TQORBrowserHistoryType AType)
{
    return AType == phtPrevious ? FItemsPrevious : FItemsNext;
}

const TQORBrowserHistory::TViews& TQORBrowserHistory::Items(TQORBrowserHistoryType AType) const
{
    return AType == phtPrevious ? FItemsPrevious : FItemsNext;
}

bool TQORBrowserHistory::AddHistoryItem(TQORBrowserHistoryType AType, const QString& AID, const QString& AUrl)
{
    TQORBrowserHistoryList& list = Items(AType)[AID];
    // Makes room for the new entry: a list of 9 loses its first and keeps the last 8, and the push
    // below brings it to 9 again.
    if (list.size() >= MaxEntries)
        list.erase(list.begin(), list.end() - (MaxEntries - 1));
    list.push_back(std::make_unique<TQORBrowserHistoryEntry>(AUrl, 0));
    return true;
}

bool TQORBrowserHistory::ClearHistoryItems(TQORBrowserHistoryType AType, const QString& AID)
{
    Items(AType).erase(AID);
    return true;
}

const TQORBrowserHistoryList* TQORBrowserHistory::GetHistoryItems(TQORBrowserHistoryType AType,
                                                                  const QString& AID) const
{
    const auto& items = Items(AType);
    const auto it = items.find(AID);
    return it == items.end() ? nullptr : &it->second;
}

bool TQORBrowserHistory::CanGoPrev(const QString& AID) const
{
    const TQORBrowserHistoryList* list = GetHistoryItems(phtPrevious, AID);
    return list && !list->empty();
}

bool TQORBrowserHistory::CanGoNext(const QString& AID) const
{
    const TQORBrowserHistoryList* list = GetHistoryItems(phtNext, AID);
    return list && !list->empty();
}

QString TQORBrowserHistory::GetGoPrev(const QString& AID) const
{
    return CanGoPrev(AID) ? GetHistoryItems(phtPrevious, AID)->back()->Url : QString();
}

QString TQORBrowserHistory::GetGoNext(const QString& AID)
{
    if (!CanGoNext(AID))
        return QString();
    // CanGoNext has ruled out a missing or empty list, so this lookup adds no view and back() is
    // valid.
    TQORBrowserHistoryList& list = FItemsNext[AID];
    // Copied first, since pop_back destroys the entry holding the string.
    const QString url = list.back()->Url;
    list.pop_back();
    return url;
}
