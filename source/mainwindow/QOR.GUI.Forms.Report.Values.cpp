/*
 * Turns an offer and the buyer's settings into the texts of the purchase confirmation by means of
 * two tables. The first gives each vehicle class pointers to those of its own fields the report
 * shows; reading and writing an offer both go through it, so a field the class lacks is skipped in
 * both directions. The second pairs each field name with a small function that makes its text, and
 * the name list, the single lookup and the whole record all walk it. The functions at the end
 * convert telephone numbers and prices to and from the German notation.
 */
#include "QOR.GUI.Forms.Report.Values.h"

#include "QOR.Defines.Data.Helper.h"
#include "QOR.Utils.Misc.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// --- the classes' own fields ---------------------------------------------

template <class F>
struct TReportMembers {
    // A null pointer says that the class has no such field. The specialisations below fill these
    // by position, so the order Build, Kilometer, Fuel must not change without them.
    QString F::* Build = nullptr;
    QString F::* Kilometer = nullptr;
    QString F::* Fuel = nullptr;
};

// The fallback has all three pointers null. A vehicle class without a specialisation of its own
// therefore still compiles, but its three fields print empty and cannot be edited.
template <class F>
constexpr TReportMembers<F> ReportMembers{};

template <>
constexpr TReportMembers<TKFZDataFields> ReportMembers<TKFZDataFields>{
    &TKFZDataFields::Build, &TKFZDataFields::Kilometer, &TKFZDataFields::Fuel};
template <>
constexpr TReportMembers<TTumbrilDataFields> ReportMembers<TTumbrilDataFields>{};
template <>
constexpr TReportMembers<TTruckSmallDataFields> ReportMembers<TTruckSmallDataFields>{
    &TTruckSmallDataFields::Build, &TTruckSmallDataFields::Kilometer, &TTruckSmallDataFields::Fuel};
template <>
constexpr TReportMembers<TTruckBigDataFields> ReportMembers<TTruckBigDataFields>{
    &TTruckBigDataFields::Build, &TTruckBigDataFields::Kilometer, &TTruckBigDataFields::Fuel};
template <>
constexpr TReportMembers<TTrailerDataFields> ReportMembers<TTrailerDataFields>{};
template <>
constexpr TReportMembers<TTractorDataFields> ReportMembers<TTractorDataFields>{
    &TTractorDataFields::Build, &TTractorDataFields::Kilometer, &TTractorDataFields::Fuel};
template <>
constexpr TReportMembers<TCamperDataFields> ReportMembers<TCamperDataFields>{
    nullptr, &TCamperDataFields::Kilometer, &TCamperDataFields::Fuel};
template <>
constexpr TReportMembers<TBikeDataFields> ReportMembers<TBikeDataFields>{
    nullptr, &TBikeDataFields::Kilometer, &TBikeDataFields::Fuel};

// Offers whose type names a nested TFields count as vehicles. For the others reading gives an
// empty TReportVehicle and writing does nothing.
template <class T>
concept TVehicleOffer = requires { typename T::TFields; };

// Keeps "no such field" apart from "field is blank": a null member gives nullopt, a blank text
// gives an optional holding an empty string. The form hides a row for the first case only.
template <class F>
std::optional<QString> Take(const F& AFields, QString F::* AMember)
{
    return AMember ? std::optional<QString>(AFields.*AMember) : std::nullopt;
}

// The reverse of Take. A missing value clears a field the class does have, so a caller who wants
// to keep the old text must pass it in.
template <class F>
void Put(F& AFields, QString F::* AMember, const std::optional<QString>& AValue)
{
    if (AMember)
        AFields.*AMember = AValue.value_or(QString());
}

// --- the record -------------------------------------------------------------

using S = const TReportSource&;
using V = const TReportVehicle&;

// Trimming removes the space left over when one part is empty: "" and "Berlin" give "Berlin", and
// two empty parts give an empty text.
QString Joined(const QString& AFirst, const QString& ASecond)
{
    return (AFirst + QLatin1Char(' ') + ASecond).trimmed();
}

// A label before a value; nothing at all without the value.
QString Labelled(const char* ALabel, const QString& AValue)
{
    return AValue.isEmpty() ? QString() : QString::fromUtf8(ALabel) + AValue;
}

QString Empty(S, V) { return QString(); }

// The lambdas in the table capture nothing, which is what lets them convert to plain function
// pointers. A row can thus use only the source and the vehicle it is handed.
struct TReportField {
    const char* Name;
    QString (*Value)(S, V);
};

// Row order is the order of ReportFieldNames. Names must be unique: with a duplicate, ReportValue
// would take the first row while the record would keep the last.
const TReportField ReportFields[] = {
    {"ReportDate", [](S s, V) { return qor::DateToStr(s.ReportDate, GermanFormatSettings); }},
    {"BuyerSign", Empty},  // the pictures come from the settings' files
    {"BuyerLogo", Empty},
    {"BuyerCompany", [](S s, V) { return s.Buyer.Company; }},
    {"BuyerName", [](S s, V) { return Joined(s.Buyer.Surname, s.Buyer.Name); }},
    {"BuyerAddress", [](S s, V) { return s.Buyer.Street; }},
    {"BuyerPostalCodeCity", [](S s, V) { return Joined(s.Buyer.Postalcode, s.Buyer.City); }},
    {"BuyerTelephone", [](S s, V) { return Labelled("Tel.: ", s.Buyer.Telephone); }},
    {"BuyerFax", [](S s, V) { return Labelled("Fax: ", s.Buyer.Telefax); }},
    {"BuyerMobile", [](S s, V) { return Labelled("Mobil: ", s.Buyer.Mobile); }},
    {"BuyerEMail", [](S s, V) { return s.Buyer.EMail; }},
    {"BuyerTaxNumber", [](S s, V) { return Labelled("Steuernummer: ", s.Buyer.TaxNumber); }},
    {"BuyerUStID", [](S s, V) { return Labelled("UStID: ", s.Buyer.UStID); }},
    {"SellerTelephone",
     [](S s, V) { return s.Entry.Telephone.isEmpty() ? QString() : s.Entry.Telephone.first(); }},
    {"SellerFax", [](S s, V) { return s.Entry.Fax; }},
    {"SellerAddress", [](S s, V) { return s.Entry.Address; }},
    {"SellerPostalCodeCity", [](S s, V) { return Joined(s.Entry.Postalcode, s.Entry.City); }},
    {"SellerCarLabel", [](S s, V) { return s.Entry.CarLabel; }},
    {"SellerBuild", [](S, V v) { return v.Build.value_or(QString()); }},
    {"SellerConstructionYear", [](S, V v) { return v.ConstructionYear; }},
    {"SellerKM", [](S, V v) { return v.Kilometer.value_or(QString()); }},
    {"SellerFuel", [](S, V v) { return v.Fuel.value_or(QString()); }},
    {"SellerCarType",
     [](S, V v) { return v.IsCrashCar ? QStringLiteral("Dieses Fahrzeug ist ein Unfallfahrzeug.") : QString(); }},
    {"SellerCosts", [](S s, V) { return TMiscUtils::ThouSep(s.Entry.Costs); }},
    {"SellerIsMwSt", [](S s, V) { return s.Entry.IsMwSt ? QStringLiteral("MwSt. aus.") : QString(); }},
    {"SellerDescription", [](S s, V) { return s.Entry.Description; }},
    {"SellerElse", [](S s, V) { return s.Misc; }},
};

}  // namespace

TReportVehicle ReadReportVehicle(const TDataEntry& AEntry)
{
    // The lambda is instantiated for each offer type, so the vehicle part sits under if constexpr;
    // a plain if would not compile for types without TFields.
    return VisitOffer(AEntry, []<class T>(const T& AOffer) {
        TReportVehicle vehicle;
        if constexpr (TVehicleOffer<T>) {
            using F = typename T::TFields;
            constexpr const TReportMembers<F>& members = ReportMembers<F>;
            // F is named explicitly so that the offer is passed as its TFields part, the class the
            // member pointers belong to.
            vehicle.Build = Take<F>(AOffer, members.Build);
            vehicle.Kilometer = Take<F>(AOffer, members.Kilometer);
            vehicle.Fuel = Take<F>(AOffer, members.Fuel);
            vehicle.ConstructionYear = AOffer.ConstructionYear;
            vehicle.IsCrashCar = AOffer.IsCrashCar;
        }
        return vehicle;
    });
}

// IsCrashCar is not written; the offer keeps its own flag whatever AVehicle says.
void WriteReportVehicle(TDataEntry& AEntry, const TReportVehicle& AVehicle)
{
    VisitOffer(AEntry, [&]<class T>(T& AOffer) {
        if constexpr (TVehicleOffer<T>) {
            using F = typename T::TFields;
            constexpr const TReportMembers<F>& members = ReportMembers<F>;
            Put<F>(AOffer, members.Build, AVehicle.Build);
            Put<F>(AOffer, members.Kilometer, AVehicle.Kilometer);
            Put<F>(AOffer, members.Fuel, AVehicle.Fuel);
            AOffer.ConstructionYear = AVehicle.ConstructionYear;
        }
    });
}

QStringList ReportFieldNames()
{
    QStringList names;
    for (const TReportField& field : ReportFields)
        names << QString::fromLatin1(field.Name);
    return names;
}

// The comparison is case-sensitive, and the vehicle is read only once a name has matched.
QString ReportValue(const TReportSource& ASource, const QString& AVarName)
{
    for (const TReportField& field : ReportFields)
        if (AVarName == QLatin1String(field.Name))
            return field.Value(ASource, ReadReportVehicle(ASource.Entry));
    return QString();
}

// Reads the vehicle once for all rows. Each name in the table gets an entry, blank values
// included.
TReportRecord MakeReportRecord(const TReportSource& ASource)
{
    const TReportVehicle vehicle = ReadReportVehicle(ASource.Entry);
    TReportRecord record;
    for (const TReportField& field : ReportFields)
        record.insert(QString::fromLatin1(field.Name), field.Value(ASource, vehicle));
    return record;
}

// "4930123" becomes "+49 (0)30123". The result starts with "+", so a second pass leaves it
// unchanged.
QString FormatGermanNumber(const QString& ANumber)
{
    return ANumber.startsWith(QLatin1String("49")) ? QStringLiteral("+49 (0)") + ANumber.mid(2) : ANumber;
}

QString ReportPriceText(double APrice)
{
    return qor::FloatToStr(APrice, GermanFormatSettings);
}

bool ReadReportPrice(const QString& AText, double& AValue)
{
    // Dots are dropped only where they form proper groups of three: "12.500,00" becomes "12500,00"
    // and is read as 12500. "12.5" does not match, so its dot stays for the conversion to judge
    // instead of turning the text into 125.
    static const QRegularExpression grouped(QStringLiteral("^[+-]?\\d{1,3}(\\.\\d{3})+(,\\d*)?$"));
    QString text = AText.trimmed();
    if (grouped.match(text).hasMatch())
        text.remove(QLatin1Char('.'));
    double value = 0;
    // The finite check keeps infinity and NaN out of the price even if the conversion lets them
    // through.
    if (!qor::TryStrToFloat(text, value, GermanFormatSettings) || !std::isfinite(value))
        return false;
    AValue = value;
    return true;
}
