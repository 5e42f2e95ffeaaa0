#pragma once
// Turning the display texts of a search mask into the codes and numbers of
// the listing feed: built-in dictionaries and fixed text rules.

#include "QOR.Defines.h"

#include <QString>

struct TSearchDictionaries;

// Conversions never fail: a missing key gives the empty text, a text
// without the expected digits a fixed fallback. One instance may be read by
// several threads at once.
class TISearchesHandling {
public:
    TISearchesHandling();

    QString PowerFromToID(const QString& s, TSearchEntryType CarType) const;
    QString PowerToToID(const QString& s, TSearchEntryType CarType) const;
    QString CountryToID(const QString& s, TSearchEntryType CarType) const;
    QString ZipRadiusToID(const QString& s, TSearchEntryType CarType) const;
    QString ModelToID(const QString& Carlabel, const QString& s, TSearchEntryType CarType) const;
    QString BuildToID(const QString& s, TSearchEntryType CarType) const;
    QString ColorToID(const QString& s, TSearchEntryType CarType) const;
    QString FuelToID(const QString& s, TSearchEntryType CarType) const;
    QString GearToID(const QString& s, TSearchEntryType CarType) const;
    QString EmissionClassToID(const QString& s, TSearchEntryType CarType) const;
    QString ClimatisationTypeToID(const QString& s, TSearchEntryType CarType) const;
    QString TWToId(const QString& s, TSearchEntryType CarType) const;
    QString CCMToId(const QString& s, TSearchEntryType CarType) const;
    QString KMFromToID(const QString& s, TSearchEntryType CarType) const;
    QString KMToToID(const QString& s, TSearchEntryType CarType) const;
    QString DaysOldToID(const QString& s, TSearchEntryType CarType) const;

    // Model codes of the REGEXP and PREGEXP forms are expressions.
    static bool IsModelExpression(const QString& ACode);
    // The expression of such a code: "_" stands for a blank, "#" for "_" and,
    // in the REGEXP form only, "$" for an apostrophe; the wrapper is removed.
    static QString ModelExpressionPattern(const QString& ACode);
    // Whether the expression of a model code occurs in AText, ignoring case.
    // The codes of the dictionary are compiled once; an expression that does
    // not compile matches nothing.
    bool MatchModelExpression(const QString& ACode, const QString& AText) const;

private:
    const TSearchDictionaries& FDict;
};
