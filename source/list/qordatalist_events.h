#pragma once
// The events of a result list. Each is optional: an event that is not
// assigned is simply not raised, and some row clicks act only when theirs is.

#include "QOR.Defines.h"

#include <QString>

#include <functional>

class TQORDataEntry;

// The row an event is about, with its current position in the list's rows.
struct TQORRowRef {
    TQORDataEntry* Row = nullptr;
    int Index = -1;
};

using TOnEntryClick = std::function<void(const TQORRowRef&)>;
using TOnRowEvent = std::function<void(const TQORRowRef&)>;
using TOnParkClick = TOnRowEvent;
using TOnTelephoneClick = TOnRowEvent;
using TOnActiveClick = TOnRowEvent;
using TOnProviderClick = std::function<void(const TQORRowRef&, TMarketPlaces)>;
using TOnDownloadPicture = std::function<void(const QString& URL)>;
using TOnListChanged = std::function<void()>;
using TNotifyEvent = std::function<void()>;

struct TQORDataListEvents {
    TOnEntryClick OnClick;
    TNotifyEvent OnDblClick;
    TOnRowEvent OnRemoveClick;
    TOnParkClick OnParkClick;
    TOnTelephoneClick OnTelephoneClick;
    TOnRowEvent OnShowMarketplaceClick;
    TOnProviderClick OnProviderClick;
    TOnRowEvent OnPriceHistoryClick;
    TOnRowEvent OnMapsClick, OnRouteClick, OnTrailClick;
    TOnRowEvent OnPrintClick, OnCommentClick;
    TOnActiveClick OnActiveClick;
    TOnRowEvent OnEMailNotifyClick, OnAppNotifyClick, OnDirectCallClick;
    TOnListChanged OnListChanged;
    TOnDownloadPicture OnDownloadPicture;

    template <class F, class... A>
    static bool Raise(const F& AEvent, A&&... AArgs)
    {
        if (!AEvent)
            return false;
        AEvent(std::forward<A>(AArgs)...);
        return true;
    }
};
