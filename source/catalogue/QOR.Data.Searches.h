#pragma once
// Turning the display texts of a search mask into the codes and numbers of
// the listing feed: built-in dictionaries and fixed text rules.

#include "QOR.Database.Helper.h"
#include "QOR.Defines.h"

#include <QString>
#include <QStringList>

#include <memory>

struct TSearchDictionaries;

// The choice lists of the mask windows, read from the catalogue database
// "qordata.db", and the catalogue codes behind the chosen texts. Readers
// append to the list they are given. Used on its owner's thread only.
class TDBSearchesHandling {
public:
    TDBSearchesHandling();
    virtual ~TDBSearchesHandling() = default;

    std::unique_ptr<TLiteDB> DB;

    void ReadCarlabels(QStringList& List, TSearchEntryType CarType, bool AOrderByName);
    void ReadModelsFromLabel(const QString& CarLabel, QStringList& List, TSearchEntryType CarType,
                             bool IsParallel, bool AUseAlphabeticalModelSort);
    void ReadBuild(QStringList& List, TSearchEntryType CarType);
    void ReadCategories(QStringList& List, TSearchEntryType CarType);
    void ReadFuel(QStringList& List, TSearchEntryType CarType);
    void ReadCostsFrom(QStringList& List, TSearchEntryType CarType);
    void ReadCostsTo(QStringList& List, TSearchEntryType CarType);
    void ReadKilometerFrom(QStringList& List, TSearchEntryType CarType);
    void ReadKilometerTo(QStringList& List, TSearchEntryType CarType);
    void ReadPowerFrom(QStringList& List, TSearchEntryType CarType);
    void ReadPowerTo(QStringList& List, TSearchEntryType CarType);
    void ReadPostalRadius(QStringList& List, TSearchEntryType CarType);
    void ReadOfferor(QStringList& List, TSearchEntryType CarType);
    void ReadCrashCars(QStringList& List, TSearchEntryType CarType);
    void ReadColors(QStringList& List, TSearchEntryType CarType);
    void ReadGears(QStringList& List, TSearchEntryType CarType);
    void ReadAxes(QStringList& List, TSearchEntryType CarType);
    void ReadCAFrom(QStringList& List, TSearchEntryType CarType);
    void ReadCATo(QStringList& List, TSearchEntryType CarType);
    void ReadTWFrom(QStringList& List, TSearchEntryType CarType);
    void ReadTWTo(QStringList& List, TSearchEntryType CarType);
    void ReadEmissonClass(QStringList& List, TSearchEntryType CarType);
    void ReadClimatisationTypes(QStringList& List, TSearchEntryType CarType);
    void ReadCountries(QStringList& List, TSearchEntryType CarType);
    void ReadVatTypes(QStringList& List, TSearchEntryType CarType);
    void ReadDaysOld(QStringList& List, TSearchEntryType CarType);
    void ReadSortingFilter(QStringList& List, TSearchEntryType CarType);
    void ReadConstructionYearFrom(QStringList& List, TSearchEntryType CarType) {}
    void ReadConstructionYearTo(QStringList& List, TSearchEntryType CarType) {}

    QString CostsFromToID(const QString& s, TSearchEntryType CarType);
    QString CostsToToID(const QString& s, TSearchEntryType CarType);
    QString KMFromToID(const QString& s, TSearchEntryType CarType);
    QString KMToToID(const QString& s, TSearchEntryType CarType);
    QString FuelToID(const QString& s, TSearchEntryType CarType);
    QString GearToID(const QString& s, TSearchEntryType CarType);
    QString ColorToID(const QString& s, TSearchEntryType CarType);
    QString ZipRadiusToID(const QString& s, TSearchEntryType CarType);
    QString TWFromToID(const QString& s, TSearchEntryType CarType);
    QString TWToToID(const QString& s, TSearchEntryType CarType);
    QString CAFromToID(const QString& s, TSearchEntryType CarType);
    QString CAToToID(const QString& s, TSearchEntryType CarType);
    QString AxesToID(const QString& s, TSearchEntryType CarType);
    QString EmissionClassToID(const QString& s, TSearchEntryType CarType);
    QString CountryToID(const QString& s, TSearchEntryType CarType);
    QString CategoryToID(const QString& s, TSearchEntryType CarType);
    QString BuildToID(const QString& s, TSearchEntryType CarType);
    QString PowerFromToID(const QString& s, TSearchEntryType CarType);
    QString PowerToToID(const QString& s, TSearchEntryType CarType);
    QString CYFromToID(const QString& s, TSearchEntryType CarType);
    QString CYToToID(const QString& s, TSearchEntryType CarType);
    QString DaysOldToID(const QString& s, TSearchEntryType CarType);
    QString CarlabelToID(const QString& s, TSearchEntryType CarType);
    QString ModelToID(const QString& Carlabel, const QString& s, TSearchEntryType CarType, bool FromParalell);

    // Table-name prefix of a vehicle class; empty for seFennimo.
    static QString ClassPrefix(TSearchEntryType CarType);

    // The axle choice that stands for every count above three.
    static const QString MoreThanThreeAxles;
    // The row of the axle list that shows a stored choice: older masks hold
    // "4" or "5", which mean more than three axles.
    static QString ShownAxes(const QString& AStored);

private:
    void ReadList(const QString& ATable, QStringList& List);
    QString ValueLookup(const QString& ATable, const QString& s);
    QString ReadValue(const QString& ATable, const QString& s);
};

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
    // What a car listing is searched for: the model's code, or the model
    // name itself where the dictionary knows the model with an empty code
    // ("GMC_Acadia"). "Alle" keeps its empty code, any model of the make.
    QString ModelSearchText(const QString& Carlabel, const QString& s) const;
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

    // Some car makes stand in the catalogue under two spellings ("Citroen"
    // and "Citroën"). The make lists show the first of each pair, and a mask
    // on either finds listings under both. AMake and its other spellings,
    // the one the lists show first; AMake alone for every other make.
    static QStringList MakeSpellings(const QString& AMake);
    // The spelling the make lists show for AMake.
    static QString ShownMake(const QString& AMake);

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
