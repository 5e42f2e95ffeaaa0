/*
 * Rewrites listing addresses between mobile and desktop hosts, extracts listing ids from them and
 * groups the digits of number texts. Everything works on the text alone, without parsing it as an
 * address or a number. The routines keep no state, and an address with no matching host comes back
 * unchanged.
 */
#include "QOR.Hub.Links.h"

#include "QOR.Data.Properties.h"
#include "QOR.Defines.Data.Base.h"

#include <QRegularExpression>

namespace {

const QString MobileMobileHost = QStringLiteral("m.mobile.de");
const QString MobileDesktopHost = QStringLiteral("suchen.mobile.de");
const QString MobileDealerArea = QStringLiteral("https://home.mobile.de/professional/search/index.html?adId=");
const QString KleinanzeigenMobileHost = QStringLiteral("m.kleinanzeigen.de");
const QString KleinanzeigenDesktopHost = QStringLiteral("www.kleinanzeigen.de");
const QString FormerKleinanzeigenMobileHost = QStringLiteral("m.ebay-kleinanzeigen.de");
const QString FormerKleinanzeigenDesktopHost = QStringLiteral("www.ebay-kleinanzeigen.de");
const QString QuokaMobileHost = QStringLiteral("m.quoka.de");
const QString QuokaDesktopHost = QStringLiteral("www.quoka.de");

// The first occurrence, case-insensitive; false when there is none.
bool ReplaceHost(QString& AURL, const QString& AFrom, const QString& ATo)
{
    const qsizetype at = AURL.indexOf(AFrom, 0, Qt::CaseInsensitive);
    if (at < 0)
        return false;
    AURL.replace(at, AFrom.size(), ATo);
    return true;
}

}  // namespace

QString THubLinks::GetURL(const TDataEntry& Entry, const QString& URL, bool AExtern, const TProperties& AProperties)
{
    // The mobile page stays only for a view inside the program without the forced desktop setting.
    // For marketplaces 1 and 12 the phone number recognition must be off as well; marketplace 5
    // ignores that setting.
    const bool keep = !AExtern && !AProperties.BrowserForceDesktopView;
    const bool keepWithPnr = keep && !AProperties.EnableAdvancedPhoneNumberRecognition;
    QString result = URL;
    switch (Entry.fMarketplace) {
    case 1:
        // This choice comes before the host rules: the address is built from the offer's id alone,
        // and the URL passed in is not used.
        if (AProperties.BrowserMiscMobileBaseUrl == 1)
            return MobileDealerArea + Entry.GetPlatformIntID() + QStringLiteral("&page=des");
        if (!keepWithPnr)
            ReplaceHost(result, MobileMobileHost, MobileDesktopHost);
        return result;
    case 12:
        // The former host is tried only when the current one is not found. Neither mobile host
        // name is contained in the other, so the first attempt cannot hit an address of the former
        // host.
        if (!keepWithPnr && !ReplaceHost(result, KleinanzeigenMobileHost, KleinanzeigenDesktopHost))
            ReplaceHost(result, FormerKleinanzeigenMobileHost, FormerKleinanzeigenDesktopHost);
        return result;
    case 5:
        if (!keep)
            ReplaceHost(result, QuokaMobileHost, QuokaDesktopHost);
        return result;
    default:
        return result;
    }
}

QString THubLinks::ThouSep(const QString& sTemp)
{
    if (sTemp.isEmpty() || sTemp == QLatin1String("0") || sTemp == QLatin1String("-"))
        return sTemp;
    // Separators already present are removed first, so a grouped text is not grouped twice.
    QString text = QString(sTemp).remove(QLatin1Char('.'));
    // 1-based positions, counted before any insertion.
    const qsizetype first = text.contains(QLatin1Char(',')) ? text.size() - 5 : text.size() - 2;
    // Runs from right to left, so an insertion does not shift the positions still to come.
    // "1234567" starts at 5 and goes on at 2, giving "1.234.567"; "12345,50" starts at 3 and gives
    // "12.345,50". Stopping at 1 keeps a dot from leading the text, as with "123".
    for (qsizetype p = first; p > 1; p -= 3)
        text.insert(p - 1, QLatin1Char('.'));
    const qsizetype twin = text.indexOf(QLatin1String(".."));
    if (twin >= 0)
        text.remove(twin, 1);
    return text;
}

QString THubLinks::GetPlatformIntIDFromUrl(const QString& AUrl)
{
    if (AUrl.contains(QLatin1String("mobile.de"))) {
        // The order decides when several forms occur: adid wins over id, and the number before
        // ".html" comes last. "?id=12&adId=34" gives "34".
        for (const char* pattern : {"[?&]adid=([0-9]+)", "[?&]id=([0-9]+)", "/([0-9]+)\\.html"}) {
            const QRegularExpression expression(QLatin1String(pattern), QRegularExpression::CaseInsensitiveOption);
            const QString id = expression.match(AUrl).captured(1);
            if (!id.isEmpty())
                return id;
        }
        return {};
    }
    if (AUrl.contains(QLatin1String("autoscout24"))) {
        // The whole match still has "id=" in front, so the next line cuts three characters:
        // "id=abc" becomes "abc".
        const QString match = QRegularExpression(QStringLiteral("id=(.*?)$")).match(AUrl).captured(0);
        return QString(match).replace(match.indexOf(QLatin1String("id=")), 3, QString());
    }
    return {};
}
