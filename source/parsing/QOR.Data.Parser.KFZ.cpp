/*
 * Turns an answer of the car feed into offers in two stages. Before a pass, each mask is compiled
 * into a filter of codes, bounds and expressions. During the pass, ParseData lends RunPass two
 * callbacks: the claim reads an item into a listing, narrows the masks by make and asks the
 * remaining filters through FLoop, and the fill builds the offer. The loop's threads share the
 * filters read-only, and the listing guards its lazy texts with TMadeOnce. FSuiting is a scratch
 * list of the parser, so one parser object must not run two passes at once.
 */
#include "QOR.Data.Parser.KFZ.h"

#include "QOR.Data.Parser.Convert.h"
#include "QOR.Data.Parser.Match.h"
#include "QOR.Utils.Misc.h"


namespace {

// Ties a mask's tick to the item field that must then be true. The mask side is a pointer to
// member, so one loop can read all the ticks.
struct TEquipmentFlag {
    bool TKFZSearchFields::* Flag;
    TKFZKey Key;
};

// A new yes/no criterion needs just a row here, once its key has a slot. Mask and feed names
// differ in places: HasParkAssistance is tested against kfzHasEPC, IsMwSt against kfzIsVat.
const TEquipmentFlag EquipmentFlags[] = {
    {&TKFZSearchFields::IsMwSt, kfzIsVat},
    {&TKFZSearchFields::IsHA, kfzIsHA},
    {&TKFZSearchFields::IsMetallic, kfzIsMetallic},
    {&TKFZSearchFields::HasABS, kfzHasABS},
    {&TKFZSearchFields::HasESP, kfzHasESP},
    {&TKFZSearchFields::HasNavigation, kfzHasNavigation},
    {&TKFZSearchFields::HasAirCondition, kfzHasAirCondition},
    {&TKFZSearchFields::HasAluminiumWheels, kfzHasAluminiumWheels},
    {&TKFZSearchFields::HasSportPackage, kfzHasSportPackage},
    {&TKFZSearchFields::HasSunroof, kfzHasSunroof},
    {&TKFZSearchFields::HasXenon, kfzHasXenon},
    {&TKFZSearchFields::HasLeather, kfzHasLeather},
    {&TKFZSearchFields::HasAllWheel, kfzHasAllWheel},
    {&TKFZSearchFields::HasParkAssistance, kfzHasEPC},
    {&TKFZSearchFields::HasHitch, kfzHasHitch},
};

} // namespace

// The set is built at the first call and lives until the program ends, which lets ParseData put
// its bare address into the pass.
const TFeedKeySet& TKFZFeedKeys()
{
    // The position in this list is the slot, so the list must run in step with TKFZKey: "id" is
    // slot 0 as kfzId, "price" slot 13 as kfzPrice. A key added to just one of the two shifts the
    // slots after it, and fields are then read under wrong names without a compile error.
    static const TFeedKeySet keys({
        "id", "intid", "platform", "date", "url", "picurl", "address", "postalcode", "city",
        "telephone1", "telephone2", "telephone3", "fax", "price", "carlabel", "fuel", "build",
        "offeror", "kilometer", "constructionyear", "power", "color", "gear", "usagestate", "doors",
        "cubiccapacity", "generalinspection", "emissionclass", "previousowners", "isvat", "ctype",
        "hasabs", "hasesp", "hasnavigation", "haselectricwindowlift", "hasaircondition",
        "hasaluminiumwheels", "hassunroof", "hasxenon", "hasleather", "hasallwheel", "hasepc",
        "hassportpackage", "lat", "lon", "haschanged", "manufacturer", "countrycode", "isha",
        "ismetallic", "hashitch"});
    return keys;
}

// --- the listing --------------------------------------------------------------

TKFZListing::TKFZListing(const TFeedItem& AItem)
    : Item(AItem),
      Price(ItemPrice(AItem, kfzPrice)),
      Power(FieldToInt(AItem.View(kfzPower))),
      Kilometer(FieldToInt(AItem.View(kfzKilometer))),
      EmissionClass(FieldToInt(AItem.View(kfzEmissionClass))),
      CType(FieldToInt(AItem.View(kfzCType))),
      Platform(FieldToWhole(AItem.View(kfzPlatform)).value_or(-1)),
      Marketplace(PlatformToMarketplace(AItem.View(kfzPlatform))),
      Lat(FieldToCoordinate(AItem.View(kfzLat))),
      Lon(FieldToCoordinate(AItem.View(kfzLon))),
      FirstRegistration(AItem.View(kfzConstructionYear))
{
}

bool TKFZListing::Flag(TKFZKey AKey) const
{
    return FieldToBool(Item.View(AKey));
}

// The label is written once, inside the guarded call, and not touched again, so the returned
// reference stays good for the listing's life and threads can read it without a lock.
const QString& TKFZListing::CarLabel() const
{
    FCarLabelOnce.Call([this] { FCarLabel = Item.Text(kfzCarLabel); });
    return FCarLabel;
}

// Asks for CarLabel while holding its own guard. That cannot deadlock, because the label has a
// separate guard and its making never asks for the title.
const TFeedText& TKFZListing::Title() const
{
    FTitleOnce.Call([this] { FTitle.emplace(Item.Text(kfzManufacturer) + QLatin1Char(' ') + CarLabel()); });
    return *FTitle;
}

// The searched description is the feed's "address" field, the same one FillEntry stores as the
// offer's Description.
const TFeedText& TKFZListing::Description() const
{
    FDescriptionOnce.Call([this] { FDescription.emplace(Item.Text(kfzAddress)); });
    return *FDescription;
}

// --- one mask -------------------------------------------------------------------

TKFZSearchFilter::TKFZSearchFilter(const TKFZSearchEntry& AMask, const TISearchesHandling& ASearches)
    : FMask(&AMask),
      FAnyModel(AMask.Model == QLatin1String("Alle") || AMask.Model.isEmpty()),
      FAnyGear(IsBeliebig(AMask.Gear)),
      FOfferor(AMask.Offeror),
      FCrashCars(AMask.CrashCars),
      FCostsFrom(AMask.CostsFrom),
      FCostsTo(AMask.CostsTo),
      FPowerFrom(AMask.PowerFrom, ASearches.PowerFromToID(AMask.PowerFrom, sePKW)),
      FPowerTo(AMask.PowerTo, ASearches.PowerToToID(AMask.PowerTo, sePKW)),
      FKilometerFrom(AMask.KilometerFrom),
      FKilometerTo(AMask.KilometerTo),
      FYearFrom(AMask.ConstructionYearFrom),
      FYearTo(AMask.ConstructionYearTo),
      FTextSearch(AMask.TextSearch),
      FCountry(AMask.Country, ASearches, sePKW),
      FBuild(AMask.Build, [&](const QString& s) { return ASearches.BuildToID(s, sePKW); }),
      FColor(AMask.Color, [&](const QString& s) { return ASearches.ColorToID(s, sePKW); }),
      FFuel(AMask.Fuel, [&](const QString& s) { return ASearches.FuelToID(s, sePKW); }),
      FGear(ASearches.GearToID(AMask.Gear, sePKW).toStdString())
{
    // A text search that cannot be used marks the whole mask as broken. It is checked before the
    // models, so its message is the one kept when both are bad.
    if (!FTextSearch.IsValid())
        FError = FTextSearch.ErrorString();
    // Distance only for German searches; another country means none.
    if (!AMask.PostalRadius.isEmpty() && !AMask.PostalCode.isEmpty()
        && (AMask.Country == QLatin1String("Deutschland") || AMask.Country.isEmpty()))
        FRadius = TRadiusTest(AMask.PostalRadius, AMask.Lat, AMask.Lon, ASearches, sePKW);
    // For "Alle" or an empty model FModels stays empty. AcceptsModel would then refuse every
    // listing, which is why Accepts looks at FAnyModel first.
    if (!FAnyModel)
        ReadModels(ASearches);
    // Kept as a bound because Accepts tests it with AcceptsFrom, as a minimum, and not for
    // equality.
    if (!IsBeliebigAnyCase(AMask.EmissionClass))
        FEmissionClass = TNumberBound(QString(), ASearches.EmissionClassToID(AMask.EmissionClass, sePKW));
    // Without a choice FClimate stays 0, which none of the climate conditions in Accepts reacts
    // to.
    if (!IsBeliebigAnyCase(AMask.ClimateType))
        FClimate = FieldToInt(ASearches.ClimatisationTypeToID(AMask.ClimateType, sePKW));
    // Only the ticked features are kept, so Accepts does not walk the whole table for each
    // listing.
    for (const TEquipmentFlag& f : EquipmentFlags)
        if (AMask.*f.Flag)
            FEquipment.push_back(f.Key);
}

// Keeps the first error only. Since IsBroken looks at nothing but FError, one bad model expression
// switches off the mask, even when its other models are fine.
void TKFZSearchFilter::Check(const TFeedExpression& AExpression)
{
    if (!AExpression.IsValid() && FError.isEmpty())
        FError = AExpression.ErrorString();
}

void TKFZSearchFilter::ReadModels(const TISearchesHandling& ASearches)
{
    // On marketplace 1 a class word may stand between make and model (C-Klasse C 200).
    static const QString classWord = QStringLiteral("\\s((\\w{0,4})[-|\\s]{0,1}klasse\\s?(.*?))?");
    // Several models stand in one text, separated by semicolons: "Golf;Polo" gives two patterns,
    // and a match of either is enough.
    for (const QString& name : TMiscUtils::Explode(QStringLiteral(";"), FMask->Model)) {
        const QString code = ASearches.ModelSearchText(FMask->CarLabel, name);
        TModelPattern p;
        // The code's form decides how it is compiled. A code that begins with PREGEXP does not
        // begin with REGEXP, so it passes this test and is caught by the next one. Both kinds use
        // the same expression for all marketplaces.
        if (code.startsWith(QLatin1String("REGEXP"))) {
            p.Others = RegExpModelExpression(TISearchesHandling::ModelExpressionPattern(code));
            p.Marketplace1 = p.Others;
        } else if (code.contains(QLatin1String("PREGEXP"))) {
            p.Others = PRegExpModelExpression(TISearchesHandling::ModelExpressionPattern(code));
            p.Marketplace1 = p.Others;
        } else {
            // The model follows the make as the listing writes it, in either spelling.
            const QString plain = QString(code).replace(QLatin1Char('_'), QLatin1Char(' '));
            const QStringList makes = TISearchesHandling::MakeSpellings(FMask->CarLabel);
            // The first spelling seeds both expressions, so MakeSpellings must give at least one;
            // the loop below starts at the second.
            p.Marketplace1 = PlainModelExpression(makes.first(), classWord, plain);
            p.Others = PlainModelExpression(makes.first(), plain);
            for (qsizetype i = 1; i < makes.size(); ++i) {
                // Each further spelling wraps what is there: A, B and C become Either(Either(A,
                // B), C). The moved-from member is assigned anew in the same statement, so it is
                // never read empty.
                p.Marketplace1 = TFeedExpression::Either(std::move(p.Marketplace1),
                                                         PlainModelExpression(makes[i], classWord, plain));
                p.Others = TFeedExpression::Either(std::move(p.Others), PlainModelExpression(makes[i], plain));
            }
        }
        Check(p.Marketplace1);
        Check(p.Others);
        FModels.push_back(std::move(p));
    }
}

// Chooses by Platform, the feed's raw number, so a listing whose platform is no number (-1) is
// matched with Others.
bool TKFZSearchFilter::AcceptsModel(const TKFZListing& AListing) const
{
    const QString& label = AListing.CarLabel();
    for (const TModelPattern& p : FModels)
        if ((AListing.Platform == 1 ? p.Marketplace1 : p.Others).Match(label))
            return true;
    return false;
}

// All conditions must hold, and the first failure ends the check. It runs on several threads at
// once and may therefore change nothing in the filter. The make is not tested here: a caller that
// skips Suiting gets masks of other makes accepted.
bool TKFZSearchFilter::Accepts(const TKFZListing& L) const
{
    // Comes first so that an expression that failed to compile is never run.
    if (IsBroken())
        return false;
    // The feed writes 1 for private and 2 for dealer. A listing with any other value passes only
    // masks that ask for neither.
    if ((FOfferor == ofPrivate && L.View(kfzOfferor) != "1") || (FOfferor == ofDealer && L.View(kfzOfferor) != "2"))
        return false;
    if (!FCostsFrom.AcceptsFrom(L.Price) || !FCostsTo.AcceptsTo(L.Price) || !FPowerFrom.AcceptsFrom(L.Power)
        || !FPowerTo.AcceptsTo(L.Power))
        return false;
    // The second argument names the end of the range: true for the from-year, false for the
    // to-year.
    if (!FYearFrom.Accepts(L.FirstRegistration, true) || !FYearTo.Accepts(L.FirstRegistration, false))
        return false;
    if (!FKilometerFrom.AcceptsFrom(L.Kilometer) || !FKilometerTo.AcceptsTo(L.Kilometer))
        return false;
    // Emptiness is asked here because Title() and Description() are evaluated before the call:
    // without this test each listing would have both texts built even for masks that search no
    // text.
    if (!FTextSearch.IsEmpty() && !FTextSearch.Accepts(L.Title(), L.Description()))
        return false;
    if (!FCountry.Accepts(L.View(kfzCountryCode)) || !FRadius.Accepts(L.Lat, L.Lon))
        return false;
    if (!FAnyModel && !AcceptsModel(L))
        return false;
    if (!FBuild.Accepts(L.View(kfzBuild)) || !FColor.Accepts(L.View(kfzColor)) || !FFuel.Accepts(L.View(kfzFuel)))
        return false;
    // FGear is kept as a std::string so that it compares with the item's bytes directly. The match
    // is exact, so with a gear code set, a listing without a gear is refused.
    if (!FAnyGear && FGear != L.View(kfzGear))
        return false;
    if (!FEmissionClass.AcceptsFrom(L.EmissionClass))
        return false;
    // Code 1 asks only for the air condition flag, whatever the type; 2 and 3 ask for exactly that
    // type, so a listing of type 3 fails a mask of 2.
    if ((FClimate == 1 && !L.Flag(kfzHasAirCondition)) || (FClimate == 2 && L.CType != 2)
        || (FClimate == 3 && L.CType != 3))
        return false;
    // State 3 marks a crash car, as in FillEntry. A mask with neither of the two settings takes
    // both kinds.
    const bool crash = L.View(kfzUsageState) == "3";
    if ((FCrashCars == ccDontShow && crash) || (FCrashCars == ccOnlyShow && !crash))
        return false;
    for (const TKFZKey key : FEquipment)
        if (!L.Flag(key))
            return false;
    return true;
}

TKFZSearchFilters::TKFZSearchFilters(TObjectList<TKFZSearchEntry> AMasks, const TISearchesHandling& ASearches)
    : FMasks(std::move(AMasks))
{
    // Room for all filters is made at once, so that growing does not move the compiled ones
    // around.
    FFilters.reserve(FMasks.size());
    for (const auto& mask : FMasks) {
        // The filter keeps the address of its mask, so FMasks has to live beside the filters.
        // Filter and make are added in the same step: index i means the same mask in both, which
        // the indexes from Suiting rely on.
        FFilters.emplace_back(*mask, ASearches);
        FMakes.Add(mask->CarLabel);
    }
}

// Compares the item's manufacturer field, not its car label. The numbers put into AMasks are
// indexes for operator[].
void TKFZSearchFilters::Suiting(const TKFZListing& AListing, std::vector<int>& AMasks) const
{
    FMakes.Suiting(AListing.View(kfzManufacturer), AMasks);
}

// --- the parser -----------------------------------------------------------------

TKFZDataParser::TKFZDataParser(int AHelpers)
    : TDataParserBase(FeedClassNumber(sePKW)), FLoop(AHelpers)
{
}

// The cost of compiling is paid here, and the result can serve many ParseData calls. Later changes
// to a mask's criteria do not reach its finished filter.
TKFZSearchFilters TKFZDataParser::PrepareSearches(TObjectList<TKFZSearchEntry> AMasks) const
{
    return TKFZSearchFilters(std::move(AMasks), FISearchesHnd);
}

bool TKFZDataParser::ValidWithFilter(const TFeedItem& AData, const TSEMarketplaces& AMarketplaces,
                                     const TKFZSearchFilters& AEntries, TMaskClaim& AClaim)
{
    // Without masks nothing can claim, so the listing is not even read.
    if (AEntries.Count() == 0)
        return false;
    // Lives on this call's stack and refers to AData; the loop's threads read it by reference, so
    // it must outlast their work.
    TKFZListing listing(AData);
    // The marketplace is the same for every mask.
    if (!AMarketplaces.Contains(listing.Marketplace))
        return false;
    // Masks of another make would reject it: only the others are asked,
    // and the lowest accepting one among them is the lowest of all.
    AEntries.Suiting(listing, FSuiting);
    // The result is a position in FSuiting, not a mask index. With FSuiting {2, 5, 9} and masks 5
    // and 9 accepting, found is 1, and FSuiting[1] leads to mask 5.
    const int found = FLoop.FindFirst(int(FSuiting.size()),
                                      [&](int i) { return AEntries[FSuiting[size_t(i)]].Accepts(listing); });
    if (found < 0)
        return false;
    AClaim = TMaskClaim::Of(AEntries[FSuiting[size_t(found)]].Mask());
    return true;
}

std::unique_ptr<TKFZDataEntry> TKFZDataParser::FillEntry(const TFeedItem& I, TMarketPlaces AMarketplace,
                                                         double AOldPrice, const TSearchQueryAll& AQueryData) const
{
    // The date is read before anything is allocated, as an item without a readable one gives no
    // offer.
    const std::optional<TDateTime> date = ParseItemDate(I.View(kfzDate));
    if (!date)
        return nullptr;
    auto e = std::make_unique<TKFZDataEntry>();
    e->ID = FieldToInt(I.View(kfzId));
    e->IntID = I.Text(kfzIntId);
    e->fMarketplace = AMarketplace;
    // TDateTime counts days, so 6,000 ms are divided by the 86,400,000 ms of a day: 12:00:06
    // becomes 12:00:00.
    e->Date = *date - 6000.0 / 86400000.0;  // the feed's time runs 6 s ahead
    e->SetURL(I.Text(kfzUrl));
    e->PicURL = I.Text(kfzPicUrl);
    e->Description = I.Text(kfzAddress);
    e->Address.clear();
    e->Postalcode = I.Text(kfzPostalCode);
    e->City = I.Text(kfzCity);
    if (!I.View(kfzTelephone1).empty()) {
        e->Telephone << CutCountryCode(I.Text(kfzTelephone1));
        // Marketplace 13 sends national numbers.
        if (AMarketplace == 13) {
            QString& first = e->Telephone.first();
            first = QLatin1String("49") + first;
            // A number that still had its country code now carries it twice: 49123 became 4949123
            // and is folded back to 49123.
            const qsizetype twice = first.indexOf(QLatin1String("4949"));
            if (twice >= 0)
                first.replace(twice, 4, QLatin1String("49"));
        }
    }
    // Empty numbers are left out, so a position in Telephone does not tell the feed field: if only
    // telephone3 is filled, it stands first.
    for (const TKFZKey key : {kfzTelephone2, kfzTelephone3})
        if (!I.View(key).empty())
            e->Telephone << CutCountryCode(I.Text(key));
    e->Fax = I.Text(kfzFax);
    e->Costs = ItemCosts(I, kfzPrice);
    ApplyOldPrice(*e, AOldPrice);
    e->CarLabel = I.Text(kfzCarLabel);
    e->Fuel = FIConvertHnd.ConvertFuel(I.Text(kfzFuel));
    e->Build = FIConvertHnd.ConvertBodyType(I.Text(kfzBuild), AMarketplace == 1);
    // Every number but 1 counts as dealer, so an offer always shows one of the two.
    e->Offeror = FieldToInt(I.View(kfzOfferor)) == 1 ? ofPrivate : ofDealer;
    e->Kilometer = KilometerText(I.View(kfzKilometer));
    e->ConstructionYear = I.Text(kfzConstructionYear);
    e->Power = PowerText(I.View(kfzPower));
    e->Color = FIConvertHnd.ConvertBodyColor(I.Text(kfzColor));
    e->Gear = FIConvertHnd.ConvertGearingType(I.Text(kfzGear));
    e->IsCrashCar = I.View(kfzUsageState) == "3";
    e->Doors = FieldToInt(I.View(kfzDoors));
    e->CubicCapacity = FieldToCosts(I.View(kfzCubicCapacity));
    e->GeneralInspection = I.Text(kfzGeneralInspection);
    e->EmissionClass = FieldToInt(I.View(kfzEmissionClass));
    e->PreviousOwners = FieldToInt(I.View(kfzPreviousOwners));
    e->IsMwSt = FieldToBool(I.View(kfzIsVat));
    e->ClimateType = I.IsTrue(kfzCType) ? FieldToInt(I.View(kfzCType)) : 0;
    e->HasABS = FieldToBool(I.View(kfzHasABS));
    e->HasESP = FieldToBool(I.View(kfzHasESP));
    e->HasNavigation = FieldToBool(I.View(kfzHasNavigation));
    e->HasElectricWindowLift = FieldToBool(I.View(kfzHasElectricWindowLift));
    e->HasAirCondition = FieldToBool(I.View(kfzHasAirCondition));
    e->HasAluminiumWheels = FieldToBool(I.View(kfzHasAluminiumWheels));
    e->HasSunroof = FieldToBool(I.View(kfzHasSunroof));
    e->HasXenon = FieldToBool(I.View(kfzHasXenon));
    e->HasLeather = FieldToBool(I.View(kfzHasLeather));
    e->HasAllWheel = FieldToBool(I.View(kfzHasAllWheel));
    e->HasEPC = FieldToBool(I.View(kfzHasEPC));
    e->HasSportPackage = FieldToBool(I.View(kfzHasSportPackage));
    e->Lat = FieldToCoordinate(I.View(kfzLat));
    e->Lon = FieldToCoordinate(I.View(kfzLon));
    // Needs Lat and Lon of the offer, so it has to follow the two lines above.
    e->Distance = UserDistance(AQueryData, e->Lat, e->Lon);
    e->HasChanged = FieldToBool(I.View(kfzHasChanged));
    return e;
}

bool TKFZDataParser::ParseData(const QByteArray& Data, const TKFZSearchFilters& Searches,
                               const TSearchQueryAll& AQueryData, bool APriceHistoryEnabled)
{
    TPassClass pass;
    pass.VehicleType = sePKW;
    pass.AbortCadence = 50;
    pass.Keys = &TKFZFeedKeys();
    // Slot numbers differ between vehicle classes, so the shared pass is told where the fields it
    // reads itself are found.
    pass.PlatformSlot = kfzPlatform;
    pass.HasChangedSlot = kfzHasChanged;
    pass.URLSlot = kfzUrl;
    pass.PriceSlot = kfzPrice;
    // Both callbacks capture this call's arguments by reference, so they must not be kept beyond
    // it.
    pass.Claim = [&](const TFeedItem& AItem, TMaskClaim& AClaim) {
        return ValidWithFilter(AItem, AQueryData.Marketplaces, Searches, AClaim);
    };
    // Converts the car offer to the base type the pass works with; a nullptr from FillEntry stays
    // a nullptr.
    pass.Fill = [&](const TFeedItem& AItem, TMarketPlaces AMarketplace, double AOldPrice) {
        return std::unique_ptr<TDataEntry>(FillEntry(AItem, AMarketplace, AOldPrice, AQueryData));
    };
    return RunPass(Data, pass, AQueryData, APriceHistoryEnabled);
}
