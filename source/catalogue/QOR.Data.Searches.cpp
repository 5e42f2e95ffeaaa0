#include "QOR.Data.Searches.h"

#include "QOR.Data.Searches.Dictionaries.h"

#include <QRegularExpression>

namespace {

bool IsAny(const QString& s)
{
    return s.toLower() == QLatin1String("beliebig");
}

// The expressions of the text rules are compiled once and only read.
const QRegularExpression& DigitRun()
{
    static const QRegularExpression re = [] {
        QRegularExpression r(QStringLiteral("([\\d]+)"));
        r.optimize();
        return r;
    }();
    return re;
}

const QRegularExpression& KWFigure()
{
    static const QRegularExpression re = [] {
        QRegularExpression r(QStringLiteral("[\\d]+\\s"));
        r.optimize();
        return r;
    }();
    return re;
}

const QRegularExpression& WeightFigure()
{
    static const QRegularExpression re = [] {
        QRegularExpression r(QStringLiteral("([\\d\\.]+)"));
        r.optimize();
        return r;
    }();
    return re;
}

// The first match of AExpr in s, or AFallback when there is none.
QString FirstMatch(const QRegularExpression& AExpr, const QString& s, const QString& AFallback)
{
    const QRegularExpressionMatch m = AExpr.match(s);
    return m.hasMatch() ? m.captured(0) : AFallback;
}

QString Lookup(const TCodeDictionary& ADict, const QString& AKey)
{
    const auto it = ADict.constFind(AKey);
    return it == ADict.cend() ? QString() : *it;
}

} // namespace

TISearchesHandling::TISearchesHandling()
    : FDict(SearchDictionaries())
{
}

QString TISearchesHandling::PowerFromToID(const QString& s, TSearchEntryType) const
{
    if (s.contains(QLatin1String("kW"))) {
        const QRegularExpressionMatch m = KWFigure().match(s);
        if (!m.hasMatch())
            return QStringLiteral("0");
        return m.captured(0).remove(QLatin1Char('.')).trimmed();
    }
    return FirstMatch(DigitRun(), s, QStringLiteral("0"));
}

QString TISearchesHandling::PowerToToID(const QString& s, TSearchEntryType CarType) const
{
    return PowerFromToID(s, CarType);
}

QString TISearchesHandling::CountryToID(const QString& s, TSearchEntryType) const
{
    return IsAny(s) ? QString() : Lookup(FDict.Countries, s);
}

QString TISearchesHandling::ZipRadiusToID(const QString& s, TSearchEntryType) const
{
    return IsAny(s) ? QString() : FirstMatch(DigitRun(), s, QStringLiteral("0"));
}

QString TISearchesHandling::ModelToID(const QString& Carlabel, const QString& s, TSearchEntryType CarType) const
{
    if (CarType != sePKW)
        return s;
    return Lookup(FDict.ModelsPKW, Carlabel + QLatin1Char('_') + s);
}

QString TISearchesHandling::BuildToID(const QString& s, TSearchEntryType CarType) const
{
    if (CarType >= VehicleClassCount)
        return s;
    return Lookup(FDict.Builds[CarType], s);
}

QString TISearchesHandling::ColorToID(const QString& s, TSearchEntryType) const
{
    return Lookup(FDict.Colors, s);
}

QString TISearchesHandling::FuelToID(const QString& s, TSearchEntryType) const
{
    return Lookup(FDict.Fuels, s);
}

QString TISearchesHandling::GearToID(const QString& s, TSearchEntryType) const
{
    if (s == QLatin1String("beliebig"))
        return QStringLiteral("0");
    if (s == QLatin1String("Schaltgetriebe"))
        return QStringLiteral("2");
    return QStringLiteral("1");
}

QString TISearchesHandling::EmissionClassToID(const QString& s, TSearchEntryType) const
{
    if (s.isEmpty() || IsAny(s))
        return QString();
    return FirstMatch(DigitRun(), s, QString());
}

QString TISearchesHandling::ClimatisationTypeToID(const QString& s, TSearchEntryType CarType) const
{
    return CarType == sePKW ? Lookup(FDict.CTypes, s) : s;
}

QString TISearchesHandling::TWToId(const QString& s, TSearchEntryType) const
{
    if (s.isEmpty() || IsAny(s))
        return QStringLiteral("0");
    QString g = FirstMatch(WeightFigure(), s, QString());
    if (g.isEmpty())
        return QStringLiteral("0");
    // Tonnes with at most one decimal become kilograms.
    const int dot = g.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return g + QStringLiteral("000");
    g.remove(dot, 1);
    return g + QStringLiteral("00");
}

QString TISearchesHandling::CCMToId(const QString& s, TSearchEntryType) const
{
    return s.isEmpty() || IsAny(s) ? QString() : s;
}

QString TISearchesHandling::KMFromToID(const QString& s, TSearchEntryType) const
{
    return s;
}

QString TISearchesHandling::KMToToID(const QString& s, TSearchEntryType) const
{
    return s;
}

QString TISearchesHandling::DaysOldToID(const QString& s, TSearchEntryType) const
{
    return IsAny(s) ? QStringLiteral("0") : FirstMatch(DigitRun(), s, QStringLiteral("1"));
}

bool TISearchesHandling::IsModelExpression(const QString& ACode)
{
    return ACode.startsWith(QLatin1String("REGEXP")) || ACode.contains(QLatin1String("PREGEXP"));
}

QString TISearchesHandling::ModelExpressionPattern(const QString& ACode)
{
    const bool plainRegExp = ACode.startsWith(QLatin1String("REGEXP"));
    QString p = ACode;
    p.replace(QLatin1Char('_'), QLatin1Char(' '));
    p.replace(QLatin1Char('#'), QLatin1Char('_'));
    const QLatin1String wrapper = plainRegExp ? QLatin1String("REGEXP(") : QLatin1String("PREGEXP(");
    const int at = p.indexOf(wrapper);
    if (at >= 0)
        p.remove(at, wrapper.size());
    p.remove(QLatin1Char('\''));
    if (plainRegExp)
        p.replace(QLatin1Char('$'), QLatin1Char('\''));
    p.chop(1);
    return p;
}

bool TISearchesHandling::MatchModelExpression(const QString& ACode, const QString& AText) const
{
    const auto it = FDict.ModelExpressions.constFind(ACode);
    if (it != FDict.ModelExpressions.cend())
        return it->isValid() && it->match(AText).hasMatch();
    const QRegularExpression re(ModelExpressionPattern(ACode), QRegularExpression::CaseInsensitiveOption);
    return re.isValid() && re.match(AText).hasMatch();
}
