/*
 * Holds the parts of the recording fakes that search or change rows, and writes the server setting
 * that leads the hub to the test's server. Offers are owned by the lists and tables; callers get
 * plain pointers to them. Sounds pass through a small forwarder, because the hub owns its player
 * while the test keeps the recorder.
 */
#include "HubFakes.h"

#include "QOR.Data.Properties.h"
#include "QOR.Defines.Data.KFZ.h"
#include "StandIn.h"

namespace hubtest {

void UseAsDataServer(const qortest::TStandIn& AStandIn)
{
    TServerDataHandling servers;
    TServerData server;
    server.Server = QStringLiteral("127.0.0.1:%1").arg(AStandIn.Port());
    servers.SetServerData(server);
}

// The reference stays valid when more rows are added, as the vector moves the pointers and not the
// offers.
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
    // With a repeated id the offer added last is found.
    for (auto row = Rows.rbegin(); row != Rows.rend(); ++row)
        if ((*row)->IntID == AIntID)
            return row->get();
    return nullptr;
}

bool TFakeView::TableShowsOffer(THubTable ATable, const QString& AIntID)
{
    for (const auto& entry : Tables.at(ATable))
        if (entry->IntID == AIntID)
            return true;
    return false;
}

void TFakeView::RemoveTableEntries(THubTable ATable, const std::function<bool(const TDataEntry&)>& AExpired)
{
    auto& rows = Tables.at(ATable);
    // Runs from the back, so an erased row does not shift those still to be tested; an empty table
    // ends the loop at once.
    for (auto row = rows.size(); row-- > 0;)
        if (AExpired(*rows[row]))
            rows.erase(rows.begin() + std::ptrdiff_t(row));
}

std::vector<TDataEntry*> TFakeList::OffersLastFirst()
{
    std::vector<TDataEntry*> offers;
    for (auto row = Rows.rbegin(); row != Rows.rend(); ++row)
        offers.push_back(row->get());
    return offers;
}

}  // namespace hubtest

namespace hubtest {

// Hands the played sounds to the test's recorder.
class TForwardingSounds : public THubSoundPlayer {
public:
    explicit TForwardingSounds(TRecordingSounds* ATarget) : FTarget(ATarget) {}
    void Play(const QString& AFileName) override
    {
        // Without a recorder the sound is dropped.
        if (FTarget)
            FTarget->Play(AFileName);
    }

private:
    TRecordingSounds* FTarget;
};

std::unique_ptr<THubSoundPlayer> TRecordingParts::SoundPlayer()
{
    return std::make_unique<TForwardingSounds>(Sounds);
}

}  // namespace hubtest
