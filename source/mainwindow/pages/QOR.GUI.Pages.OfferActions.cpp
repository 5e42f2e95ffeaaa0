/*
 * Carries out the commands the offer pages share, on whichever list the page's ACurrent names at
 * that moment. The constructor creates the tool actions and Join connects them, so the hub and the
 * shared commands must not be used before Join. Row buttons and menu entries end in the same
 * actions, which act on the selected row. Offers are handed on as pointers or references into
 * their rows and last no longer than those rows.
 */
#include "QOR.GUI.Pages.OfferActions.h"

#include "QOR.GUI.Pages.OfferCommands.h"
#include "QOR.GUI.Pages.Parts.h"
#include "QOR.Hub.Commands.h"
#include "qordatalist_fmx.h"

#include <QAction>
#include <QMenu>

using namespace mainwindow;

namespace {

constexpr TMarketPlaces mpMobile = 1;

QAction* ToolAction(QObject* AOwner, const char* APrefix, const char* AName, const QString& ACaption)
{
    // The byte array is a temporary that lives to the end of this statement, so its characters are
    // valid during the call to NewAction.
    return NewAction(AOwner, (QStringLiteral("ac") + QString::fromLatin1(APrefix) + QString::fromLatin1(AName)).toLatin1().constData(),
                     ACaption);
}

}  // namespace

// The page is the parent of this object and of the tool actions, so Qt deletes them along with it.
TOfferActions::TOfferActions(QWidget& APage, const char* APrefix, std::function<TQORDataList*()> ACurrent)
    : QObject(&APage), FPage(APage), FCurrent(std::move(ACurrent))
{
    if (!APrefix)
        return;
    FShowPosition = ToolAction(&APage, APrefix, "ShowPosition", QStringLiteral("Standort anzeigen"));
    FRoute = ToolAction(&APage, APrefix, "Route", QStringLiteral("Route planen"));
    FRailInfo = ToolAction(&APage, APrefix, "RailInfo", QStringLiteral("Bahnverbindung anzeigen"));
    FPrint = ToolAction(&APage, APrefix, "Print", QStringLiteral("Drucken"));
}

void TOfferActions::Join(THubContext& AContext, THubCommands& AHub, TOfferCommands& AShared)
{
    FContext = &AContext;
    FHub = &AHub;
    FShared = &AShared;
    // The four tool actions are created together or not at all, so FPrint stands for all of them.
    // The current list is asked for at the click, not here, so a change of list needs no new
    // connection.
    if (!FPrint)
        return;
    connect(FShowPosition, &QAction::triggered, this, [this] { FShared->ShowPosition(Current()); });
    connect(FRoute, &QAction::triggered, this, [this] { FShared->ShowRoute(Current()); });
    connect(FRailInfo, &QAction::triggered, this, [this] { FShared->ShowRail(Current()); });
    connect(FPrint, &QAction::triggered, this, [this] { FShared->Print(Current()); });
}

TDataEntry* TOfferActions::Selected(TQORDataList* AList)
{
    TQORDataEntry* row = AList ? AList->SelectedItem() : nullptr;
    // The row keeps the offer; the pointer must not be used once the row is deleted.
    return row ? row->fCarsData.get() : nullptr;
}

TQORRowRef TOfferActions::SelectedRow(TQORDataList* AList)
{
    TQORDataEntry* row = AList ? AList->SelectedItem() : nullptr;
    return row ? TQORRowRef{row, AList->Items().IndexOf(row)} : TQORRowRef{};
}

bool TOfferActions::RemoveSelected()
{
    TQORDataList* list = Current();
    TDataEntry* offer = Selected(list);
    if (!offer)
        return false;
    // The offer lives in the row, so RemoveOffer has to be done with it before the row is deleted.
    FShared->Actions().RemoveOffer(*offer);
    list->Items().DoDelete(list->ItemIndex());
    return true;
}

void TOfferActions::OpenSelected()
{
    TQORDataList* list = Current();
    if (TDataEntry* offer = Selected(list)) {
        list->IgnoreClick();
        FHub->ShowCarDetails(*offer);
    }
}

void TOfferActions::Call(TQORDataList& AList, TQORDataEntry& ARow, THubPage APage, bool AOpenFirst,
                         const std::function<void()>& AOpen)
{
    if (!ARow.fCarsData)
        return;
    TDataEntry& offer = *ARow.fCarsData;
    const bool openHP = FShared->CallOpensListing();
    if (!offer.Telephone.isEmpty()) {
        FHub->MakeCarCall(offer, openHP);
        return;
    }
    // Reached without a number only. With AOpenFirst the listing opens if calls open it, and
    // marketplace 1 then ends here even if nothing was opened; another marketplace goes on to
    // ReloadForCall. Without AOpenFirst, marketplace 1 is reloaded too.
    if (AOpenFirst) {
        // AOpen may be empty, and calling an empty std::function would throw.
        if (openHP && AOpen)
            AOpen();
        if (offer.fMarketplace == mpMobile)
            return;
    }
    FShared->ReloadForCall(AList, ARow, APage);
}

bool TOfferActions::Park(TDataEntry& AOffer, TSearchEntryType AType)
{
    return FShared->ParkOffer(AOffer, AType);
}

// Meant for a page with a prefix, as the handlers trigger the tool actions without a null check.
void TOfferActions::ToolButtons(TQORDataList& AList)
{
    const std::pair<TOnRowEvent TQORDataListEvents::*, QAction*> tools[] = {
        {&TQORDataListEvents::OnMapsClick, FShowPosition},
        {&TQORDataListEvents::OnRouteClick, FRoute},
        {&TQORDataListEvents::OnTrailClick, FRailInfo}};
    for (const auto& [event, action] : tools)
        AList.Events.*event = [list = &AList, action](const TQORRowRef& ARef) {
            // The row is selected before the trigger, because the action looks up the selected
            // offer of the current list and would otherwise act on the row chosen earlier.
            list->SetItemIndex(ARef.Index);
            action->trigger();
        };
}

QMenu* TOfferActions::Menu(const char* AName, QAction* AOpen, std::initializer_list<QAction*> ACall,
                           std::initializer_list<QAction*> ABeforePrint, std::initializer_list<QAction*> ATail)
{
    // The namespace has to be named, since the member function of the same name hides the free
    // one.
    QMenu* menu = mainwindow::Menu(&FPage, AName, {AOpen, nullptr, FShowPosition, FRoute, FRailInfo, nullptr});
    AddEntries(menu, ACall);
    AddEntries(menu, {nullptr});
    AddEntries(menu, ABeforePrint);
    AddEntries(menu, {FPrint, nullptr});
    AddEntries(menu, ATail);
    return menu;
}
