#pragma once
// The hub's side of calling a seller: which of the offer's numbers is
// called, and, for a direct call on a hit, whether the number is called at
// once or first reloaded from the listing page.

#include "QOR.Data.Utils.Reload.h"
#include "QOR.Defines.h"

#include <QString>
#include <QStringList>

#include <memory>

class TDataEntry;

// ANumberSel 0 prefers a landline, 1 a mobile number; otherwise, and when
// the preferred kind is absent, the first number. Empty without numbers.
QString ChooseCallNumber(const QStringList& ANumbers, int ANumberSel);

struct TDirectCallPlan {
    enum TAction : std::uint8_t { dcNothing, dcCall, dcReload };
    TAction Action = dcNothing;
    TReloadKind Kind = rkMobile;  // with dcReload
};

// By the offer's marketplace: call the numbers it carries, reload them
// from the page, or nothing (the switch then stays on).
TDirectCallPlan PlanDirectCall(const TDataEntry& AOffer, TSearchEntryType AType);

// A new, empty offer of the class; nullptr for a class without offers.
std::unique_ptr<TDataEntry> NewOfferOfClass(TSearchEntryType AType);
