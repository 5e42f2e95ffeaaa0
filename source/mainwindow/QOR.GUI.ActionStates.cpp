/*
 * Turns page signals into updates of the pages' actions: a signal reaches Changed, which queues
 * one Update, and that walks the pages in their given order. A single-shot timer adds a later
 * update for the parking page. Finish stops new planning, Detach cuts the connections.
 */
#include "QOR.GUI.ActionStates.h"

#include "QOR.GUI.Pages.Lists.h"

#include <QAction>

#include <algorithm>

TMainActionStates::TMainActionStates(TParts AParts, QObject* AParent) : QObject(AParent), FParts(std::move(AParts))
{
    for (TWindowPage* page : FParts.Pages) {
        connect(page, &TWindowPage::ActionStatesChanged, this, [this] { Changed(); });
        connect(page, &TWindowPage::BeforePopup, this, [this] {
            if (FParts.BeforePopup)
                FParts.BeforePopup();
        });
        FSources.push_back(page);
    }
    tmrRefreshState.setSingleShot(true);
    connect(&tmrRefreshState, &QTimer::timeout, this, [this] { Update(); });
}

void TMainActionStates::Changed()
{
    // Many changes of one event (a batch of rows, a row removed and the next
    // one selected) bring one update.
    if (FQueued || FFinished)
        return;
    FQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the update, so a change signalled while it runs queues another one
            // and is not lost.
            FQueued = false;
            Update();
        },
        Qt::QueuedConnection);
}

void TMainActionStates::Update()
{
    for (TWindowPage* page : FParts.Pages) {
        page->UpdateActions();
        if (page != FParts.Parking)
            continue;
        // Starting a running timer restarts it, so one shot at most is pending; zero or less
        // starts none.
        if (const qint64 refreshIn = FParts.Parking->RefreshIn(); refreshIn > 0)
            tmrRefreshState.start(int(refreshIn));
    }
}

bool TMainActionStates::DisableAutoCallForOpenHP() const
{
    return std::any_of(FParts.Pages.begin(), FParts.Pages.end(), [](const TWindowPage* APage) {
        const auto* list = dynamic_cast<const TListPage*>(APage);
        return list && list->CallsWithoutListing();
    });
}

void TMainActionStates::Finish()
{
    FFinished = true;
    tmrRefreshState.stop();
}

void TMainActionStates::Detach()
{
    // FSources holds guarded pointers: a page already deleted reads as null and is skipped.
    for (QObject* source : FSources)
        if (source) {
            source->disconnect(this);
            source->disconnect(parent());
        }
}
