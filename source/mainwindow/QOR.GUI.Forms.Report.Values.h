#pragma once
// The values of the purchase confirmation: the record of 27 named fields the
// page prints (buyer from the settings, seller and vehicle from the offer),
// the class's own vehicle fields, and the texts the report writes in German
// notation.

#include "QOR.Data.Properties.h"
#include "QOR.Defines.Data.Base.h"

#include <QHash>
#include <QStringList>

#include <optional>

// The fields of its own class the report shows; one the class lacks is
// absent, printed empty and not offered for editing.
struct TReportVehicle {
    std::optional<QString> Build, Kilometer, Fuel;
    QString ConstructionYear;
    bool IsCrashCar = false;
};

TReportVehicle ReadReportVehicle(const TDataEntry& AEntry);
// Writes back what the offer's class has; the rest is left alone.
void WriteReportVehicle(TDataEntry& AEntry, const TReportVehicle& AVehicle);

// What the record is made of.
struct TReportSource {
    const TPropertiesValues& Buyer;
    const TDataEntry& Entry;
    TDateTime ReportDate = 0;
    QString Misc;  // the additional agreements
};

// Field name to value.
using TReportRecord = QHash<QString, QString>;

// The field names in the record's order.
QStringList ReportFieldNames();
// The value of one field; empty for a name the record does not have.
QString ReportValue(const TReportSource& ASource, const QString& AVarName);
TReportRecord MakeReportRecord(const TReportSource& ASource);

// "49..." becomes "+49 (0)..."; any other text stays as it is.
QString FormatGermanNumber(const QString& ANumber);

// The price as the edit field shows it, and back; a text that is no number
// (digit groups of "." are allowed) gives false and leaves AValue alone.
QString ReportPriceText(double APrice);
bool ReadReportPrice(const QString& AText, double& AValue);
