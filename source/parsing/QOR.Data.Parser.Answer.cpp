/*
 * Turns a whole JSON answer into car offers appended to the caller's list. ParseJSON checks the
 * outer shape, then hands each listing to FillEntry, which reads members as text and passes them
 * through the shared field converters. One converter serves all listings of a call, and the price
 * history, opened in the constructor if at all, is consulted after an offer's price is known.
 * Errors travel as exceptions or null entries and end up in FLastError, which ParseJSON clears
 * first.
 */
#include "QOR.Data.Parser.Answer.h"

#include "QOR.Data.Parser.Convert.h"
#include "QOR.Data.Parser.h"
#include "QOR.Net.JSON.h"

#include <QDateTime>

#include <stdexcept>

namespace {

// Pairs a JSON key with a member pointer, so that one loop can fill flags which are separate
// fields of the offer.
struct TFlagKey {
    const char* Key;
    bool TKFZDataFields::* Flag;
};

const TFlagKey FlagKeys[] = {
    {"hasabs", &TKFZDataFields::HasABS},
    {"hasesp", &TKFZDataFields::HasESP},
    {"hasnavigation", &TKFZDataFields::HasNavigation},
    {"haselectricwindowlift", &TKFZDataFields::HasElectricWindowLift},
    {"hasaircondition", &TKFZDataFields::HasAirCondition},
    {"hasaluminiumwheels", &TKFZDataFields::HasAluminiumWheels},
    {"hassunroof", &TKFZDataFields::HasSunroof},
    {"hasxenon", &TKFZDataFields::HasXenon},
    {"hasleather", &TKFZDataFields::HasLeather},
    {"hasallwheel", &TKFZDataFields::HasAllWheel},
    {"hasepc", &TKFZDataFields::HasEPC},
    {"hassportpackage", &TKFZDataFields::HasSportPackage},
};

// A price sent as a JSON number is that number; a text is German notation.
double AnswerCosts(const TOrderedJson& AListing)
{
    // A number must not take the text route: there a decimal point would be read by German rules.
    // An absent or unreadable price gives 0.
    const auto it = AListing.find("price");
    if (it != AListing.end() && it->is_number())
        return it->get<double>();
    return FieldToCosts(JsonMemberText(AListing, "price"));
}

// Dates count in days, so six seconds are 6000 ms divided by the 86400000 ms of a day, about
// 0.0000694.
constexpr TDateTime SixSeconds = 6000.0 / 86400000.0;

} // namespace

void ReadCarFlags(const TOrderedJson& AListing, TKFZDataFields& AFields)
{
    for (const TFlagKey& f : FlagKeys)
        AFields.*f.Flag = FieldToBool(JsonMemberText(AListing, f.Key));
}

std::optional<TDateTime> AnswerDate(const TOrderedJson& AListing)
{
    // An absent date is no failure and gives 0, while a value of the wrong kind, such as true or
    // an array, gives nothing and makes FillEntry drop the listing.
    const auto it = AListing.find("date");
    if (it == AListing.end() || it->is_null())
        return 0.0;
    if (it->is_number())
        return it->get<double>();
    if (!it->is_string())
        return std::nullopt;
    QDateTime date = QDateTime::fromString(QString::fromStdString(it->get<std::string>()), Qt::ISODateWithMs);
    if (!date.isValid())
        return std::nullopt;
    // A text without a zone is already local time. One ending in Z or an offset is shifted: 10:00Z
    // becomes 12:00 where local time is two hours ahead.
    if (date.timeSpec() != Qt::LocalTime)
        date = date.toLocalTime();
    return qor::ToDateTime(date);
}

TKFZParser::TKFZParser(bool AUsePriceHistory)
    : TLineRecordParser(KFZLineLayout())
{
    // Without the history the pointer stays null, which ApplyOldPrice tests before use.
    if (AUsePriceHistory)
        FPriceHistory = std::make_unique<TDBPriceHistory>(1);
}

TKFZParser::~TKFZParser() = default;

bool TKFZParser::ParseJSON(const QString& Data, TObjectList<TKFZDataEntry>& Entries, double UserLat, double UserLon,
                           int SEID, bool APriceHistoryEnabled)
{
    FLastError.clear();
    try {
        const TOrderedJson answer = ParseServiceAnswer<TOrderedJson>(Data);
        if (answer.is_discarded())
            throw std::runtime_error("the answer is no JSON, too large or nested too deeply");
        if (!answer.is_array())
            throw std::runtime_error("the answer is no JSON array");
        TConvertHandling converter;
        for (const TOrderedJson& listing : answer) {
            // This throw lies outside the inner try, so a listing that is no object ends the whole
            // parse, unlike one that merely fails to fill.
            if (!listing.is_object())
                throw std::runtime_error("a listing is no JSON object");
            std::unique_ptr<TKFZDataEntry> entry;
            try {
                entry = FillEntry(listing, converter, UserLat, UserLon, APriceHistoryEnabled);
            } catch (const std::exception& e) {
                FLastError = QString::fromUtf8(e.what());  // the listing costs only itself
            }
            // FillEntry has set FLastError when it returns null. A later good listing does not
            // clear it, so the text can be filled although the result is true; after several skips
            // the last reason remains.
            if (!entry)
                continue;
            entry->SEID = SEID;
            Entries.push_back(std::move(entry));
        }
        return true;
    } catch (const std::exception& e) {
        FLastError = QString::fromUtf8(e.what());
        return false;
    }
}

std::unique_ptr<TKFZDataEntry> TKFZParser::FillEntry(const TOrderedJson& L, TConvertHandling& C, double AUserLat,
                                                     double AUserLon, bool APriceHistoryEnabled)
{
    const auto text = [&L](const char* AKey) { return JsonMemberText(L, AKey); };
    // The date is read first because it alone can reject a listing here without an exception.
    const std::optional<TDateTime> date = AnswerDate(L);
    if (!date) {
        FLastError = QStringLiteral("a listing's date cannot be read");
        return nullptr;
    }
    auto e = std::make_unique<TKFZDataEntry>();
    e->IntID = text("intid");
    // Set early: the body type conversion and the old-price rule below both depend on the
    // marketplace.
    e->fMarketplace = PlatformToMarketplace(text("platform"));
    e->Date = *date - SixSeconds;
    e->SetURL(text("url"));
    e->PicURL = text("picurl");
    e->Postalcode = text("postalcode");
    e->City = text("city");
    for (const char* key : {"telephone1", "telephone2", "telephone3"})
        if (const QString phone = text(key); !phone.isEmpty())
            e->Telephone << CutCountryCode(phone);
    e->Costs = AnswerCosts(L);
    // Needs the marketplace, URL and price set above, as it derives the history key from the first
    // two and compares with the third.
    if (APriceHistoryEnabled)
        ApplyOldPrice(*e);
    e->CarLabel = text("carlabel");
    e->Fuel = C.ConvertFuel(text("fuel"));
    e->Build = C.ConvertBodyType(text("build"), e->fMarketplace == 1);
    e->Offeror = LineOfferor(text("offeror"));
    e->Kilometer = KilometerText(text("kilometer"));
    e->ConstructionYear = text("constructionyear");
    e->Power = PowerText(text("power"));
    e->Color = C.ConvertBodyColor(text("color"));
    e->Gear = C.ConvertGearingType(text("gear"));
    e->IsCrashCar = text("usagestate") == QLatin1String("3");
    e->IsMwSt = FieldToBool(text("isvat"));
    ReadCarFlags(L, *e);
    e->Lat = FieldToCoordinate(text("lat"));
    e->Lon = FieldToCoordinate(text("lon"));
    // Must follow the two coordinates; a position that is not known gives distance 0.
    e->Distance = DistanceFromUser(AUserLat, AUserLon, e->Lat, e->Lon);
    return e;
}

void TKFZParser::ApplyOldPrice(TKFZDataEntry& AEntry) const
{
    if (!FPriceHistory || !FPriceHistory->IsEnabled() || !IsPriceHistoryMarketplace(AEntry.fMarketplace))
        return;
    const int vid = TDBPriceHistory::ExtractVID(AEntry.fMarketplace, AEntry.URL());
    const double old = FPriceHistory->GetOldPrice(vid, AEntry.fMarketplace);
    // Only a known price that differs is kept. With a current price of 11500, an old 12000 is
    // stored, whereas 11500 or 0 leaves OldCosts untouched.
    if (old > 0 && old != AEntry.Costs)
        AEntry.OldCosts = old;
}
