#include "HubFakes.h"

#include "QOR.Defines.Data.KFZ.h"

namespace hubtest {

TDataEntry& TFakeList::Add(const QString& AIntID, const QString& APicURL)
{
    auto offer = std::make_unique<TKFZDataEntry>();
    offer->IntID = AIntID;
    offer->PicURL = APicURL;
    Rows.push_back(std::move(offer));
    return *Rows.back();
}

TDataEntry* TFakeList::FindOffer(const QString& AIntID)
{
    for (auto row = Rows.rbegin(); row != Rows.rend(); ++row)
        if ((*row)->IntID == AIntID)
            return row->get();
    return nullptr;
}

std::vector<TDataEntry*> TFakeList::OffersLastFirst()
{
    std::vector<TDataEntry*> offers;
    for (auto row = Rows.rbegin(); row != Rows.rend(); ++row)
        offers.push_back(row->get());
    return offers;
}

}  // namespace hubtest
