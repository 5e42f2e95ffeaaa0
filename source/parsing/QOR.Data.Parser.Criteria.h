#pragma once
// Criteria that the mask filters of several vehicle classes share, each read
// from the mask once and then tested against many listings. "beliebig"
// marks an open bound or any choice.

#include "QOR.Data.Parser.Match.h"
#include "QOR.Data.Searches.h"
#include "QOR.Defines.h"

#include <QString>

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// What a listing's first registration ("MM/YYYY") offers to the bound
// tests, read once per listing.
struct TFirstRegistration {
    int Year = 0;             // from the 4th character on
    bool HasYear = false;     // that part is neither empty nor "0001" nor "1900"
    bool IsZeroDate = false;  // "01/0001"
    bool HasDate = false;     // "01/" + the text reads as a date
    qint64 Day = 0;           // that date as a day number

    explicit TFirstRegistration(std::string_view AText);

private:
    void Read(const QString& AText);
};

// A first-registration bound of a mask: "MM/YYYY", a plain year, a dotted
// date or "beliebig". A bound that cannot be read rejects every listing.
class TFirstRegistrationBound {
public:
    explicit TFirstRegistrationBound(const QString& ABound);
    bool IsAny() const { return FKind == kAny; }
    // The listing is not earlier (AsFrom) or not later than the bound.
    bool Accepts(const TFirstRegistration& AListing, bool AsFrom) const;

private:
    enum TKind { kAny, kNever, kYear, kDate };
    TKind FKind = kAny;
    int FYear = 0;
    qint64 FDay = 0;
};

// A whole-number bound ("beliebig" for none; an empty or unreadable bound
// is 0).
class TNumberBound {
public:
    TNumberBound() = default;
    explicit TNumberBound(const QString& ABound);
    TNumberBound(const QString& ABound, const QString& AConverted);
    bool AcceptsFrom(int AValue) const;
    bool AcceptsTo(int AValue) const;
    // A price sent as a JSON number may have a fraction.
    bool AcceptsFrom(double AValue) const { return FAny || AValue >= FBound; }
    bool AcceptsTo(double AValue) const { return FAny || AValue <= FBound; }

private:
    bool FAny = true;
    int FBound = 0;
};

using TCodeConverter = std::function<QString(const QString&)>;

// A ";"-separated choice list turned into catalogue codes; the listing's
// code must be one of them. "beliebig" tests nothing, an empty list
// accepts nothing, and an unknown name gives the empty code.
class TCodeListTest {
public:
    TCodeListTest() = default;
    TCodeListTest(const QString& AList, const TCodeConverter& AToCode);
    bool Accepts(std::string_view ACode) const;
    bool Accepts(const QString& ACode) const { return Accepts(std::string_view(ACode.toUtf8())); }

private:
    bool FAny = true;
    std::vector<std::string> FCodes;  // UTF-8, as the feed sends them
};

// The mask's countries: the listing's country code must be one of theirs
// ("DE" also takes "D"). An empty list or "beliebig" in any letter case
// tests nothing.
class TCountryTest {
public:
    TCountryTest() = default;
    TCountryTest(const QString& ACountry, const TISearchesHandling& ASearches, TSearchEntryType AType);
    bool IsActive() const { return FActive; }
    bool Accepts(std::string_view ACountryCode) const;
    bool Accepts(const QString& ACountryCode) const { return Accepts(std::string_view(ACountryCode.toUtf8())); }

private:
    bool FActive = false;
    std::vector<std::string> FCodes;  // UTF-8
};

// Distance from the mask's centre, with a tolerance that grows with the
// radius: 0 up to 20 km, 5 up to 100 km, 10 above. "beliebig" tests
// nothing; a radius of 0 or a centre of 0 rejects every listing.
class TRadiusTest {
public:
    TRadiusTest() = default;
    TRadiusTest(const QString& ARadius, double ALat, double ALon, const TISearchesHandling& ASearches,
                TSearchEntryType AType);
    bool IsActive() const { return FActive; }
    // The listing's position in degrees (0 when unknown).
    bool Accepts(double ALat, double ALon) const;

private:
    bool FActive = false;
    qint64 FLimit = 0;  // a listing passes below this distance
    double FLat = 0, FLon = 0;
};

// Which of a worker's masks a listing's make suits ("Alle" suits every
// make; an empty make or one that does not compile suits none). A feed
// names few manufacturers in many listings, so each manufacturer text is
// tested once and the answer kept while the masks are.
class TMaskMakes {
public:
    TMaskMakes() = default;
    TMaskMakes(TMaskMakes&& AOther) noexcept;
    TMaskMakes& operator=(TMaskMakes&& AOther) noexcept;

    // The make of the next mask; masks of one make share one test.
    void Add(const QString& ACarLabel);
    // The masks, in list order, whose make suits the manufacturer.
    void Suiting(std::string_view AManufacturer, std::vector<int>& AMasks) const;

private:
    struct THash {
        using is_transparent = void;
        size_t operator()(std::string_view AText) const { return std::hash<std::string_view>()(AText); }
    };
    std::vector<TFeedExpression> FExpressions;  // per distinct make
    std::vector<QString> FLabels;
    std::vector<int> FGroupOf;  // per mask, -1 for any make
    mutable std::mutex FLock;
    mutable std::unordered_map<std::string, std::vector<int>, THash, std::equal_to<>> FKnown;
};

// Whether a mask value means "any": exactly "beliebig", or by its
// lower-case form where a criterion compares it so.
inline bool IsBeliebig(const QString& AValue) { return AValue == QLatin1String("beliebig"); }
inline bool IsBeliebigAnyCase(const QString& AValue)
{
    return AValue.compare(QLatin1String("beliebig"), Qt::CaseInsensitive) == 0;
}
