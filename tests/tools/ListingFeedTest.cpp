// The stand-in's listing feed over loopback: listing ids, seeded listings,
// the keys and value forms each class's parser reads, filters, faults, and
// a generated answer read by the car parser.

#include "StandIn.h"
#include "TestSupport.h"

#include "ParsingTestSupport.h"
#include "QOR.Net.HTTP.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <map>

namespace {

struct TAnswer {
    int Status = 0;
    QString Body;
    QJsonObject Json;
    QJsonArray Items() const { return Json.value(QStringLiteral("items")).toArray(); }
    QString Lid() const { return Json.value(QStringLiteral("lid")).toString(); }
};

// Sends one request and waits for its answer. The result of HTTPMethod is not looked at here: a
// refused request still yields a TAnswer whose Status the caller compares, which the tests for
// 400, 403 and 500 rely on.
TAnswer Get(const qortest::TStandIn& AStandIn, const QString& AQuery)
{
    TQORHTTP http;
    http.HTTPMethod(QStringLiteral("GET"), AStandIn.BaseURL() + AQuery, true);
    TAnswer answer{http.ResultCode(), http.Text(), {}};
    answer.Json = QJsonDocument::fromJson(answer.Body.toUtf8()).object();
    return answer;
}

// The chained arg calls fill the lowest marker left, so %1 takes the lid, %2 the class and %3
// whatever is appended: Feed(2, "0") asks with lid=0 and dt=2. The lid is text rather than a
// number so that a test can also send "x".
QString Feed(int AClass, const QString& ALid, const QString& AMore = QString())
{
    return QStringLiteral("/?cmd=GETDATA&lid=%1&dt=%2&p=1|2|3|4|10|5|6|11|12|13|&cvt=all&of=json%3").arg(ALid).arg(AClass).arg(AMore);
}

// Puts eight rates of zero, one for each vehicle class, ahead of the caller's options. No listing
// then arrives while a test runs, and the number in the feed depends on the backlog alone; two
// requests in a row can be compared. A test that wants other rates builds its list without this
// helper.
QStringList Options(const QStringList& AMore)
{
    return QStringList{QStringLiteral("--feed-rates"), QStringLiteral("0,0,0,0,0,0,0,0")} + AMore;
}

// Keeps the order of the answer and the ids as text, so ids above 32 bits are compared digit by
// digit. An item without an id adds an empty string and shows up as a mismatch instead of being
// skipped.
QStringList Ids(const TAnswer& AAnswer)
{
    QStringList ids;
    for (const auto& item : AAnswer.Items())
        ids << item.toObject().value(QStringLiteral("id")).toString();
    return ids;
}

// A listing without what depends on the moment or the port of the run.
QJsonObject Timeless(QJsonObject AItem)
{
    AItem.remove(QStringLiteral("date"));
    AItem.remove(QStringLiteral("picurl"));
    return AItem;
}

// Every listing of a class from the start, page by page.
QList<QJsonObject> ReadAll(const qortest::TStandIn& AStandIn, int AClass, qint64 AStartId, int AWanted)
{
    // Follows the feed as a client does: each request sends the lid the answer before it gave.
    // With fewer than AWanted listings in the feed the result is shorter, so callers check its
    // size.
    QList<QJsonObject> items;
    QString lid = QString::number(AStartId);
    // The limit of 100 pages ends the loop when the feed has nothing more to give; an empty answer
    // repeats the lid and would otherwise be asked for again without end.
    for (int page = 0; page < 100 && items.size() < AWanted; ++page) {
        const TAnswer answer = Get(AStandIn, Feed(AClass, lid));
        for (const auto& item : answer.Items())
            items << Timeless(item.toObject());
        lid = answer.Lid();
    }
    // The last page may bring more than was wanted, so the surplus is cut: ten wanted from pages
    // of four means three requests, twelve items and ten kept.
    return items.mid(0, AWanted);
}

TEST(ListingFeed, IdsRunOnFromTheLidSentInEveryClass)
{
    // Ids above 32 bits, three listings an answer, seven listings.
    qortest::TStandIn standIn(false, Options({QStringLiteral("--feed-backlog"), QStringLiteral("7"),
                                              QStringLiteral("--feed-maxitems"), QStringLiteral("3"),
                                              QStringLiteral("--feed-startid"), QStringLiteral("5000000000")}));
    ASSERT_TRUE(standIn.IsRunning());
    struct TCase {
        QString Lid;
        QStringList Ids;
        QString NextLid;
    };
    // The backlog of seven has the ids 5000000001 to 5000000007. Lid 0, or one that is no number,
    // gives the newest page, here the last three, while a lid in the range gives the ids right
    // after it. At or past the newest id the answer is empty and repeats the lid sent, so a client
    // that is ahead is not set back.
    const QList<TCase> cases = {
        {QStringLiteral("0"), {QStringLiteral("5000000005"), QStringLiteral("5000000006"), QStringLiteral("5000000007")}, QStringLiteral("5000000007")},
        {QStringLiteral("5000000000"), {QStringLiteral("5000000001"), QStringLiteral("5000000002"), QStringLiteral("5000000003")}, QStringLiteral("5000000003")},
        {QStringLiteral("5000000006"), {QStringLiteral("5000000007")}, QStringLiteral("5000000007")},
        {QStringLiteral("5000000007"), {}, QStringLiteral("5000000007")},
        {QStringLiteral("9000000000"), {}, QStringLiteral("9000000000")},
        {QStringLiteral("x"), {QStringLiteral("5000000005"), QStringLiteral("5000000006"), QStringLiteral("5000000007")}, QStringLiteral("5000000007")},
    };
    // The same cases hold for each class because a class counts its ids for itself from the same
    // start: a listing in class 1 does not use up an id in class 2.
    for (int vehicleClass = 1; vehicleClass <= 8; ++vehicleClass)
        for (const TCase& c : cases) {
            const TAnswer answer = Get(standIn, Feed(vehicleClass, c.Lid));
            EXPECT_EQ(answer.Status, 200);
            EXPECT_EQ(Ids(answer), c.Ids) << vehicleClass << " " << qPrintable(c.Lid);
            EXPECT_EQ(answer.Lid(), c.NextLid) << vehicleClass << " " << qPrintable(c.Lid);
        }
    // Classes run from 1 to 8, so the values just outside and a word are refused. The expected
    // code goes through FoldHTTPStatus because ResultCode is compared in that folded form for 400
    // and 500, while 403 is compared as it stands further down.
    for (const QString& dt : {QStringLiteral("0"), QStringLiteral("9"), QStringLiteral("car")})
        EXPECT_EQ(Get(standIn, QStringLiteral("/?cmd=GETDATA&lid=0&dt=") + dt + QStringLiteral("&of=json")).Status, FoldHTTPStatus(400)) << qPrintable(dt);
}

// Four feeds are compared: one read in a single go, one in pages of four, one with another seed,
// and one that fills while it is read. The content of a listing has to depend on the seed and its
// place in the sequence, not on the page size or the moment of the request.
TEST(ListingFeed, SameSeedGivesTheSameListingsHoweverTheyAreFetched)
{
    const QStringList seven = {QStringLiteral("--feed-seed"), QStringLiteral("7")};
    qortest::TStandIn whole(false, Options(seven + QStringList{QStringLiteral("--feed-backlog"), QStringLiteral("30")}));
    qortest::TStandIn paged(false, Options(seven + QStringList{QStringLiteral("--feed-backlog"), QStringLiteral("30"),
                                                               QStringLiteral("--feed-maxitems"), QStringLiteral("4")}));
    qortest::TStandIn other(false, Options({QStringLiteral("--feed-seed"), QStringLiteral("8"),
                                            QStringLiteral("--feed-backlog"), QStringLiteral("30")}));
    // Listings that appear over time rather than at start.
    qortest::TStandIn timed(false, seven + QStringList{QStringLiteral("--feed-backlog"), QStringLiteral("0"),
                                                       QStringLiteral("--feed-rates"), QStringLiteral("60,60,60,60,60,60,60,60")});
    ASSERT_TRUE(whole.IsRunning() && paged.IsRunning() && other.IsRunning() && timed.IsRunning());
    const qint64 start = 100000000;
    for (int vehicleClass = 1; vehicleClass <= 8; ++vehicleClass) {
        const QList<QJsonObject> expected = ReadAll(whole, vehicleClass, start, 30);
        // Guards the comparisons below: two lists that are both empty would be equal and prove
        // nothing.
        ASSERT_EQ(expected.size(), 30);
        EXPECT_EQ(ReadAll(paged, vehicleClass, start, 30), expected) << vehicleClass;
        EXPECT_NE(ReadAll(other, vehicleClass, start, 30), expected) << vehicleClass;
        QList<QJsonObject> appeared;
        // Each try reads from the start again and replaces the earlier list, so a listing is not
        // counted twice. While fewer than ten are there, a single try runs through the full
        // hundred requests of ReadAll.
        ASSERT_TRUE(qortest::WaitFor([&] {
            appeared = ReadAll(timed, vehicleClass, start, 10);
            return appeared.size() >= 10;
        }, 10000));
        // ReadAll cuts at ten, so the first ten of the thirty expected listings are compared with
        // those that arrived over time.
        EXPECT_EQ(appeared, expected.mid(0, appeared.size())) << vehicleClass;
    }
}

// The keys each class's parser and mask filter read besides the common ones.
const QStringList CommonKeys = {
    "id", "intid", "platform", "date", "url", "picurl", "address", "postalcode", "city", "telephone1",
    "telephone2", "telephone3", "fax", "price", "manufacturer", "carlabel", "build", "offeror",
    "constructionyear", "usagestate", "isvat", "hasabs", "lat", "lon", "countrycode", "haschanged"};
// The position is the vehicle class less one: the first list belongs to class 1, the last to class
// 8. A new list has to go in at the place of its class. A key added here also needs a form in
// FormOf unless it is a flag or free text.
const QList<QStringList> ClassKeys = {
    {"fuel", "kilometer", "power", "color", "gear", "doors", "cubiccapacity", "generalinspection", "emissionclass",
     "previousowners", "ctype", "isha", "ismetallic", "hasesp", "hasnavigation", "haselectricwindowlift",
     "hasaircondition", "hasaluminiumwheels", "hassunroof", "hasxenon", "hasleather", "hasallwheel", "hasepc",
     "hassportpackage", "hashitch"},
    {"axes", "overallweight", "hasebs", "hascrane", "hasliftgate", "hassuspension", "hasdiscbrake"},
    {"fuel", "kilometer", "power", "color", "gear", "overallweight", "emissionclass", "iscommunalcar",
     "hasnavigation", "hasaircondition", "hasallwheel", "hashitch", "hasauxiliaryheating", "hasslidingdoor",
     "hasdivider", "hascentrallocking"},
    {"fuel", "kilometer", "power", "color", "gear", "drivingcab", "emissionclass", "axes", "overallweight",
     "iscommunalcar", "hasnavigation", "hasaircondition", "hasallwheel", "hashitch", "hasauxiliaryheating",
     "hasebs", "hashydraulics", "hasintarder", "hascompressor", "hascrane", "hasliftgate", "hasretarder"},
    {"axes", "overallweight", "cargo", "hasebs", "hassuspension", "hasdiscbrake"},
    {"fuel", "kilometer", "power", "color", "gear", "emissionclass", "drivingcab", "axes", "hasnavigation",
     "hasaircondition", "hasallwheel", "hasauxiliaryheating", "hasebs", "hashydraulics", "hasintarder",
     "hascompressor", "hasretarder", "hasfullcasing"},
    {"fuel", "kilometer", "power", "color", "gear", "isap", "hasnavigation", "hasaircondition", "hasallwheel",
     "hasepc", "hashitch", "hasparticlefilter", "hasseatheating", "hasauxiliaryheating", "hastempomat",
     "hascentrallock", "hastv"},
    {"fuel", "kilometer", "ccm", "power", "color", "gear", "hascatalyzer", "haskickstarter", "haselectricstarter"},
};

// The form a parser reads a key in; keys not listed are free text.
QString FormOf(const QString& AKey)
{
    // Built once, at the first call. Keys left out on purpose of strictness, such as telephone2,
    // telephone3 and fax, may be empty, while telephone1 has to be a full number.
    static const QHash<QString, QString> forms = {
        {"id", R"(\d+)"}, {"intid", R"(\d+)"}, {"platform", "(1|2|4|5|6|1[0-7])"},
        {"date", R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)"}, {"url", "https://[^ ]+"}, {"picurl", "http://127.0.0.1:\\d+/.+\\.png"},
        {"postalcode", R"(\d{5})"}, {"telephone1", R"(\+49 \d+ \d+)"}, {"price", R"([1-9]\d*)"},
        {"offeror", "[12]"}, {"constructionyear", R"((0[1-9]|1[0-2])/\d{4})"}, {"generalinspection", R"(\d\d/\d{4})"},
        {"usagestate", "[123]"}, {"lat", R"(\d{2}\.\d{4})"}, {"lon", R"(\d{1,2}\.\d{4})"}, {"countrycode", "DE?"},
        {"kilometer", R"(\d+)"}, {"power", R"(\d+)"}, {"fuel", R"(\d)"}, {"color", R"(\d{1,2})"}, {"gear", "[12]"},
        {"build", R"(\d+)"}, {"doors", "[2-5]"}, {"cubiccapacity", R"(\d+)"}, {"emissionclass", "[1-6]"},
        {"previousowners", "[0-4]"}, {"axes", "[1-4]"}, {"overallweight", R"(\d+)"}, {"cargo", R"(\d+)"},
        {"drivingcab", "[12]"}, {"ccm", R"(\d+)"}};
    if (forms.contains(AKey))
        return forms.value(AKey);
    // Flags are the texts "0" or "1", not JSON booleans. In the free form (?s) lets the dot match
    // line breaks too, so a value of several lines passes, and so does an empty one.
    return AKey.startsWith(QLatin1String("has")) || AKey.startsWith(QLatin1String("is")) ? QStringLiteral("[01]")
                                                                                         : QStringLiteral("(?s).*");
}

TEST(ListingFeed, ItemsCarryEveryKeyTheirClassReadsInItsForm)
{
    qortest::TStandIn standIn(false, Options({QStringLiteral("--feed-backlog"), QStringLiteral("60")}));
    ASSERT_TRUE(standIn.IsRunning());
    for (int vehicleClass = 1; vehicleClass <= 8; ++vehicleClass) {
        // No --feed-maxitems is given, so the whole backlog is expected in one answer even though
        // lid 0 asks for the newest page.
        const TAnswer answer = Get(standIn, Feed(vehicleClass, QStringLiteral("0")));
        ASSERT_EQ(answer.Items().size(), 60) << vehicleClass;
        for (const auto& value : answer.Items()) {
            const QJsonObject item = value.toObject();
            // The common keys come first, then those of the class. A missing key stops the test at
            // once, before its value is read as an empty text.
            for (const QString& key : CommonKeys + ClassKeys[vehicleClass - 1]) {
                ASSERT_TRUE(item.contains(key)) << vehicleClass << " " << qPrintable(key);
                // toString() of a JSON number is an empty string, which the free form would
                // accept, so the type is tested here and the pattern skipped.
                if (key == QLatin1String("ctype")) {
                    // Read as a climatisation type only when it is a JSON number.
                    EXPECT_TRUE(item.value(key).isDouble());
                    continue;
                }
                // With the anchors the whole value has to match: "12x" fails for a key read as
                // digits, which an open search would let through. A value sent as a JSON number
                // reads as empty text here and fails wherever a digit is required.
                const QRegularExpression form(QStringLiteral("^(%1)$").arg(FormOf(key)));
                EXPECT_TRUE(form.match(item.value(key).toString()).hasMatch())
                    << vehicleClass << " " << qPrintable(key) << "=" << qPrintable(item.value(key).toString());
            }
            EXPECT_TRUE(item.value(QStringLiteral("carlabel")).toString().startsWith(item.value(QStringLiteral("manufacturer")).toString()));
        }
        // The picture of a listing is served.
        TQORHTTP picture;
        // The first listing stands for its class here. The address comes from the answer itself,
        // so this also shows that the port written into it is the one being served.
        ASSERT_TRUE(picture.HTTPMethod(QStringLiteral("GET"), answer.Items()[0].toObject().value(QStringLiteral("picurl")).toString(), true));
        EXPECT_EQ(picture.ResultCode(), 200);
        EXPECT_EQ(picture.MimeType(), QStringLiteral("image/png"));
    }
}

TEST(ListingFeed, ChangedListingsRepeatAnEarlierOneWithALowerPrice)
{
    qortest::TStandIn standIn(false, Options({QStringLiteral("--feed-backlog"), QStringLiteral("80"),
                                              QStringLiteral("--feed-changeshare"), QStringLiteral("0.3")}));
    ASSERT_TRUE(standIn.IsRunning());
    const TAnswer all = Get(standIn, Feed(1, QStringLiteral("0")));
    // The first listing seen at each url. Changed ones are not added, so a second change of the
    // same listing is compared with the original, not with the change before it.
    QHash<QString, QJsonObject> seen;
    int changes = 0;
    for (const auto& value : all.Items()) {
        const QJsonObject item = value.toObject();
        const QString url = item.value(QStringLiteral("url")).toString();
        if (item.value(QStringLiteral("haschanged")).toString() == QLatin1String("1")) {
            ++changes;
            ASSERT_TRUE(seen.contains(url)) << qPrintable(url);
            // The ASSERT above has found the url, so this lookup adds no empty entry to the table.
            const QJsonObject& before = seen[url];
            EXPECT_EQ(item.value(QStringLiteral("intid")), before.value(QStringLiteral("intid")));
            EXPECT_EQ(item.value(QStringLiteral("carlabel")), before.value(QStringLiteral("carlabel")));
            EXPECT_LT(item.value(QStringLiteral("price")).toString().toInt(), before.value(QStringLiteral("price")).toString().toInt());
        } else {
            // A listing that is not marked as changed has to bring a url of its own; a repeat
            // without the mark would be a duplicate.
            EXPECT_FALSE(seen.contains(url)) << qPrintable(url);
            seen.insert(url, item);
        }
    }
    // A share of 0.3 of 80 listings is 24, so asking for more than 5 leaves wide room and still
    // fails if the switch has no effect.
    EXPECT_GT(changes, 5);

    // Offer modes and marketplaces leave listings out but move the lid on.
    struct TCase {
        QString Query;
        std::function<bool(const QJsonObject&)> Holds;
    };
    const QList<TCase> cases = {
        {QStringLiteral("&cvt=new"), [](const QJsonObject& i) { return i.value(QStringLiteral("haschanged")) == QStringLiteral("0"); }},
        {QStringLiteral("&cvt=updated"), [](const QJsonObject& i) { return i.value(QStringLiteral("haschanged")) == QStringLiteral("1"); }},
        {QStringLiteral("&p=2|12|"), [](const QJsonObject& i) {
             const QString p = i.value(QStringLiteral("platform")).toString();
             return p == QLatin1String("2") || p == QLatin1String("12");
         }},
    };
    for (const TCase& c : cases) {
        // Written out instead of calling Feed, which already sets p and cvt and would send them
        // twice.
        const TAnswer answer = Get(standIn, QStringLiteral("/?cmd=GETDATA&lid=0&dt=1&of=json") + c.Query);
        // The lid equals that of the unfiltered answer even when the newest listing was left out.
        // Otherwise a client would be offered the same left-out listings at each request.
        EXPECT_EQ(answer.Lid(), all.Lid()) << qPrintable(c.Query);
        // Both bounds are needed: with no listing at all the loop below would pass unseen, and
        // with the full number the filter would have done nothing.
        EXPECT_GT(answer.Items().size(), 0) << qPrintable(c.Query);
        EXPECT_LT(answer.Items().size(), all.Items().size()) << qPrintable(c.Query);
        for (const auto& item : answer.Items())
            EXPECT_TRUE(c.Holds(item.toObject())) << qPrintable(c.Query);
    }
}

TEST(ListingFeed, FaultSwitchesOfTheFeedLeaveTheOtherCommandsAlone)
{
    // Three listings are enough to tell a full answer from a broken one; isJson below counts on
    // this number.
    qortest::TStandIn standIn(false, Options({QStringLiteral("--feed-backlog"), QStringLiteral("3")}));
    ASSERT_TRUE(standIn.IsRunning());
    // The fault is tied to the command, not just to the path: LOGIN uses the same path and has to
    // stay out of it.
    const QString section = QStringLiteral("/?cmd=GETDATA");
    const auto isJson = [](const TAnswer& A) { return A.Status == 200 && A.Items().size() == 3; };

    // The last number is how many requests get the fault. Two fail and the third is answered
    // again, and the count runs across classes: the first failure is used up by class 1, the
    // second by class 2.
    standIn.SetFault(section, QStringLiteral("status:403:2"));
    EXPECT_EQ(Get(standIn, Feed(1, QStringLiteral("0"))).Status, 403);
    EXPECT_EQ(Get(standIn, Feed(2, QStringLiteral("0"))).Status, 403);
    EXPECT_TRUE(isJson(Get(standIn, Feed(1, QStringLiteral("0")))));

    // An empty body with status 200 differs from an answer without listings, which would still
    // carry a lid.
    standIn.SetFault(section, QStringLiteral("empty"));
    const TAnswer empty = Get(standIn, Feed(1, QStringLiteral("0")));
    EXPECT_EQ(empty.Status, 200);
    EXPECT_TRUE(empty.Body.isEmpty());

    // The status is fine and only the content is not, so a client notices this fault when it
    // parses the body.
    standIn.SetFault(section, QStringLiteral("garbage"));
    const TAnswer garbage = Get(standIn, Feed(1, QStringLiteral("0")));
    EXPECT_EQ(garbage.Status, 200);
    EXPECT_TRUE(garbage.Json.isEmpty());

    // A delayed answer still has to be complete.
    standIn.SetFault(section, QStringLiteral("slow:50"));
    EXPECT_TRUE(isJson(Get(standIn, Feed(1, QStringLiteral("0")))));

    // Without a count the fault stays until it is replaced, so it is still set when LOGIN is asked
    // below.
    standIn.SetFault(section, QStringLiteral("status:500"));
    EXPECT_EQ(Get(standIn, Feed(1, QStringLiteral("0"))).Status, FoldHTTPStatus(500));
    // The account commands on the same path answer as before (a bad token: 400).
    EXPECT_EQ(Get(standIn, QStringLiteral("/?cmd=LOGIN")).Status, FoldHTTPStatus(400));

    // A null text takes the fault away, and the feed answers in full again.
    standIn.SetFault(section, QString());
    EXPECT_TRUE(isJson(Get(standIn, Feed(1, QStringLiteral("0")))));
}

// "Datenverbindung optimieren" asks the feed in plain HTTP, which the real
// service answers; a TLS stand-in answers it on its port too, pictures
// included, while the other commands stay on TLS.
TEST(ListingFeed, ATLSStandInAnswersTheFeedInPlainHTTPToo)
{
    qortest::TStandIn standIn(true, Options({}));
    ASSERT_TRUE(standIn.IsRunning());
    ASSERT_TRUE(standIn.BaseURL().startsWith(QLatin1String("https://")));
    const TAnswer secure = Get(standIn, Feed(1, QStringLiteral("0")));
    ASSERT_EQ(secure.Status, 200);
    ASSERT_FALSE(secure.Items().isEmpty());

    const QString plain = QStringLiteral("http://127.0.0.1:%1").arg(standIn.Port());
    TQORHTTP http;
    ASSERT_TRUE(http.HTTPMethod(QStringLiteral("GET"), plain + Feed(1, QStringLiteral("0")), true));
    EXPECT_EQ(http.ResultCode(), 200);
    const QJsonObject answer = QJsonDocument::fromJson(http.Text().toUtf8()).object();
    // Two separate requests can be compared like this only because Options sets the rates to zero;
    // a listing arriving between them would move the lid.
    EXPECT_EQ(answer.value(QStringLiteral("lid")).toString(), secure.Lid());
    const QJsonArray items = answer.value(QStringLiteral("items")).toArray();
    ASSERT_EQ(items.size(), secure.Items().size());
    const QString picture = items.first().toObject().value(QStringLiteral("picurl")).toString();
    // The picture address follows the way the feed was asked: a plain request gets plain picture
    // addresses on the same port. An https address here would send the client back to TLS for the
    // pictures.
    ASSERT_TRUE(picture.startsWith(plain)) << picture.toStdString();
    TQORHTTP pictureHTTP;
    EXPECT_TRUE(pictureHTTP.HTTPMethod(QStringLiteral("GET"), picture, true));
    EXPECT_EQ(pictureHTTP.ResultCode(), 200);

    // The result of HTTPMethod is left unchecked because a 404 is what is wanted: on the plain
    // side other paths are not served.
    TQORHTTP other;
    other.HTTPMethod(QStringLiteral("GET"), plain + QStringLiteral("/echo"), true);
    EXPECT_EQ(other.ResultCode(), 404);
}

TEST(ListingFeed, UnreadableOptionsStopTheStandIn)
{
    for (const QStringList& bad : QList<QStringList>{{QStringLiteral("--feed-rates"), QStringLiteral("1,x")},
                                                     {QStringLiteral("--feed-maxitems"), QStringLiteral("0")},
                                                     {QStringLiteral("--feed-seed"), QStringLiteral("-")}}) {
        // The options go in without the Options helper; its valid --feed-rates would otherwise
        // stand beside the bad one of the first case.
        qortest::TStandIn standIn(false, bad);
        EXPECT_FALSE(standIn.IsRunning()) << qPrintable(bad.join(QLatin1Char(' ')));
    }
}

TEST(ListingFeed, CarAnswersAreReadByTheCarParser)
{
    qortest::TStandIn standIn(false, Options({QStringLiteral("--feed-backlog"), QStringLiteral("60"),
                                              QStringLiteral("--feed-seed"), QStringLiteral("3")}));
    ASSERT_TRUE(standIn.IsRunning());
    const TAnswer answer = Get(standIn, Feed(1, QStringLiteral("0")));
    ASSERT_EQ(answer.Items().size(), 60);

    TSearchQueryAll query;
    // The same marketplaces that FormOf accepts for platform, so no listing drops out for its
    // marketplace and the mask alone decides.
    query.Marketplaces = {1, 2, 4, 5, 6, 10, 11, 12, 13, 14, 15, 16, 17};
    TKFZDataParser parser;
    parser.PauseMs = 0;
    // "Alle" stands for any make and has to let all 60 listings through; "VW" has to leave only
    // those whose manufacturer is exactly that.
    for (const QString& make : {QStringLiteral("Alle"), QStringLiteral("VW")}) {
        // Made anew in each round, since PrepareSearches takes the list over by std::move.
        TObjectList<TKFZSearchEntry> masks;
        masks.push_back(parsingtest::OpenMask(5));
        masks.back()->CarLabel = make;
        const TKFZSearchFilters filters = parser.PrepareSearches(std::move(masks));
        // Created before ParseData so that it is there when the events are sent; a new one for
        // each round keeps the events of the first make out of the second.
        parsingtest::TRecordingHub hub;
        ASSERT_TRUE(parser.ParseData(answer.Body.toUtf8(), filters, query, false));
        // Runs what the parse has posted to this thread's event queue before the recorded events
        // are looked at.
        QCoreApplication::processEvents();

        // Worked out from the JSON alone, without the parser, so that both sides are independent.
        // The order of the answer is kept because the offers are compared by position.
        QList<QJsonObject> expected;
        for (const auto& item : answer.Items())
            if (make == QLatin1String("Alle") || item.toObject().value(QStringLiteral("manufacturer")) == make)
                expected << item.toObject();
        // The counters come first and the offers second. Both are reached by index below, hence
        // the ASSERT.
        ASSERT_EQ(hub.Events.size(), 2);
        EXPECT_EQ(hub.Events[0].Counters.Count, 60);
        // Filtered counts the listings that passed the mask, not those dropped: it is 60 for
        // "Alle".
        EXPECT_EQ(hub.Events[0].Counters.Filtered, expected.size()) << qPrintable(make);
        ASSERT_EQ(hub.Events[1].Offers.size(), expected.size()) << qPrintable(make);
        for (int i = 0; i < expected.size(); ++i) {
            const TKFZDataEntry& offer = *hub.Events[1].Offers[i];
            EXPECT_EQ(offer.CarLabel, expected[i].value(QStringLiteral("carlabel")).toString());
            EXPECT_EQ(offer.Costs, expected[i].value(QStringLiteral("price")).toString().toDouble());
            // The feed sends fuel and colour as numbers; an empty text here would mean that the
            // parser had no name for a number the feed produces.
            EXPECT_FALSE(offer.Fuel.isEmpty());
            EXPECT_FALSE(offer.Color.isEmpty());
            EXPECT_NE(offer.Lat, 0.0);
            // The 5 given to OpenMask comes back in the offer and ties it to the mask that
            // matched.
            EXPECT_EQ(offer.SEID, 5);
        }
    }
}

}  // namespace

// Every marketplace of the feed has its listing page, reached under the
// link's own host through the written configuration's [hostmap] and the
// certificate's names, as the program's client reaches it.
TEST(ListingPages, EveryMarketplaceOfTheFeedHasItsPage)
{
    qortest::TStandIn standIn(true, Options({}));
    ASSERT_TRUE(standIn.IsRunning());
    // A map sorts by its key, so the numbers come out ascending for the comparison below. emplace
    // keeps the first listing of a marketplace and ignores later ones, which makes one page
    // request for each marketplace.
    std::map<int, QJsonObject> byMarketplace;
    for (int vehicleClass = 1; vehicleClass <= 8; ++vehicleClass)
        for (const auto& item : Get(standIn, QStringLiteral("/?cmd=GETDATA&lid=0&dt=%1&p=&cvt=all&of=json").arg(vehicleClass)).Items())
            byMarketplace.emplace(item.toObject().value(QStringLiteral("platform")).toString().toInt(), item.toObject());
    QList<int> marketplaces;
    for (const auto& [marketplace, item] : byMarketplace)
        marketplaces << marketplace;
    // Pins the exact set: a marketplace that the feed gains has to be added here, and its page is
    // then tested by the loop below.
    EXPECT_EQ(marketplaces, (QList<int>{1, 2, 4, 5, 6, 11, 12, 13, 15}));
    for (const auto& [marketplace, item] : byMarketplace) {
        const QString url = item.value(QStringLiteral("url")).toString();
        ASSERT_TRUE(url.startsWith(QLatin1String("https://"))) << url.toStdString();
        TQORHTTP http;
        http.HTTPMethod(QStringLiteral("GET"), url, true);
        EXPECT_EQ(http.ResultCode(), 200) << url.toStdString();
        // A page with its charset named is kept as the document.
        const QString page = QString::fromUtf8(http.Document().data());
        // The title stands in HTML, so the label is escaped before the search; a label with an
        // ampersand would not be found in its raw form.
        const QString title = item.value(QStringLiteral("carlabel")).toString().toHtmlEscaped();
        EXPECT_TRUE(page.contains(QStringLiteral("<title>") + title + QStringLiteral("</title>")))
            << url.toStdString() << "\n" << page.left(300).toStdString();
    }
}
