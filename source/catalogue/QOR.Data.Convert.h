#pragma once
// Turning the feed's codes of fuel, colour, body type, gearing and driving
// cab into the German texts an offer carries.

#include "QOR.Database.Helper.h"

#include <QHash>
#include <QString>

#include <memory>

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

// Conversions through the conversion database "qorc.db" of the resources
// folder, opened read-only. A value that no row names comes back unchanged,
// and so does every value when the file is missing. Used on its owner's
// thread only.
class TConvertHandling {
public:
    TConvertHandling();

    std::unique_ptr<TLiteDB> DB;

    QString ConvertBodyColor(const QString& Value);
    QString ConvertBodyType(const QString& Value, bool IsMobileCar);
    QString ConvertBuildTruckSmall(const QString& Value);
    QString ConvertBuildTruckBig(const QString& Value);
    QString ConvertBuildTractor(const QString& Value);
    QString ConvertFuel(const QString& Value);
    QString ConvertGearingType(const QString& Value);
    QString ConvertUsageState(const QString& Value);
    QString ConvertDrivingCab(const QString& Value);
    QString ConvertEmissionClass(const QString& Value);

private:
    QString Convert(const char* ATable, const QString& Value);
};
