#pragma once
// Turning the feed's codes of fuel, colour, body type, gearing and driving
// cab into the German texts an offer carries.

#include <QHash>
#include <QString>

// Built-in code tables. Built once and only read afterwards, so one instance
// may serve any number of threads.
class TIConvertHandling {
public:
    TIConvertHandling();

    QString ConvertFuel(const QString& Value) const;
    QString ConvertBodyColor(const QString& Value) const;
    QString ConvertBodyType(const QString& Value, bool IsMobileCar) const;
    QString ConvertBodyTypeTruckSmall(const QString& Value) const;
    QString ConvertBodyTypeTruckBig(const QString& Value) const;
    QString ConvertBodyTypeTractor(const QString& Value) const;
    QString ConvertGearingType(const QString& Value) const;
    QString ConvertDrivingCab(const QString& Value) const;

    struct TTables;

private:
    const TTables& FTables;
};
