/*
 * Translates the texts shown in a search mask into the codes used for searching, and supplies the
 * choices the masks offer. TISearchesHandling answers from the dictionaries in memory, while
 * TDBSearchesHandling reads the catalogue database, where a table's "name" column feeds the lists
 * and its "value" column gives the codes. Both build on the helpers at the top, which recognise
 * the choice "beliebig", pick figures out of texts and pair the two spellings some car makes have.
 * A text offered by a list has to reach the lookup unchanged, because the lookups compare whole
 * names.
 */
#include "QOR.Data.Searches.h"

#include "QOR.Data.Resources.h"
#include "QOR.Data.Searches.Dictionaries.h"

#include <QRegularExpression>

namespace {

// Ignores case but needs the whole text, so "Beliebig" counts and an empty string does not.
// Callers that want empty input treated alike test for it themselves.
bool IsAny(const QString& s)
{
    return s.toLower() == QLatin1String("beliebig");
}

// The expressions of the text rules are compiled once and only read.
const QRegularExpression& DigitRun()
{
    // Takes an unbroken run of digits, so "100 km" gives "100".
    static const QRegularExpression re = CompiledExpression(QStringLiteral("([\\d]+)"));
    return re;
}

const QRegularExpression& KWFigure()
{
    // The white space after the digits is part of the match: it ties the figure to a number
    // standing apart from its unit, and the caller trims it off again.
    static const QRegularExpression re = CompiledExpression(QStringLiteral("[\\d]+\\s"));
    return re;
}

const QRegularExpression& WeightFigure()
{
    // Dots belong to the figure, so that "7.5 t" gives "7.5" and not just "7".
    static const QRegularExpression re = CompiledExpression(QStringLiteral("([\\d\\.]+)"));
    return re;
}

// The first match of AExpr in s, or AFallback when there is none.
QString FirstMatch(const QRegularExpression& AExpr, const QString& s, const QString& AFallback)
{
    // Takes the whole match, not a group, and drops the text around it.
    const QRegularExpressionMatch m = AExpr.match(s);
    return m.hasMatch() ? m.captured(0) : AFallback;
}

// The kW figure that begins a power choice text such as "75 kW (102 PS)".
QString KWFigureOf(const QString& s)
{
    // In "75 kW (102 PS)" the first number followed by a blank is "75 ", which is trimmed to "75".
    // A text without such a number gives "0".
    const QRegularExpressionMatch m = KWFigure().match(s);
    return m.hasMatch() ? m.captured(0).remove(QLatin1Char('.')).trimmed() : QStringLiteral("0");
}

// "seit 7 Tagen" gives "7" and "beliebig" gives "0"; any other text without a digit counts as one
// day.
QString DaysOf(const QString& s)
{
    return IsAny(s) ? QStringLiteral("0") : FirstMatch(DigitRun(), s, QStringLiteral("1"));
}

// Compares the key exactly, case included. The caller cannot tell a missing key from one whose
// code is empty, as both give an empty string.
QString Lookup(const TCodeDictionary& ADict, const QString& AKey)
{
    const auto it = ADict.constFind(AKey);
    return it == ADict.cend() ? QString() : *it;
}

// Car makes the catalogue holds under two names: the shown one first, the
// one with the most models.
const QStringList MakePairs[] = {
    {QStringLiteral("BAIC"), QStringLiteral("Baic")},
    {QStringLiteral("Citroen"), QStringLiteral("Citroën")},
    {QStringLiteral("DS"), QStringLiteral("DS Automobiles")},
    {QStringLiteral("Ferrari"), QStringLiteral("FERRARI")},
    {QStringLiteral("Hongqi"), QStringLiteral("HONGQI")},
    {QStringLiteral("NIO"), QStringLiteral("Nio")},
};

// Compares case as well, since some pairs differ in nothing else. The pointer leads into the
// constant table above, so the caller must not delete it; null means the make has a single
// spelling.
const QStringList* PairOf(const QString& AMake)
{
    for (const QStringList& pair : MakePairs)
        if (pair.contains(AMake))
            return &pair;
    return nullptr;
}

// ARows without the second spellings of makes whose shown spelling is among them.
QStringList WithoutSecondSpellings(const QStringList& ARows)
{
    // A second spelling is dropped only if its partner is in the list: "Citroen" and "Citroën"
    // together leave "Citroen", while "Citroën" alone stays. The order of the rows is kept.
    QStringList rows;
    for (const QString& row : ARows)
        if (const QStringList* pair = PairOf(row);
            pair == nullptr || pair->first() == row || !ARows.contains(pair->first()))
            rows << row;
    return rows;
}

} // namespace

TISearchesHandling::TISearchesHandling()
    : FDict(SearchDictionaries())
{
}

// A text with "kW" gives the figure in front of the unit, any other its first run of digits.
// "beliebig" has no digits and so becomes "0".
QString TISearchesHandling::PowerFromToID(const QString& s, TSearchEntryType) const
{
    if (s.contains(QLatin1String("kW")))
        return KWFigureOf(s);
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

// "beliebig" gives an empty code, whereas any other text without a figure gives "0".
QString TISearchesHandling::ZipRadiusToID(const QString& s, TSearchEntryType) const
{
    return IsAny(s) ? QString() : FirstMatch(DigitRun(), s, QStringLiteral("0"));
}

// Other classes have no model codes, so their text is its own code. For cars the given spelling of
// the make is tried first, then its partner: "Citroen" with "C3" looks for "Citroen_C3", then
// "Citroën_C3". The first key found wins, even if its code is empty.
QString TISearchesHandling::ModelToID(const QString& Carlabel, const QString& s, TSearchEntryType CarType) const
{
    if (CarType != sePKW)
        return s;
    for (const QString& make : MakeSpellings(Carlabel))
        if (const auto it = FDict.ModelsPKW.constFind(make + QLatin1Char('_') + s); it != FDict.ModelsPKW.cend())
            return *it;
    return QString();
}

// Differs from ModelToID where a known model has an empty code: the model's name is answered
// instead, so there is something to search for. "Alle" is exempt and stays empty, as does a model
// that is not in the dictionary. There is no class parameter, because only the car models are
// searched.
QString TISearchesHandling::ModelSearchText(const QString& Carlabel, const QString& s) const
{
    // The make list shows one entry for both spellings, with the models of both.
    for (const QString& make : MakeSpellings(Carlabel))
        if (const auto it = FDict.ModelsPKW.constFind(make + QLatin1Char('_') + s); it != FDict.ModelsPKW.cend())
            return it->isEmpty() && s != QLatin1String("Alle") ? s : *it;
    return QString();
}

// The given spelling comes first, so callers that stop at the first hit prefer it: "Nio" gives
// "Nio", "NIO". The result holds at least the make itself.
QStringList TISearchesHandling::MakeSpellings(const QString& AMake)
{
    const QStringList* pair = PairOf(AMake);
    if (pair == nullptr)
        return {AMake};
    QStringList spellings{AMake};
    for (const QString& other : *pair)
        if (other != AMake)
            spellings << other;
    return spellings;
}

// Maps either spelling to the one the make list shows, for instance "HONGQI" to "Hongqi"; other
// makes come back unchanged.
QString TISearchesHandling::ShownMake(const QString& AMake)
{
    const QStringList* pair = PairOf(AMake);
    return pair == nullptr ? AMake : pair->first();
}

QString TISearchesHandling::BuildToID(const QString& s, TSearchEntryType CarType) const
{
    // The class is used as an index into Builds, so a value past the last class must not get that
    // far; its text is returned as it is.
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

// Compares the exact spelling and does not use IsAny. Everything but these two texts, an empty one
// included, gives "1".
QString TISearchesHandling::GearToID(const QString& s, TSearchEntryType) const
{
    if (s == QLatin1String("beliebig"))
        return QStringLiteral("0");
    if (s == QLatin1String("Schaltgetriebe"))
        return QStringLiteral("2");
    return QStringLiteral("1");
}

// Only the number is sent on: "Euro 4" gives "4". A text without one gives an empty code.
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
    // The digits are shifted as text, without converting to a number: "12 t" becomes "12" and then
    // "12000", while "7.5 t" becomes "75" and then "7500". The two zeros after a removed dot count
    // on exactly one decimal.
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

// The text is passed on as it is, unlike in the database class, which looks it up in the
// "kilometer" table.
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
    return DaysOf(s);
}

// "PREGEXP" contains "REGEXP" from its second letter on, so the test at the start keeps the two
// forms apart. "PREGEXP" may also stand further inside the code.
bool TISearchesHandling::IsModelExpression(const QString& ACode)
{
    return ACode.startsWith(QLatin1String("REGEXP")) || ACode.contains(QLatin1String("PREGEXP"));
}

// Unwraps the stored form into a plain expression: "REGEXP('A_1#2')" becomes "A 1_2". The code has
// to end with the closing bracket of the wrapper, because the last character is cut off whatever
// it is.
QString TISearchesHandling::ModelExpressionPattern(const QString& ACode)
{
    const bool plainRegExp = ACode.startsWith(QLatin1String("REGEXP"));
    QString p = ACode;
    // Underscores must turn into blanks before "#" turns into an underscore; the other way round,
    // the underscores meant literally would be lost too.
    p.replace(QLatin1Char('_'), QLatin1Char(' '));
    p.replace(QLatin1Char('#'), QLatin1Char('_'));
    const QLatin1String wrapper = plainRegExp ? QLatin1String("REGEXP(") : QLatin1String("PREGEXP(");
    const int at = p.indexOf(wrapper);
    if (at >= 0)
        p.remove(at, wrapper.size());
    // The quotes around the expression go before "$" is turned into an apostrophe, otherwise those
    // apostrophes would be removed as well. In a PREGEXP code "$" stays and keeps its meaning as
    // an end anchor.
    p.remove(QLatin1Char('\''));
    if (plainRegExp)
        p.replace(QLatin1Char('$'), QLatin1Char('\''));
    p.chop(1);
    return p;
}

// ACode must be one that IsModelExpression accepts: the plain code "Golf" would be cut to "Gol" by
// the unwrapping. An expression that does not compile matches nothing.
bool TISearchesHandling::MatchModelExpression(const QString& ACode, const QString& AText) const
{
    // The key is the code as stored, not the unwrapped pattern. Codes not held there are compiled
    // on each call, which is slower but works too.
    const auto it = FDict.ModelExpressions.constFind(ACode);
    if (it != FDict.ModelExpressions.cend())
        return it->isValid() && it->match(AText).hasMatch();
    const QRegularExpression re(ModelExpressionPattern(ACode), QRegularExpression::CaseInsensitiveOption);
    return re.isValid() && re.match(AText).hasMatch();
}

// --- catalogue database -----------------------------------------------------

TDBSearchesHandling::TDBSearchesHandling()
    : DB(OpenResourceDatabase(QStringLiteral("qordata.db")))
{
}

QString TDBSearchesHandling::ClassPrefix(TSearchEntryType CarType)
{
    // The order must follow TSearchEntryType, as the class is the index. The prefixes are the
    // beginnings of table names, such as "pkw_manufacturers".
    static const char* const prefixes[VehicleClassCount] = {
        "pkw", "tumbril", "trucksmall", "truckbig", "trailer", "tractor", "camper", "bike"};
    return CarType < VehicleClassCount ? QString::fromLatin1(prefixes[CarType]) : QString();
}

// Rows come in the order of their ID, which is the order the catalogue lays down. A table name
// cannot be bound as a parameter and is put into the statement as text, so ATable must come from
// the code and not from a mask.
void TDBSearchesHandling::ReadList(const QString& ATable, QStringList& List)
{
    DB->GetResultsAsStrings(QStringLiteral("SELECT \"name\" FROM \"%1\" ORDER BY ID;").arg(ATable), List);
}

QString TDBSearchesHandling::ReadValue(const QString& ATable, const QString& s)
{
    TResultSet rows;
    const QString sql = QStringLiteral("SELECT \"value\" FROM \"%1\" WHERE \"name\" = ?;").arg(ATable);
    // A failed query and an unknown name both end in an empty string. The name itself is bound, so
    // quotes in it do no harm to the statement.
    if (!DB->GetResult(sql, rows, {s}) || rows.RowCount() == 0)
        return QString();
    rows.First();
    return rows.FieldAsString(0);
}

// "beliebig" is answered with an empty code without asking the database, whatever the table may
// hold for it.
QString TDBSearchesHandling::ValueLookup(const QString& ATable, const QString& s)
{
    return IsAny(s) ? QString() : ReadValue(ATable, s);
}

void TDBSearchesHandling::ReadCarlabels(QStringList& List, TSearchEntryType CarType, bool AOrderByName)
{
    const QString table = ClassPrefix(CarType) + QStringLiteral("_manufacturers");
    QStringList rows;
    // The two orders differ: by ID as the catalogue has it, or by name without regard to case,
    // with "Alle" kept on top by its sort value 0 against 10 for the rest.
    if (!AOrderByName)
        ReadList(table, rows);
    else
        DB->GetResultsAsStrings(
            QStringLiteral("SELECT a.\"name\", CASE WHEN a.\"name\" = 'Alle' THEN 0 ELSE 10 END \"intidx\" "
                           "FROM \"%1\" a ORDER BY intidx ASC, a.name COLLATE NOCASE ASC;")
                .arg(table),
            rows);
    // The rows are collected apart from List, so that entries the caller already has there are
    // neither compared nor removed.
    List << WithoutSecondSpellings(rows);
}

void TDBSearchesHandling::ReadModelsFromLabel(const QString& CarLabel, QStringList& List, TSearchEntryType CarType,
                                              bool IsParallel, bool AUseAlphabeticalModelSort)
{
    // Only passenger cars have a model table; for other classes List stays untouched.
    if (CarType != sePKW)
        return;
    const QStringList makes = TISearchesHandling::MakeSpellings(CarLabel);
    QString sql = QStringLiteral("SELECT a.\"name\"");
    if (AUseAlphabeticalModelSort)
        sql += QStringLiteral(", CASE WHEN a.name = 'Alle' THEN 0 WHEN a.name LIKE('%alle%') THEN 1 "
                              "WHEN a.name LIKE('%reihe%') THEN 1 ELSE 10 END intidx");
    QStringList marks;
    // One mark per spelling: a make with two gives "IN (?,?)", any other "IN (?)". The values
    // bound below come from the same list and so agree in number and order.
    for (qsizetype i = 0; i < makes.size(); ++i)
        marks << QStringLiteral("?");
    sql += QStringLiteral(" FROM \"pkw_models\" a WHERE a.\"manufacturer\" IN (%1)").arg(marks.join(QLatin1Char(',')));
    // Leaves out models marked '1' in "custval1". A row with NULL there drops out too, as SQL does
    // not count that comparison as true.
    if (IsParallel)
        sql += QStringLiteral(" AND a.\"custval1\" != '1'");
    if (AUseAlphabeticalModelSort)
        sql += QStringLiteral(" ORDER BY intidx ASC, a.name COLLATE NOCASE ASC");
    QVariantList values;
    for (const QString& make : makes)
        values << make;
    QStringList rows;
    DB->GetResultsAsStrings(sql + QLatin1Char(';'), rows, values);
    // A model both spellings know is offered once.
    rows.removeDuplicates();
    List << rows;
}

void TDBSearchesHandling::ReadBuild(QStringList& List, TSearchEntryType CarType)
{
    ReadList(ClassPrefix(CarType) + QStringLiteral("_extras_build"), List);
}

void TDBSearchesHandling::ReadCategories(QStringList& List, TSearchEntryType CarType)
{
    ReadList(ClassPrefix(CarType) + QStringLiteral("_extras_categories"), List);
}

// These tables are shared by the vehicle classes, which is why the class is ignored. Lower and
// upper limits offer the same choices from one table.
void TDBSearchesHandling::ReadFuel(QStringList& List, TSearchEntryType) { ReadList(QStringLiteral("fuel"), List); }
void TDBSearchesHandling::ReadCostsFrom(QStringList& List, TSearchEntryType) { ReadList(QStringLiteral("price"), List); }
void TDBSearchesHandling::ReadCostsTo(QStringList& List, TSearchEntryType) { ReadList(QStringLiteral("price"), List); }
void TDBSearchesHandling::ReadKilometerFrom(QStringList& List, TSearchEntryType) { ReadList(QStringLiteral("kilometer"), List); }
void TDBSearchesHandling::ReadKilometerTo(QStringList& List, TSearchEntryType) { ReadList(QStringLiteral("kilometer"), List); }
void TDBSearchesHandling::ReadPowerFrom(QStringList& List, TSearchEntryType) { ReadList(QStringLiteral("power"), List); }
void TDBSearchesHandling::ReadPowerTo(QStringList& List, TSearchEntryType) { ReadList(QStringLiteral("power"), List); }
void TDBSearchesHandling::ReadPostalRadius(QStringList& List, TSearchEntryType) { ReadList(QStringLiteral("radius"), List); }
void TDBSearchesHandling::ReadOfferor(QStringList& List, TSearchEntryType) { ReadList(QStringLiteral("offeror"), List); }
void TDBSearchesHandling::ReadCrashCars(QStringList& List, TSearchEntryType) { ReadList(QStringLiteral("crashcars"), List); }
void TDBSearchesHandling::ReadColors(QStringList& List, TSearchEntryType) { ReadList(QStringLiteral("color"), List); }
void TDBSearchesHandling::ReadGears(QStringList& List, TSearchEntryType) { ReadList(QStringLiteral("gear"), List); }
const QString TDBSearchesHandling::MoreThanThreeAxles = QStringLiteral("mehr als 3");

void TDBSearchesHandling::ReadAxes(QStringList& List, TSearchEntryType)
{
    // The catalogue's counts above three become one choice: the feed filter
    // reads every such choice as "more than three".
    QStringList rows;
    ReadList(QStringLiteral("axes"), rows);
    // Remembers that at least one count was folded, so the joint choice is added once, after the
    // other rows.
    bool folded = false;
    for (const QString& row : rows) {
        if (ShownAxes(row) == row)
            List << row;
        else
            folded = true;
    }
    if (folded)
        List << MoreThanThreeAxles;
}

// The whole text has to be a number: "4" becomes the joint choice, while "3" and "beliebig" stay.
// The joint choice is itself no number, so applying this twice changes nothing.
QString TDBSearchesHandling::ShownAxes(const QString& AStored)
{
    bool number = false;
    const int count = AStored.toInt(&number);
    return number && count > 3 ? MoreThanThreeAxles : AStored;
}
void TDBSearchesHandling::ReadCAFrom(QStringList& List, TSearchEntryType) { ReadList(QStringLiteral("cubic_capacity"), List); }
void TDBSearchesHandling::ReadCATo(QStringList& List, TSearchEntryType) { ReadList(QStringLiteral("cubic_capacity"), List); }
void TDBSearchesHandling::ReadTWFrom(QStringList& List, TSearchEntryType) { ReadList(QStringLiteral("totalweight"), List); }
void TDBSearchesHandling::ReadTWTo(QStringList& List, TSearchEntryType) { ReadList(QStringLiteral("totalweight"), List); }
void TDBSearchesHandling::ReadEmissonClass(QStringList& List, TSearchEntryType) { ReadList(QStringLiteral("emissionclass"), List); }
void TDBSearchesHandling::ReadClimatisationTypes(QStringList& List, TSearchEntryType) { ReadList(QStringLiteral("climatisationtypes"), List); }
void TDBSearchesHandling::ReadCountries(QStringList& List, TSearchEntryType) { ReadList(QStringLiteral("countries"), List); }
void TDBSearchesHandling::ReadVatTypes(QStringList& List, TSearchEntryType) { ReadList(QStringLiteral("vattypes"), List); }

void TDBSearchesHandling::ReadDaysOld(QStringList& List, TSearchEntryType)
{
    // These texts are fixed here and not read from the catalogue. DaysOf later takes the first
    // number out of them, "14" from "seit 14 Tagen", so a new entry must contain its number of
    // days as digits.
    List << QStringLiteral("beliebig") << QStringLiteral("seit 1 Tag") << QStringLiteral("seit 2 Tagen")
         << QStringLiteral("seit 3 Tagen") << QStringLiteral("seit 7 Tagen") << QStringLiteral("seit 14 Tagen")
         << QStringLiteral("seit 30 Tagen");
}

void TDBSearchesHandling::ReadSortingFilter(QStringList& List, TSearchEntryType)
{
    List << QStringLiteral("Preis") << QStringLiteral("Alter (Nur Mobile)");
}

// The lookups from here on use the same tables as the list methods above. If a table is changed in
// one place, the other has to follow, or the offered names find no code.
QString TDBSearchesHandling::CostsFromToID(const QString& s, TSearchEntryType) { return ValueLookup(QStringLiteral("price"), s); }
QString TDBSearchesHandling::CostsToToID(const QString& s, TSearchEntryType) { return ValueLookup(QStringLiteral("price"), s); }
QString TDBSearchesHandling::KMFromToID(const QString& s, TSearchEntryType) { return ValueLookup(QStringLiteral("kilometer"), s); }
QString TDBSearchesHandling::KMToToID(const QString& s, TSearchEntryType) { return ValueLookup(QStringLiteral("kilometer"), s); }
QString TDBSearchesHandling::FuelToID(const QString& s, TSearchEntryType) { return ValueLookup(QStringLiteral("fuel"), s); }
QString TDBSearchesHandling::GearToID(const QString& s, TSearchEntryType) { return ValueLookup(QStringLiteral("gear"), s); }
QString TDBSearchesHandling::ColorToID(const QString& s, TSearchEntryType) { return ValueLookup(QStringLiteral("color"), s); }
QString TDBSearchesHandling::ZipRadiusToID(const QString& s, TSearchEntryType) { return ValueLookup(QStringLiteral("radius"), s); }
QString TDBSearchesHandling::TWFromToID(const QString& s, TSearchEntryType) { return ValueLookup(QStringLiteral("totalweight"), s); }
QString TDBSearchesHandling::TWToToID(const QString& s, TSearchEntryType) { return ValueLookup(QStringLiteral("totalweight"), s); }
QString TDBSearchesHandling::CAFromToID(const QString& s, TSearchEntryType) { return ValueLookup(QStringLiteral("cubic_capacity"), s); }
QString TDBSearchesHandling::CAToToID(const QString& s, TSearchEntryType) { return ValueLookup(QStringLiteral("cubic_capacity"), s); }
QString TDBSearchesHandling::AxesToID(const QString& s, TSearchEntryType) { return ValueLookup(QStringLiteral("axes"), s); }
QString TDBSearchesHandling::EmissionClassToID(const QString& s, TSearchEntryType) { return ValueLookup(QStringLiteral("emissionclass"), s); }
QString TDBSearchesHandling::CountryToID(const QString& s, TSearchEntryType) { return ValueLookup(QStringLiteral("countries"), s); }

QString TDBSearchesHandling::CategoryToID(const QString& s, TSearchEntryType CarType)
{
    return ValueLookup(ClassPrefix(CarType) + QStringLiteral("_extras_categories"), s);
}

// Only passenger cars have their body types resolved in a build table; for the other classes the
// text is looked up among the categories.
QString TDBSearchesHandling::BuildToID(const QString& s, TSearchEntryType CarType)
{
    if (CarType == sePKW)
        return ValueLookup(QStringLiteral("pkw_extras_build"), s);
    return CategoryToID(s, CarType);
}

// A text with "kW" carries its own code, "75" for "75 kW (102 PS)", and needs no table. Here
// "beliebig" gives an empty code, not the "0" of the dictionary class.
QString TDBSearchesHandling::PowerFromToID(const QString& s, TSearchEntryType)
{
    return s.contains(QLatin1String("kW")) ? KWFigureOf(s) : ValueLookup(QStringLiteral("power"), s);
}

QString TDBSearchesHandling::PowerToToID(const QString& s, TSearchEntryType CarType)
{
    return PowerFromToID(s, CarType);
}

// A year is its own code, so only "beliebig" needs replacing.
QString TDBSearchesHandling::CYFromToID(const QString& s, TSearchEntryType)
{
    return IsAny(s) ? QString() : s;
}

QString TDBSearchesHandling::CYToToID(const QString& s, TSearchEntryType CarType)
{
    return CYFromToID(s, CarType);
}

QString TDBSearchesHandling::DaysOldToID(const QString& s, TSearchEntryType)
{
    return DaysOf(s);
}

// Goes straight to ReadValue, so "beliebig" is looked up like any other name instead of being
// answered as empty beforehand.
QString TDBSearchesHandling::CarlabelToID(const QString& s, TSearchEntryType CarType)
{
    return ReadValue(ClassPrefix(CarType) + QStringLiteral("_manufacturers"), s);
}

QString TDBSearchesHandling::ModelToID(const QString& Carlabel, const QString& s, TSearchEntryType CarType,
                                       bool FromParalell)
{
    if (CarType != sePKW)
        return s;
    TResultSet rows;
    bool found = false;
    // The given spelling is tried first and the search stops at the first one with a row, so rows
    // still holds that hit after the loop.
    for (const QString& make : TISearchesHandling::MakeSpellings(Carlabel)) {
        found = DB->GetResult(QStringLiteral("SELECT \"value\", \"name\", \"custval1\" FROM \"pkw_models\" "
                                             "WHERE \"name\" = ? AND \"manufacturer\" = ?;"),
                              rows, {s, make})
                && rows.RowCount() > 0;
        if (found)
            break;
    }
    if (!found)
        return QString();
    rows.First();
    // For a parallel search, a model marked "2" in "custval1" is answered with its name from
    // column 1 instead of its code from column 0.
    if (FromParalell && rows.FieldAsString(2) == QLatin1String("2"))
        return rows.FieldAsString(1);
    return rows.FieldAsString(0);
}
