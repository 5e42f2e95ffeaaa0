// The hub's daily request key, listing addresses and thousands separators.

#include "QOR.Data.Properties.h"
#include "QOR.Defines.Data.KFZ.h"
#include "QOR.Hub.Links.h"
#include "QOR.Hub.RequestKey.h"
#include "QOR.Platform.Format.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <thread>
#include <vector>

namespace {

// The date, base and secret are joined without separators, and the day has no leading zero: 1234
// and 5 January give "12345", and the 75 digits of rest complete the eighty. The key is the first
// eight hex digits of the hash, in upper case. Cutting rest at 40 is arbitrary, because only the
// joined text counts. A date in January cannot tell the day of the month from the day of the year.
TEST(HubRequestKey, IsTheStartOfTheMD4OfYearDayBaseAndSecret)
{
    // "1234" "5" + the rest is the RFC 1320 test text of eighty digits.
    const QString rest = QStringLiteral("678901234567890123456789012345678901234567890123456789012345678901234567890");
    EXPECT_EQ(THubRequestKey::MakeKey(qor::EncodeDateTime(1234, 1, 5), rest.left(40), rest.mid(40)),
              QStringLiteral("E33B4DDC"));
}

TEST(HubRequestKey, KeptWithinADayAndRenewedOnTheNext)
{
    THubRequestKey key;
    // Constructing a key is enough to register it as the provider; no separate call is made here.
    EXPECT_EQ(RequestKeyProvider(), &key);
    // Before the account data: made from day 0 all the same.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}$")).match(key.GetCurHash()).hasMatch());

    key.SetAccountData(qor::EncodeDateTime(2026, 3, 1, 8), QStringLiteral("S3cret"));
    // DataHash is read straight after SetAccountData, without GetCurHash in between, so setting
    // the account data must be enough to bring the key up to date.
    const QString morning = key.DataHash();
    key.SetAccountData(qor::EncodeDateTime(2026, 3, 1, 23, 59), QStringLiteral("S3cret"));
    EXPECT_EQ(key.DataHash(), morning);
    // Two minutes after the 23:59 call the date has changed, and the same secret must now give
    // another key. The time of day does not enter the key.
    key.SetAccountData(qor::EncodeDateTime(2026, 3, 2, 0, 1), QStringLiteral("S3cret"));
    EXPECT_NE(key.DataHash(), morning);
    // Another account on the same day gets its own key.
    const QString next = key.DataHash();
    key.SetAccountData(qor::EncodeDateTime(2026, 3, 2, 9), QStringLiteral("Other"));
    EXPECT_NE(key.DataHash(), next);
}

TEST(HubRequestKey, ConcurrentCallersGetOneWholeKey)
{
    THubRequestKey key;
    key.SetAccountData(qor::EncodeDateTime(2026, 5, 4), QStringLiteral("S"));
    // The vector gets its full size before the threads start, so the references they capture stay
    // valid and each thread writes only its own element.
    std::vector<QString> keys(8);
    std::vector<std::thread> threads;
    for (QString& k : keys)
        threads.emplace_back([&key, &k] { k = key.GetCurHash(); });
    // All threads are joined before the keys are read; otherwise the comparison would race with
    // the writes.
    for (auto& t : threads)
        t.join();
    for (const QString& k : keys)
        EXPECT_EQ(k, keys.front());
    // Eight empty strings would also be equal to each other, so the length is checked too.
    EXPECT_EQ(keys.front().size(), 8);
}

TEST(HubLinks, ThousandsSeparators)
{
    // Only the digits before the comma are grouped. Two decimals are accepted, so 1234,56 becomes
    // 1.234,56, while 1234,5 with its single decimal comes back unchanged. Text that is already
    // grouped, empty or without digits also passes through as it is.
    const std::pair<const char*, const char*> cases[] = {
        {"1234567", "1.234.567"}, {"1234,56", "1.234,56"}, {"999", "999"}, {"1.234", "1.234"},
        {"1234,5", "1234,5"},     {"0", "0"},              {"", ""},       {"-", "-"},
        {"12345678,90", "12.345.678,90"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(THubLinks::ThouSep(QLatin1String(text)), QLatin1String(expected)) << text;
}

TEST(HubLinks, ListingAddresses)
{
    struct TCase {
        int Marketplace;
        const char* URL;
        bool Extern, DesktopView, AdvancedPnr;
        int MobileBase;
        const char* Expected;
    };
    const char* mobile = "https://m.mobile.de/auto-inserat/golf/123456789.html";
    const char* mobileDesktop = "https://suchen.mobile.de/auto-inserat/golf/123456789.html";
    // For marketplace 1 any one of the three flags leads to the desktop host, and MobileBase 1
    // instead builds an address from the number in the link, here 123456789. Marketplace 5 changes
    // its host for an external browser but not for AdvancedPnr alone. Marketplace 2 keeps its
    // address with all flags set. The host is matched without regard to case.
    const TCase cases[] = {
        {1, mobile, false, false, false, 0, mobile},
        {1, mobile, false, false, true, 0, mobileDesktop},
        {1, mobile, true, false, false, 0, mobileDesktop},
        {1, mobile, false, true, false, 0, mobileDesktop},
        {1, mobile, false, false, false, 1,
         "https://home.mobile.de/professional/search/index.html?adId=123456789&page=des"},
        {1, "https://M.MOBILE.DE/x/1.html", true, false, false, 0, "https://suchen.mobile.de/x/1.html"},
        {12, "https://m.kleinanzeigen.de/s-anzeige/x/42", true, false, false, 0,
         "https://www.kleinanzeigen.de/s-anzeige/x/42"},
        {12, "https://m.ebay-kleinanzeigen.de/s-anzeige/x/42", true, false, false, 0,
         "https://www.ebay-kleinanzeigen.de/s-anzeige/x/42"},
        {5, "https://m.quoka.de/a/1", false, false, true, 0, "https://m.quoka.de/a/1"},
        {5, "https://m.quoka.de/a/1", true, false, false, 0, "https://www.quoka.de/a/1"},
        {2, "https://m.example/a", true, true, true, 0, "https://m.example/a"},
        {1, "", true, false, false, 0, ""},
    };
    for (const TCase& c : cases) {
        // Each case starts from fresh properties, so no flag carries over from the case before.
        TProperties properties;
        properties.BrowserForceDesktopView = c.DesktopView;
        properties.EnableAdvancedPhoneNumberRecognition = c.AdvancedPnr;
        properties.BrowserMiscMobileBaseUrl = c.MobileBase;
        TKFZDataEntry entry;
        entry.fMarketplace = TMarketPlaces(c.Marketplace);
        entry.SetURL(QLatin1String(c.URL));
        EXPECT_EQ(THubLinks::GetURL(entry, QLatin1String(c.URL), c.Extern, properties), QLatin1String(c.Expected))
            << c.Marketplace << " " << c.URL;
    }
}

TEST(HubLinks, ReadingAnAddressTwiceChangesNothing)
{
    // Every link is tried with every marketplace, also where the host belongs to another one,
    // because the rewriting depends on both. That makes 14 links times 15 marketplaces, 210 pairs.
    // The repeated "=" and "source=api" parts are inputs where a rewrite that is not stable would
    // cut or add something on each pass.
    const char* links[] = {
        "https://suchen.mobile.de/fahrzeuge/details.html?id=123=456",
        "https://suchen.mobile.de/fahrzeuge/details.html?id=123==",
        "https://suchen.mobile.de/fahrzeuge/details.html?id=1=2=",
        "https://suchen.mobile.de/fahrzeuge/details.html?source=api&id=5?source=api",
        "https://suchen.mobile.de/a?source=api?source=api&id=5",
        "https://m.mobile.de/auto-inserat/golf/123456789.html",
        "https://www.autoscout24.de/angebote/golf?id=ab=cd",
        "https://www.autoscout24.de/angebote/golf?id=ab==",
        "https://www.autoscout24.de/angebote/golf?id=ab=cd=",
        "https://m.kleinanzeigen.de/s-anzeige/golf/987-216-12",
        "https://m.ebay-kleinanzeigen.de/s-anzeige/golf/987-216-12==",
        "https://m.quoka.de/auto/1234.html?source=api",
        "https://x.example/expose.htm?id=1==",
        "",
    };
    const int marketplaces[] = {1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 14, 15, 16, 17, 100};
    TProperties desktop;
    desktop.BrowserForceDesktopView = true;
    for (const int marketplace : marketplaces) {
        for (const char* link : links) {
            TKFZDataEntry entry;
            entry.fMarketplace = TMarketPlaces(marketplace);
            entry.SetURL(QLatin1String(link));
            const QString first = entry.URL();
            EXPECT_EQ(entry.URL(), first) << marketplace << " " << link;
            // A second entry takes the address as the first one returned it, as happens when a
            // read address is stored and loaded again.
            TKFZDataEntry stored;
            stored.fMarketplace = entry.fMarketplace;
            stored.SetURL(first);
            EXPECT_EQ(stored.URL(), first) << marketplace << " " << link;
            // With Extern set and the desktop view forced, the host is rewritten where the
            // marketplace has a rule for it. The second call gets that result as its input and
            // must leave it alone.
            const QString shown = THubLinks::GetURL(entry, first, true, desktop);
            EXPECT_EQ(THubLinks::GetURL(entry, shown, true, desktop), shown) << marketplace << " " << link;
        }
    }
}

}  // namespace
