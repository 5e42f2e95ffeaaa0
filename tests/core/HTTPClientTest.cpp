#include "FakeHub.h"
#include "QOR.Net.HTTP.h"
#include "QOR.Services.Config.h"
#include "StandIn.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

class HTTPClient : public qortest::TStandInSuite<false> {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can use StandIn's
    // address without asking again.
    void SetUp() override { ASSERT_TRUE(StandIn->IsRunning()); }

    static QString URL(const QString& APath) { return StandIn->BaseURL() + APath; }
    // A port nobody listens on.
    static int ClosedPort()
    {
        QTcpServer server;
        // With no port given the system picks a free one. The server is destroyed on return, which
        // leaves a number that was valid a moment ago and now has no listener.
        server.listen(QHostAddress::LocalHost);
        return server.serverPort();
    }

    TQORHTTP FHTTP;
};

TEST_F(HTTPClient, NewClientDefaults)
{
    EXPECT_EQ(FHTTP.ResultCode(), 0);
    EXPECT_FALSE(FHTTP.KeepAlive());
    // Reports false although an untouched client does follow redirects, as RedirectLimits shows.
    // The getter alone therefore does not tell how a new client behaves.
    EXPECT_FALSE(FHTTP.DoRedirect());
    EXPECT_EQ(FHTTP.MaxRedirects(), 3);
    EXPECT_EQ(FHTTP.Timeout(), 15);
    EXPECT_TRUE(FHTTP.UserAgent().startsWith(QStringLiteral("Mozilla/5.0 (Windows NT 10.0; Win64; x64")));
}

TEST_F(HTTPClient, MethodNamesAndPause)
{
    QElapsedTimer timer;
    timer.start();
    // A method the client does not send still returns true, but there is no answer and the code is
    // 0. The call also takes at least 20 milliseconds, so the pause applies even when the server
    // is not reached.
    EXPECT_TRUE(FHTTP.HTTPMethod(QStringLiteral("put"), URL(QStringLiteral("/echo")), false));
    EXPECT_GE(timer.elapsed(), 20);
    EXPECT_FALSE(FHTTP.HasResponse());
    EXPECT_EQ(FHTTP.ResultCode(), 0);

    // The name is trimmed and raised to upper case, so "  get " goes out as GET.
    EXPECT_TRUE(FHTTP.HTTPMethod(QStringLiteral("  get "), URL(QStringLiteral("/echo")), false));
    EXPECT_EQ(FHTTP.ResultCode(), 200);
    EXPECT_TRUE(FHTTP.Text().contains(QStringLiteral("method: GET")));
    EXPECT_TRUE(FHTTP.Text().contains(QStringLiteral("User-Agent: ") + FHTTP.UserAgent()));
    EXPECT_EQ(FHTTP.LastURL, URL(QStringLiteral("/echo")));
}

TEST_F(HTTPClient, PipesInTheQueryAreEncoded)
{
    ASSERT_TRUE(FHTTP.HTTPMethod(QStringLiteral("GET"), URL(QStringLiteral("/echo?a=1|2|3")), false));
    // On the wire each pipe becomes %7C, while LastURL below keeps the address as the caller gave
    // it.
    EXPECT_TRUE(FHTTP.Text().contains(QStringLiteral("target: /echo?a=1%7C2%7C3\n")));
    EXPECT_EQ(FHTTP.LastURL, URL(QStringLiteral("/echo?a=1|2|3")));
}

// ResultCode is not the server's status but a folded value. 202 counts as 200; 410, 502 and 504
// become 500; 429 and 451 become 401; 418 and 599 become 5050. Several others, a real 401 and a
// real 500 among them, become 1. A caller that sees 401 therefore has a 429 or 451 in hand and not
// a missing login.
TEST_F(HTTPClient, StatusFolding)
{
    const struct {
        int Status;
        int Expected;
    } cases[] = {{200, 200}, {202, 200}, {201, 1},   {204, 1},   {301, 1},   {302, 1},   {304, 1},
                 {400, 400}, {401, 1},   {403, 403}, {404, 404}, {410, 500}, {429, 401}, {451, 401},
                 {500, 1},   {502, 500}, {503, 1},   {504, 500}, {418, 5050}, {599, 5050}};
    // Makes a redirect status the answer itself, so that 301 and 302 can be checked like the other
    // rows.
    FHTTP.SetDoRedirect(false);
    for (const auto& c : cases) {
        ASSERT_TRUE(FHTTP.HTTPMethod(QStringLiteral("GET"), URL(QStringLiteral("/status?code=%1").arg(c.Status)), false));
        EXPECT_EQ(FHTTP.ResultCode(), c.Expected) << c.Status;
    }
    FHTTP.HTTPMethod(QStringLiteral("GET"), URL(QStringLiteral("/status?code=404")), false);
    // The reason text comes through unfolded, so it can tell apart statuses that share one code.
    EXPECT_EQ(FHTTP.ResultString(), QStringLiteral("Not Found"));
}

TEST_F(HTTPClient, NoAnswerNeverReportsThePreviousStatus)
{
    // A successful request first, so that there is an old 200 and an old text that could wrongly
    // survive.
    ASSERT_TRUE(FHTTP.HTTPMethod(QStringLiteral("GET"), URL(QStringLiteral("/echo")), false));
    ASSERT_EQ(FHTTP.ResultCode(), 200);
    const QString closed = QStringLiteral("http://127.0.0.1:%1/echo").arg(ClosedPort());
    // True although nobody listens: the address was usable and the attempt was made. Callers have
    // to look at the code, where 0 stands for no answer.
    EXPECT_TRUE(FHTTP.HTTPMethod(QStringLiteral("GET"), closed, false));
    EXPECT_EQ(FHTTP.ResultCode(), 0);
    EXPECT_TRUE(FHTTP.Text().isEmpty());
    EXPECT_FALSE(FHTTP.HasResponse());
}

TEST_F(HTTPClient, UnusableAddressIsFalse)
{
    // An unknown scheme and an empty address are the cases that return false, in contrast to a
    // server that does not answer.
    EXPECT_FALSE(FHTTP.HTTPMethod(QStringLiteral("GET"), QStringLiteral("nope://host/x"), false));
    EXPECT_FALSE(FHTTP.HTTPMethod(QStringLiteral("GET"), QString(), false));
}

TEST_F(HTTPClient, RedirectLimits)
{
    // The first column says whether SetDoRedirect is called at all, because leaving it alone
    // differs from passing false. An untouched client follows redirects, while one told false
    // hands back the redirect, folded to 1.
    const struct {
        bool SetDoRedirect;
        bool DoRedirect;
        int Hops;
        int Expected;
    } cases[] = {
        {false, false, 3, 200},  // a new client follows three
        {false, false, 4, 0},    // a fourth is too many: no answer
        {true, true, 3, 200},
        {true, false, 1, 1},     // the redirect itself is the answer
    };
    for (const auto& c : cases) {
        // A new client for each row, since a setting once made cannot be returned to its untouched
        // state.
        TQORHTTP http;
        if (c.SetDoRedirect)
            http.SetDoRedirect(c.DoRedirect);
        ASSERT_TRUE(http.HTTPMethod(QStringLiteral("GET"), URL(QStringLiteral("/redirect?n=%1").arg(c.Hops)), false));
        EXPECT_EQ(http.ResultCode(), c.Expected) << c.Hops << " hops, redirect " << c.DoRedirect;
    }
}

TEST_F(HTTPClient, HeaderLinesAreLowerCasedAndMapped)
{
    // A line is lowered as a whole, value included, so "AbC123" reaches the server as "abc123". A
    // value that depends on its case cannot be sent this way.
    FHTTP.Headers().Add(QStringLiteral("X-Api-Key: AbC123"));
    // Content-Type and Cache-Control are taken out of the list, hence the -1 for both below. The
    // first is sent under its usual spelling with a lowered value, the second is not sent.
    FHTTP.Headers().Add(QStringLiteral("Content-Type: Application/JSON"));
    FHTTP.Headers().Add(QStringLiteral("Cache-Control: no-cache"));
    FHTTP.Headers().Add(QStringLiteral("Accept: Text/HTML"));
    FHTTP.Headers().Add(QStringLiteral("X-Custom: Some Value"));
    // A second line of the same name; the check below asks for its value to arrive.
    FHTTP.Headers().Add(QStringLiteral("X-Custom: Second"));
    EXPECT_EQ(FHTTP.Headers().IndexOf(QStringLiteral("x-api-key")), 0);
    EXPECT_EQ(FHTTP.Headers().IndexOf(QStringLiteral("content-type")), -1);
    EXPECT_EQ(FHTTP.Headers().IndexOf(QStringLiteral("cache-control")), -1);

    ASSERT_TRUE(FHTTP.HTTPMethod(QStringLiteral("GET"), URL(QStringLiteral("/echo")), false));
    const QString seen = FHTTP.Text();
    EXPECT_TRUE(seen.contains(QStringLiteral("header: x-api-key: abc123\n"))) << qPrintable(seen);
    EXPECT_TRUE(seen.contains(QStringLiteral("header: Content-Type: application/json\n")));
    EXPECT_TRUE(seen.contains(QStringLiteral("header: accept: text/html\n")));
    EXPECT_TRUE(seen.contains(QStringLiteral("header: x-custom: second\n")));
    // The first letter is left off so that the search finds the name with a small or a capital c.
    EXPECT_FALSE(seen.contains(QStringLiteral("ache-control")));

    // Kept for the next request on the same request set...
    ASSERT_TRUE(FHTTP.HTTPMethod(QStringLiteral("GET"), URL(QStringLiteral("/echo")), false));
    // The second request was made without adding a line, so the earlier set is sent again. The
    // first Add after a request throws the old set away, which means a caller that wants to extend
    // it has to add all its lines anew.
    EXPECT_TRUE(FHTTP.Text().contains(QStringLiteral("x-api-key: abc123")));
    // ...but the first line added after a request starts a new set.
    FHTTP.Headers().Add(QStringLiteral("X-Other: 1"));
    ASSERT_TRUE(FHTTP.HTTPMethod(QStringLiteral("GET"), URL(QStringLiteral("/echo")), false));
    EXPECT_FALSE(FHTTP.Text().contains(QStringLiteral("x-api-key")));
    EXPECT_TRUE(FHTTP.Text().contains(QStringLiteral("x-other: 1")));
    // DoClear drops them all.
    ASSERT_TRUE(FHTTP.HTTPMethod(QStringLiteral("GET"), URL(QStringLiteral("/echo")), true));
    EXPECT_FALSE(FHTTP.Text().contains(QStringLiteral("x-other")));
}

TEST_F(HTTPClient, WhereTheAnswerBodyGoes)
{
    // The declared content type is compared as a whole. "text/html" alone goes to the text, but
    // "text/html; charset=utf-8" goes to the document, while JSON goes to the text in the form
    // with a charset. An octet stream goes to the document unless it is chunked and so has no
    // declared length.
    const struct {
        const char* Query;
        bool InDocument;
    } cases[] = {
        {"type=text/html", false},
        {"type=text/plain", false},
        {"type=application/javascript", false},
        {"type=application/json&charset=utf-8", false},
        {"type=text/html&charset=utf-8", true},
        {"type=application/octet-stream", true},
        {"type=application/octet-stream&chunked=1", false},  // no declared length
    };
    for (const auto& c : cases) {
        TQORHTTP http;
        ASSERT_TRUE(http.HTTPMethod(QStringLiteral("GET"), URL(QStringLiteral("/echo?") + QLatin1String(c.Query)), false));
        // The second argument makes GetText read from the document, while Text() gives the other
        // place. The two checks together require the body to be in exactly one of them.
        const QString fromDocument = http.GetText(QStringConverter::Utf8, true);
        EXPECT_EQ(fromDocument.contains(QStringLiteral("method: GET")), c.InDocument) << c.Query;
        EXPECT_EQ(http.Text().contains(QStringLiteral("method: GET")), !c.InDocument) << c.Query;
    }
}

TEST_F(HTTPClient, PostBodies)
{
    // The lines form the body with a line break after each, the last one included. The umlaut
    // shows that the text comes back unchanged.
    const QStringList lines = {QStringLiteral("name=Müller"), QStringLiteral("b=2")};
    ASSERT_TRUE(FHTTP.HTTPMethod(QStringLiteral("POST"), URL(QStringLiteral("/echo")), true, &lines));
    EXPECT_EQ(FHTTP.ResultCode(), 200);
    EXPECT_TRUE(FHTTP.Text().endsWith(QStringLiteral("body: name=Müller\nb=2\n"))) << qPrintable(FHTTP.Text());

    // A body can also be put straight into the document. The request must then be made with
    // clearing off, or the body would be dropped before it is sent.
    FHTTP.Document().buffer() = QByteArray("{\"x\":1}");
    FHTTP.Headers().Add(QStringLiteral("Content-Type: application/json"));
    ASSERT_TRUE(FHTTP.HTTPMethod(QStringLiteral("POST"), URL(QStringLiteral("/echo")), false));
    EXPECT_TRUE(FHTTP.Text().endsWith(QStringLiteral("body: {\"x\":1}")));
    // {"x":1} is seven bytes long.
    EXPECT_TRUE(FHTTP.Text().contains(QStringLiteral("Content-Length: 7")));

    // The body is not set again: the document still holds it after the previous request. Only the
    // way it is sent changes, from a declared length to chunks.
    FHTTP.Chunked = true;
    ASSERT_TRUE(FHTTP.HTTPMethod(QStringLiteral("POST"), URL(QStringLiteral("/echo")), false));
    EXPECT_TRUE(FHTTP.Text().contains(QStringLiteral("Transfer-Encoding: chunked")));
    EXPECT_TRUE(FHTTP.Text().endsWith(QStringLiteral("body: {\"x\":1}")));
}

TEST_F(HTTPClient, TimeoutSettingAndExpiry)
{
    FHTTP.SetTimeout(60);
    EXPECT_EQ(FHTTP.Timeout(), 60);
    // 60 is still accepted, and one more is not cut down to 60 but replaced by 20.
    FHTTP.SetTimeout(61);
    EXPECT_EQ(FHTTP.Timeout(), 20);

    FHTTP.SetTimeout(1);
    ASSERT_TRUE(FHTTP.HTTPMethod(QStringLiteral("GET"), URL(QStringLiteral("/echo?standin-fault=slow:4000")), false));
    EXPECT_EQ(FHTTP.ResultCode(), 0);
    EXPECT_FALSE(FHTTP.HasResponse());
}

TEST_F(HTTPClient, ReInitClientKeepsFourSettings)
{
    // These four values differ from the defaults of 15, the browser name, false and 3, so a reset
    // would be noticed. The MIME type is the counterpart that must not survive.
    FHTTP.SetTimeout(30);
    FHTTP.SetUserAgent(QStringLiteral("Q"));
    FHTTP.SetKeepAlive(true);
    FHTTP.SetMaxRedirects(0);
    FHTTP.SetMimeType(QStringLiteral("application/json"));
    FHTTP.ReInitClient();
    EXPECT_EQ(FHTTP.Timeout(), 30);
    EXPECT_EQ(FHTTP.UserAgent(), QStringLiteral("Q"));
    EXPECT_TRUE(FHTTP.KeepAlive());
    EXPECT_EQ(FHTTP.MaxRedirects(), 0);
    EXPECT_TRUE(FHTTP.FClient.ContentType.isEmpty());
}

// A handle that makes several requests with cookies keeps them from one
// request to the next (and, under the leak checker, loses no memory doing so).
TEST_F(HTTPClient, CookiesAreKeptOnlyWhileAllowed)
{
    // The request writes the equals sign as %3D so that it belongs to the parameter's value; the
    // cookie then carries a plain "=".
    const QString sent = QStringLiteral("header: Cookie: session=42\n");
    const auto get = [](TQORHTTP& AHTTP, const QString& APath) {
        EXPECT_TRUE(AHTTP.HTTPMethod(QStringLiteral("GET"), URL(APath), false));
        return AHTTP.Text();
    };
    // By default a cookie the server sets is not sent back.
    TQORHTTP without;
    get(without, QStringLiteral("/echo?setcookie=session%3D42"));
    EXPECT_FALSE(get(without, QStringLiteral("/echo")).contains(QStringLiteral("Cookie:")));

    FHTTP.SetAllowCookies(true);
    // The request that receives the cookie cannot contain it yet, because the echo shows what was
    // sent before the answer arrived. The next two requests do carry it, so it is not used up by
    // the first.
    EXPECT_FALSE(get(FHTTP, QStringLiteral("/echo?setcookie=session%3D42")).contains(QStringLiteral("Cookie:")));
    EXPECT_TRUE(get(FHTTP, QStringLiteral("/echo")).contains(sent));
    EXPECT_TRUE(get(FHTTP, QStringLiteral("/echo")).contains(sent));
    // Switching cookies off afterwards also stops the one already received.
    FHTTP.SetAllowCookies(false);
    EXPECT_FALSE(get(FHTTP, QStringLiteral("/echo")).contains(QStringLiteral("Cookie:")));
}

TEST_F(HTTPClient, DateHeaderOnlyByItsExactName)
{
    // Before the first request there is no answer to take a date from, which gives an empty text.
    // Afterwards only the spelling "date" finds it, although HTTP header names do not depend on
    // case.
    EXPECT_TRUE(FHTTP.Headers().GetHeader(QStringLiteral("date")).isEmpty());
    ASSERT_TRUE(FHTTP.HTTPMethod(QStringLiteral("GET"), URL(QStringLiteral("/echo")), false));
    EXPECT_TRUE(FHTTP.Headers().GetHeader(QStringLiteral("Date")).isEmpty());
    const QString date = FHTTP.Headers().GetHeader(QStringLiteral("date"));
    EXPECT_TRUE(date.contains(QString::number(QDate::currentDate().year()))) << qPrintable(date);
}

TEST_F(HTTPClient, ProxyOfTheSettingsOnly)
{
    // A proxy in the environment is never used...
    qortest::TScopedEnv envProxy("http_proxy", StandIn->BaseURL());
    ASSERT_TRUE(FHTTP.HTTPMethod(QStringLiteral("GET"), URL(QStringLiteral("/echo")), false));
    EXPECT_TRUE(FHTTP.Text().startsWith(QStringLiteral("method: GET")));

    // ...the one of the settings in force is, with its credentials.
    TFakeHub hub;
    hub.Properties.UseProxyServer = true;
    hub.Properties.ProxyServer = QStringLiteral("127.0.0.1");
    hub.Properties.ProxyPort = StandIn->Port();
    hub.Properties.UseProxyAuth = true;
    hub.Properties.ProxyUsername = QStringLiteral("user");
    hub.Properties.ProxyPassword = QStringLiteral("secret");
    TQORHTTP proxied;
    // The ".invalid" host cannot be resolved, so an answer can only have come through the proxy.
    // The pipe is in the path here and stays as it is, unlike those in a query.
    ASSERT_TRUE(proxied.HTTPMethod(QStringLiteral("GET"), QStringLiteral("http://example.invalid/a|b"), false));
    EXPECT_TRUE(proxied.Text().contains(QStringLiteral("proxied: http://example.invalid/a|b\n"))) << qPrintable(proxied.Text());
    EXPECT_TRUE(proxied.Text().contains(QStringLiteral("proxy-authorization: Basic dXNlcjpzZWNyZXQ=")));

    hub.Properties.UseProxyServer = false;
    // A new client made after the change. Its proxy host is empty before a request is made, so the
    // setting is taken over when the client is constructed.
    TQORHTTP direct;
    EXPECT_TRUE(direct.ProxyHost.isEmpty());
}

// Connections the stand-in has accepted so far, asked on a connection of
// its own.
int Connections(const QString& ABaseURL)
{
    // This client opens a connection too, which the server includes in its count. Callers have to
    // take it off.
    TQORHTTP http;
    http.HTTPMethod(QStringLiteral("GET"), ABaseURL + QStringLiteral("/connections"), true);
    return http.Text().toInt();
}

// Eight requests use one TLS connection with keep-alive and eight without it. Clearing the request
// set between them must not close the connection.
TEST(HTTPClientTLS, KeepAliveKeepsOneConnection)
{
    qortest::TStandIn standIn(true);
    ASSERT_TRUE(standIn.IsRunning());
    const QString url = standIn.BaseURL() + QStringLiteral("/echo");
    const struct {
        bool KeepAlive;
        int Connections;
    } cases[] = {{true, 1}, {false, 8}};
    for (const auto& c : cases) {
        const int before = Connections(standIn.BaseURL());
        TQORHTTP http;
        http.SetKeepAlive(c.KeepAlive);
        for (int i = 0; i < 8; ++i) {
            // As the result workers ask: a fresh request set every time.
            ASSERT_TRUE(http.HTTPMethod(QStringLiteral("GET"), url, true));
            ASSERT_EQ(http.ResultCode(), 200) << i;
        }
        // The extra 1 is the connection used for this second count. If the count before was 1,
        // keep-alive gives 3 - 1 - 1 = 1 and separate connections give 10 - 1 - 1 = 8.
        EXPECT_EQ(Connections(standIn.BaseURL()) - before - 1, c.Connections) << "keep-alive " << c.KeepAlive;
    }
}

// A kept client reads the host map once per configuration: the next
// configuration's map takes its next request elsewhere.
TEST(HTTPClientHostMap, AKeptClientFollowsTheHostMapInForce)
{
    qortest::TStandIn first;
    qortest::TStandIn second;
    ASSERT_TRUE(first.IsRunning() && second.IsRunning());
    const auto mapTo = [&](const qortest::TStandIn& AStandIn, const char* AName) {
        const QString file = first.DataDir() + QLatin1Char('/') + QLatin1String(AName);
        qortest::WriteFile(file, "[hostmap]\npictures.invalid=127.0.0.1:" + QByteArray::number(AStandIn.Port()) + "\n");
        return file;
    };
    const QString toFirst = mapTo(first, "first.ini");
    const QString toSecond = mapTo(second, "second.ini");
    const QString url = QStringLiteral("http://pictures.invalid/echo");
    TQORHTTP http;
    http.SetKeepAlive(true);
    // True only if the attempt was possible and was answered with 200, so a server that is down
    // gives false here although HTTPMethod itself returns true.
    const auto get = [&] { return http.HTTPMethod(QStringLiteral("GET"), url, true) && http.ResultCode() == 200; };
    {
        qortest::TScopedEnv services("QOR_SERVICES_CONFIG", toFirst);
        ASSERT_TRUE(get());
        // Asked twice, so the client holds a kept connection and a read map when the configuration
        // changes.
        ASSERT_TRUE(get());
    }
    first.Stop();
    {
        qortest::TScopedEnv services("QOR_SERVICES_CONFIG", toSecond);
        EXPECT_TRUE(get()) << "the second map's target answers";
    }
    {
        // Back to the first map, whose target is stopped. A client still holding on to the second
        // map or its connection would succeed here.
        qortest::TScopedEnv services("QOR_SERVICES_CONFIG", toFirst);
        EXPECT_FALSE(get()) << "the first map's target is down";
    }
}

TEST(HTTPClientTLS, SecureRequestsAreRedirectedOnlyToHTTPS)
{
    qortest::TStandIn plain(false);
    // Made last because its configuration names the certificate that its own HTTPS answers need.
    // In the other order the secure rows would fail for lack of trust and not because of a
    // redirect.
    qortest::TStandIn secure(true);  // its configuration is in force
    ASSERT_TRUE(plain.IsRunning() && secure.IsRunning());
    const QString toPlain = plain.BaseURL() + QStringLiteral("/echo");
    const QString toSecure = secure.BaseURL() + QStringLiteral("/echo");
    const struct {
        QString From, To;
        int Expected;
    } cases[] = {
        {secure.BaseURL(), toSecure, 200},
        {secure.BaseURL(), toPlain, 0},  // refused: no answer
        {secure.BaseURL(), QStringLiteral("ftp://127.0.0.1/x"), 0},
        {plain.BaseURL(), toSecure, 200},
        {plain.BaseURL(), toPlain, 200},
    };
    for (const auto& c : cases) {
        TQORHTTP http;
        // The target is encoded so that its colon and slashes stay inside the one query value.
        const QString url = c.From + QStringLiteral("/redirect?to=") + QString::fromLatin1(QUrl::toPercentEncoding(c.To));
        // A refused redirect still returns true; the refusal shows only in code 0 and an empty
        // text. Going from plain to secure is allowed, the way back is not.
        ASSERT_TRUE(http.HTTPMethod(QStringLiteral("GET"), url, false)) << qPrintable(url);
        EXPECT_EQ(http.ResultCode(), c.Expected) << qPrintable(c.From) << " -> " << qPrintable(c.To);
        EXPECT_EQ(http.Text().startsWith(QStringLiteral("method: GET")), c.Expected == 200) << qPrintable(c.To);
    }
}

TEST(HTTPClientTLS, CertificateIsVerifiedAgainstTheTrustedCAs)
{
    qortest::TStandIn standIn(true);
    ASSERT_TRUE(standIn.IsRunning());
    const QString url = standIn.BaseURL() + QStringLiteral("/echo");
    {
        // The stand-in's configuration names its certificate as extra CA.
        TQORHTTP http;
        ASSERT_TRUE(http.HTTPMethod(QStringLiteral("GET"), url, false));
        EXPECT_EQ(http.ResultCode(), 200);
        EXPECT_TRUE(http.Text().startsWith(QStringLiteral("method: GET")));
    }
    {
        const QString plain = standIn.DataDir() + QStringLiteral("/no-ca.ini");
        // The same server, but a configuration without the extra certificate, so its certificate
        // leads to no trusted authority. The client below is made within this scope, and the
        // connection has to end without an answer.
        qortest::WriteFile(plain, "[tls]\ncafile=\n");
        qortest::TScopedEnv services("QOR_SERVICES_CONFIG", plain);
        TQORHTTP http;
        ASSERT_TRUE(http.HTTPMethod(QStringLiteral("GET"), url, false));
        EXPECT_EQ(http.ResultCode(), 0);
        EXPECT_TRUE(http.Text().isEmpty());
    }
}

}  // namespace

namespace {

TEST_F(HTTPClient, HeadCapAndProgress)
{
    ASSERT_TRUE(FHTTP.HTTPMethod(QStringLiteral("HEAD"), URL(QStringLiteral("/echo")), false));
    ASSERT_TRUE(FHTTP.HasResponse());
    EXPECT_EQ(FHTTP.ResultCode(), 200);
    // A HEAD answer has the length but no body. That the length is above 10 also makes sure that
    // the cap of 10 set next is really exceeded by the same page.
    EXPECT_GT(FHTTP.Response()->ContentLength, 10);
    EXPECT_TRUE(FHTTP.Response()->Body.isEmpty());

    // A body longer than the cap has no answer.
    FHTTP.FClient.MaxBody = 10;
    ASSERT_TRUE(FHTTP.HTTPMethod(QStringLiteral("GET"), URL(QStringLiteral("/echo")), false));
    EXPECT_FALSE(FHTTP.HasResponse());
    // Zero lifts the cap, as the full answer further down shows. It has to be lifted, or the
    // progress check would fail for the wrong reason.
    FHTTP.FClient.MaxBody = 0;

    // Starts at -1 so that even a report of 0 bytes proves the callback was run.
    qint64 seen = -1;
    // The callback gets the bytes received so far and returns whether to go on. It refers to a
    // local variable, so it must not be run after this test has ended; it is replaced below.
    FHTTP.FClient.OnReceive = [&seen](qint64 AReceived) {
        seen = AReceived;
        return true;
    };
    ASSERT_TRUE(FHTTP.HTTPMethod(QStringLiteral("GET"), URL(QStringLiteral("/echo")), false));
    EXPECT_EQ(FHTTP.ResultCode(), 200);
    EXPECT_GE(seen, 0);

    // Refusing to go on stops the request.
    FHTTP.FClient.OnReceive = [](qint64) { return false; };
    // Stopping by callback counts as an attempt without an answer, just like the cap and the
    // timeout.
    ASSERT_TRUE(FHTTP.HTTPMethod(QStringLiteral("GET"), URL(QStringLiteral("/echo")), false));
    EXPECT_FALSE(FHTTP.HasResponse());
}

}  // namespace
