/*
 * Computes vehicle listings as JSON from the seed, the class and the listing number, storing none,
 * so that a listing can be made again at any time and in any order. ReadFeedOptions and
 * TFeedSources::Load supply the settings and the makes, builds and places that TFeedGenerator
 * draws from. Count turns the time passed into the newest listing number, and Item answers for a
 * number either with a Fresh listing or with an earlier one at a new price. The draws of one
 * listing follow each other in one stream, so adding, removing or moving a draw changes the fields
 * after it.
 */
#include "FeedGenerator.h"

#include "FeedTables.h"

#include "QOR.Database.Helper.h"
#include "QOR.Services.Config.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <map>

namespace {

// A small random stream of its own, so that a listing reads the same on
// every platform and standard library.
class TRandom {
public:
    explicit TRandom(std::uint64_t ASeed) : FState(ASeed) {}

    // A SplitMix64 step: the state advances by a fixed odd number, wrapping at 2^64, and only the
    // returned copy is mixed.
    std::uint64_t Next()
    {
        std::uint64_t z = (FState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // The upper 53 bits fill a double exactly, so the result is at least 0 and always below 1.
    double Unit() { return double(Next() >> 11) / double(1ull << 53); }
    int Below(int AN) { return AN <= 0 ? 0 : int(Next() % std::uint64_t(AN)); }
    int Between(int AMin, int AMax) { return AMin + Below(AMax - AMin + 1); }
    int Between(const TFeedRange& ARange) { return Between(ARange.Min, ARange.Max); }
    bool Percent(int APercent) { return Below(100) < APercent; }
    // The list must not be empty, as index 0 would then be read. The reference lasts no longer
    // than the list.
    template <typename T>
    const T& Pick(const std::vector<T>& AList) { return AList[size_t(Below(int(AList.size())))]; }
    const QString& Pick(const QStringList& AList) { return AList[Below(int(AList.size()))]; }
    // Walks the list, taking each weight off the drawn number until it falls inside one. With the
    // pairs 5:70, 4:12, 3:12 and 2:6 a draw of 75 passes the first, leaves 5, and gives the value
    // 4.
    int Weighted(const std::vector<TFeedWeighted>& AList)
    {
        int total = 0;
        for (const auto& entry : AList)
            total += entry.Weight;
        int at = Below(total);
        for (const auto& entry : AList) {
            if (at < entry.Weight)
                return entry.Value;
            at -= entry.Weight;
        }
        return AList.empty() ? 0 : AList.back().Value;
    }

private:
    std::uint64_t FState;
};

// Gives each class, purpose and listing a stream of its own. Multiplying by an odd number is one
// to one modulo 2^64, so two listings of a class get different seeds for the same purpose.
std::uint64_t StreamSeed(std::uint64_t ASeed, int AClass, std::int64_t AN, int APurpose)
{
    TRandom mix(ASeed ^ (std::uint64_t(AClass) << 56) ^ (std::uint64_t(APurpose) << 48));
    return mix.Next() ^ (std::uint64_t(AN) * 0xD6E8FEB86659FD93ull);
}

// The purposes keep the draws for one listing apart. PictureColor uses 3, as rsListing + 1, so a
// further purpose must take another number.
enum { rsChange = 1, rsListing = 2 };

std::string Text(const QString& AText)
{
    return AText.toStdString();
}

std::string Number(long long AValue)
{
    return std::to_string(AValue);
}

std::string Flag(bool AValue)
{
    return AValue ? "1" : "0";
}

// Rounds to the nearest multiple of AStep but never below one step: 6278 by 50 gives 6300, and 3
// by 10 gives 10.
long long RoundTo(double AValue, int AStep)
{
    return std::max<long long>(AStep, std::llround(AValue / AStep) * AStep);
}

// Lower case comes first so that one replacement covers capital umlauts too, and the umlauts go
// before the pattern would turn them into hyphens. "VW Käfer 1.3" becomes "vw-kaefer-1-3".
QString Slug(const QString& AText)
{
    QString slug = AText.toLower();
    slug.replace(QStringLiteral("ä"), QStringLiteral("ae")).replace(QStringLiteral("ö"), QStringLiteral("oe"));
    slug.replace(QStringLiteral("ü"), QStringLiteral("ue")).replace(QStringLiteral("ß"), QStringLiteral("ss"));
    static const QRegularExpression other(QStringLiteral("[^a-z0-9]+"));
    slug.replace(other, QStringLiteral("-"));
    return slug.remove(QRegularExpression(QStringLiteral("^-+|-+$")));
}

// A marketplace's offer id: unique per class and listing, below 2^31.
std::int64_t OfferNumber(int AClass, std::int64_t AN)
{
    // Each class has a block of 75000000 numbers, so AN must stay below that. The factor scatters
    // neighbours one to one over 600000000 values, and Locate relies on the same constants. Class
    // 1, listing 1 is 75000001, spread to 329435761, and so offer 629435761.
    const std::uint64_t spread = (std::uint64_t(AN) + std::uint64_t(AClass) * 75000000ull) * 2654435761ull;
    return 300000000 + std::int64_t(spread % 600000000ull);
}

// Links in the forms the marketplaces use.
std::string OfferURL(int AMarketplace, std::int64_t AOffer, const QString& ATitle, const QString& ACity, TRandom& ARandom)
{
    // Only some forms take a draw from ARandom, so the marketplace also decides which draws the
    // later fields of the listing get.
    const std::string offer = Number(AOffer);
    const std::string slug = Text(Slug(ATitle));
    switch (AMarketplace) {
    case 1: return "https://suchen.mobile.de/fahrzeuge/details.html?id=" + offer;
    case 2: return "https://www.autoscout24.de/classified/" + offer + "/?ehid=" + Number(ARandom.Between(100000, 999999));
    case 4: return "https://www.webmobil24.de/fahrzeug/" + slug + "/" + offer;
    case 5: return "https://www.quoka.de/fahrzeuge/" + slug + "/a" + offer + ".html";
    case 6: return "https://www.ebay.de/itm/1" + offer + Number(ARandom.Between(100, 999));
    case 11: return "https://www.auto.de/gebrauchtwagen/" + slug + "/" + offer;
    case 12: return "https://www.kleinanzeigen.de/s-anzeige/" + slug + "/" + offer + "-216-" + Number(ARandom.Between(1000, 9999));
    case 13: return "https://www.markt.de/" + Text(Slug(ACity)) + "/" + slug + "/a/" + offer + "/expose.htm";
    case 15: return "https://www.truckscout24.de/angebote/" + slug + "/" + offer;
    default: return "https://www.kleinanzeigen.de/s-anzeige/" + slug + "/" + offer + "-216-1000";
    }
}

std::string Phone(const char* APrefix, TRandom& ARandom)
{
    return std::string("+49 ") + APrefix + " " + Number(ARandom.Between(1000000, 9999999));
}

std::string MonthYear(int AMonth, int AYear)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%04d", AMonth, AYear);
    return text;
}

int EmissionClassOf(int AYear)
{
    return AYear >= 2015 ? 6 : AYear >= 2011 ? 5 : AYear >= 2006 ? 4 : 3;
}

// --- sources -----------------------------------------------------------------

QStringList Column(TLiteDB* ADB, const QString& AQuery)
{
    // Without a catalogue the list stays empty, which makes Load fall back on built-in values.
    QStringList values;
    if (ADB)
        ADB->GetResultsAsStrings(AQuery, values);
    return values;
}

bool IsPattern(const QString& AModel)
{
    return AModel.isEmpty() || AModel.contains(QLatin1String("REGEXP")) || AModel.contains(QLatin1Char('('));
}

std::vector<TFeedMake> CarMakes(TLiteDB* ADB)
{
    std::map<QString, TFeedMake> makes;
    if (ADB) {
        TResultSet rows;
        ADB->GetResult(QStringLiteral(R"(SELECT "manufacturer", "value" FROM "pkw_models" WHERE "name" <> 'Alle' ORDER BY "ID";)"), rows);
        for (rows.First(); !rows.Eof(); rows.Next()) {
            const QString model = rows.FieldAsString(1).replace(QLatin1Char('_'), QLatin1Char(' '));
            if (IsPattern(model))
                continue;
            // The entry is created only once a usable model is at hand, so no make comes out
            // without models for Fresh to pick from.
            TFeedMake& make = makes[rows.FieldAsString(0)];
            make.Name = rows.FieldAsString(0);
            make.Models << model;
        }
    }
    std::vector<TFeedMake> list;
    for (auto& [name, make] : makes) {
        for (const auto& popular : PopularCarMakes())
            if (name == QLatin1String(popular.Name))
                make.Weight = popular.Weight * 10;
        list.push_back(make);
    }
    return list;
}

std::vector<TFeedMake> ClassMakes(TLiteDB* ADB, const TFeedClassProfile& AProfile)
{
    QStringList models;
    for (const char* type : AProfile.Types)
        models << QString::fromUtf8(type);
    std::vector<TFeedMake> list;
    const QString query = QStringLiteral(R"(SELECT "value" FROM "%1" WHERE "ID" > 0 AND "value" NOT IN ('', 'Andere') ORDER BY "ID";)")
                              .arg(QLatin1String(AProfile.MakeTable));
    for (const QString& name : Column(ADB, query))
        list.push_back({name, models, 1});
    return list;
}

std::vector<TFeedMake> FallbackMakes(const TFeedClassProfile& AProfile)
{
    std::vector<TFeedMake> list;
    // An entry reads "Make|Model;Model". The part after the bar may be missing, and the class's
    // types are added in either case.
    for (const char* entry : AProfile.FallbackMakes) {
        const QStringList parts = QString::fromUtf8(entry).split(QLatin1Char('|'));
        QStringList models = parts.size() > 1 ? parts[1].split(QLatin1Char(';')) : QStringList();
        for (const char* type : AProfile.Types)
            models << QString::fromUtf8(type);
        list.push_back({parts[0], models, 1});
    }
    return list;
}

// One CSV line with quoted fields.
QStringList SplitCSV(const QString& ALine)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < ALine.size(); ++i) {
        const QChar c = ALine[i];
        if (c == QLatin1Char('"')) {
            if (quoted && i + 1 < ALine.size() && ALine[i + 1] == QLatin1Char('"'))
                field += ALine[++i];
            else
                quoted = !quoted;
        } else if (c == QLatin1Char(',') && !quoted) {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    fields << field;
    return fields;
}

// German postal codes with their first ordinary place; codes of single
// firms are left out.
std::vector<TFeedPlace> PlacesFromFile(const QString& AFileName)
{
    std::vector<TFeedPlace> places;
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return places;
    static const QRegularExpression firm(QStringLiteral(R"(GmbH|mbH|\bAG\b|\bKG\b|e\.V\.|Postfach)"));
    QSet<QString> seen;
    QTextStream in(&file);
    in.readLine();
    while (!in.atEnd()) {
        const QStringList fields = SplitCSV(in.readLine());
        // Field 1 is the postal code, 2 the place, 9 and 10 the coordinates, hence at least 11
        // fields. A firm's row does not mark its code as seen, so a later ordinary row can still
        // supply the place.
        if (fields.size() < 11 || fields[1].isEmpty() || seen.contains(fields[1]) || firm.match(fields[2]).hasMatch())
            continue;
        bool latOk = false, lonOk = false;
        const TFeedPlace place{fields[1], fields[2], fields[9].toDouble(&latOk), fields[10].toDouble(&lonOk)};
        if (!latOk || !lonOk)
            continue;
        // Marked only after both coordinates were read, so that a broken row does not block a
        // later good one.
        seen.insert(place.PostalCode);
        places.push_back(place);
    }
    return places;
}

// --- options ----------------------------------------------------------------

bool ReadRates(const QString& AText, std::array<double, FeedClassCount>& ARates)
{
    const QStringList parts = AText.split(QLatin1Char(','));
    if (parts.size() > FeedClassCount)
        return false;
    // A shorter list leaves the later classes as they were: "2,0.5" sets classes 1 and 2 only.
    // When a part fails, the rates before it are already stored.
    for (int i = 0; i < parts.size(); ++i) {
        bool ok = false;
        const double rate = parts[i].trimmed().toDouble(&ok);
        if (!ok || rate < 0)
            return false;
        ARates[size_t(i)] = rate;
    }
    return true;
}

bool ApplyOption(const QString& AKey, const QString& AValue, TFeedOptions& AOptions)
{
    // Stays true for an unknown key and for the two paths, which are not checked here. Numbers are
    // stored before their range is tested, so AOptions must not be used after a failure.
    bool ok = true;
    if (AKey == QLatin1String("seed")) {
        AOptions.Seed = AValue.toULongLong(&ok);
    } else if (AKey == QLatin1String("rates")) {
        ok = ReadRates(AValue, AOptions.Rates);
    } else if (AKey == QLatin1String("startid")) {
        AOptions.StartId = AValue.toLongLong(&ok);
        ok = ok && AOptions.StartId >= 0;
    } else if (AKey == QLatin1String("backlog")) {
        AOptions.Backlog = AValue.toInt(&ok);
        ok = ok && AOptions.Backlog >= 0;
    } else if (AKey == QLatin1String("maxitems")) {
        AOptions.MaxItems = AValue.toInt(&ok);
        ok = ok && AOptions.MaxItems > 0;
    } else if (AKey == QLatin1String("changeshare")) {
        AOptions.ChangeShare = AValue.toDouble(&ok);
        ok = ok && AOptions.ChangeShare >= 0 && AOptions.ChangeShare <= 1;
    } else if (AKey == QLatin1String("catalogue")) {
        AOptions.CatalogueFile = AValue;
    } else if (AKey == QLatin1String("geo")) {
        AOptions.GeoFolder = AValue;
    }
    return ok;
}

// ReadFeedOptions looks up these keys alone, so a new option needs an entry here and a branch in
// ApplyOption.
const char* const FeedOptionKeys[] = {"seed", "rates", "startid", "backlog", "maxitems", "changeshare", "catalogue", "geo"};

}  // namespace

bool ReadFeedOptions(const TQORServiceConfig& AConfig, const std::map<std::string, std::string>& AFlags,
                     TFeedOptions& AOptions, QString& AError)
{
    for (const char* key : FeedOptionKeys) {
        const QString name = QLatin1String(key);
        const QString fromFile = AConfig.Value(QStringLiteral("standin-feed"), name);
        const auto flag = AFlags.find(std::string("--feed-") + key);
        // A flag wins over the configuration even when it is empty; the empty value is then
        // skipped and the value already in AOptions stays.
        const QString value = flag != AFlags.end() ? QString::fromStdString(flag->second) : fromFile;
        if (value.isEmpty())
            continue;
        if (!ApplyOption(name, value.trimmed(), AOptions)) {
            AError = QStringLiteral("feed option %1 cannot be read: %2").arg(name, value);
            return false;
        }
    }
    return true;
}

TFeedSources TFeedSources::Load(const QString& ACatalogueFile, const QString& AGeoFolder)
{
    TFeedSources sources;
    const auto db = TLiteDB::Create(ACatalogueFile, QStringLiteral("ReadOnly"));
    // A catalogue that does not open becomes a null pointer, and each class then gets its built-in
    // makes and builds.
    TLiteDB* catalogue = db && db->IsOpen() ? db.get() : nullptr;
    for (int c = 1; c <= FeedClassCount; ++c) {
        const TFeedClassProfile& profile = FeedClassProfile(c);
        auto& makes = sources.Makes[size_t(c - 1)];
        makes = c == 1 ? CarMakes(catalogue) : ClassMakes(catalogue, profile);
        // Fresh picks a make without testing for an empty list, so a class with no rows must be
        // filled here.
        if (makes.empty())
            makes = FallbackMakes(profile);
        auto& builds = sources.Builds[size_t(c - 1)];
        builds = Column(catalogue, QStringLiteral(R"(SELECT DISTINCT "value" FROM "%1" WHERE "value" NOT IN ('', '0') ORDER BY "ID";)")
                                       .arg(QLatin1String(profile.BuildTable)));
        if (builds.isEmpty())
            builds = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    }
    sources.Places = PlacesFromFile(AGeoFolder + QStringLiteral("/zipcodes.de.csv"));
    if (sources.Places.empty())
        for (const auto& place : BuiltinPlaces())
            sources.Places.push_back({QLatin1String(place.PostalCode), QString::fromUtf8(place.City), place.Lat, place.Lon});
    return sources;
}

// --- generator --------------------------------------------------------------

TFeedGenerator::TFeedGenerator(const TFeedOptions& AOptions, TFeedSources ASources, TClock::time_point AStart)
    : FOptions(AOptions), FSources(std::move(ASources)), FStart(AStart),
      FWallStart(std::chrono::system_clock::now() - std::chrono::duration_cast<std::chrono::system_clock::duration>(TClock::now() - AStart))
{
}

// Numbers begin at 1, so the count is also the newest number. With a backlog of 20 and a rate of
// 0.5 a second, 9 seconds give 20 + floor(4.5) = 24. A time before the start gives the backlog
// alone.
std::int64_t TFeedGenerator::Count(int AClass, TClock::time_point ANow) const
{
    const double seconds = std::chrono::duration<double>(ANow - FStart).count();
    const double rate = FOptions.Rates[size_t(AClass - 1)];
    return FOptions.Backlog + (seconds > 0 ? std::int64_t(std::floor(seconds * rate)) : 0);
}

bool TFeedGenerator::Locate(std::int64_t AOffer, int& AClass, std::int64_t& AN) const
{
    // OfferNumber's factor is prime to its modulus: this is its inverse.
    constexpr std::uint64_t inverse = 45525841ull, modulus = 600000000ull;
    if (AOffer < 300000000 || AOffer >= 900000000)
        return false;
    // Undoes the scattering: offer 629435761 gives 75000001, whose quotient by 75000000 is class 1
    // and whose remainder is listing 1. The product stays below 2^64, so the modulus is exact.
    const std::uint64_t spread = (std::uint64_t(AOffer - 300000000) * inverse) % modulus;
    AClass = int(spread / 75000000ull);
    AN = std::int64_t(spread % 75000000ull);
    return AClass >= 1 && AClass <= FeedClassCount && AN >= 1 && OfferNumber(AClass, AN) == AOffer;
}

bool TFeedGenerator::IsChange(int AClass, std::int64_t AN) const
{
    // The stream depends only on seed, class and number, so the answer is the same each time.
    // Listing 1 is never a change, as none comes before it.
    TRandom random(StreamSeed(FOptions.Seed, AClass, AN, rsChange));
    return AN > 1 && random.Unit() < FOptions.ChangeShare;
}

// The listing whose price a change listing carries anew.
std::int64_t TFeedGenerator::BaseOf(int AClass, std::int64_t AN) const
{
    // Repeated because the listing stepped back to may be a change itself. Each step is at least 1
    // and at most AN - 1, so the walk ends at listing 1 at the latest.
    while (IsChange(AClass, AN)) {
        TRandom random(StreamSeed(FOptions.Seed, AClass, AN, rsChange));
        // Skips the draw that IsChange has used, so that the step back gets one of its own.
        random.Next();
        AN -= 1 + random.Below(int(std::min<std::int64_t>(AN - 1, 200)));
    }
    return AN;
}

std::string TFeedGenerator::DateOf(int AClass, std::int64_t AN) const
{
    const double rate = FOptions.Rates[size_t(AClass - 1)];
    // Backlog listings lie a minute apart before the start: of 20, number 20 is 60 seconds early
    // and number 1 is 1200. Later ones are dated to the moment Count reaches them: at 0.5 a second
    // number 24 falls 8 seconds after the start. A rate of 0 takes the first branch and so is not
    // divided by.
    const double offset = AN <= FOptions.Backlog || rate <= 0 ? -60.0 * double(FOptions.Backlog - AN + 1)
                                                              : double(AN - FOptions.Backlog) / rate;
    const std::time_t at = std::chrono::system_clock::to_time_t(
        FWallStart + std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(offset)));
    std::tm local{};
    localtime_r(&at, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

std::uint32_t TFeedGenerator::PictureColor(int AClass, std::int64_t AN) const
{
    // Taken from the base listing, so a change shows the colour of its original, and from a
    // separate stream, so the listing's own fields are not disturbed.
    TRandom random(StreamSeed(FOptions.Seed, AClass, BaseOf(AClass, AN), rsListing + 1));
    return std::uint32_t(random.Next() & 0xFFFFFF);
}

nlohmann::ordered_json TFeedGenerator::Item(int AClass, std::int64_t AN, const std::string& APictureBase) const
{
    if (!IsChange(AClass, AN))
        return Fresh(AClass, AN, APictureBase);
    // A change keeps the offer number, link and picture address of its base, which ties the two
    // together; only id, date, price and the change mark are replaced.
    nlohmann::ordered_json item = Fresh(AClass, BaseOf(AClass, AN), APictureBase);
    TRandom random(StreamSeed(FOptions.Seed, AClass, AN, rsListing));
    const double old = double(std::stoll(item["price"].get<std::string>()));
    item["id"] = Number(IdOf(AN));
    item["date"] = DateOf(AClass, AN);
    // Takes 90 to 98 per cent of the base's price, not of an earlier change's: 10000 with a draw
    // of 0.5 gives 9400.
    item["price"] = Number(RoundTo(old * (0.90 + 0.08 * random.Unit()), old < 2000 ? 10 : 50));
    item["haschanged"] = "1";
    return item;
}

nlohmann::ordered_json TFeedGenerator::Fresh(int AClass, std::int64_t AN, const std::string& APictureBase) const
{
    const TFeedClassProfile& profile = FeedClassProfile(AClass);
    TRandom random(StreamSeed(FOptions.Seed, AClass, AN, rsListing));

    const auto& makes = FSources.Makes[size_t(AClass - 1)];
    std::vector<TFeedWeighted> makeWeights;
    for (size_t i = 0; i < makes.size(); ++i)
        makeWeights.push_back({int(i), makes[i].Weight});
    const TFeedMake& make = makes[size_t(random.Weighted(makeWeights))];
    QString title = make.Name + QLatin1Char(' ') + random.Pick(make.Models);
    if (AClass == 1 && random.Percent(60))
        title += QLatin1Char(' ') + QString::fromUtf8(random.Pick(CarTrims()));
    title = title.trimmed();

    const TFeedPlace& place = FSources.Places[size_t(random.Below(int(FSources.Places.size())))];
    const int marketplace = random.Weighted(profile.Marketplaces);
    const std::int64_t offer = OfferNumber(AClass, AN);
    const bool isPrivate = random.Percent(AClass == 1 ? 35 : 15);
    // About 88 per cent are 1, 7 per cent 2 and 5 per cent 3, because the second draw divides only
    // the remaining 12.
    const int usage = random.Percent(88) ? 1 : random.Percent(58) ? 2 : 3;

    // The newest year comes from the profile and not from the clock, so the year does not shift
    // with the day of the request.
    const int yearNow = profile.Year.Max;
    // Usage 2 stands for a nearly new vehicle in what follows: one of the last two years, at most
    // 500 km and no previous owners.
    const int year = usage == 2 ? yearNow - random.Below(2) : random.Between(profile.Year);
    const double age = std::max(0.3, double(yearNow - year) + random.Unit());
    // Places the year between 0 for the oldest and 1 for the newest; the lower bound of 1 prevents
    // a division by 0 when the range is a single year.
    const double newness = double(year - profile.Year.Min) / std::max(1, profile.Year.Max - profile.Year.Min);
    // For a range of 1000 to 21000, a newness of 0.5 and a draw of 0.5 give 1000 + 20000 * 0.33 *
    // 0.8, about 6280, later rounded to 6300. The last factor can come close to 1.1, hence the
    // clamp.
    const double priceBase = profile.Price.Min + (profile.Price.Max - profile.Price.Min) * std::pow(newness, 1.6) * (0.5 + 0.6 * random.Unit());
    const double price = std::clamp(priceBase, double(profile.Price.Min), double(profile.Price.Max));

    nlohmann::ordered_json item;
    item["id"] = Number(IdOf(AN));
    item["intid"] = Number(offer);
    item["platform"] = Number(marketplace);
    item["date"] = DateOf(AClass, AN);
    item["url"] = OfferURL(marketplace, offer, title, place.City, random);
    item["picurl"] = APictureBase + "/feed/pictures/" + Number(AClass) + "/" + Number(AN) + ".png";
    QStringList phrases;
    for (int i = random.Between(1, 4); i > 0; --i)
        phrases << QString::fromUtf8(random.Pick(profile.Descriptions));
    phrases.removeDuplicates();
    item["address"] = Text(phrases.join(QStringLiteral(", ")));
    item["postalcode"] = Text(place.PostalCode);
    item["city"] = Text(place.City);
    item["telephone1"] = Phone(isPrivate ? random.Pick(MobilePrefixes()) : random.Pick(AreaCodes()), random);
    item["telephone2"] = random.Percent(35) ? Phone(random.Pick(MobilePrefixes()), random) : "";
    item["telephone3"] = random.Percent(8) ? Phone(random.Pick(AreaCodes()), random) : "";
    item["fax"] = !isPrivate && random.Percent(30) ? "0" + std::string(random.Pick(AreaCodes())) + " " + Number(random.Between(100000, 999999)) : "";
    item["price"] = Number(RoundTo(price, price < 1000 ? 10 : price < 10000 ? 50 : 100));
    item["manufacturer"] = Text(make.Name);
    item["carlabel"] = Text(title);
    item["build"] = Text(random.Pick(FSources.Builds[size_t(AClass - 1)]));
    item["offeror"] = isPrivate ? "1" : "2";
    item["constructionyear"] = MonthYear(random.Between(1, 12), year);
    item["usagestate"] = Number(usage);
    item["isvat"] = Flag(!isPrivate && random.Percent(45));
    if (profile.Parts & fpEngine) {
        const int fuel = random.Weighted(profile.Fuels);
        const int power = random.Between(profile.PowerKW);
        item["fuel"] = Number(fuel);
        // Mileage grows with age for 12 years at most, varied by half either way: 4 years at 15000
        // a year with a draw of 0.5 give 60000.
        item["kilometer"] = Number(usage == 2 ? random.Between(5, 500) : RoundTo(std::min(age, 12.0) * profile.KilometersPerYear * (0.5 + random.Unit()), 100));
        item["power"] = Number(power);
        item["color"] = Number(random.Weighted(FeedColors()));
        item["gear"] = random.Percent(AClass == 8 ? 10 : AClass == 1 ? 40 : 65) ? "1" : "2";
        if (profile.Parts & fpBikeCcm)
            item["ccm"] = Number(power <= 11 ? 125 : random.Pick(std::vector<int>{300, 500, 650, 750, 900, 1000, 1200}));
        if (profile.Parts & fpCarExtras) {
            item["doors"] = Number(random.Weighted({{5, 70}, {4, 12}, {3, 12}, {2, 6}}));
            item["cubiccapacity"] = fuel == 5 ? "0" : Number(random.Pick(std::vector<int>{999, 1197, 1395, 1498, 1598, 1968, 1995, 2993}));
            item["generalinspection"] = MonthYear(random.Between(1, 12), yearNow + random.Between(0, 2));
            item["previousowners"] = Number(usage == 2 ? 0 : random.Between(1, 4));
        }
    }
    if (profile.Parts & fpEmission)
        item["emissionclass"] = Number(EmissionClassOf(year));
    if (profile.Parts & fpCab)
        item["drivingcab"] = random.Percent(60) ? "1" : "2";
    if (profile.Parts & fpAxes)
        item["axes"] = Number(random.Between(profile.Axes));
    // Drawn once because both the overall weight and the cargo use it: 7500 kg gives a cargo of
    // 5250.
    const int weight = profile.Parts & fpWeight ? int(RoundTo(random.Between(profile.WeightKg), 10)) : 0;
    if (profile.Parts & fpWeight)
        item["overallweight"] = Number(weight);
    if (profile.Parts & fpCargo)
        item["cargo"] = Number(RoundTo(weight * 0.7, 10));
    if (profile.Parts & fpCamperAP)
        item["isap"] = Flag(random.Percent(30));
    for (const TFeedFlag& flag : profile.Flags)
        item[flag.Key] = Flag(random.Percent(flag.Percent));
    // Has to come after the loop over the flags, the one place that can set hasaircondition.
    // Unlike the other values, ctype is written as a number and not as a string.
    if (profile.Parts & fpCarExtras) {
        // Climatisation as a number: 2 air conditioning, 3 automatic, 0 none.
        item["ctype"] = item["hasaircondition"] == "1" ? random.Between(2, 3) : 0;
    }
    item["lat"] = Text(QString::number(place.Lat, 'f', 4));
    item["lon"] = Text(QString::number(place.Lon, 'f', 4));
    item["countrycode"] = random.Percent(70) ? "DE" : "D";
    item["haschanged"] = "0";
    return item;
}
