// The data service's listing feed: GET "/?cmd=GETDATA&lid=<last id>&dt=<1..8>
// &p=<codes, each followed by |>&cvt=<all|new|updated>&of=json" answers
// {"lid": ..., "items": [...]} with the listings after "lid" (lid 0: the
// newest), at most maxitems of them. Listings of marketplaces that "p"
// leaves out (it names codes up to 13 only), and with cvt "new" or
// "updated" those of the other kind, are not sent but still move "lid" on.
// An answer without new listings carries the "lid" it was sent. Pictures
// of the listings: /feed/pictures/<dt>/<n>.png, the same as JPEG under
// /feed/pictures/<dt>/<n>.jpg.

#include "FeedGenerator.h"
#include "ListingPages.h"
#include "ServedCars.h"
#include "StandIn.h"

#include "QOR.Platform.Paths.h"

#include <QBuffer>
#include <QImage>
#include <QSet>
#include <QStringList>

#include <zlib.h>

#include <iostream>
#include <memory>

namespace {

// "p" can name the marketplaces up to 13; those after it always come.
constexpr int LastNamedMarketplace = 13;

bool ReadNumber(const std::string& AText, std::int64_t& AValue)
{
    bool ok = false;
    AValue = QString::fromStdString(AText).toLongLong(&ok);
    return ok;
}

QSet<int> Marketplaces(const std::string& AText)
{
    QSet<int> codes;
    for (const QString& code : QString::fromStdString(AText).split(QLatin1Char('|'), Qt::SkipEmptyParts))
        codes.insert(code.trimmed().toInt());
    return codes;
}

std::string PictureBase(const httplib::Request& ARequest)
{
    const std::string host = ARequest.get_header_value("Host");
    return (ARequest.ssl ? "https://" : "http://") + (host.empty() ? std::string("127.0.0.1") : host);
}

void AnswerFeed(const TFeedGenerator& AFeed, TServedCars& AServed, const httplib::Request& ARequest,
                httplib::Response& AResponse)
{
    std::int64_t dt = 0;
    std::int64_t lid = 0;
    if (!ReadNumber(ARequest.get_param_value("dt"), dt) || dt < 1 || dt > FeedClassCount) {
        AResponse.status = 400;
        AResponse.set_content("unknown class\n", "text/plain");
        return;
    }
    if (!ReadNumber(ARequest.get_param_value("lid"), lid) || lid < 0)
        lid = 0;
    const int vehicleClass = int(dt);
    const std::int64_t count = AFeed.Count(vehicleClass, TFeedGenerator::TClock::now());
    const std::int64_t max = AFeed.Options().MaxItems;
    const std::int64_t first = lid == 0 ? std::max<std::int64_t>(1, count - max + 1)
                                        : std::max<std::int64_t>(1, lid - AFeed.Options().StartId + 1);
    const std::int64_t last = std::min(count, first + max - 1);

    const QSet<int> marketplaces = Marketplaces(ARequest.get_param_value("p"));
    const std::string mode = ARequest.get_param_value("cvt");
    const std::string pictures = PictureBase(ARequest);
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (std::int64_t n = first; n <= last; ++n) {
        const bool change = AFeed.IsChange(vehicleClass, n);
        if ((mode == "new" && change) || (mode == "updated" && !change))
            continue;
        nlohmann::ordered_json item = AFeed.Item(vehicleClass, n, pictures);
        const int marketplace = std::stoi(item["platform"].get<std::string>());
        if (!marketplaces.isEmpty() && marketplace <= LastNamedMarketplace && !marketplaces.contains(marketplace))
            continue;
        items.push_back(std::move(item));
        if (vehicleClass == 1)
            AServed.Note(n);
    }
    nlohmann::ordered_json answer;
    answer["lid"] = std::to_string(last >= first ? AFeed.IdOf(last) : lid);
    answer["items"] = std::move(items);
    AResponse.set_content(answer.dump(), "application/json; charset=utf-8");
}

void AppendChunk(std::string& APng, const char* AType, const std::string& AData)
{
    const auto length = std::uint32_t(AData.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        APng += char((length >> shift) & 0xFF);
    const std::string body = std::string(AType, 4) + AData;
    APng += body;
    const auto crc = std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size())));
    for (int shift = 24; shift >= 0; shift -= 8)
        APng += char((crc >> shift) & 0xFF);
}

// A picture of one colour, small enough to fetch often.
std::string Picture(std::uint32_t AColor)
{
    constexpr int width = 120, height = 90;
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw += '\0';
        for (int x = 0; x < width; ++x)
            raw += {char(AColor >> 16), char(AColor >> 8), char(AColor)};
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()));
    packed.resize(packedSize);
    const std::string header = {0, 0, 0, char(width), 0, 0, 0, char(height), 8, 2, 0, 0, 0};
    std::string png = "\x89PNG\r\n\x1a\n";
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IDAT", packed);
    AppendChunk(png, "IEND", std::string());
    return png;
}

// The same colour as a JPEG of another shape.
std::string JPEGPicture(std::uint32_t AColor)
{
    QImage picture(160, 90, QImage::Format_RGB32);
    picture.fill(QColor::fromRgb(AColor));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG", 90);
    return bytes.toStdString();
}

TFeedOptions Options(const TStandInContext& AContext)
{
    TFeedOptions options;
    options.CatalogueFile = qor::ResourcesRoot() + QStringLiteral("qordata.db");
    options.GeoFolder = QStringLiteral(QOR_STANDIN_GEO_DIR);
    QString error;
    if (!ReadFeedOptions(AContext.Config, AContext.Options, options, error)) {
        std::cerr << "qor_standin: " << error.toStdString() << "\n";
        std::exit(2);
    }
    return options;
}

}  // namespace

void RegisterListingFeed(TStandInContext& AContext)
{
    const TFeedOptions options = Options(AContext);
    auto feed = std::make_shared<const TFeedGenerator>(
        options, TFeedSources::Load(options.CatalogueFile, options.GeoFolder), TFeedGenerator::TClock::now());
    RegisterListingPages(AContext, feed);
    auto served = std::make_shared<TServedCars>();
    AContext.Feed = feed;
    AContext.ServedCars = served;
    // The account commands share the path "/"; the feed takes its command first.
    const auto answer = [feed, served](const httplib::Request& ARequest, httplib::Response& AResponse) {
        if (ARequest.path != "/" || ARequest.get_param_value("cmd") != "GETDATA")
            return false;
        AnswerFeed(*feed, *served, ARequest, AResponse);
        return true;
    };
    AContext.PreRouting.push_back(answer);
    // "Datenverbindung optimieren" asks the feed and its pictures in plain HTTP.
    AContext.PlainPreRouting.push_back(answer);
    const auto pictures = [feed](const httplib::Request& ARequest, httplib::Response& AResponse) {
        const int vehicleClass = std::stoi(ARequest.matches[1]);
        if (vehicleClass < 1 || vehicleClass > FeedClassCount) {
            AResponse.status = 404;
            return;
        }
        const std::uint32_t color = feed->PictureColor(vehicleClass, std::stoll(ARequest.matches[2]));
        if (ARequest.matches[3] == "jpg")
            AResponse.set_content(JPEGPicture(color), "image/jpeg");
        else
            AResponse.set_content(Picture(color), "image/png");
    };
    const char* const picturePath = R"(/feed/pictures/(\d)/(\d+)\.(png|jpg))";
    AContext.Server.Get(picturePath, pictures);
    AContext.PlainRoutes.push_back([pictures, picturePath](httplib::Server& APlain) { APlain.Get(picturePath, pictures); });
}
