// The template engine, the offer's template variables and the eight detail
// pages of the resources folder.

#include "QOR.Defines.Data.DetailPage.h"
#include "QOR.Defines.Data.Helper.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <type_traits>

namespace {

// A namespace "t" answering from a fixed table.
class TTableNamespace : public TNamespaceProvider {
public:
    // The engine finds this provider by the name before the dot, so "{$t.five}" ends up in
    // GetVariable with "five".
    QString GetName() const override { return QStringLiteral("t"); }
    // The name is folded to lower case here, so "{$T.TEXT}" and "{$t.text}" give the same answer.
    // The kind of record matters as much as its content: a String is escaped when written, a
    // Markup record is written as it is. A name not in the table gives a Null record, which
    // renders as nothing and counts as false.
    TVariableRecord GetVariable(int, const QString& AName) override
    {
        // Counted before the lookup, so requests for unknown names count too.
        // AsksTheNamespaceOncePerRender reads this to see whether the engine remembers answers.
        ++Asked;
        const QString n = AName.toLower();
        if (n == "text") return TVariableRecord::String(QStringLiteral("<a href=\"x\">Tom's & Jerry</a>"));
        if (n == "markup") return TVariableRecord::Markup(QStringLiteral("<b>fett</b>"));
        if (n == "zero") return TVariableRecord::Integer(0);
        if (n == "five") return TVariableRecord::Integer(5);
        if (n == "list") return TVariableRecord::Array({QStringLiteral("a"), QStringLiteral("<b>")});
        if (n == "none") return TVariableRecord::Array({});
        if (n == "empty") return TVariableRecord::String(QString());
        return TVariableRecord::Null();
    }
    int Asked = 0;
};

// Compiles and renders one template with a new engine, so no compiled state or remembered value
// passes between cases. The namespace is a local handed over by address, so it has to stay alive
// until Execute has returned. A template that does not compile gives a marker text instead of a
// page; the messages are passed on only if the caller supplied a list.
QString RunTemplate(const QString& ATemplate, QStringList* AErrors = nullptr)
{
    TSmartyEngine engine;
    TTableNamespace ns;
    engine.AddNamespace(&ns);
    QStringList errors;
    if (!engine.Compile(ATemplate, errors)) {
        if (AErrors)
            *AErrors = errors;
        return QStringLiteral("<compile failed>");
    }
    return engine.Execute();
}

}  // namespace

TEST(TemplateEngine, WritesTemplates)
{
    // The rows cover output escaping, the default modifier, conditions, loops, comments and
    // literal text. As an example, "{if $t.zero}a{elseif $t.five == 5}b{else}c{/if}" skips the
    // first branch because 0 is false, finds 5 equal to 5 and writes "b". Comparing five with the
    // text "5" also holds, so the two kinds compare by value. A brace followed by a space or a
    // line break is plain text, which keeps style sheets in a page intact.
    const struct {
        const char* Template;
        const char* Expected;
    } cases[] = {
        {"x{$t.text}y", "x&lt;a href=&quot;x&quot;&gt;Tom&#39;s &amp; Jerry&lt;/a&gt;y"},
        {"{$t.markup}", "<b>fett</b>"},
        {"{$T.TEXT}" , "&lt;a href=&quot;x&quot;&gt;Tom&#39;s &amp; Jerry&lt;/a&gt;"},
        {"[{$t.unknown}]", "[]"},
        {"{$t.empty|default:\"leer\"}|{$t.five|default:'x'}", "leer|5"},
        {"{if $t.five > 3}gross{else}klein{/if}", "gross"},
        {"{if $t.zero}a{elseif $t.five == 5}b{else}c{/if}", "b"},
        {"{if not $t.zero and ($t.five eq \"5\" or $t.unknown)}ja{/if}", "ja"},
        {"{if $t.five != 5}a{elseif $t.five < 5}b{else}c{/if}", "c"},
        {"{if $t.empty}a{/if}{if !$t.list}b{/if}", ""},
        {"{foreach $t.list as $i}({$i}){foreachelse}leer{/foreach}", "(a)(&lt;b&gt;)"},
        {"{foreach $t.none as $i}({$i}){foreachelse}leer{/foreach}", "leer"},
        {"{$t.list}", "a, &lt;b&gt;"},
        {"body { color: red; }{* Kommentar {$t.text} *}", "body { color: red; }"},
        {"{literal}{$t.text}{/literal}", "{$t.text}"},
        {"a {\n}", "a {\n}"},
    };
    // The template is appended to the failure message, since the rows share this one statement.
    for (const auto& c : cases)
        EXPECT_EQ(RunTemplate(QString::fromUtf8(c.Template)), QString::fromUtf8(c.Expected)) << c.Template;
}

TEST(TemplateEngine, ReportsFaultsWithLines)
{
    // One template for each kind of fault: an unclosed block, a stray end tag, an unknown tag, an
    // unknown modifier, a comparison without a right side, an unclosed tag, an unclosed comment, a
    // loop without "as" and a doubled else.
    const char* faults[] = {"{if $t.five}a", "a\n{/if}", "{foo}", "{$t.text|upper}", "{if $t.five ==}x{/if}",
                            "{$t.text", "{* offen", "{foreach $t.list}x{/foreach}", "{if 1}{else}{else}{/if}"};
    for (const char* fault : faults) {
        QStringList errors;
        EXPECT_EQ(RunTemplate(QString::fromUtf8(fault), &errors), "<compile failed>") << fault;
        // Has to be an ASSERT: first() on an empty list is not allowed, so the test must stop here
        // if nothing was reported.
        ASSERT_FALSE(errors.isEmpty()) << fault;
        EXPECT_TRUE(errors.first().startsWith("Zeile ")) << errors.first().toStdString();
    }
    QStringList errors;
    // The two line breaks before the stray end tag put it on the third line, so the number must
    // come from the tag's position and not from the start of the template.
    RunTemplate("a\nb\n{/foreach}", &errors);
    EXPECT_TRUE(errors.first().startsWith("Zeile 3")) << errors.first().toStdString();
}

TEST(TemplateEngine, RefusesTemplatesNestedTooDeeply)
{
    // A changed template file may nest without end; it is reported as broken,
    // while a sensible depth still renders.
    const auto repeat = [](const char* APart, int ATimes) { return QString::fromUtf8(APart).repeated(ATimes); };
    // Deep enough that a parser or renderer recursing once per level with no limit would be likely
    // to exhaust the stack. The limit therefore has to act while the template is being read.
    const int deep = 300000;
    // Each entry nests by another route: negation signs, parentheses, the word "not", chains of
    // "and" and of "||", if blocks and foreach blocks. The flat looking chains count as depth as
    // well.
    const QString faults[] = {
        "{if " + repeat("!", deep) + "$t.five}x{/if}",
        "{if " + repeat("(", deep) + "$t.five" + repeat(")", deep) + "}x{/if}",
        "{if " + repeat("not ", deep) + "$t.five}x{/if}",
        "{if $t.five" + repeat(" and $t.five", deep) + "}x{/if}",
        "{if $t.zero" + repeat(" || $t.zero", deep) + "}x{/if}",
        repeat("{if $t.five}", deep) + repeat("{/if}", deep),
        repeat("{foreach $t.list as $i}", deep) + repeat("{/foreach}", deep),
    };
    for (const QString& fault : faults) {
        QStringList errors;
        // Only the first 40 characters go into the message, because these templates run to
        // megabytes.
        EXPECT_EQ(RunTemplate(fault, &errors), "<compile failed>") << fault.left(40).toStdString();
        ASSERT_FALSE(errors.isEmpty());
        EXPECT_TRUE(errors.first().contains("zu tief verschachtelt")) << errors.first().toStdString();
    }
    // Fifty negations are an even number, so the value 5 is true again and the first branch is
    // written. One lost or doubled negation would give "ungerade".
    EXPECT_EQ(RunTemplate("{if " + repeat("!", 50) + "$t.five}gerade{else}ungerade{/if}"), "gerade");
    EXPECT_EQ(RunTemplate("{if " + repeat("(", 50) + "$t.five" + repeat(")", 50) + "}ja{/if}"), "ja");
    EXPECT_EQ(RunTemplate(repeat("{if $t.five}", 50) + "tief" + repeat("{/if}", 50)), "tief");
    // Fifty-one zeros are false, so the result hangs on the last operand. The chain has to be
    // evaluated to its end to give "ja".
    EXPECT_EQ(RunTemplate("{if $t.zero" + repeat(" or $t.zero", 50) + " or $t.five}ja{/if}"), "ja");
}

// Rendering looks a variable up once and reuses the answer whatever its spelling, but only within
// one Execute. The template names five three times, twice as output and once in a condition with
// an empty body, so it writes "55" after a single question. The second Execute asks again, which
// lets a compiled template pick up changed values.
TEST(TemplateEngine, AsksTheNamespaceOncePerRender)
{
    TSmartyEngine engine;
    TTableNamespace ns;
    engine.AddNamespace(&ns);
    QStringList errors;
    ASSERT_TRUE(engine.Compile("{$t.five}{$t.FIVE}{if $t.five}{/if}", errors));
    EXPECT_EQ(engine.Execute(), "55");
    EXPECT_EQ(ns.Asked, 1);
    engine.Execute();
    EXPECT_EQ(ns.Asked, 2);
}

// --- the offer's variables -----------------------------------------------

namespace {

// Renders a template holding just one variable of the offer, so the result is the text a page
// would show, after formatting and escaping. AURL is the offer's page address and matters only to
// the URL variable.
QString Value(const TDataEntry& AEntry, const QString& AName, const QString& AURL = QString())
{
    return RenderDataEntryTemplate(AEntry, "{$data." + AName + "}", AURL);
}

}  // namespace

// The name is put together from three parts: "1" for the tumbril and trailer classes and "0" for
// the other classes tried here, "p" if the second argument is true, and "_dark" if the third is. A
// tumbril with both flags set gives "1p_dark.html".
TEST(DetailPage, ChoosesTheTemplateFile)
{
    EXPECT_EQ(DetailTemplateName(TTumbrilDataEntry(), true, true), "1p_dark.html");
    EXPECT_EQ(DetailTemplateName(TTrailerDataEntry(), false, false), "1.html");
    EXPECT_EQ(DetailTemplateName(TFennimoDataEntry(), false, false), "0.html");
    EXPECT_EQ(DetailTemplateName(TBikeDataEntry(), true, false), "0p.html");
    EXPECT_EQ(DetailTemplateName(TKFZDataEntry(), false, true), "0_dark.html");
}

TEST(DetailPage, AnswersTheClassFieldsAndFallbacks)
{
    TCamperDataEntry camper;
    camper.Power = "110 kW";
    // Names this class has no value for give an empty text and not an error, so one page can serve
    // several classes.
    for (const char* name : {"Build", "Doors", "TW", "Axes", "CCM"})
        EXPECT_EQ(Value(camper, name), "") << name;
    // ClimateType is the exception: without a value it answers "0", so a page can compare it as a
    // number.
    EXPECT_EQ(Value(camper, "ClimateType"), "0");
    EXPECT_EQ(Value(camper, "Power"), "110 kW");

    TBikeDataEntry bike;
    // The same variable is fed from different fields: CCM comes from the text CA for a bike and
    // from the number CubicCapacity for a car.
    bike.CA = "998";
    EXPECT_EQ(Value(bike, "CCM"), "998");
    TKFZDataEntry car;
    // The fraction shows the decimal comma of the output; the whole number 1598 is written without
    // one.
    car.CubicCapacity = 1598.5;
    car.Doors = 5;
    EXPECT_EQ(Value(car, "CCM"), "1598,5");
    EXPECT_EQ(Value(car, "Doors"), "5");

    TTruckBigDataEntry truck;
    // TotalWeight is set here and still TW stays empty: the big truck does not give its weight
    // under that name, while the trailer below does.
    truck.TotalWeight = "18000";
    truck.Build = "Pritsche";
    EXPECT_EQ(Value(truck, "TW"), "");
    EXPECT_EQ(Value(truck, "Build"), "Pritsche");
    TTrailerDataEntry trailer;
    trailer.TotalWeight = "24000";
    // The flag is turned into a word for the page; there is no text field behind "Unfallwagen".
    trailer.IsCrashCar = true;
    EXPECT_EQ(Value(trailer, "TW"), "24000");
    EXPECT_EQ(Value(trailer, "UsageState"), "Unfallwagen");
    EXPECT_EQ(Value(trailer, "Power"), "");

    TFennimoDataEntry partner;
    // Set to show that the partner offer keeps TW-like class fields back: its own Build has a
    // value, but the variable stays empty. FillOffer leaves this class out of its Build check for
    // the same reason.
    partner.Build = "Kombi";
    EXPECT_EQ(Value(partner, "Build"), "");
    EXPECT_EQ(Value(partner, "UsageState"), "");
    EXPECT_EQ(Value(partner, "Unbekannt"), "");
}

TEST(DetailPage, AnswersTheSharedFields)
{
    TKFZDataEntry car;
    // An offer without a price shows "0" and one without a phone number shows nothing, so an empty
    // number list must not be indexed.
    EXPECT_EQ(Value(car, "Price"), "0");
    EXPECT_EQ(Value(car, "Telephone"), "");
    // Prices are written in whole units with dots between the thousands: 1234567.4 loses its
    // fraction and becomes "1.234.567".
    car.Costs = 1234567.4;
    // Two numbers are given, but only the first one is answered.
    car.Telephone << "0171 1234567" << "030 99";
    // The offeror is answered as the number behind the enumerator. Turning it into a word is left
    // to the page, as the "Privat" expected in FillOffer shows.
    car.Offeror = ofDealer;
    car.fMarketplace = 12;
    for (const char* name : {"Price", "PRICE", "pRiCe"})
        EXPECT_EQ(Value(car, name), "1.234.567") << name;
    EXPECT_EQ(Value(car, "Telephone"), "0171 1234567");
    EXPECT_EQ(Value(car, "Offeror"), "2");
    EXPECT_EQ(Value(car, "Marketplace"), "12");
    // These notes contain tags that arrive unescaped, so they must be answered as markup. As plain
    // strings their angle brackets would be shown to the reader.
    EXPECT_EQ(Value(car, "InfoSubNote"), "Inseratsseite aktuell <u><b>noch nicht</b></u> verfügbar.");
    EXPECT_EQ(Value(car, "InfoSubNoteP"), "Inseratsseite u.U. <u><b>nicht mehr</b></u> verfügbar.");
    EXPECT_EQ(Value(car, "InfoNoteP"), "Hinweis: Gecachte Ansicht");
}

TEST(DetailPage, GivesOnlyWebAddresses)
{
    TKFZDataEntry car;
    // For marketplace 1 the size part "mo-" plus digits is replaced by "mo-1600" to get the large
    // picture. The address below has it twice, once in capitals in the path and once in the query,
    // and both are replaced.
    car.fMarketplace = 1;
    car.PicURL = "https://img.example/images/MO-640/abc.jpg?x=mo-120";
    EXPECT_EQ(Value(car, "PicURL"), "https://img.example/images/mo-1600/abc.jpg?x=mo-1600");
    // The same address under another marketplace comes back untouched, capitals included.
    car.fMarketplace = 2;
    EXPECT_EQ(Value(car, "PicURL"), "https://img.example/images/MO-640/abc.jpg?x=mo-120");
    // An address with a scheme other than a web one is answered as empty text, so the page cannot
    // carry a script or an internal command as a link. The same rule is checked for URL below.
    car.PicURL = "javascript:alert(1)";
    EXPECT_EQ(Value(car, "PicURL"), "");
    // The ampersand comes back as "&amp;" because the address is escaped like other text and is
    // meant to stand inside an attribute.
    EXPECT_EQ(Value(car, "URL", "https://www.example/a?b=1&c=2"), "https://www.example/a?b=1&amp;c=2");
    EXPECT_EQ(Value(car, "URL", "javascript:alert(1)"), "");
    EXPECT_EQ(Value(car, "URL", "doapp:DoRestore"), "");
}

TEST(DetailPage, SplitsTheFeatures)
{
    TKFZDataEntry car;
    car.HasABS = true;
    car.HasNavigation = true;
    // The variable is an array with one entry for each feature that is set, so the brackets show
    // where one entry ends and the next starts. The offer without features further down takes the
    // foreachelse branch.
    const QString out = RenderDataEntryTemplate(car, "{foreach $data.features as $f}[{$f}]{/foreach}", QString());
    EXPECT_EQ(out, "[ABS][Navi]");
    EXPECT_EQ(RenderDataEntryTemplate(TFennimoDataEntry(), "{foreach $data.Features as $f}x{foreachelse}-{/foreach}",
                                      QString()),
              "-");
}

TEST(DetailPage, TurnsCompileErrorsIntoText)
{
    // The missing end tag is reported in the returned text itself, with its line, so a caller has
    // to look at the start of the text to tell a page from a failure.
    EXPECT_TRUE(RenderDataEntryTemplate(TKFZDataEntry(), "{if $data.Price}", QString()).startsWith("Error: Zeile 1"));
    TDetailPageInput input;
    // A folder that does not exist, so the template file cannot be read. This ends in the same
    // "Error: " form as a compile fault.
    input.TemplatesDir = QDir::tempPath() + "/no-such-templates";
    EXPECT_TRUE(RenderDataEntryHTML(TKFZDataEntry(), input).startsWith("Error: "));
}

// --- the resources' pages ------------------------------------------------

namespace {

// Fills every field the page shows with a text of its own; returns them.
template <class T>
QStringList FillOffer(T& O)
{
    TDataEntry& base = O;  // the partner offer hides these two
    // The tags and quotes are there on purpose: the list below expects them in escaped form, and
    // CheckPages looks for a raw script tag in the page.
    base.CarLabel = "Testfahrzeug <script>alert('x')</script>";
    O.Costs = 15990;
    base.Description = "Erste Zeile\n<script>document.title='weg'</script>";
    O.Telephone << "01711234567";
    O.PicURL = "https://bilder.example/1.jpg";
    O.Offeror = ofPrivate;
    // Holds the texts as the page shows them, not as they were set: the price 15990 appears as
    // "15.990", and angle brackets and quotes appear as entities.
    QStringList shown = {"15.990", "01711234567", "https://bilder.example/1.jpg", "Privat",
                         "Testfahrzeug &lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;",
                         "&lt;script&gt;document.title=&#39;weg&#39;&lt;/script&gt;"};
    // Left out for the partner offer, which answers UsageState with an empty text.
    if constexpr (!std::is_same_v<T, TFennimoDataEntry>) {
        O.ConstructionYear = "03/2019";
        O.IsCrashCar = true;
        shown << "03/2019" << "Unfallwagen";
    }
    // Only classes that have both Power and Gear enter this branch. The other three fields are
    // assigned without being asked for, so a class with these two must have them as well or the
    // test does not compile.
    if constexpr (requires { O.Power; O.Gear; }) {
        O.Power = "Leistung-77";
        O.Kilometer = "Km-88";
        O.Fuel = "Kraftstoff-1";
        O.Gear = "Getriebe-2";
        O.Color = "Farbe-3";
        shown << "Leistung-77" << "Km-88" << "Kraftstoff-1" << "Getriebe-2" << "Farbe-3";
    }
    if constexpr (requires { O.Build; } && !std::is_same_v<T, TFennimoDataEntry>) {
        O.Build = "Aufbau-4";
        shown << "Aufbau-4";
    }
    if constexpr (std::is_same_v<T, TKFZDataEntry>) {
        O.CubicCapacity = 1598;
        O.Doors = 5;
        // The page turns the number 2 into "Klimaautomatik". The angle brackets around Navi below
        // make sure the feature fills an element of its own and is not merely part of a longer
        // word.
        O.ClimateType = 2;
        O.HasNavigation = true;
        shown << "1598 cm³" << "Klimaautomatik" << ">Navi<";
    }
    if constexpr (std::is_same_v<T, TBikeDataEntry>) {
        O.CA = "Hubraum-5";
        shown << "Hubraum-5";
    }
    if constexpr (std::is_same_v<T, TTumbrilDataEntry> || std::is_same_v<T, TTrailerDataEntry>) {
        O.TotalWeight = "Gewicht-6";
        O.Axes = "Achsen-7";
        shown << "Gewicht-6" << "Achsen-7";
    }
    return shown;
}

template <class T>
void CheckPages()
{
    T offer;
    const QStringList shown = FillOffer(offer);
    const QString dir = GetTemplatesDir();
    // An ASSERT in a helper leaves only the helper, so a failure here still lets the calling test
    // go on with its next class.
    ASSERT_FALSE(dir.isEmpty());
    // Four pages for each class: both variants in light and in dark.
    for (const bool dark : {false, true})
        for (const bool variantP : {false, true}) {
            const QString name = DetailTemplateName(offer, variantP, dark);
            const QString page = RenderDataEntryHTML(offer, {dir, variantP, dark, "https://inserat.example/7?a=1&b=2"});
            // Stops at a failed page, since the content checks below would only repeat the same
            // failure many times.
            ASSERT_FALSE(page.startsWith("Error")) << name.toStdString() << page.toStdString();
            for (const QString& text : shown)
                EXPECT_TRUE(page.contains(text)) << name.toStdString() << ": " << text.toStdString();
            EXPECT_TRUE(page.contains("https://inserat.example/7?a=1&amp;b=2")) << name.toStdString();
            // The two variants carry different notes, so this shows that the right file was chosen
            // and not just some file that renders.
            EXPECT_TRUE(page.contains(variantP ? "u.U. <u><b>nicht mehr" : "aktuell <u><b>noch nicht")) << name.toStdString();
            // Fails if the page brings a script of its own or if one of the texts from FillOffer
            // got through unescaped.
            EXPECT_FALSE(page.contains("<script")) << name.toStdString();
            // An opening brace with a dollar sign in the output would be a variable that was never
            // replaced.
            EXPECT_FALSE(page.contains("{$")) << name.toStdString();
            // Compared with the flag in both directions: the dark background colour has to be in
            // the dark page and must not be in the light one.
            EXPECT_EQ(page.contains("#1e1f22"), dark) << name.toStdString();
        }
}

}  // namespace

TEST(DetailPage, RendersThePagesOfEveryClass)
{
    CheckPages<TKFZDataEntry>();
    CheckPages<TTumbrilDataEntry>();
    CheckPages<TTruckSmallDataEntry>();
    CheckPages<TTruckBigDataEntry>();
    CheckPages<TTrailerDataEntry>();
    CheckPages<TTractorDataEntry>();
    CheckPages<TCamperDataEntry>();
    CheckPages<TBikeDataEntry>();
    CheckPages<TFennimoDataEntry>();
}

TEST(DetailPage, ResourcesHoldThePagesWithoutOutsideContent)
{
    const QString dir = GetTemplatesDir();
    // The eight detail pages plus four that CheckPages does not render. The files are read as they
    // are, so this also covers template branches that no test offer enters.
    for (const char* name : {"0.html", "0_dark.html", "1.html", "1_dark.html", "0p.html", "0p_dark.html", "1p.html",
                             "1p_dark.html", "blank_dark.html", "pause.html", "pause_dark.html", "imageview.html"}) {
        QFile file(dir + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QString text = QString::fromUtf8(file.readAll());
        EXPECT_FALSE(text.contains("<script", Qt::CaseInsensitive)) << name;
        EXPECT_FALSE(text.contains("@import") || text.contains("<link")) << name;
    }
}
