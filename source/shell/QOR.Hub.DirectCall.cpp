/*
 * Chooses the number to dial for a seller and plans what a direct call on a hit does. The plan
 * depends on the marketplace, the vehicle class and whether the offer carries numbers, and the
 * default plan is to do nothing. The functions share no state and do not change the offer; neither
 * dialling nor reloading happens here.
 */
#include "QOR.Hub.DirectCall.h"

#include "QOR.Defines.Data.Helper.h"
#include "QOR.Utils.Misc.h"

namespace {

enum TCallMarketplace : TMarketPlaces {
    cmMobile = 1, cmAutoScout24 = 2, cmWebMobil24 = 4, cmQuoka = 5, cmKleinanzeigen = 12, cmTruckScout24 = 15
};

}  // namespace

QString ChooseCallNumber(const QStringList& ANumbers, int ANumberSel)
{
    if (ANumbers.isEmpty())
        return QString();
    // One loop serves both kinds: the test below accepts a mobile number for 1 and a number that
    // is not mobile for 0. Any other selection goes straight to the first number.
    if (ANumberSel == 0 || ANumberSel == 1)
        for (const QString& number : ANumbers) {
            // When no dialable form results, the raw text is classified instead. The caller gets
            // the list's own entry, not the dial form.
            const QString dial = TMiscUtils::DialNumber(number);
            if (TMiscUtils::IsMobileNumber(dial.isEmpty() ? number : dial) == (ANumberSel == 1))
                return number;
        }
    return ANumbers.first();
}

TDirectCallPlan PlanDirectCall(const TDataEntry& AOffer, TSearchEntryType AType)
{
    const bool hasNumbers = !AOffer.Telephone.isEmpty();
    const TDirectCallPlan call{hasNumbers ? TDirectCallPlan::dcCall : TDirectCallPlan::dcNothing};
    switch (AOffer.fMarketplace) {
    case cmMobile:
        return hasNumbers ? call : TDirectCallPlan{TDirectCallPlan::dcReload, rkMobile};
    case cmAutoScout24:
        // Reloaded even when the offer already carries numbers, unlike cmMobile, which reloads
        // only without them.
        return {TDirectCallPlan::dcReload, rkAutoScout};
    case cmWebMobil24:
        return AType == sePKW ? TDirectCallPlan{TDirectCallPlan::dcReload, rkWebMobil24} : TDirectCallPlan{};
    case cmQuoka:
        return {TDirectCallPlan::dcReload, rkQuoka};
    case cmKleinanzeigen:
    case cmTruckScout24:
        return call;
    default:
        return {};
    }
}

std::unique_ptr<TDataEntry> NewOfferOfClass(TSearchEntryType AType)
{
    return WithVehicleClass(AType, std::unique_ptr<TDataEntry>{},
                            []<class C>(C) -> std::unique_ptr<TDataEntry> { return std::make_unique<typename C::Offer>(); });
}
