/*
 * Builds the HTML detail page of one offer from a template file. RenderDataEntryHTML settles
 * folder, variant, dark mode and link, DetailTemplateName picks the file, and
 * RenderDataEntryTemplate compiles its text and runs it against a TDataEntryNamespace bound to the
 * offer. That namespace answers variable names in GetVariable, which passes the class-dependent
 * ones on to ClassValue. A template that cannot be read or compiled yields a text starting with
 * "Error: " in place of the page.
 */
#include "QOR.Defines.Data.DetailPage.h"

#include "QOR.Defines.Data.Helper.h"
#include "QOR.Hub.Services.h"
#include "QOR.Utils.Misc.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <type_traits>

namespace {

// ClassValue reads ConstructionYear and IsCrashCar wherever this is true, so an offer class
// without those fields has to be excluded here.
template <class T>
constexpr bool IsVehicle = !std::is_same_v<T, TDataEntry> && !std::is_same_v<T, TFennimoDataEntry>;
template <class T>
constexpr bool IsTrailer = std::is_same_v<T, TTumbrilDataEntry> || std::is_same_v<T, TTrailerDataEntry>;

TVariableRecord Text(const QString& AText) { return TVariableRecord::String(AText); }

QString PriceText(double ACosts)
{
    if (ACosts == 0)
        return QStringLiteral("0");
    const QString text = qor::FormatFloat(QStringLiteral(",0"), ACosts, GermanFormatSettings);
    return text.isEmpty() ? QStringLiteral("0") : text;
}

QString DetailPicURL(const TDataEntry& E)
{
    if (!IsWebAddress(E.PicURL))
        return QString();
    // Only links of marketplace 1 carry the size in this form: "mo-640" becomes "mo-1600", while
    // other marketplaces keep their link unchanged.
    if (E.fMarketplace != 1)
        return E.PicURL;
    static const QRegularExpression size(QStringLiteral("mo-\\d+"), QRegularExpression::CaseInsensitiveOption);
    return QString(E.PicURL).replace(size, QStringLiteral("mo-1600"));
}

QStringList FeatureList(const TDataEntry& E)
{
    QStringList pieces = TMiscUtils::Explode(QStringLiteral(","), E.GetFeaturesAsString(true, false));
    for (QString& piece : pieces) {
        // Cuts blanks and control characters (codes below 33) off both ends, so " AHK" becomes
        // "AHK". A piece of blanks alone ends up empty but stays in the list.
        qsizetype from = 0, to = piece.size();
        while (from < to && piece[from].unicode() < 33)
            ++from;
        while (to > from && piece[to - 1].unicode() < 33)
            --to;
        piece = piece.mid(from, to - from);
    }
    return pieces;
}

// The values that depend on the offer's class; null for names of no class.
template <class T>
TVariableRecord ClassValue(const T& O, const QString& AName)
{
    const auto text = [&](const auto& AField) { return Text(AField); };
    if (AName == QLatin1String("climatetype")) {
        // The branch is discarded at compile time for other classes, which therefore need no
        // ClimateType member; they answer 0.
        if constexpr (std::is_same_v<T, TKFZDataEntry>)
            return TVariableRecord::Integer(O.ClimateType);
        return TVariableRecord::Integer(0);
    }
    if (AName == QLatin1String("ccm")) {
        if constexpr (std::is_same_v<T, TKFZDataEntry>)
            return TVariableRecord::Float(O.CubicCapacity);
        // The motorcycle keeps this value as text, so it goes out unconverted, whereas the car
        // gives a number.
        if constexpr (std::is_same_v<T, TBikeDataEntry>)
            return text(O.CA);
        return Text(QString());
    }
    if (AName == QLatin1String("doors")) {
        if constexpr (std::is_same_v<T, TKFZDataEntry>)
            return TVariableRecord::Integer(O.Doors);
        return Text(QString());
    }
    if constexpr (IsVehicle<T>) {
        if (AName == QLatin1String("constructionyear"))
            return text(O.ConstructionYear);
        if (AName == QLatin1String("usagestate"))
            return Text(O.IsCrashCar ? QStringLiteral("Unfallwagen") : QStringLiteral("Gebrauchtwagen"));
        if (AName == QLatin1String("features"))
            return TVariableRecord::Array(FeatureList(O));
        // All five members must exist together: a class lacking just one skips the whole block,
        // and all five names fall through to the empty text below.
        if constexpr (requires { O.Power; O.Kilometer; O.Gear; O.Fuel; O.Color; }) {
            if (AName == QLatin1String("power"))
                return text(O.Power);
            if (AName == QLatin1String("kilometer"))
                return text(O.Kilometer);
            if (AName == QLatin1String("gear"))
                return text(O.Gear);
            if (AName == QLatin1String("fuel"))
                return text(O.Fuel);
            if (AName == QLatin1String("color"))
                return text(O.Color);
        }
        if constexpr (requires { O.Build; }) {
            if (AName == QLatin1String("build"))
                return text(O.Build);
        }
        if constexpr (IsTrailer<T>) {
            if (AName == QLatin1String("tw"))
                return text(O.TotalWeight);
            if (AName == QLatin1String("axes"))
                return text(O.Axes);
        }
    }
    // Separates a known name the class cannot answer from an unknown one: for a plain offer "gear"
    // gives the empty text, "foo" gives null. A name added to the vehicle branches belongs here
    // too, or the other classes would answer null for it.
    static const QStringList fallbacks = {
        QStringLiteral("constructionyear"), QStringLiteral("usagestate"), QStringLiteral("features"),
        QStringLiteral("power"), QStringLiteral("kilometer"), QStringLiteral("gear"), QStringLiteral("fuel"),
        QStringLiteral("color"), QStringLiteral("build"), QStringLiteral("tw"), QStringLiteral("axes")};
    return fallbacks.contains(AName) ? Text(QString()) : TVariableRecord::Null();
}

}  // namespace

bool IsWebAddress(const QString& AURL)
{
    return AURL.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           AURL.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

TVariableRecord TDataEntryNamespace::GetVariable(int AIndex, const QString& AVarName)
{
    // Without an offer even the fixed notes come back empty.
    if (!FEntry)
        return Text(QString());
    const TDataEntry& e = *FEntry;
    // Makes names case-insensitive; the literals compared here and in ClassValue must therefore be
    // lower case.
    const QString name = AVarName.toLower();
    static const QString cached = QStringLiteral("Hinweis: Gecachte Ansicht");
    static const QString clickHere = QStringLiteral("Klicken Sie hier, um zur Anbieter Inseratsseite zu gelangen.");
    if (name == QLatin1String("infonote") || name == QLatin1String("infonotep"))
        return Text(cached);
    if (name == QLatin1String("infotext") || name == QLatin1String("infotextp"))
        return Text(clickHere);
    // The two notes carry markup of the program's own.
    if (name == QLatin1String("infosubnote"))
        return TVariableRecord::Markup(QStringLiteral("Inseratsseite aktuell <u><b>noch nicht</b></u> verfügbar."));
    if (name == QLatin1String("infosubnotep"))
        return TVariableRecord::Markup(QStringLiteral("Inseratsseite u.U. <u><b>nicht mehr</b></u> verfügbar."));
    // FURL is the link given by the caller, which may differ from the offer's own URL().
    if (name == QLatin1String("url"))
        return Text(IsWebAddress(FURL) ? FURL : QString());
    if (name == QLatin1String("picurl"))
        return Text(DetailPicURL(e));
    if (name == QLatin1String("carlabel"))
        return Text(e.CarLabel);
    if (name == QLatin1String("marketplace"))
        return Text(QString::number(e.fMarketplace));
    if (name == QLatin1String("price"))
        return Text(PriceText(e.Costs));
    if (name == QLatin1String("description"))
        return Text(e.Description);
    if (name == QLatin1String("telephone"))
        return Text(e.Telephone.isEmpty() ? QString() : e.Telephone.first());
    if (name == QLatin1String("offeror"))
        return Text(QString::number(int(e.Offeror)));
    // ClassValue is instantiated for the offer's concrete class, which lets it reach fields
    // TDataEntry lacks.
    return VisitOffer(e, [&](const auto& AOffer) { return ClassValue(AOffer, name); });
}

QString DetailTemplateName(const TDataEntry& AEntry, bool AVariantP, bool ADarkMode)
{
    // A trailer in variant P and dark mode gives "1p_dark.html", a car with neither gives
    // "0.html". The two classes tested are the ones IsTrailer names, so keep both in step.
    const bool trailer = AsTumbrilDataEntry(&AEntry) || AsTrailerDataEntry(&AEntry);
    return QLatin1String(trailer ? "1" : "0") + QLatin1String(AVariantP ? "p" : "") +
           QLatin1String(ADarkMode ? "_dark" : "") + QLatin1String(".html");
}

QString RenderDataEntryTemplate(const TDataEntry& AEntry, const QString& ATemplate, const QString& AURL)
{
    TSmartyEngine engine;
    // Holds the offer by pointer and is itself registered by address, so both must live until
    // Execute() has returned.
    TDataEntryNamespace data(&AEntry, AURL);
    engine.AddNamespace(&data);
    QStringList errors;
    if (!engine.Compile(ATemplate, errors))
        return QStringLiteral("Error: ") + errors.join(QLatin1Char('\n')) + QLatin1Char('\n');
    return engine.Execute();
}

QString RenderDataEntryHTML(const TDataEntry& AEntry, const TDetailPageInput& AInput)
{
    const QString name = DetailTemplateName(AEntry, AInput.VariantP, AInput.DarkMode);
    QFile file(QDir(AInput.TemplatesDir).filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Error: Die Vorlage \"%1\" kann nicht gelesen werden.\n").arg(name);
    return RenderDataEntryTemplate(AEntry, QString::fromUtf8(file.readAll()), AInput.URL);
}

QString RenderDataEntryHTML(const TDataEntry& AEntry, bool AVariantP)
{
    TDetailPageInput input;
    input.TemplatesDir = GetTemplatesDir();
    input.VariantP = AVariantP;
    // The hub may be absent: the page then uses the light template and the offer's own link. With
    // a hub, its GetURL decides the link.
    const THubServices* hub = HubServices();
    input.DarkMode = hub && hub->IsDarkMode();
    input.URL = hub ? hub->GetURL(AEntry, AEntry.URL(), false) : AEntry.URL();
    return RenderDataEntryHTML(AEntry, input);
}

QString GetTemplatesDir()
{
    const QDir resources(TMiscUtils::GetResourcesDir());
    // Names are compared here rather than by opening a fixed path, so "Templates" is also found
    // where the file system distinguishes case. Without a match the result is empty.
    for (const QString& name : resources.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (name.compare(QLatin1String("templates"), Qt::CaseInsensitive) == 0)
            return resources.filePath(name);
    return QString();
}
