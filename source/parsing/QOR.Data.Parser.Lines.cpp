/*
 * Walks a text of offers record by record and turns single fields into entry values.
 * ForEachLineRecord splits the text and hands each record to a callback; the one in ParseData
 * calls FillHead, then the class fields through LineText, LineFlag and LineOfferor, then FillTail.
 * That order matters, because the body type conversion needs the marketplace FillHead has stored.
 */
#include "QOR.Data.Parser.Lines.h"

#include "QOR.Data.Parser.Convert.h"
#include "QOR.Platform.Format.h"

#include <exception>

namespace {

// A TDateTime counts days, so the 6000 ms are divided by the 86400000 ms of a day.
constexpr TDateTime SixSeconds = 6000.0 / 86400000.0;

// An empty record has no fields at all; a ";" at the end gives one more,
// empty, field.
QStringList SplitFields(const QString& ARecord)
{
    // Splitting an empty text would give one empty field, not none.
    if (ARecord.isEmpty())
        return {};
    return ARecord.split(QLatin1Char(';'));
}

void ConvertRecord(const QString& ARecord, TDateTime AStamp, TConvertHandling& AConverter,
                   const std::function<void(const TLineRecord&)>& AConvert)
{
    // TLineRecord only refers to this list, so a callback must not keep the record after it
    // returns.
    const QStringList fields = SplitFields(ARecord);
    try {
        AConvert(TLineRecord{fields, AStamp, AConverter});
    } catch (const std::exception&) {
        // A record that cannot be converted costs only itself.
    }
}

} // namespace

double FieldToFloat(const QString& AText)
{
    return FieldToCoordinate(AText);
}

bool ForEachLineRecord(const QString& AData, const std::function<void(const TLineRecord&)>& ARecord)
{
    // A text without any ";" holds no record; that counts as success with nothing handed over.
    if (AData.isEmpty() || !AData.contains(QLatin1Char(';')))
        return true;
    try {
        TConvertHandling converter;
        if (!AData.contains(QLatin1Char('|'))) {
            ConvertRecord(AData, qor::NowDateTime() - SixSeconds, converter, ARecord);
            return true;
        }
        // A "|" at the end yields one more, empty record, which has no fields and so falls to the
        // callback's check of MinFields.
        for (const QString& record : AData.split(QLatin1Char('|')))
            ConvertRecord(record, qor::NowDateTime(), converter, ARecord);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

QString LineText(TLineConversion AConversion, const QString& AField, TConvertHandling& C, TMarketPlaces AMarketplace)
{
    switch (AConversion) {
    case lcKilometer:
        return KilometerText(AField);
    case lcPower:
        return PowerText(AField);
    case lcFuel:
        return C.ConvertFuel(AField);
    case lcBodyType:
        return C.ConvertBodyType(AField, AMarketplace == 1);
    case lcBuildTruckSmall:
        return C.ConvertBuildTruckSmall(AField);
    case lcBuildTruckBig:
        return C.ConvertBuildTruckBig(AField);
    case lcBuildTractor:
        return C.ConvertBuildTractor(AField);
    case lcBodyColor:
        return C.ConvertBodyColor(AField);
    case lcGearingType:
        return C.ConvertGearingType(AField);
    case lcDrivingCab:
        return C.ConvertDrivingCab(AField);
    case lcEmissionClass:
        return C.ConvertEmissionClass(AField);
    default:
        // Also reached by the flag and offeror conversions, which give the field unchanged here.
        return AField;
    }
}

bool LineFlag(TLineConversion AConversion, const QString& AField)
{
    if (AConversion == lcUsageState)
        return AField == QLatin1String("3");
    return FieldToBool(AField);
}

TOfferors LineOfferor(const QString& AField)
{
    return FieldToInt(AField) == 1 ? ofPrivate : ofDealer;
}

// Reads up to f[14] unchecked, so the caller must have made sure of at least 15 fields; ParseData
// relies on the layout's MinFields for that. Field 13 is not read.
void TLineParserBase::FillHead(TDataEntry& E, const TLineRecord& R) const
{
    const QStringList& f = R.Fields;
    E.IntID = f[0];
    // An unreadable code becomes -1 and ends as marketplace 0. The range is tested before the
    // cast, so a number outside 0 to 255 never reaches Contains.
    const int code = FieldToWhole(f[1]).value_or(-1);
    E.fMarketplace = code >= 0 && code <= 255 && FShape.Marketplaces.Contains(TMarketPlaces(code)) ? TMarketPlaces(code) : 0;
    E.Date = R.Stamp;
    E.SetURL(f[3]);
    E.PicURL = f[4];
    E.Address = f[5];
    E.Postalcode = f[6];
    E.City = f[7];
    // Empty numbers are skipped, so a position in Telephone does not tell which field it came
    // from.
    for (int i = 8; i <= 10; ++i)
        if (!f[i].isEmpty())
            E.Telephone << CutCountryCode(f[i]);
    E.Fax = f[11];
    E.Costs = FieldToCosts(f[12]);
    E.CarLabel = f[14];
}

void TLineParserBase::FillTail(TDataEntry& E, const TLineRecord& R, double AUserLat, double AUserLon, int ASEID) const
{
    const QStringList& f = R.Fields;
    // Both fields of the pair must exist: with LatField 30 the record needs 32 fields. Otherwise
    // position and distance keep the entry's initial values.
    if (f.size() > FShape.LatField + 1) {
        E.Lat = FieldToFloat(f[FShape.LatField]);
        E.Lon = FieldToFloat(f[FShape.LatField + 1]);
        E.Distance = DistanceFromUser(AUserLat, AUserLon, E.Lat, E.Lon);
    }
    if (f.size() > FShape.ChangedField)
        E.HasChanged = FieldToBool(f[FShape.ChangedField]);
    E.SEID = ASEID;
}
