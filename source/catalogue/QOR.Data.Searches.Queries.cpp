/*
 * Turns a stored search mask into the address of one data service request. Each public method
 * covers one vehicle class: it lets StartRequest gather the model code and the class's own
 * criteria, adds the names of its parameters and its yes/no flags, and hands the result to
 * Generate. Generate writes the address from left to right and asks ParamCode for the code behind
 * each parameter name, which comes from the inherited catalogue lookups. The outcome lands in the
 * caller's TSearchQuery, together with the alarm and highlight settings of the mask.
 */
#include "QOR.Data.Searches.Queries.h"

#include "QOR.Data.Properties.h"
#include "QOR.Data.Searches.Dictionaries.h"
#include "QOR.Utils.Misc.h"

#include <QRegularExpression>

namespace {

// The plus sign belongs to the match, so a bracket without one in front, such as the "[LID]" that
// Generate writes, is left alone. The lazy group ends at the first closing bracket.
const QRegularExpression& ModelListGroup()
{
    static const QRegularExpression re = CompiledExpression(QStringLiteral("\\+\\[(.*?)\\]"));
    return re;
}

// The parameter is sent with each request, so there is a code for each choice; ccShow, the preset
// of TRequest, takes the default branch and gives "1".
QString CrashCarsCode(TCrashCars ACrashCars)
{
    switch (ACrashCars) {
    case ccDontShow: return QStringLiteral("0");
    case ccOnlyShow: return QStringLiteral("2");
    default: return QStringLiteral("1");
    }
}

// Answers the whole parameter with its name, so that ofAll can leave it out of the address
// altogether instead of sending an empty value.
QString OfferorParam(TOfferors AOfferor)
{
    switch (AOfferor) {
    case ofPrivate: return QStringLiteral("&offeror=1");
    case ofDealer: return QStringLiteral("&offeror=2");
    default: return QString();
    }
}

// Any age outside 0 to 2 adds nothing to the address, so a caller can pass -1 to leave the choice
// out.
QString CarViewParam(int ACarViewAge)
{
    switch (ACarViewAge) {
    case 0: return QStringLiteral("&carviewtype=all");
    case 1: return QStringLiteral("&carviewtype=new");
    case 2: return QStringLiteral("&carviewtype=updated");
    default: return QString();
    }
}

} // namespace

QString TDBSearchQueryHandling::QueryValue(const QString& AValue, bool AModel)
{
    // Encoding comes first: the percent signs written by the two replacements must not pass
    // through URLEncode themselves. "A&B" ends as "A%26B", whether or not URLEncode has already
    // dealt with the "&".
    QString v = TMiscUtils::URLEncode(AValue, false, AModel);
    v.replace(QLatin1Char('&'), QLatin1String("%26"));
    v.replace(QLatin1Char('+'), QLatin1String("%2B"));
    return v;
}

QString TDBSearchQueryHandling::GetServerURL()
{
    // Server and login are fetched anew on each call. The name travels as Base64, whose alphabet
    // includes "+", "/" and "=", so it still has to go through QueryValue. The address ends in "&"
    // because Generate goes on directly with "lid=".
    TServerData server;
    TServerDataHandling().GetServerData(server);
    TLoginData login;
    TPropertiesHandling().GetLoginData(login);
    // The account name only: a password never travels in an address.
    const QString name = QString::fromLatin1(login.Username.toUtf8().toBase64());
    return QStringLiteral("http://") + server.Server + QStringLiteral("/?cmd=GETCARDATA&name=") + QueryValue(name)
        + QLatin1Char('&');
}

QString TDBSearchQueryHandling::GetPlatformParam(const TUsedMarketplaces& Marketplaces)
{
    // The codes belong to the positions in Marketplaces, not to names, so the order of that list
    // must stay in step with this table. Entries after the eighth are ignored and a shorter list
    // ends the loop early. With the first and fifth entries checked the value is "1|10|" before
    // encoding; with none checked the parameter is sent empty.
    static const int codes[8] = {1, 2, 3, 4, 10, 5, 6, 11};
    QString list;
    for (int i = 0; i < 8 && i < Marketplaces.Count(); ++i)
        if (Marketplaces[i].Checked)
            list += QString::number(codes[i]) + QLatin1Char('|');
    return QStringLiteral("&platform=") + QueryValue(list);
}

void TDBSearchQueryHandling::ExpandModelList(const QString& Text, QStringList& List)
{
    // Only the first group in the text is read; without one, List stays as it was.
    const QRegularExpressionMatch m = ModelListGroup().match(Text);
    if (!m.hasMatch())
        return;
    // Dropping the plus first leaves just the bracketed part, whose brackets and quotes go next.
    // From +["A3"|"A4"|] remains A3|A4|, which splits into "A3", "A4" and an empty rest.
    QString rest = m.captured(0).mid(1);
    rest.remove(QLatin1Char('[')).remove(QLatin1Char(']')).remove(QLatin1Char('"'));
    // Splitting gives at least one item, so an empty group "+[]" yields a single empty one. The
    // size test below keeps it, and the list is then not empty for the caller.
    QStringList items = rest.split(QLatin1Char('|'));
    if (items.size() > 1 && items.last().isEmpty())
        items.removeLast();  // nothing after a final bar
    List << items;
}

QString TDBSearchQueryHandling::StripModelList(const QString& Text)
{
    // Works on a copy and removes each group it finds, whereas ExpandModelList reads just the
    // first.
    return QString(Text).remove(ModelListGroup());
}

// The names must match those in the Names lists letter for letter. An unknown name falls through
// to the empty string, and Generate then sends that parameter with an empty value. A new criterion
// therefore needs its name in the class's list, a branch here and, if the base mask lacks it, a
// line in CopyValues.
QString TDBSearchQueryHandling::ParamCode(const QString& AName, const TSearchEntry& E, const TRequest& R)
{
    const TSearchEntryType t = R.CarType;
    const TClassValues& v = R.Values;
    if (AName == QLatin1String("pricefrom")) return CostsFromToID(E.CostsFrom, t);
    if (AName == QLatin1String("priceto")) return CostsToToID(E.CostsTo, t);
    if (AName == QLatin1String("ezfrom")) return CYFromToID(E.ConstructionYearFrom, t);
    if (AName == QLatin1String("ezto")) return CYToToID(E.ConstructionYearTo, t);
    if (AName == QLatin1String("kmfrom")) return KMFromToID(E.KilometerFrom, t);
    if (AName == QLatin1String("kmto")) return KMToToID(E.KilometerTo, t);
    // From here on the texts come from R.Values, because TSearchEntry does not hold them. A
    // criterion the mask class lacks is an empty string there.
    if (AName == QLatin1String("powerfrom")) return PowerFromToID(v.PowerFrom, t);
    if (AName == QLatin1String("powerto")) return PowerToToID(v.PowerTo, t);
    if (AName == QLatin1String("fuel")) return FuelToID(v.Fuel, t);
    if (AName == QLatin1String("gear")) return GearToID(v.Gear, t);
    if (AName == QLatin1String("color")) return ColorToID(v.Color, t);
    if (AName == QLatin1String("twfrom")) return TWFromToID(v.TWFrom, t);
    if (AName == QLatin1String("twto")) return TWToToID(v.TWTo, t);
    if (AName == QLatin1String("axes")) return AxesToID(v.Axes, t);
    if (AName == QLatin1String("emissionclass")) return EmissionClassToID(v.EmissionClass, t);
    if (AName == QLatin1String("cafrom")) return CAFromToID(v.CAFrom, t);
    if (AName == QLatin1String("cato")) return CAToToID(v.CATo, t);
    if (AName == QLatin1String("category")) return CategoryToID(v.Category, t);
    // Vans and tumbrils also send a parameter called "build", but their body type is read from the
    // Category field and resolved as a category code. Only passenger cars use the Build field.
    if (AName == QLatin1String("build"))
        return t == sePKW ? BuildToID(v.Build, t) : CategoryToID(v.Category, t);
    return QString();
}

bool TDBSearchQueryHandling::Generate(const TSearchEntry& Entry, const TRequest& R, double UserLat, double UserLon,
                                      TSearchQuery& Query, const TUsedMarketplaces& Marketplaces, int CarViewAge)
{
    // Only cars and motorcycles set HasNoRequestCase. Both lists are cleared, so lines that
    // earlier calls put into the same Query go as well; the free text is kept.
    if (R.HasNoRequestCase && R.ModelCode == QLatin1String("x")) {
        Query.URLs.clear();
        Query.AutoText.clear();
        Query.FreeText = Entry.TextSearch;
    } else {
        // "[LID]" goes into the address as it stands, without encoding.
        QString text = GetServerURL() + QStringLiteral("lid=[LID]&datatype=")
            + QString::number(FeedClassNumber(R.CarType)) + GetPlatformParam(Marketplaces);
        text += QStringLiteral("&brand=") + QueryValue(CarlabelToID(Entry.CarLabel, R.CarType));
        text += QStringLiteral("&model=") + QueryValue(R.ModelCode, R.ModelEncoded);
        // Each listed parameter is sent, even when its code is empty: a fuel without a code gives
        // "&fuel=". The order of the list is the order in the address.
        for (const QString& name : R.Params)
            text += QLatin1Char('&') + name + QLatin1Char('=') + QueryValue(ParamCode(name, Entry, R));
        text += QStringLiteral("&countrycode=D&postalcode=") + QueryValue(Entry.PostalCode);
        text += QStringLiteral("&postalradius=") + QueryValue(ZipRadiusToID(Entry.PostalRadius, R.CarType));
        text += QStringLiteral("&showcrashcars=") + CrashCarsCode(R.CrashCars);
        // A model list takes precedence over the free text of the mask: when the code holds a
        // bracket, the text is not sent, even if no list can be read from it.
        if (R.ModelCode.contains(QLatin1Char('['))) {
            // A model list sends its first item in place of the free text.
            QStringList items;
            ExpandModelList(R.ModelCode, items);
            if (!items.isEmpty())
                text += QStringLiteral("&fulltextsearch=") + QueryValue(items.first());
        } else if (!Entry.TextSearch.isEmpty()) {
            text += QStringLiteral("&fulltextsearch=") + QueryValue(Entry.TextSearch);
        }
        text += OfferorParam(R.Offeror);
        // The flags already hold "&name=1" and so skip the encoding. Unlike the parameters above,
        // one that is off leaves no trace in the address.
        for (const auto& [flag, on] : R.Flags)
            if (on)
                text += QLatin1String(flag);
        text += CarViewParam(CarViewAge);
        Query.URLs << StripModelList(text);
        ExpandModelList(text, Query.AutoText);
        // The caller gets the full free text, also when the address carries a list item in its
        // place.
        Query.FreeText = Entry.TextSearch;
    }
    // Both branches meet here, so these settings are filled in even when there is no request to
    // send.
    Query.DoDirectCall = Entry.DoDirectCall;
    Query.DoEMailNotify = Entry.DoEmailNotify;
    Query.SearchEntryID = Entry.ID;
    Query.UserLat = UserLat;
    Query.UserLon = UserLon;
    Query.HighlightVehicles = Entry.HighlightVehicles;
    Query.HighlightColor = Entry.HighlightColor;
    return true;
}

namespace {

// Splits at each single blank and keeps empty parts: two blanks in a row would produce an empty
// name and so a parameter without one in the address.
QStringList Names(const char* AList)
{
    return QString::fromLatin1(AList).split(QLatin1Char(' '));
}

} // namespace

bool TDBSearchQueryHandling::GenerateKFZQuery(const TKFZSearchEntry& E, double UserLat, double UserLon,
                                              TSearchQuery& Query, const TUsedMarketplaces& Marketplaces,
                                              int CarViewAge)
{
    // StartRequest must come first because it creates the request whose lists are filled next. E
    // is passed on to Generate as well, which sees it as a plain TSearchEntry and reads the shared
    // criteria from it.
    TRequest r = StartRequest(E, sePKW);
    r.Params = Names("pricefrom priceto build powerfrom powerto ezfrom ezto kmfrom kmto fuel gear color");
    r.Flags = {{"&isvat=1", E.IsMwSt}, {"&isha=1", E.IsHA}, {"&hasaircondition=1", E.HasAirCondition},
               {"&hasabs=1", E.HasABS}, {"&hashitch=1", E.HasHitch},
               {"&hasparkingassistance=1", E.HasParkAssistance}, {"&hasatd=1", E.HasATD},
               {"&hasleather=1", E.HasLeather}, {"&hasaluminiumwheels=1", E.HasAluminiumWheels},
               {"&hasnavigation=1", E.HasNavigation}, {"&hasparticlefilter=1", E.HasParticleFilter},
               {"&hassunroof=1", E.HasSunroof}, {"&hasseatheating=1", E.HasSeatHeating}, {"&hasesp=1", E.HasESP},
               {"&hastempomat=1", E.HasSpeedControl}, {"&hasxenon=1", E.HasXenon},
               {"&hascentrallock=1", E.HasCentralLocking}, {"&hasallwheel=1", E.HasAllWheel}};
    return Generate(E, r, UserLat, UserLon, Query, Marketplaces, CarViewAge);
}

bool TDBSearchQueryHandling::GenerateTumbrilQuery(const TTumbrilSearchEntry& E, double UserLat, double UserLon,
                                                  TSearchQuery& Query, const TUsedMarketplaces& Marketplaces,
                                                  int CarViewAge)
{
    TRequest r = StartRequest(E, seTumbril);
    // "build" is answered with the category code for this class, see ParamCode.
    r.Params = Names("build pricefrom priceto ezfrom ezto twfrom twto");
    r.Flags = {{"&isvat=1", E.IsMwSt}, {"&hasabs=1", E.HasABS}, {"&hascrane=1", E.HasCrane},
               {"&hasliftgate=1", E.HasLiftgate}};
    return Generate(E, r, UserLat, UserLon, Query, Marketplaces, CarViewAge);
}

// Vans and trucks share their criteria; only the name of the body-type
// parameter differs.
template <class TEntry>
TDBSearchQueryHandling::TRequest TDBSearchQueryHandling::TruckRequest(const TEntry& E, TSearchEntryType ACarType)
{
    TRequest r = StartRequest(E, ACarType);
    // Vans get "build" and trucks "category" as the first name, yet ParamCode resolves both from
    // the Category field, each in the table of its own class.
    r.Params = Names(ACarType == seTruckSmall ? "build" : "category")
        + Names("ezfrom ezto kmfrom kmto twfrom twto fuel axes powerfrom powerto emissionclass gear pricefrom priceto");
    r.Flags = {{"&isvat=1", E.IsMwSt}, {"&hasabs=1", E.HasABS}, {"&hascrane=1", E.HasCrane},
               {"&hashitch=1", E.HasHitch}, {"&hasaircondition=1", E.HasAirCondition},
               {"&hasallwheel=1", E.HasAllWheel}, {"&hasliftgate=1", E.HasLiftgate}};
    return r;
}

bool TDBSearchQueryHandling::GenerateTruckSmallQuery(const TTruckSmallSearchEntry& E, double UserLat, double UserLon,
                                                     TSearchQuery& Query, const TUsedMarketplaces& Marketplaces,
                                                     int CarViewAge)
{
    return Generate(E, TruckRequest(E, seTruckSmall), UserLat, UserLon, Query, Marketplaces, CarViewAge);
}

bool TDBSearchQueryHandling::GenerateTruckBigQuery(const TTruckBigSearchEntry& E, double UserLat, double UserLon,
                                                   TSearchQuery& Query, const TUsedMarketplaces& Marketplaces,
                                                   int CarViewAge)
{
    return Generate(E, TruckRequest(E, seTruckBig), UserLat, UserLon, Query, Marketplaces, CarViewAge);
}

bool TDBSearchQueryHandling::GenerateTrailerQuery(const TTrailerSearchEntry& E, double UserLat, double UserLon,
                                                  TSearchQuery& Query, const TUsedMarketplaces& Marketplaces,
                                                  int CarViewAge)
{
    TRequest r = StartRequest(E, seTrailer);
    // This list alone decides what is sent: a criterion that CopyValues found but that is not
    // named here stays out of the request.
    r.Params = Names("category ezfrom ezto twfrom twto pricefrom priceto");
    r.Flags = {{"&isvat=1", E.IsMwSt}, {"&hasabs=1", E.HasABS}};
    return Generate(E, r, UserLat, UserLon, Query, Marketplaces, CarViewAge);
}

bool TDBSearchQueryHandling::GenerateTractorQuery(const TTractorSearchEntry& E, double UserLat, double UserLon,
                                                  TSearchQuery& Query, const TUsedMarketplaces& Marketplaces,
                                                  int CarViewAge)
{
    TRequest r = StartRequest(E, seTractor);
    // The first literal ends in a blank because the compiler joins the two; without it "gear" and
    // "pricefrom" would become one unknown name.
    r.Params = Names("ezfrom ezto kmfrom kmto category powerfrom powerto axes twfrom twto emissionclass gear "
                     "pricefrom priceto");
    r.Flags = {{"&isvat=1", E.IsMwSt}, {"&hasabs=1", E.HasABS}, {"&hasaircondition=1", E.HasAirCondition},
               {"&hasallwheel=1", E.HasAllWheel}, {"&hashydraulic=1", E.HasHydraulic},
               {"&hascompressor=1", E.HasCompressor}};
    return Generate(E, r, UserLat, UserLon, Query, Marketplaces, CarViewAge);
}

bool TDBSearchQueryHandling::GenerateCamperQuery(const TCamperSearchEntry& E, double UserLat, double UserLon,
                                                 TSearchQuery& Query, const TUsedMarketplaces& Marketplaces,
                                                 int CarViewAge)
{
    TRequest r = StartRequest(E, seCamper);
    r.Params = Names("ezfrom ezto kmfrom kmto category fuel color powerfrom powerto pricefrom priceto");
    r.Flags = {{"&isvat=1", E.IsMwSt}, {"&hasabs=1", E.HasABS}, {"&hashitch=1", E.HasHitch},
               {"&hastempomat=1", E.HasSpeedControl}, {"&hasseatheating=1", E.HasSeatHeating}};
    return Generate(E, r, UserLat, UserLon, Query, Marketplaces, CarViewAge);
}

bool TDBSearchQueryHandling::GenerateBikeQuery(const TBikeSearchEntry& E, double UserLat, double UserLon,
                                               TSearchQuery& Query, const TUsedMarketplaces& Marketplaces,
                                               int CarViewAge)
{
    // The model text of a motorcycle is its own code, so a mask whose model is exactly "x" makes
    // no request.
    TRequest r = StartRequest(E, seBike);
    // Only this class sends the capacity range, "cafrom" and "cato".
    r.Params = Names("ezfrom ezto kmfrom kmto category color cafrom cato powerfrom powerto fuel gear pricefrom "
                     "priceto");
    r.Flags = {{"&isvat=1", E.IsMwSt}, {"&hasabs=1", E.HasABS}, {"&hascatalyser=1", E.HasCatalyser},
               {"&haskickstarter=1", E.HasKickStarter}, {"&haselectrostarter=1", E.HasElectroStarter}};
    return Generate(E, r, UserLat, UserLon, Query, Marketplaces, CarViewAge);
}
