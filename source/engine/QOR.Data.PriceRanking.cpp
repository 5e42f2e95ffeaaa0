#include "QOR.Data.PriceRanking.h"

#include "QOR.Defines.Data.Base.h"
#include "QOR.Net.HTTP.h"
#include "QOR.Net.JSON.h"
#include "QOR.Platform.Format.h"
#include "QOR.Services.Config.h"

#include <nlohmann/json.hpp>

#include <utility>
#include <vector>

namespace {

constexpr int PurgeGapSecs = 60;
constexpr int KeptCopyMinutes = 3;
constexpr int AutoDeleteMinutes = 11;
constexpr size_t RankBatch = 32;

// A member as text: a string as it stands, a number in decimal.
QString MemberText(const nlohmann::json& AObject, const char* AKey)
{
    const auto it = AObject.find(AKey);
    return it == AObject.end() ? QString() : JsonScalarText(*it);
}

int ListingID(const nlohmann::json& AElement)
{
    bool ok = false;
    const int id = MemberText(AElement, "did").trimmed().toInt(&ok);
    return ok ? id : 0;
}

}  // namespace

TQORPriceRanking::TQORPriceRanking(TPriceRankingHub& AHub)
    : TQORPassService(PassIntervalMs, AutoDeleteMinutes, nullptr), FHub(AHub),
      FLastRun(qor::Now().addMSecs(60000))
{
}

TQORPriceRanking::~TQORPriceRanking()
{
    CancelAndWait();
}

QString TQORPriceRanking::URL()
{
    return TQORServiceConfig::Current()->BaseURL(QStringLiteral("pricedataservice")) + QStringLiteral("/data");
}

void TQORPriceRanking::SetEnabled(bool AValue)
{
    FStopped = !AValue;
    if (AValue)
        FTimer->SetInterval(FirstPassMs);
    FTimer->SetEnabled(AValue);
}

std::function<void(const TQORPassService::TSharedPtr&)> TQORPriceRanking::MakePass()
{
    return [](const TSharedPtr& AShared) {
        const TOutcome outcome = Request(AShared);
        OnMain<TQORPriceRanking>(AShared, [outcome](TQORPriceRanking& ARanking) { ARanking.Finish(outcome); });
    };
}

TQORPriceRanking::TOutcome TQORPriceRanking::Request(const TSharedPtr& AShared)
{
    std::unique_ptr<TQORHTTP> http = NewHTTP(AShared, QStringLiteral("QOR"));
    if (!http->HTTPMethod(QStringLiteral("GET"), URL(), false))
        return poNoAnswer;
    // A failed exchange leaves no answer, and so is a failure as well.
    if (!http->HasResponse() || http->ResultCode() != 200)
        return poFailed;
    TOutcome outcome = poFailed;
    RankAll(AShared, http->Response()->Body, outcome);
    return outcome;
}

void TQORPriceRanking::RankAll(const TSharedPtr& AShared, const QByteArray& ABody, TOutcome& AOutcome)
{
    const nlohmann::json answer = ParseServiceAnswer<nlohmann::json>(ABody);
    if (answer.is_discarded() || !answer.is_array())
        return;
    AOutcome = poAnswered;
    // The answer names up to a few thousand offers: they reach the main
    // thread in batches, one wake-up of it for many steps, each step short
    // enough that the batch keeps the window responsive.
    std::vector<std::pair<int, QString>> batch;
    const auto handOver = [&] {
        const bool ran = OnMain<TQORPriceRanking>(AShared, [&](TQORPriceRanking& ARanking) {
            for (const auto& [id, price] : batch) {
                try {
                    ARanking.RankOne(id, price);
                } catch (...) {
                    // One offer's error costs only that offer.
                }
            }
        });
        batch.clear();
        return ran;
    };
    for (const nlohmann::json& element : answer) {
        const int id = element.is_object() ? ListingID(element) : 0;
        if (id == 0)
            continue;
        batch.emplace_back(id, MemberText(element, "avg_price"));
        if (batch.size() >= RankBatch && !handOver())
            return;
    }
    if (!batch.empty())
        handOver();
}

void TQORPriceRanking::RankOne(int AID, const QString& APrice)
{
    try {
        FHub.UpdatePriceRanking(AID, APrice);
    } catch (...) {
        // The row keeps its rating; the table still gets the offer.
    }
    TTempVehicles& kept = FHub.TempVehicles();
    const auto it = kept.find(AID);
    if (it == kept.end())
        return;
    // A price that is no German decimal costs only its own element; the
    // copy waits for a later answer or the purge.
    double price = 0;
    if (!qor::TryStrToFloat(APrice, price, GermanFormatSettings))
        return;
    std::unique_ptr<TDataEntry> entry = std::move(it->second);
    kept.erase(it);
    if (!entry || (NoMobile && entry->fMarketplace == 1))
        return;
    entry->SetRankedCosts(price);
    FHub.AddRankingEntry(std::move(entry));
}

void TQORPriceRanking::Finish(TOutcome AOutcome)
{
    if (AOutcome == poFailed) {
        if (!FStopped) {
            FTimer->SetInterval(ErrorPauseMs);
            FTimer->SetEnabled(true);
        }
        FErrorStop = true;
    } else if (AOutcome == poAnswered) {
        FErrorStop = false;
    }
    const QDateTime now = qor::Now();
    if (SecondsBetween(now, FLastRun) > PurgeGapSecs) {
        FLastRun = now;
        PurgeTempVehicles();
    }
    if (FStopped)
        return;
    if (!FErrorStop) {
        FTimer->SetInterval(PassIntervalMs);
        FTimer->SetEnabled(true);
    } else if (AOutcome == poNoAnswer) {
        // A request that could not even be made during a pause keeps the
        // pause; left alone, nothing would ever start a pass again.
        FTimer->SetInterval(ErrorPauseMs);
        FTimer->SetEnabled(true);
    }
}

void TQORPriceRanking::PurgeTempVehicles()
{
    const QDateTime now = qor::Now();
    std::erase_if(FHub.TempVehicles(), [&](const auto& AKept) {
        return !AKept.second || MinutesBetween(qor::FromDateTime(AKept.second->Date), now) >= KeptCopyMinutes;
    });
}
