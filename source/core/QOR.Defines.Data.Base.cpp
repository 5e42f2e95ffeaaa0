/*
 * Holds the class-independent part of an offer: its links and ids, price comparisons, copying and
 * JSON forms, along with the text, price history and reminder types it is built from. Ids, print
 * links and short links all start from URL, which cleans the stored link first. Price verdicts are
 * worked out on first use and then kept, so the prices have to be filled in before anyone asks.
 * JSON is read leniently through the shared helpers, which turn missing or mistyped values into
 * empty text, zero or false. Conversions that depend on the vehicle class throw when called on the
 * base class.
 */
#include "QOR.Defines.Data.Base.h"

#include "QOR.Platform.Format.h"
#include "QOR.Utils.Misc.h"
#include "StrUtilsEx.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QTime>

#include <cmath>
#include <random>

namespace {

// Hosts of the marketplaces whose links are rewritten, and of our redirect.
const QString MobileDesktopHost = QStringLiteral("suchen.mobile.de");
const QString MobileMobileHost = QStringLiteral("m.mobile.de");
const QString AutoScoutMobileHost = QStringLiteral("m.autoscout24.de");
const QString KleinanzeigenHost = QStringLiteral("www.kleinanzeigen.de");
const QString RedirectHost = QStringLiteral("go.brenholt.de");

// The patterns are the few literals of this file: each is compiled once
// per thread, not at every call (the parking checks read ids of hundreds
// of offers in one step).
QRegularExpressionMatch FirstMatch(const QString& APattern, const QString& AText)
{
    // Being thread_local, the cache needs no lock. Entries are not removed, so each distinct
    // pattern, including those built from a feature token, stays for the life of the thread.
    thread_local QHash<QString, QRegularExpression> compiled;
    auto found = compiled.find(APattern);
    if (found == compiled.end())
        found = compiled.insert(APattern, QRegularExpression(APattern));
    return found->match(AText);
}

// Replaces the first occurrence only, case-sensitively.
QString ReplaceFirst(const QString& AText, const QString& AOld, const QString& ANew)
{
    return StringReplace(AText, AOld, ANew, rfNone);
}

// "id=..." up to the end of the link, without the "id=".
QString IdToTheEnd(const QString& ALink)
{
    // The first "id=" counts, even inside "ehid=", and the end anchor stretches the group over all
    // that follows: "?ehid=ab7" gives "ab7", while "id=5&x=1" gives "5&x=1".
    const auto m = FirstMatch(QStringLiteral("id=(.*?)$"), ALink);
    return m.hasMatch() ? ReplaceFirst(m.captured(0), QStringLiteral("id="), QString()) : QString();
}

QString Price(double AValue)
{
    return qor::FloatToStr(AValue, GermanFormatSettings);
}

double ReadPrice(const QString& AText)
{
    // Unreadable text becomes 0, which the price comparisons below largely treat as "price not
    // known".
    return qor::StrToFloatDef(AText, 0, GermanFormatSettings);
}

// "-1", other non-zero numbers and "true" are true; everything else false.
bool ReadBool(const QString& AText)
{
    bool ok = false;
    const qint64 number = AText.trimmed().toLongLong(&ok);
    if (ok)
        return number != 0;
    return AText.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

TDateTime ReadDateTime(const QString& AText)
{
    TDateTime value = 0;
    // An unreadable date becomes the current time, not an empty date.
    return qor::TryStrToDateTime(AText, value, GermanFormatSettings) ? value : qor::NowDateTime();
}

// The pointer leads into AJson and is valid only as long as that object lives unchanged. A missing
// key and a value that is no object both give nullptr.
const TOrderedJson* Member(const TOrderedJson& AJson, const char* AKey)
{
    if (!AJson.is_object())
        return nullptr;
    const auto it = AJson.find(AKey);
    return it == AJson.end() ? nullptr : &*it;
}

QString ValueText(const TOrderedJson& AValue)
{
    // Numbers and booleans are accepted as text too, so a sender may write 5 or "5". Null, arrays
    // and objects become an empty string.
    if (AValue.is_string())
        return QString::fromStdString(AValue.get<std::string>());
    if (AValue.is_number_integer())
        return QString::number(AValue.get<qint64>());
    if (AValue.is_number() || AValue.is_boolean())
        return QString::fromStdString(AValue.dump());
    return QString();
}

}  // namespace

// --- TStringList ---------------------------------------------------------

QString TStringList::Text() const
{
    // The last line gets a line break as well, so SetText restores the same lines, including empty
    // ones at the end.
    QString text;
    for (const QString& line : *this)
        text += line + QLatin1Char('\n');
    return text;
}

// Accepts "\n", "\r" and "\r\n" as line ends. For example "a\r\n\r\nb" gives "a", an empty line
// and "b".
void TStringList::SetText(const QString& AText)
{
    clear();
    qsizetype start = 0;
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const QChar c = AText[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        append(AText.mid(start, i - start));
        // The pair counts as one break; without this step each "\r\n" would add an empty line.
        if (c == QLatin1Char('\r') && i + 1 < AText.size() && AText[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // Only a rest without a line break is added here, so text ending in a break gets no extra
    // empty line.
    if (start < AText.size())
        append(AText.mid(start));
}

// --- TPriceHistory, TCommentReminder -------------------------------------

void TPriceHistory::Remove(int AIndex)
{
    if (AIndex >= 0 && AIndex < Count())
        FItems.removeAt(AIndex);
}

// Adds the points of Source behind those already here; nothing is cleared first.
void TPriceHistory::Assign(const TPriceHistory& Source)
{
    const QList<TPriceItem> items = Source.FItems;  // Source may be this history
    FItems.append(items);
}

QString TPriceHistory::AsStr(bool AHumanReadable) const
{
    // The stored form is price, colon, date, with "|" between points. Only the date is written,
    // not the time, because a time would bring further colons into a text that FromStr splits at
    // the colon.
    QStringList parts;
    for (const TPriceItem& item : FItems) {
        const QString date = qor::DateToStr(item.Date, GermanFormatSettings);
        if (AHumanReadable)
            parts << date + QStringLiteral(": ") + TMiscUtils::ThouSep(Price(item.Price)) + QStringLiteral(" €");
        else
            parts << Price(item.Price) + QLatin1Char(':') + date;
    }
    if (!AHumanReadable)
        return parts.join(QLatin1Char('|'));
    // The heading appears even when the history has no points.
    parts.prepend(QStringLiteral("Preis-Historie:"));
    return parts.join(QLatin1Char('\n'));
}

// Adds to the points already present. A piece without a colon is skipped, while an unreadable
// price is taken as 0 and an unreadable date as now.
void TPriceHistory::FromStr(const QString& AStr)
{
    if (AStr.isEmpty())
        return;
    for (const QString& point : AStr.split(QLatin1Char('|'))) {
        const QStringList pieces = point.split(QLatin1Char(':'));
        if (pieces.size() < 2)
            continue;
        Add(ReadPrice(pieces[0]), ReadDateTime(pieces[1]));
    }
}

QString TCommentReminder::AsStr() const
{
    // Writes "-1" for enabled, which ReadBool takes as true like any other non-zero number.
    return QString::fromLatin1(Enabled ? "-1" : "0") + QLatin1Char('|')
           + qor::DateTimeToStr(RemindDateTime, GermanFormatSettings);
}

void TCommentReminder::FromStr(const QString& AStr)
{
    // Text without a separator leaves the reminder as it was. The check also guarantees that the
    // second piece read below exists.
    if (!AStr.contains(QLatin1Char('|')))
        return;
    const QStringList pieces = AStr.split(QLatin1Char('|'));
    Enabled = ReadBool(pieces[0]);
    RemindDateTime = ReadDateTime(pieces[1]);
}

// --- TDataEntry: links and identity --------------------------------------

namespace {

// One round of the marketplace's clean-up of a listing link.
QString NormaliseLinkOnce(const QString& ALink, TMarketPlaces AMarketplace)
{
    // Finds an id with a second value hung on, such as "id=12=34"; trailingValue then picks out
    // the "=34".
    static const QRegularExpression doubleId(QStringLiteral("id=[\\w\\d]+=[\\w\\d]+$"));
    static const QRegularExpression trailingValue(QStringLiteral("=[\\w\\d]+$"));
    QString link = ALink;
    const bool doubled = doubleId.match(link).hasMatch();
    if (AMarketplace == 1) {
        // For this marketplace the second value is dropped: "id=12=34" becomes "id=12".
        if (doubled)
            link.remove(trailingValue);
        else if (link.endsWith(QLatin1Char('=')))
            link.chop(1);
        link = ReplaceFirst(link, QStringLiteral("?source=api"), QString());
        // From here on the link carries the mobile host, so GetPrintURL and GetShortURL have to
        // put the desktop host back themselves.
        link = ReplaceFirst(link, MobileDesktopHost, MobileMobileHost);
    } else if (AMarketplace == 2) {
        if (doubled) {
            // Here the second value is kept under its own name with a "2" behind it: "id=ab=cd"
            // becomes "id=ab&ehid=cd2". The result no longer matches doubleId, so the next round
            // leaves it alone.
            const auto m = trailingValue.match(link);
            link = link.left(m.capturedStart()) + QStringLiteral("&ehid") + m.captured(0) + QLatin1Char('2')
                   + link.mid(m.capturedEnd());
        } else if (link.endsWith(QLatin1Char('=')))
            link.chop(1);
    }
    return link;
}

}  // namespace

QString TDataEntry::URL() const
{
    // Rounds until nothing changes, so that reading the link again (a copy,
    // a stored offer) changes nothing: "?source=api" twice, "==" at the end.
    // Every round but the one that adds "&ehid" shortens the link.
    QString link = FURL;
    // One pass is not enough for "id=12=?source=api": the first round removes "?source=api", the
    // second the "=" this lays bare, and the third finds nothing to do. The limit only bounds the
    // loop, since a round removes at least one character or adds "&ehid" once.
    for (qsizetype round = 0; round <= FURL.size() + 1; ++round) {
        const QString next = NormaliseLinkOnce(link, fMarketplace);
        if (next == link)
            break;
        link = next;
    }
    // The cleaned link is stored although the method is const, so threads that merely read the
    // same entry still need a lock between them.
    FURL = link;
    return link;
}

QString TDataEntry::URLMobile() const
{
    const QString link = URL();
    if (fMarketplace == 2) {
        // Keeps the part from behind "classified/" to the end of the ehid value:
        // "classified/77/?ehid=ab" ends up as "/angebote/-77/?ehid=ab". A link of another shape is
        // returned as URL gives it.
        const auto m = FirstMatch(QStringLiteral("classified/([\\d\\w\\W]+/\\?ehid=[\\d\\w]+)"), link);
        if (m.hasMatch())
            return QStringLiteral("https://") + AutoScoutMobileHost + QStringLiteral("/angebote/-") + m.captured(1);
    }
    return link;
}

// Works on the cleaned link, so the same offer gives the same id whether its link was stored raw
// or cleaned. Empty when the marketplace is not handled here or the link has no id.
QString TDataEntry::GetPlatformIntID() const
{
    const QString link = URL();
    switch (fMarketplace) {
    case 1: {
        // The page name is tried before the parameter: "/312.html?id=99" gives "312", and only a
        // link without such a page name falls back to "id=".
        const auto html = FirstMatch(QStringLiteral("[0-9]+\\.html"), link);
        if (html.hasMatch())
            return ReplaceFirst(html.captured(0), QStringLiteral(".html"), QString());
        const auto id = FirstMatch(QStringLiteral("id=[0-9]+"), link);
        return id.hasMatch() ? ReplaceFirst(id.captured(0), QStringLiteral("id="), QString()) : QString();
    }
    case 2:
        // Everything behind the first "id=" belongs to the id here, so "id=ab&ehid=cd2" gives
        // "ab&ehid=cd2".
        return IdToTheEnd(link);
    case 12: {
        // Takes the digits after the first slash that is directly followed by a digit:
        // "/bmw/123-216-9" gives "123".
        const auto m = FirstMatch(QStringLiteral("\\/([\\d]+).*?$"), link);
        return m.hasMatch() ? m.captured(1) : QString();
    }
    default:
        return QString();
    }
}

QString TDataEntry::GetPlatformAsString() const
{
    // The same numbers are written to the JSON forms and into the short link, so an existing
    // number has to keep its meaning. An unlisted one gives an empty name.
    switch (fMarketplace) {
    case 1: return QStringLiteral("Mobile.de");
    case 2: return QStringLiteral("AutoScout24.de");
    case 3: return QStringLiteral("Autobild.de");
    case 4: return QStringLiteral("WebMobil24.de");
    case 5: return QStringLiteral("Quoka.de");
    case 6: return QStringLiteral("eBay.de");
    case 10: return QStringLiteral("Händlerportal");
    case 11: return QStringLiteral("Auto.de");
    case 12: return QStringLiteral("Kleinanzeigen");
    case 13: return QStringLiteral("Markt.de");
    case 14: return QStringLiteral("Kalaydo.de");
    case 15: return QStringLiteral("TruckScout24.de");
    case 100: return QStringLiteral("Fennimo");
    default: return QString();
    }
}

QString TDataEntry::GetOfforerAsString() const
{
    switch (Offeror) {
    case ofPrivate: return QStringLiteral("Privat");
    case ofDealer: return QStringLiteral("Händler");
    default: return QString();
    }
}

QString TDataEntry::GetPrintURL() const
{
    const QString link = URL();
    switch (fMarketplace) {
    case 1: {
        QString id;
        // A link ending in "/123.html" gives 123; otherwise the id is whatever follows "id=". If
        // nothing is found, the print link is still built, with an empty id.
        if (link.right(4) == QLatin1String("html"))
            id = FirstMatch(QStringLiteral("\\/(\\d+)\\.html$"), link).captured(1);
        else
            id = IdToTheEnd(link);
        return QStringLiteral("https://") + MobileDesktopHost
               + QStringLiteral("/fahrzeuge/printView.html?lang=de&id=") + id + QStringLiteral("&pageNumber=1");
    }
    // The listing page itself serves as the print page for these.
    case 2: case 5: case 10: case 14: case 15:
        return link;
    case 12:
        // The ad number stands between a slash and a hyphen: "/123-216-9" gives 123.
        return QStringLiteral("https://") + KleinanzeigenHost + QStringLiteral("/s-druckansicht.html?adId=")
               + FirstMatch(QStringLiteral("\\/(\\d+)-"), link).captured(1);
    case 13:
        // Only the page name is swapped; a link without "expose.htm" comes back unchanged.
        return ReplaceFirst(link, QStringLiteral("expose.htm"), QStringLiteral("drucken.htm"));
    default:
        return QString();
    }
}

QString TDataEntry::GetShortURL(bool APlatformLike) const
{
    // The path joins marketplace number and id, for example "1_123". The platform's own form
    // further down exists for marketplace 1 alone, and others get an empty string.
    if (!APlatformLike)
        return QStringLiteral("http://") + RedirectHost + QLatin1Char('/') + QString::number(fMarketplace)
               + QLatin1Char('_') + GetPlatformIntID();
    if (fMarketplace == 1)
        return QStringLiteral("http://") + MobileDesktopHost + QStringLiteral("/fahrzeuge/details.html?id=")
               + GetPlatformIntID();
    return QString();
}

// --- TDataEntry: prices ---------------------------------------------------

void TDataEntry::SetRankedCosts(double AValue)
{
    // The values set below mean "not worked out yet". Without this reset the ranked comparison,
    // the profit and its rating would go on answering for the previous ranked price.
    FRankedCosts = AValue;
    FIsCheaperRanked = 0;
    FProfit = -1.0;
    FProfitResult = -1;
}

// The buffer is created on first access, so an entry whose picture is never asked for carries only
// an empty pointer.
QByteArray& TDataEntry::Picture()
{
    if (!FPicture)
        FPicture = std::make_unique<QByteArray>();
    return *FPicture;
}

bool TDataEntry::IsCheaper() const
{
    // 0 means not decided yet, 1 yes and 2 no. The decision is kept, so Costs, OldCosts and
    // PriceHistory must be complete before the first call.
    if (FIsCheaper == 0) {
        bool cheaper = false;
        // An equal price counts as cheaper. Without an old price the newest history point stands
        // in: Costs 9000 against a newest point of 9500 is cheaper.
        if (Costs != 0 && OldCosts != 0)
            cheaper = Costs <= OldCosts;
        else if (OldCosts == 0 && PriceHistory.Newest())
            cheaper = Costs <= PriceHistory.Newest()->Price;
        FIsCheaper = cheaper ? 1 : 2;
    }
    return FIsCheaper == 1;
}

bool TDataEntry::IsCheaperRanked() const
{
    // Uses the same three states, but SetRankedCosts clears them. If either price is 0, the answer
    // is no.
    if (FIsCheaperRanked == 0)
        FIsCheaperRanked = FRankedCosts != 0 && Costs != 0 && Costs <= FRankedCosts ? 1 : 2;
    return FIsCheaperRanked == 1;
}

QString TDataEntry::Profit() const
{
    // Ranked price minus asking price, rounded to cents with halves going to the even cent: 10500
    // against 9999.5 gives 500.5. It is 0 when either price is unknown. A true result of exactly
    // -1 looks like "not worked out" and is simply computed again.
    if (FProfit == -1.0)
        FProfit = Costs == 0 || FRankedCosts == 0
                      ? 0.0
                      : double(qor::RoundHalfEven((FRankedCosts - Costs) * 100.0)) / 100.0;
    return Price(FProfit);
}

int TDataEntry::ProfitResult() const
{
    if (FProfitResult != -1)
        return FProfitResult;
    // This 0 is not stored, so the rating is still worked out once both prices are known.
    if (Costs == 0 || FRankedCosts == 0)
        return 0;
    // The gap in whole percent of the asking price, negative when the ranked price is higher. With
    // Costs 10000, a ranked price of 9000 gives 10, and 10400 gives -4.
    const qint64 d = 100 - qor::RoundHalfEven(FRankedCosts * 100.0 / Costs);
    // The tolerance shrinks as the price rises, from 11 for up to 5000 down to 1 above 100000,
    // where only a gap of 0 still counts as near.
    const int threshold = Costs <= 5000 ? 11 : Costs <= 15000 ? 6 : Costs <= 30000 ? 4 : Costs <= 100000 ? 2 : 1;
    // 3 means dearer than the ranked price, 2 about the same and 1 clearly cheaper. At Costs 10000
    // the tolerance is 6, so -4 rates 2, while -6 and -10 rate 1.
    FProfitResult = d > 0 ? 3 : std::llabs(d) < threshold ? 2 : 1;
    return FProfitResult;
}

// --- TDataEntry: copy -----------------------------------------------------

void TDataEntry::Assign(const TDataEntry* Source)
{
    // RaiseAssignError has to leave by an exception, since Source is dereferenced further down.
    if (!Source)
        RaiseAssignError(QString(), ClassName());
    // Beyond saving work, this keeps the price history from being appended to itself.
    if (Source == this)
        return;
    ID = Source->ID;
    IntID = Source->IntID;
    Date = Source->Date;
    // A source without a picture empties this entry's picture, so no image of an earlier offer
    // remains.
    Picture() = Source->FPicture ? *Source->FPicture : QByteArray();
    fMarketplace = Source->fMarketplace;
    // Takes the cleaned link, not the raw field.
    FURL = Source->URL();
    PicURL = Source->PicURL;
    Costs = Source->Costs;
    CarLabel = Source->CarLabel;
    Address = Source->Address;
    Postalcode = Source->Postalcode;
    City = Source->City;
    Country = Source->Country;
    Telephone = Source->Telephone;
    Fax = Source->Fax;
    Description = Source->Description;
    Offeror = Source->Offeror;
    Lat = Source->Lat;
    Lon = Source->Lon;
    HasChanged = Source->HasChanged;
    IsMwSt = Source->IsMwSt;
    IsVB = Source->IsVB;
    OldCosts = Source->OldCosts;
    FRankedCosts = Source->FRankedCosts;
    LastUpdate = Source->LastUpdate;
    IsParked = Source->IsParked;
    IsDeleted = Source->IsDeleted;
    Text = Source->Text;
    Distance = Source->Distance;
    SEID = Source->SEID;
    Comments = Source->Comments;
    CommentFlags = Source->CommentFlags;
    CommentReminder.Assign(Source->CommentReminder);
    PriceHistory.Assign(Source->PriceHistory);
    HighlightVehicle = Source->HighlightVehicle;
    HighlightColor = Source->HighlightColor;
    AlreadyCalled = Source->AlreadyCalled;
    RankedID = Source->RankedID;
}

std::unique_ptr<TDataEntry> TDataEntry::CreateFakeEntry(const QString& AText, const QString& APhone,
                                                        const QString& AUrl, const QString& ADescription)
{
    // The result is a plain TDataEntry without a vehicle class, so its class-dependent conversions
    // throw.
    auto entry = std::make_unique<TDataEntry>();
    entry->Date = qor::NowDateTime();
    entry->SetURL(AUrl);
    entry->CarLabel = AText;
    entry->Telephone.SetText(APhone);
    entry->Description = ADescription;
    return entry;
}

// --- TDataEntry: JSON forms -----------------------------------------------

void TDataEntry::RaiseAbstract(const char* AOperation) const
{
    // Throws unconditionally, which is why the methods below that return a value have no return
    // statement.
    throw EAbstractError(QStringLiteral("Abstrakter Fehler: %1.%2").arg(ClassName(), QLatin1String(AOperation)));
}

void TDataEntry::AssignFromJSON(const QString&) { RaiseAbstract("AssignFromJSON"); }
QString TDataEntry::GetFeaturesAsString(bool, bool) const { RaiseAbstract("GetFeaturesAsString"); }
void TDataEntry::ParseFeaturesFromString(const QString&) { RaiseAbstract("ParseFeaturesFromString"); }
QString TDataEntry::AsQORNotifyJSON() const
{
    const TOrderedJson object = AsQORNotifyObject();
    // A null object means there is nothing to notify and becomes an empty string; dumping it would
    // give the text "null".
    return object.is_null() ? QString() : QString::fromStdString(object.dump());
}
TOrderedJson TDataEntry::AsQORNotifyObject() const { RaiseAbstract("AsQORNotifyObject"); }
QString TDataEntry::AsJSON() const { RaiseAbstract("AsJSON"); }
TSearchEntryType TDataEntry::AsSearchEntryType() const { RaiseAbstract("AsSearchEntryType"); }

QString TDataEntry::AsQORRemoteJSON() const
{
    return QString::fromStdString(AsQORRemoteObject().dump());
}

TOrderedJson TDataEntry::AsQORRemoteObject() const
{
    // Price and picture are fixed placeholders here and the description fills the features field;
    // VehicleRemoteObject sends the real values under the same keys.
    TOrderedJson json = TOrderedJson::object();
    json["intid"] = JsonText(IntID);
    json["carlabel"] = JsonText(CarLabel);
    json["features"] = JsonText(Description);
    json["price"] = "0";
    json["phone"] = JsonText(FirstPhone());
    json["url"] = JsonText(URL());
    json["imgurl"] = "";
    return json;
}

TOrderedJson TDataEntry::GetBaseJSON() const
{
    // ReadFromJson reads these keys back, so a key or value format has to change in both places.
    TOrderedJson json = TOrderedJson::object();
    json["id"] = ID;
    json["intid"] = JsonText(IntID);
    // Stored as seconds since 1970 UTC, so fractions of a second are lost.
    json["date"] = qor::FromDateTime(Date).toSecsSinceEpoch();
    json["marketplace"] = int(fMarketplace);
    json["url"] = JsonText(URL());
    json["picurl"] = JsonText(PicURL);
    // Prices travel as German-formatted text, the form ReadPrice expects.
    json["costs"] = JsonText(Price(Costs));
    json["carlabel"] = JsonText(CarLabel);
    json["postalcode"] = JsonText(Postalcode);
    json["city"] = JsonText(City);
    json["country"] = JsonText(Country);
    json["telephone"] = JsonText(Telephone.Text());
    json["offeror"] = int(Offeror);
    json["lat"] = Lat;
    json["lon"] = Lon;
    json["haschanged"] = HasChanged;
    json["ismwst"] = IsMwSt;
    json["isvb"] = IsVB;
    json["oldcosts"] = JsonText(Price(OldCosts));
    json["rankedcosts"] = JsonText(Price(FRankedCosts));
    json["distance"] = Distance;
    json["highlightvehicle"] = HighlightVehicle;
    // Written as a signed number: 0xFF0000FF appears as -16776961. ReadFromJson casts back through
    // qint32 to the same bits.
    json["highlightcolor"] = qint32(HighlightColor);
    json["seid"] = SEID;
    return json;
}

// Overwrites fields and does not merge: a key missing from AJson sets its field to empty, zero or
// false.
void TDataEntry::ReadFromJson(const TOrderedJson& AJson)
{
    ID = int(JsonInt(AJson, "id"));
    IntID = JsonStr(AJson, "intid");
    // A missing date reads as 0 and therefore becomes the start of 1970, not the current time.
    Date = qor::ToDateTime(QDateTime::fromSecsSinceEpoch(JsonInt(AJson, "date")));
    fMarketplace = TMarketPlaces(JsonInt(AJson, "marketplace"));
    // Stored as received; the next call of URL cleans it, using the marketplace read just before.
    FURL = JsonStr(AJson, "url");
    PicURL = JsonStr(AJson, "picurl");
    CarLabel = JsonStr(AJson, "carlabel");
    Postalcode = JsonStr(AJson, "postalcode");
    City = JsonStr(AJson, "city");
    Country = JsonStr(AJson, "country");
    Telephone.SetText(JsonStr(AJson, "telephone"));
    Description = JsonStr(AJson, "desc");
    const qint64 offeror = JsonInt(AJson, "offeror");
    // A number outside the enum's range falls back to ofAll, so no invalid value gets into the
    // field.
    Offeror = offeror >= ofAll && offeror <= ofDealer ? TOfferors(offeror) : ofAll;
    Costs = ReadPrice(JsonStr(AJson, "costs"));
    Lat = JsonFloat(AJson, "lat");
    Lon = JsonFloat(AJson, "lon");
    HasChanged = JsonBool(AJson, "haschanged");
    OldCosts = ReadPrice(JsonStr(AJson, "oldcosts"));
    // Goes through the setter so that results derived from an earlier ranked price are dropped.
    SetRankedCosts(ReadPrice(JsonStr(AJson, "rankedcosts")));
    IsMwSt = JsonBool(AJson, "ismwst");
    IsVB = JsonBool(AJson, "isvb");
    Distance = int(JsonInt(AJson, "distance"));
    HighlightVehicle = JsonBool(AJson, "highlightvehicle");
    HighlightColor = TAlphaColor(quint32(qint32(JsonInt(AJson, "highlightcolor"))));
    SEID = int(JsonInt(AJson, "seid"));
}

TOrderedJson TDataEntry::VehicleNotifyObject(const QString& AFeatures, bool AWithOldCosts, bool AIsCrashCar) const
{
    TOrderedJson json = TOrderedJson::object();
    // AsSearchEntryType throws in the base class, so this works only for an entry whose class
    // supplies its type.
    json["dt"] = FeedClassNumber(AsSearchEntryType());
    json["id"] = JsonText(IntID);
    json["cl"] = JsonText(CarLabel);
    json["f"] = JsonText(AFeatures);
    json["c"] = JsonText(Price(Costs));
    // When the old price is not wanted or is not a number, the key is left out altogether.
    if (AWithOldCosts && !std::isnan(OldCosts))
        json["oc"] = JsonText(Price(OldCosts));
    // Created as an array up front, so an offer without phone numbers sends an empty list and not
    // null.
    TOrderedJson phones = TOrderedJson::array();
    for (const QString& phone : Telephone)
        phones.push_back(JsonText(phone));
    json["p"] = phones;
    json["u"] = JsonText(URL());
    json["d"] = Distance;
    json["hc"] = HasChanged;
    json["mp"] = int(fMarketplace);
    json["z"] = JsonText(Postalcode);
    json["la"] = Lat;
    json["lo"] = Lon;
    // An offerer of unknown kind is reported like a dealer, as not private.
    json["ip"] = Offeror == ofPrivate;
    json["hd"] = AIsCrashCar;
    return json;
}

// The caller passes the link, so it can send a form other than the one URL returns.
TOrderedJson TDataEntry::VehicleRemoteObject(bool AWithIntID, const QString& AFeatures, const QString& AURL) const
{
    TOrderedJson json = TOrderedJson::object();
    if (AWithIntID)
        json["intid"] = JsonText(IntID);
    json["carlabel"] = JsonText(CarLabel);
    json["features"] = JsonText(AFeatures);
    json["price"] = JsonText(Price(Costs));
    json["phone"] = JsonText(FirstPhone());
    json["url"] = JsonText(AURL);
    json["imgurl"] = JsonText(PicURL);
    return json;
}

void TDataEntry::ReadImportForm(const QString& AJSON, bool ACarForm)
{
    // With exceptions switched off, broken text yields a value that is not an object, which the
    // next check catches.
    const TOrderedJson json = TOrderedJson::parse(AJSON.toStdString(), nullptr, false);
    if (!json.is_object())
        return;  // nothing readable: the offer stays as it is
    if (ACarForm)
        IntID = JsonStr(json, "intid");
    CarLabel = JsonStr(json, "carlabel");
    Costs = ReadPrice(JsonStr(json, "price"));
    FURL = JsonStr(json, "url");
    PicURL = JsonStr(json, "imgurl");
    const TOrderedJson* phone = Member(json, "phone");
    if (ACarForm && phone && phone->is_array()) {
        // An empty list clears the numbers, while a filled one is added to those already there.
        if (phone->empty())
            Telephone.clear();
        for (const TOrderedJson& number : *phone)
            Telephone.append(ValueText(number));
    } else {
        // Here the numbers are replaced: the text is split at line breaks, and a missing phone
        // leaves the list empty.
        Telephone.SetText(phone ? ValueText(*phone) : QString());
    }
    // Runs last and throws in the base class, by which time the fields above have already been
    // changed.
    ParseFeaturesFromString(JsonStr(json, "features"));
}

// --- shared helpers ---------------------------------------------------------

QString JsonStr(const TOrderedJson& AJson, const char* AKey)
{
    const TOrderedJson* value = Member(AJson, AKey);
    return value ? ValueText(*value) : QString();
}

qint64 JsonInt(const TOrderedJson& AJson, const char* AKey)
{
    const TOrderedJson* value = Member(AJson, AKey);
    // Text is not converted, so "5" in quotes gives 0.
    if (!value || !value->is_number())
        return 0;
    if (value->is_number_float()) {
        const double number = value->get<double>();
        // The fraction is cut off, so 12.9 gives 12. Infinities, NaN and values near or beyond the
        // 64-bit limit of about 9.22e18 give 0, because converting a number that does not fit is
        // undefined.
        return std::isfinite(number) && std::fabs(number) < 9.2e18 ? qint64(number) : 0;
    }
    return value->get<qint64>();
}

double JsonFloat(const TOrderedJson& AJson, const char* AKey)
{
    const TOrderedJson* value = Member(AJson, AKey);
    return value && value->is_number() ? value->get<double>() : 0.0;
}

bool JsonBool(const TOrderedJson& AJson, const char* AKey)
{
    const TOrderedJson* value = Member(AJson, AKey);
    // Only a real JSON boolean counts; 1 and "true" both read as false.
    return value && value->is_boolean() && value->get<bool>();
}

std::string JsonText(const QString& AText)
{
    // Converts to UTF-8, the encoding JSON text needs for umlauts and the like.
    return AText.toStdString();
}

QString GetFeatureValue(const QString& AToken, const QString& AText)
{
    // The token must be followed by one white-space character and then digits, dots or slashes:
    // "KM:" in "KM: 125.000, ABS" gives "125.000". The token goes into the pattern unescaped, so
    // regex characters in it act as such.
    const auto m = FirstMatch(AToken + QStringLiteral("\\s[\\d\\.\\/]+"), AText);
    if (!m.hasMatch())
        return QString();
    return ReplaceFirst(m.captured(0), AToken, QString()).trimmed();
}

bool HasFeature(const QString& AToken, const QString& AText)
{
    // Matches the token at the start of the text, before a comma or at the end. Nothing is
    // required in front of it in the last two cases, so the end of a longer word matches too.
    // Regex characters in the token stay active.
    QString pattern = QStringLiteral("(^<STR>|<STR>,|<STR>$)");
    pattern.replace(QLatin1String("<STR>"), AToken);
    return FirstMatch(pattern, AText).hasMatch();
}

QString BuildFeaturesText(const TFeatureText& AText, bool AAll, bool AShrinked)
{
    QStringList items;
    // With AAll set, mileage, year and the other leading facts are left out and only the equipment
    // words are listed.
    if (!AAll) {
        if (AText.Kilometer)
            items << (AShrinked ? QString() : QStringLiteral("KM: ")) + *AText.Kilometer;
        // Dereferenced without a check, unlike the mileage, so callers must supply the
        // construction year whenever AAll is false.
        items << (AShrinked ? QString() : QStringLiteral("EZ: ")) + *AText.ConstructionYear;
        if (AShrinked) {
            // Picks the horsepower out of a longer text: "85 kW / 116 PS" gives "116 PS". Empty
            // text and "0" are skipped as unknown.
            if (AText.Power && !AText.Power->isEmpty() && *AText.Power != QLatin1String("0"))
                items << FirstMatch(QStringLiteral("(\\d+)\\sPS"), *AText.Power).captured(1) + QStringLiteral(" PS");
            if (AText.Fuel && !AText.Fuel->isEmpty())
                items << *AText.Fuel;
        } else {
            if (AText.IsMwSt)
                items << QStringLiteral("MwSt. Ausw.");
            if (AText.IsCrashCar)
                items << QStringLiteral("Unfallwagen");
        }
    }
    for (const auto& [word, present] : AText.Equipment)
        if (present)
            items << word;
    if (!AShrinked)
        for (const auto& [word, present] : AText.FullOnly)
            if (present)
                items << word;
    return items.join(QStringLiteral(", "));
}

// The overloads let one call write a field of any of these four types: booleans stay JSON
// booleans, numbers become text. A plain string literal as value would select the bool overload,
// so text has to be passed as a QString.
void WriteOfferField(TOrderedJson& AJson, const char* AKey, const QString& AValue) { AJson[AKey] = JsonText(AValue); }
void WriteOfferField(TOrderedJson& AJson, const char* AKey, bool AValue) { AJson[AKey] = AValue; }
void WriteOfferField(TOrderedJson& AJson, const char* AKey, int AValue)
{
    AJson[AKey] = JsonText(QString::number(AValue));
}
void WriteOfferField(TOrderedJson& AJson, const char* AKey, double AValue)
{
    AJson[AKey] = JsonText(qor::FloatToStr(AValue, GermanFormatSettings));
}

// Counterparts of the writers above, choosing the conversion by the type of the field. A missing
// key resets the field and does not keep its old value.
void ReadOfferField(const TOrderedJson& AJson, const char* AKey, QString& AValue) { AValue = JsonStr(AJson, AKey); }
void ReadOfferField(const TOrderedJson& AJson, const char* AKey, bool& AValue) { AValue = JsonBool(AJson, AKey); }
void ReadOfferField(const TOrderedJson& AJson, const char* AKey, int& AValue)
{
    // Going through text accepts both 5 and "5"; anything that is not a whole number gives 0.
    AValue = qor::StrToIntDef(JsonStr(AJson, AKey), 0);
}
void ReadOfferField(const TOrderedJson& AJson, const char* AKey, double& AValue)
{
    AValue = qor::StrToFloatDef(JsonStr(AJson, AKey), 0, GermanFormatSettings);
}

// --- TParserData ------------------------------------------------------------

TOrderedJson TParserData::AsJSONObject() const
{
    TOrderedJson json = TOrderedJson::object();
    // Set first so that the key exists even without an item or when the item's text cannot be
    // parsed.
    json["DataItem"] = nullptr;
    if (DataItem) {
        // The item's own JSON text is parsed again so that it is nested as an object and not as a
        // quoted string.
        const TOrderedJson stored = TOrderedJson::parse(DataItem->AsJSON().toStdString(), nullptr, false);
        if (stored.is_object())
            json["DataItem"] = stored;
    }
    TOrderedJson notify = TOrderedJson::object();
    notify["TempDoCall"] = NotifyData.TempDoCall;
    notify["VehicleType"] = int(NotifyData.VehicleType);
    notify["DoMailNotify"] = NotifyData.DoMailNotify;
    notify["DoAppNotify"] = NotifyData.DoAppNotify;
    json["NotifyData"] = notify;
    return json;
}

QString TParserData::AsJSON(bool Ident, bool) const
{
    // 2 indents by two spaces, -1 puts everything on one line.
    return QString::fromStdString(AsJSONObject().dump(Ident ? 2 : -1));
}

void TParserData::AssignFromJSON(const TOrderedJson& JSON)
{
    // Without this block the present notify settings are kept; within it, a missing flag is read
    // as false.
    if (const TOrderedJson* notify = Member(JSON, "NotifyData")) {
        NotifyData.TempDoCall = JsonBool(*notify, "TempDoCall");
        const qint64 type = JsonInt(*notify, "VehicleType");
        // A number outside the known range becomes sePKW, so no invalid type is stored.
        NotifyData.VehicleType = type >= sePKW && type <= seFennimo ? TSearchEntryType(type) : sePKW;
        NotifyData.DoMailNotify = JsonBool(*notify, "DoMailNotify");
        NotifyData.DoAppNotify = JsonBool(*notify, "DoAppNotify");
    }
    const TOrderedJson* item = Member(JSON, "DataItem");
    // No item is created here, so the caller has to put one of the right class in place
    // beforehand; otherwise the stored item is ignored.
    if (DataItem && item && item->is_object())
        DataItem->ReadFromJson(*item);
}

void TParserData::AssignFromJSON(const QString& JSON)
{
    // Broken text yields a value in which no member is found, so nothing changes.
    AssignFromJSON(TOrderedJson::parse(JSON.toStdString(), nullptr, false));
}
