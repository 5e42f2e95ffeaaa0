#pragma once
// Listings of the stand-in's feed. Listing n (counted from 1) of class c is
// made from (seed, c, n) alone, so a run with the same seed gives the same
// listings in the same order however the requests are timed; time decides
// only how many exist: the backlog at start, then each class's rate.

#include <nlohmann/json.hpp>

#include <QString>
#include <QStringList>

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

constexpr int FeedClassCount = 8;

struct TFeedOptions {
    std::uint64_t Seed = 1;
    // New listings per second, by class number - 1.
    std::array<double, FeedClassCount> Rates = {3.0, 0.3, 0.6, 0.4, 0.2, 0.2, 0.4, 0.5};
    // Feed ids are StartId + n.
    std::int64_t StartId = 100000000;
    // Listings of every class that exist when the stand-in starts.
    int Backlog = 20;
    // Most listings in one answer.
    int MaxItems = 100;
    // Share of listings that are a new price of an earlier listing.
    double ChangeShare = 0.04;
    QString CatalogueFile;
    QString GeoFolder;
};

// Reads the options from the [standin-feed] section of the service
// configuration, then from --feed-* command-line flags, which win.
// AError names the first value that cannot be read.
class TQORServiceConfig;
bool ReadFeedOptions(const TQORServiceConfig& AConfig, const std::map<std::string, std::string>& AFlags,
                     TFeedOptions& AOptions, QString& AError);

// One make with the models a listing may carry.
struct TFeedMake {
    QString Name;
    QStringList Models;
    int Weight = 1;
};

struct TFeedPlace {
    QString PostalCode;
    QString City;
    double Lat = 0;
    double Lon = 0;
};

// What listings are made of: makes, models and body-type codes from the
// catalogue, places from the postal-code files; built-in lists where
// those are missing.
struct TFeedSources {
    std::array<std::vector<TFeedMake>, FeedClassCount> Makes;
    std::array<QStringList, FeedClassCount> Builds;
    std::vector<TFeedPlace> Places;

    static TFeedSources Load(const QString& ACatalogueFile, const QString& AGeoFolder);
};

class TFeedGenerator {
public:
    using TClock = std::chrono::steady_clock;

    TFeedGenerator(const TFeedOptions& AOptions, TFeedSources ASources, TClock::time_point AStart);

    const TFeedOptions& Options() const { return FOptions; }
    // Listings of class AClass (1..8) that exist at ANow.
    std::int64_t Count(int AClass, TClock::time_point ANow) const;
    std::int64_t IdOf(std::int64_t AN) const { return FOptions.StartId + AN; }
    // Listing AN of class AClass as the feed writes it. APictureBase is
    // the address the pictures are served from.
    nlohmann::ordered_json Item(int AClass, std::int64_t AN, const std::string& APictureBase) const;
    // The class and listing whose marketplace offer id AOffer is; false
    // for an id no listing carries.
    bool Locate(std::int64_t AOffer, int& AClass, std::int64_t& AN) const;
    // True when listing AN is a new price of an earlier listing.
    bool IsChange(int AClass, std::int64_t AN) const;
    // The colour of listing AN's picture, as 0xRRGGBB.
    std::uint32_t PictureColor(int AClass, std::int64_t AN) const;

private:
    std::int64_t BaseOf(int AClass, std::int64_t AN) const;
    nlohmann::ordered_json Fresh(int AClass, std::int64_t AN, const std::string& APictureBase) const;
    std::string DateOf(int AClass, std::int64_t AN) const;

    TFeedOptions FOptions;
    TFeedSources FSources;
    TClock::time_point FStart;
    std::chrono::system_clock::time_point FWallStart;
};
