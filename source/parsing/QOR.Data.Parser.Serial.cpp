/*
 * Holds the part of feed parsing that does not depend on the vehicle class: testing a listing
 * against a search mask and filling the shared fields of an offer. A mask is compiled once into
 * criteria; a listing wraps one feed item and keeps texts and numbers once they have been asked
 * for, so many masks can test it cheaply. The pass gets the class's claim and fill functions
 * together with the slots of the keys it needs. A listing refers to its item and must not outlive
 * it, and its caches have no lock, so it belongs to one thread.
 */
#include "QOR.Data.Parser.Serial.h"

#include "QOR.Data.Parser.Convert.h"

#include <algorithm>

namespace {

// A model written as REGEXP('...'): the expression inside, matched without
// the make in front. "_" stands for a blank.
QString RegExpModel(const QString& AModel)
{
    // Example: "REGEXP('Golf_(GTI|R)')" first gets its blank, then loses the 7 characters of
    // "REGEXP(" and the quotes, which leaves "Golf (GTI|R))".
    QString p = QString(AModel).replace(QLatin1Char('_'), QLatin1Char(' '));
    const qsizetype open = p.indexOf(QLatin1String("REGEXP("));
    if (open >= 0)
        p.remove(open, 7);
    p.remove(QLatin1Char('\''));
    // The last bracket is the one that closes REGEXP; taking the first would break a group inside
    // the expression.
    const qsizetype close = p.lastIndexOf(QLatin1Char(')'));
    if (close >= 0)
        p.remove(close, 1);
    return p;
}

} // namespace

TFeedKeySet SerialFeedKeys(const std::vector<std::string>& AClassKeys)
{
    // A key's position here is its slot, so the order must equal that of TSerialKey: "price" is at
    // index 12, as skPrice is. A key added in only one of the two places shifts every slot behind
    // it.
    std::vector<std::string> keys = {
        "intid", "platform", "date", "url", "picurl", "address", "postalcode", "city", "telephone1",
        "telephone2", "telephone3", "fax", "price", "carlabel", "offeror", "usagestate", "isvat", "lat", "lon",
        "haschanged", "manufacturer", "countrycode", "build", "constructionyear", "hasabs"};
    keys.insert(keys.end(), AClassKeys.begin(), AClassKeys.end());
    return TFeedKeySet(std::move(keys));
}

// --- the listing --------------------------------------------------------------

TSerialListing::TSerialListing(const TFeedItem& AItem)
    : Item(AItem),
      Price(ItemPrice(AItem, skPrice)),
      Marketplace(PlatformToMarketplace(AItem.View(skPlatform))),
      Lat(FieldToCoordinate(AItem.View(skLat))),
      Lon(FieldToCoordinate(AItem.View(skLon))),
      FirstRegistration(AItem.View(skConstructionYear))
{
}

const QString& TSerialListing::CarLabel() const
{
    // The optional tells "not read yet" from an empty label, so an empty one is read only once as
    // well.
    if (!FCarLabel)
        FCarLabel = Item.Text(skCarLabel);
    return *FCarLabel;
}

const TFeedText& TSerialListing::Title() const
{
    if (!FTitle)
        FTitle.emplace(Item.Text(skManufacturer) + QLatin1Char(' ') + CarLabel());
    return *FTitle;
}

const TFeedText& TSerialListing::Description() const
{
    // The feed carries the description under "address"; FillCommon reads it from there too and
    // leaves the offer's address empty.
    if (!FDescription)
        FDescription.emplace(Item.Text(skAddress));
    return *FDescription;
}

bool TSerialListing::Flag(int ASlot) const
{
    return FieldToBool(Item.View(ASlot));
}

int TSerialListing::Number(int ASlot) const
{
    // One bit of a 64-bit word marks each slot already read, since 0 is also a valid number. Slots
    // from 64 on have no bit and are converted on each call. A slot must not be negative.
    if (ASlot >= CachedSlots)
        return FieldToInt(Item.View(ASlot));
    const std::uint64_t bit = std::uint64_t(1) << ASlot;
    if (!(FHasNumber & bit)) {
        FNumbers[size_t(ASlot)] = FieldToInt(Item.View(ASlot));
        FHasNumber |= bit;
    }
    return FNumbers[size_t(ASlot)];
}

QString NormaliseAny(const QString& AValue)
{
    return IsBeliebigAnyCase(AValue) ? QStringLiteral("beliebig") : AValue;
}

// --- the shared criteria --------------------------------------------------------

TSerialCriteria::TSerialCriteria(const TSearchEntry& AMask, const TSerialCommonValues& AValues,
                                 const TISearchesHandling& ASearches)
    : FOfferor(AValues.Offeror),
      FCrashCars(AValues.CrashCars),
      FCostsFrom(NormaliseAny(AMask.CostsFrom)),
      FCostsTo(NormaliseAny(AMask.CostsTo)),
      FCategory(NormaliseAny(AValues.Category),
                [&](const QString& s) { return ASearches.BuildToID(s, AValues.BuildClass); }),
      FYearFrom(NormaliseAny(AMask.ConstructionYearFrom)),
      FYearTo(NormaliseAny(AMask.ConstructionYearTo)),
      FCountry(AValues.Country, ASearches, sePKW),
      FAnyModel(AMask.Model == QLatin1String("Alle") || AMask.Model.isEmpty()),
      FTextSearch(AMask.TextSearch)
{
    // A text kept in FError makes the whole mask reject every listing.
    if (!FTextSearch.IsValid())
        FError = FTextSearch.ErrorString();
    // A radius needs a postal code as well. With RadiusInGermanyOnly set, a mask for another
    // country gets no radius from here, even when both are filled in.
    if (!AMask.PostalRadius.isEmpty() && !AMask.PostalCode.isEmpty()
        && (!AValues.RadiusInGermanyOnly || AValues.Country == QLatin1String("Deutschland")
            || AValues.Country.isEmpty()))
        FRadius = TRadiusTest(AMask.PostalRadius, AMask.Lat, AMask.Lon, ASearches, sePKW);
    // A REGEXP model is compiled without the make, while a plain one is given the make label too.
    // An expression that does not compile breaks the mask.
    if (!FAnyModel) {
        if (AMask.Model.contains(QLatin1String("REGEXP")))
            FModel = RegExpModelExpression(RegExpModel(AMask.Model));
        else
            FModel = PlainModelExpression(AMask.CarLabel, QString(AMask.Model).replace(QLatin1Char('_'), QLatin1Char(' ')));
        Check(FModel);
    }
}

void TSerialCriteria::Check(const TFeedExpression& AExpression)
{
    // The first error is kept; later ones do not replace it.
    if (!AExpression.IsValid() && FError.isEmpty())
        FError = AExpression.ErrorString();
}

bool TSerialCriteria::Accepts(const TSerialListing& L) const
{
    if (IsBroken())
        return false;
    // The codes are compared as text, so a listing with neither "1" nor "2" passes only when the
    // mask asks for no particular seller.
    if ((FOfferor == ofPrivate && L.View(skOfferor) != "1") || (FOfferor == ofDealer && L.View(skOfferor) != "2"))
        return false;
    // State "3" marks an accident car. One setting rejects these, the other rejects everything
    // else, and ccShow tests nothing.
    const bool crash = L.View(skUsageState) == "3";
    if ((FCrashCars == ccDontShow && crash) || (FCrashCars == ccOnlyShow && !crash))
        return false;
    if (!FCostsFrom.AcceptsFrom(L.Price) || !FCostsTo.AcceptsTo(L.Price))
        return false;
    if (!FCategory.Accepts(L.View(skBuild)))
        return false;
    // The flag tells the lower bound (true) from the upper one (false).
    if (!FYearFrom.Accepts(L.FirstRegistration, true) || !FYearTo.Accepts(L.FirstRegistration, false))
        return false;
    if (!FCountry.Accepts(L.View(skCountryCode)) || !FRadius.Accepts(L.Lat, L.Lon))
        return false;
    // The text tests come last, so a listing rejected earlier never has its label, title or
    // description built for this mask.
    if (!FAnyModel && !FModel.Match(L.CarLabel()))
        return false;
    return FTextSearch.IsEmpty() || FTextSearch.Accepts(L.Title(), L.Description());
}

void TFlagsTest::Require(bool AMaskFlag, int ASlot)
{
    // A flag the mask leaves off adds no test: it does not demand that the equipment is missing.
    // With no slots every listing passes.
    if (AMaskFlag)
        FSlots.push_back(ASlot);
}

bool TFlagsTest::Accepts(const TSerialListing& AListing) const
{
    for (const int slot : FSlots)
        if (!AListing.Flag(slot))
            return false;
    return true;
}

TAxlesTest::TAxlesTest(const QString& AAxes, int ASlot)
    : FAxes(AAxes.toStdString()), FSlot(ASlot)
{
    // No choice at all is no test: towed-trailer masks stored before their
    // axle column existed read back an empty choice, and asking those for
    // more than three axles would make them reject nearly everything.
    if (IsBeliebigAnyCase(AAxes) || AAxes.isEmpty())
        FKind = kAny;
    else if (AAxes == QLatin1String("1") || AAxes == QLatin1String("2") || AAxes == QLatin1String("3"))
        FKind = kExact;
    else
        FKind = kMoreThanThree;
}

bool TAxlesTest::Accepts(const TSerialListing& AListing) const
{
    switch (FKind) {
    case kAny:
        return true;
    case kExact:
        // Compared as text, so "2" does not accept "02".
        return AListing.View(FSlot) == FAxes;
    case kMoreThanThree:
        // Text that is no number reads as 0 and is rejected; "4" passes and "3" does not.
        return AListing.Number(FSlot) > 3;
    }
    return false;
}

// --- the parser -----------------------------------------------------------------

TSerialParserBase::TSerialParserBase(TSearchEntryType AType, const TFeedKeySet& AKeys)
    : TDataParserBase(FeedClassNumber(AType)), FType(AType), FKeys(AKeys)
{
}

bool TSerialParserBase::FillCommon(TDataEntry& E, const TFeedItem& I, TMarketPlaces AMarketplace, double AOldPrice,
                                   const TSearchQueryAll& AQueryData) const
{
    // Read before anything is written, so an item without a usable date leaves the offer untouched
    // and FillEntry returns nullptr.
    const std::optional<TDateTime> date = ParseItemDate(I.View(skDate));
    if (!date)
        return false;
    E.IntID = I.Text(skIntId);
    E.fMarketplace = AMarketplace;
    // TDateTime counts in days, hence the division by the milliseconds of one day.
    E.Date = *date - 6000.0 / 86400000.0;  // the feed's time runs 6 s ahead
    E.SetURL(I.Text(skUrl));
    E.PicURL = I.Text(skPicUrl);
    E.Description = I.Text(skAddress);
    E.Address.clear();
    E.Postalcode = I.Text(skPostalCode);
    E.City = I.Text(skCity);
    // Numbers are added to the list without a check for duplicates, so the offer should come in
    // fresh, as FillEntry makes it.
    for (const int slot : {skTelephone1, skTelephone2, skTelephone3})
        if (!I.View(slot).empty())
            E.Telephone << CutCountryCode(I.Text(slot));
    E.Fax = I.Text(skFax);
    E.Costs = ItemCosts(I, skPrice);
    ApplyOldPrice(E, AOldPrice);
    E.CarLabel = I.Text(skCarLabel);
    // Every code but 1 is stored as a dealer, even a missing one, although a mask that asks for
    // dealers accepts only "2".
    E.Offeror = FieldToInt(I.View(skOfferor)) == 1 ? ofPrivate : ofDealer;
    E.IsMwSt = FieldToBool(I.View(skIsVat));
    E.Lat = FieldToCoordinate(I.View(skLat));
    E.Lon = FieldToCoordinate(I.View(skLon));
    // Needs Lat and Lon, so it must stay below them.
    E.Distance = UserDistance(AQueryData, E.Lat, E.Lon);
    E.HasChanged = FieldToBool(I.View(skHasChanged));
    return true;
}

bool TSerialParserBase::RunSerialPass(
    const QByteArray& AData, const std::function<bool(const TFeedItem&, TMaskClaim&)>& AClaim,
    const std::function<std::unique_ptr<TDataEntry>(const TFeedItem&, TMarketPlaces, double)>& AFill,
    const TSearchQueryAll& AQueryData, bool APriceHistoryEnabled)
{
    TPassClass pass;
    pass.VehicleType = FType;
    pass.AbortCadence = 30;
    // Only an address is passed on, and FKeys is itself a reference, so the key set must outlive
    // the parser.
    pass.Keys = &FKeys;
    pass.PlatformSlot = skPlatform;
    pass.HasChangedSlot = skHasChanged;
    pass.URLSlot = skUrl;
    pass.PriceSlot = skPrice;
    pass.Claim = AClaim;
    pass.Fill = AFill;
    return RunPass(AData, pass, AQueryData, APriceHistoryEnabled);
}
