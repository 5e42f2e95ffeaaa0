#pragma once
// What the offer pages do alike: the selected offer, its listing, the
// seller's call, parking a copy, the tool windows and the lists' context
// menu. Each offer page holds one over the list its commands act on.

#include "QOR.Defines.h"
#include "QOR.Hub.View.h"
#include "qordatalist_events.h"

#include <QObject>

#include <functional>
#include <initializer_list>

class QAction;
class QMenu;
class QWidget;
class TDataEntry;
class THubCommands;
class THubContext;
class TOfferCommands;
class TQORDataEntry;
class TQORDataList;

class TOfferActions : public QObject {
public:
    // ACurrent: the list the commands act on, nullptr while there is none.
    // APrefix names the tool actions ("Vehicles": acVehiclesShowPosition);
    // without one the page has none.
    TOfferActions(QWidget& APage, const char* APrefix, std::function<TQORDataList*()> ACurrent);
    // The commands act once joined; AContext, AHub and AShared outlive the page.
    void Join(THubContext& AContext, THubCommands& AHub, TOfferCommands& AShared);

    THubContext& Context() const { return *FContext; }
    THubCommands& Hub() const { return *FHub; }
    TOfferCommands& Shared() const { return *FShared; }
    TQORDataList* Current() const { return FCurrent(); }
    // The offer of AList's selected row.
    static TDataEntry* Selected(TQORDataList* AList);
    // AList's selected row and its place; none without a list or a selection.
    static TQORRowRef SelectedRow(TQORDataList* AList);

    // The listing of the current list's selected offer.
    void OpenSelected();
    // The seller's call for ARow of AList: at once with a number, else by
    // its marketplace. AOpenFirst: without a number the listing opens
    // first (by AOpen) where calls open it, and marketplace 1 gives no more.
    void Call(TQORDataList& AList, TQORDataEntry& ARow, THubPage APage, bool AOpenFirst,
              const std::function<void()>& AOpen);
    // Parks a copy of the offer in AType's parking list; false when refused.
    bool Park(TDataEntry& AOffer, TSearchEntryType AType);
    // The current list's selected offer leaves it, and its database row by
    // its class's rule (the row goes also when the database refused); false
    // without a selected offer.
    bool RemoveSelected();

    // The context menu of the page's lists: AOpen, the tool windows, ACall
    // (call, confirmation, valuation), ABeforePrint, printing, ATail;
    // nullptr entries are separators.
    QMenu* Menu(const char* AName, QAction* AOpen, std::initializer_list<QAction*> ACall,
                std::initializer_list<QAction*> ABeforePrint, std::initializer_list<QAction*> ATail);
    QAction* PrintAction() const { return FPrint; }
    // AList's map, route and rail buttons choose their row and open its tool window.
    void ToolButtons(TQORDataList& AList);

private:
    QWidget& FPage;
    std::function<TQORDataList*()> FCurrent;
    THubContext* FContext = nullptr;
    THubCommands* FHub = nullptr;
    TOfferCommands* FShared = nullptr;
    QAction *FShowPosition = nullptr, *FRoute = nullptr, *FRailInfo = nullptr, *FPrint = nullptr;
};
