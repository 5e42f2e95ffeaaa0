/*
 * Turns a partner's vehicle list, a JSON object with one member per vehicle, into offers for the
 * parser hub. ParseData walks the members, FillEntry builds an offer from each, and HandToHub
 * passes it on in the main thread before the next vehicle is read.
 */
#include "QOR.Data.Parser.Fennimo.h"

#include "QOR.Data.Parser.Base.h"
#include "QOR.Data.Parser.Convert.h"
#include "QOR.Data.Parser.Hub.h"
#include "QOR.Net.JSON.h"
#include "QOR.Platform.Format.h"
#include "QOR.Platform.MainThread.h"

namespace {

// Lies outside the numbers PlatformToMarketplace yields, so partner offers stay distinguishable
// from feed offers.
constexpr TMarketPlaces PartnerMarketplace = 100;

// The hub owns the offer from the call on, also when it fails while
// taking it; no exception leaves the main thread.
void HandToHub(std::unique_ptr<TFennimoDataEntry> AEntry)
{
    // The lambda refers to the parameter itself, so this call must not return before the lambda
    // has run. Without a hub the offer is destroyed along with AEntry.
    qor::SynchronizeMainThread([&AEntry] {
        try {
            if (TParserHub* hub = ParserHub())
                hub->UMNEW_DATA_ENTRY_FENNIMO(std::move(AEntry));
        } catch (...) {
        }
    });
}

} // namespace

std::optional<TDateTime> ParsePartnerDate(const QString& AText)
{
    // The reader goes by position, so a shorter text would put the added seconds in the wrong
    // place. "2024-05-17 08:30:45" is cut and read as 08:30:00.
    if (AText.size() < 16)
        return std::nullopt;
    // The item date reader with the seconds the list leaves out.
    return ParseItemDate(AText.left(16) + QLatin1String(":00"));
}

TFennimoDataParser::TFennimoDataParser()
    : TDataParserBase(-1)
{
    PauseMs = 20;
}

bool TFennimoDataParser::ParseData(const QString& Data)
{
    try {
        const TOrderedJson list = ParseServiceAnswer<TOrderedJson>(Data);
        if (!list.is_object())
            return false;
        int i = 0;
        for (const TOrderedJson& vehicle : list) {
            // Pauses before the vehicles 0, 5, 10 and so on, counting unreadable ones too; twelve
            // vehicles give three pauses.
            if (i++ % 5 == 0 && Pause)
                Pause(PauseMs);
            try {
                if (std::unique_ptr<TFennimoDataEntry> entry = FillEntry(vehicle))
                    HandToHub(std::move(entry));
            } catch (const std::exception&) {
                // A vehicle that cannot be read costs only itself.
            }
        }
    } catch (const std::exception&) {
    }
    return false;
}

std::unique_ptr<TFennimoDataEntry> TFennimoDataParser::FillEntry(const TOrderedJson& V) const
{
    if (!V.is_object())
        return nullptr;
    const auto text = [&V](const char* AKey) { return JsonMemberText(V, AKey); };
    auto e = std::make_unique<TFennimoDataEntry>();
    e->IntID = text("intid");
    e->fMarketplace = PartnerMarketplace;
    // A missing or unreadable date becomes the time of reading, so the offer is kept.
    e->Date = ParsePartnerDate(text("date")).value_or(qor::NowDateTime());
    e->SetURL(text("url"));
    e->PicURL = text("picurl");
    e->Build = FIConvertHnd.ConvertBodyType(text("build"), false);
    e->CarLabel = text("carlabel");
    e->Kilometer = text("kilometer");
    e->ConstructionYear = text("constructionyear");
    e->Power = PowerText(text("power"));
    e->Description = text("description");
    return e;
}
