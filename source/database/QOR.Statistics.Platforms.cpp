/*
 * Counts page openings in a short list of counters. Updates, reads and single resets find their
 * counter by a linear search for the marketplace code, while the indexed access works on list
 * positions.
 */
#include "QOR.Statistics.Platforms.h"

#include <QStringList>

TPlatformStatHandling::TPlatformStatHandling()
{
    // This order fixes each index and the order of AsString: code 10 sits at index 4, code 5 at
    // index 5 and code 17 at index 13.
    for (int code : {1, 2, 3, 4, 10, 5, 6, 11, 12, 13, 14, 15, 16, 17})
        FStats.push_back(std::make_unique<TPlatformCounter>(TMarketPlaces(code)));
}

int TPlatformStatHandling::IndexOf(TMarketPlaces AMarketplace) const
{
    // Searched rather than computed, because SetItems may put a counter of another marketplace at
    // any position; of duplicates the first wins.
    for (size_t i = 0; i < FStats.size(); ++i)
        if (FStats[i]->Marketplace() == AMarketplace)
            return int(i);
    return -1;
}

void TPlatformStatHandling::UpdateStats(TMarketPlaces AMarketplace, int AAmount)
{
    const int i = IndexOf(AMarketplace);
    if (i >= 0)  // wraps like a 32-bit counter rather than overflowing
        FStats[i]->Count = int(quint32(FStats[i]->Count) + quint32(AAmount));
}

int TPlatformStatHandling::GetStats(TMarketPlaces AMarketplace) const
{
    const int i = IndexOf(AMarketplace);
    return i >= 0 ? FStats[i]->Count : -1;
}

void TPlatformStatHandling::ResetMarketplace(TMarketPlaces AMarketplace)
{
    const int i = IndexOf(AMarketplace);
    if (i >= 0)
        FStats[i]->Reset();
}

void TPlatformStatHandling::Reset()
{
    for (auto& counter : FStats)
        counter->Reset();
}

TPlatformCounter* TPlatformStatHandling::GetItems(int AIndex) const
{
    if (AIndex < 0 || AIndex >= int(FStats.size()))
        return nullptr;
    // The list keeps ownership; the pointer dies when SetItems replaces this entry.
    return FStats[AIndex].get();
}

void TPlatformStatHandling::SetItems(int AIndex, std::unique_ptr<TPlatformCounter> ACounter)
{
    if (AIndex < 0 || AIndex >= int(FStats.size()) || !ACounter)
        return;
    FStats[AIndex] = std::move(ACounter);
}

QString TPlatformStatHandling::AsString() const
{
    QStringList items;
    for (const auto& counter : FStats)
        items << QStringLiteral("%1:%2").arg(int(counter->Marketplace())).arg(counter->Count);
    return items.join(QLatin1Char(','));
}
