#pragma once
// The built-in name-to-code dictionaries of the mask texts. They are built
// once on first use and never change afterwards, so any number of threads
// may read them at the same time.

#include "QOR.Defines.h"

#include <QHash>
#include <QRegularExpression>
#include <QString>

#include <array>

using TCodeDictionary = QHash<QString, QString>;

struct TSearchDictionaries {
    TCodeDictionary Countries;
    TCodeDictionary Colors;
    TCodeDictionary Fuels;
    TCodeDictionary CTypes;
    TCodeDictionary ModelsPKW;
    // Body types and categories, indexed by vehicle class (sePKW..seBike).
    std::array<TCodeDictionary, VehicleClassCount> Builds;
    // Compiled expressions of the REGEXP and PREGEXP model codes, by code.
    QHash<QString, QRegularExpression> ModelExpressions;
};

const TSearchDictionaries& SearchDictionaries();

// An expression compiled at once, so that afterwards it is only read and
// may be shared between threads.
QRegularExpression CompiledExpression(const QString& APattern,
                                      QRegularExpression::PatternOptions AOptions = {});
