// The addresses the web windows open and the rail form's statements, and
// the page texts' tags in Qt's rich-text form.

#include "QOR.GUI.RichText.h"
#include "QOR.OSX.GUI.Forms.WebTool.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

// The port is part of the base so that the expected addresses show it is kept.
const QString Base = QStringLiteral("https://karten.example:8443");

// Changes the default locale for one scope. The old one is saved in the initialiser, before the
// body replaces it, and put back on leaving the scope, so that other tests don't run with the
// German one.
class TScopedLocale {
public:
    explicit TScopedLocale(const QLocale& ALocale) : FBefore(QLocale()) { QLocale::setDefault(ALocale); }
    ~TScopedLocale() { QLocale::setDefault(FBefore); }

private:
    QLocale FBefore;
};

TEST(WebToolAddress, PagesOfThePlaceTheRouteAndTheValuation)
{
    // German writes 50.5 as "50,5". With this locale as the default, the expected addresses prove
    // that positions are written with a point whatever the user's language.
    const TScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    // Coordinates of 0 and 0 select the postal code and town; others take their place, so 50.5 and
    // 8.25 give "50.5,%208.25". In a route's start, a plus sign joins code and town, while the
    // destination uses an encoded space. The start "10115=" would become "10115=+Berlin", and
    // dropping the "=+" leaves "10115Berlin". Umlauts are encoded as their UTF-8 bytes, so ö
    // becomes %C3%B6.
    const struct {
        const char* Name;
        QString URL;
        const char* Expected;
    } cases[] = {
        {"place by postal code", ViewLocationURL(Base, {QStringLiteral("50667"), QString(), QStringLiteral("Köln"), 0, 0}),
         "https://karten.example:8443/maps/place/50667%20K%C3%B6ln"},
        {"place by position", ViewLocationURL(Base, {QStringLiteral("50667"), QString(), QStringLiteral("Köln"), 50.5, 8.25}),
         "https://karten.example:8443/maps/place/50.5,%208.25"},
        {"route from the postal code",
         RouteFinderURL(Base, {QString(), QStringLiteral("10115"), QStringLiteral("Berlin"), 0, 0, QString(),
                               QStringLiteral("80331"), QStringLiteral("München")}),
         "https://karten.example:8443/maps/dir/10115+Berlin/80331%20M%C3%BCnchen/"},
        {"route from the position",
         RouteFinderURL(Base, {QString(), QStringLiteral("10115"), QStringLiteral("Berlin"), 52.52, -0.125, QString(),
                               QStringLiteral("50667"), QStringLiteral("Köln Nord")}),
         "https://karten.example:8443/maps/dir/52.52,%20-0.125/50667%20K%C3%B6ln%20Nord/"},
        {"route without \"=+\"",
         RouteFinderURL(Base, {QString(), QStringLiteral("10115="), QStringLiteral("Berlin"), 0, 0, QString(),
                               QStringLiteral("80331"), QStringLiteral("München")}),
         "https://karten.example:8443/maps/dir/10115Berlin/80331%20M%C3%BCnchen/"},
        {"rail", RailInfoURL(Base), "https://karten.example:8443/buchung/start?intern=1"},
        {"valuation", DATValuationURL(Base), "https://karten.example:8443/gebrauchtfahrzeugwerte/#/start"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.URL, QString::fromUtf8(c.Expected)) << c.Name;
}

TEST(WebToolAddress, TheRailTownsGoIntoTheScriptAsLiterals)
{
    // The browser test fills the real form; here the literal itself.
    const QStringList statements =
        RailInfoScripts(QStringLiteral("Frankfurt \"Main\"\nHbf \\ Süd"), QStringLiteral("Köln 'Messe'"));
    // Fatal, because the lines below index the list.
    ASSERT_EQ(statements.size(), 3);
    // The quotes, the line break and the backslash must arrive escaped, or they would end or break
    // the script's string; the umlaut passes unchanged.
    EXPECT_EQ(statements[0], QStringLiteral("(function () { var e = document.getElementById(\"locS0\"); "
                                            "if (e) e.value = \"Frankfurt \\\"Main\\\"\\nHbf \\\\ Süd\"; })();"));
    // Single quotes need no escape inside a literal written in double quotes.
    EXPECT_EQ(statements[1], QStringLiteral("(function () { var e = document.getElementById(\"locZ0\"); "
                                            "if (e) e.value = \"Köln 'Messe'\"; })();"));
    // Submitting comes last, once both towns have been filled in.
    EXPECT_EQ(statements[2], QStringLiteral("if (document.formular) document.formular.submit();"));
}

TEST(RichText, TagsBecomeQtRichText)
{
    // Of the DIV's settings only align survives. A quote inside a colour becomes &quot;, so it
    // cannot end the style attribute. Unknown tags such as BLINK vanish while their text stays,
    // and a "<" that opens no tag remains text.
    const struct {
        const char* Text;
        const char* Expected;
    } cases[] = {
        {"<DIV:width=full,align=center>a</DIV>", "<div align=\"center\">a</div>"},
        {"<FS:22><B>Hallo</B></FS><BR>", "<span style=\"font-size:22pt\"><b>Hallo</b></span><br>"},
        {"<FC:#5CA3D5>blau</FC>", "<span style=\"color:#5CA3D5\">blau</span>"},
        {"<UL><LI>eins</LI></UL>", "<ul><li>eins</li></ul>"},
        {"<IMG:1>", "<img src=\"image:1\">"},
        {"<A:target=https://a.example/?x=1&y=2>Link</A>", "<a href=\"target=https://a.example/?x=1&amp;y=2\">Link</a>"},
        {"<FC:\"><script>>x</FC>", "<span style=\"color:&quot;\">>x</span>"},
        {"<BLINK>Text</BLINK> 3 < 4", "Text 3 < 4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RichTextToQt(QString::fromUtf8(c.Text)), QString::fromUtf8(c.Expected)) << c.Text;
}

TEST(RichText, OnlyWebLinksHaveAnAddress)
{
    EXPECT_EQ(RichTextLinkURL(QStringLiteral("target=https://a.example/x")), QStringLiteral("https://a.example/x"));
    EXPECT_EQ(RichTextLinkURL(QStringLiteral("http://a.example/")), QStringLiteral("http://a.example/"));
    // Each refused address contains "http" somewhere after its scheme, so a mere search for that
    // word would let them through; what counts is how the address begins.
    for (const char* refused : {"target=javascript:alert('http')", "target=file:///tmp/http", "target=mailto:http@a.example",
                                "target=doapp:http"})
        EXPECT_TRUE(RichTextLinkURL(QString::fromLatin1(refused)).isEmpty()) << refused;
}

}  // namespace
