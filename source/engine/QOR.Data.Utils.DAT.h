#pragma once
// What the form of the outside vehicle valuation service needs: its query
// text, made from the valuation-form settings, and the service's id of a
// make. The settings are read once, when the object is made.

#include "QOR.Data.Properties.h"

#include <QString>

class TDATUtils {
public:
    // Reads the settings file; defaults when it cannot be read.
    TDATUtils();
    // For tests: works on the given settings.
    explicit TDATUtils(const TProperties& AProperties);

    bool LoginDataComplete() const { return true; }
    // The form's query text, percent-encoded, with "=" left as it is.
    QString GenerateLoginString() const;
    // The id for make name s; the last key of the value table that occurs
    // in s wins. Empty when none does.
    QString ManufacturerToID(const QString& s) const;

    // data/datvalues.ini of the resources folder.
    static QString ValueTableFile();

private:
    TProperties fProperties;
};
