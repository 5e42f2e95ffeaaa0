/*
 * Builds the dictionaries that lead from the texts of a search to the codes behind them, and keeps
 * them for the whole run. The first call of SearchDictionaries() runs Build(), which copies the
 * tables below into one TSearchDictionaries: countries, colours, fuels, the CTypes, the models
 * with their expressions, and one body type dictionary per vehicle class. Later calls hand out the
 * same constant object. A key entered twice in a table stops the build with an exception.
 */
#include "QOR.Data.Searches.Dictionaries.h"

#include "QOR.Data.Searches.h"
#include "QOR.Data.Searches.Models.h"

#include <initializer_list>
#include <stdexcept>
#include <utility>

namespace {

using TPairs = std::initializer_list<std::pair<const char*, const char*>>;

// Copies one table into ADict. The list is passed by value, but that copies only a view: the
// entries stay in the static array behind the constant.
void Fill(TCodeDictionary& ADict, TPairs AEntries)
{
    for (const auto& [key, value] : AEntries) {
        const QString k = QString::fromUtf8(key);
        // Only keys must be unique, since a second entry would make the code of a text ambiguous.
        // Two texts may share a code.
        if (ADict.contains(k))
            throw std::logic_error("duplicate dictionary key");
        ADict.insert(k, QString::fromUtf8(value));
    }
}

// These lists live at namespace scope, which keeps the arrays behind them alive for the whole run;
// a list returned from a function would point to an array already gone.
const TPairs CountryEntries = {
    {"Beliebig", ""}, {"Deutschland", "DE"}, {"Ägypten", "EG"}, {"Albanien", "AL"},
    {"Andorra", "AD"}, {"Äthiopien", "ET"}, {"Belgien", "BE"}, {"Bosnien und Herzegowina", "BA"},
    {"Brasilien", "BR"}, {"Bulgarien", "BG"}, {"Dänemark", "DK"}, {"Estland", "EE"},
    {"Faröer", "FO"}, {"Finnland", "FI"}, {"Frankreich", "FR"}, {"Griechenland", "GR"},
    {"Großbritannien", "GB"}, {"Irland", "IE"}, {"Island", "IS"}, {"Israel", "IL"},
    {"Italien", "IT"}, {"Japan", "JP"}, {"Jordanien", "JO"}, {"Kanada", "CA"},
    {"Kroatien", "HR"}, {"Kuwait", "KW"}, {"Lettland", "LV"}, {"Libanon", "LB"},
    {"Liechtenstein", "LI"}, {"Litauen", "LT"}, {"Luxemburg", "LU"}, {"Malta", "MT"},
    {"Marokko", "MA"}, {"Mazedonien", "MK"}, {"Mexiko", "MX"}, {"Moldawien", "MD"},
    {"Monaco", "MC"}, {"Montenegro", "ME"}, {"Neuseeland", "NZ"}, {"Niederlande", "NL"},
    {"Nigeria", "NG"}, {"Norwegen", "NO"}, {"Oman", "OM"}, {"Österreich", "AT"},
    {"Polen", "PL"}, {"Portugal", "PT"}, {"Rumänien", "RO"}, {"Russland", "RU"},
    {"San Marino", "SM"}, {"Saudi-Arabien", "SA"}, {"Schweden", "SE"}, {"Schweiz", "CH"},
    {"Serbien", "RS"}, {"Slowakische Republik", "SK"}, {"Slowenien", "SI"}, {"Spanien", "ES"},
    {"Südafrika", "ZA"}, {"Südkorea", "KR"}, {"Taiwan", "TW"}, {"Tschechische Republik", "CZ"},
    {"Tunesien", "TN"}, {"Türkei", "TR"}, {"Ukraine", "UA"}, {"Ungarn", "HU"},
    {"USA", "US"}, {"Vereinigte Arabische Emirate", "AE"}, {"Weißrussland", "BY"}, {"Zypern", "CY"}};

const TPairs ColorEntries = {
    {"beliebig", ""}, {"Beige", "1"}, {"Blau", "2"}, {"Braun", "3"}, {"Gold", "4"},
    {"Gelb", "5"}, {"Grau", "6"}, {"Grün", "7"}, {"Rot", "8"}, {"Schwarz", "9"},
    {"Silber", "10"}, {"Violett", "11"}, {"Weiss", "12"}, {"Orange", "13"}};

// Codes are written out, so gaps are allowed: "4", which TIConvertHandling reads as "Ethanol", has
// no entry, and "Elektro" keeps "5" instead of moving up.
const TPairs FuelEntries = {
    {"beliebig", ""}, {"Benzin", "1"}, {"Diesel", "2"}, {"Gas", "3"},
    {"Elektro", "5"}, {"Wasserstoff", "6"}, {"Hybrid", "7"}, {"andere", "8"}};

const TPairs CTypeEntries = {
    {"Beliebig", ""}, {"Klimaanlage oder Automatik", "1"}, {"Klimaanlage", "2"}, {"Klimaautomatik", "3"}};

// Two pairs of texts lead to one code: "Kleinwagen" and "2/3 Türer" to "1", "Limousine" and "4/5
// Türer" to "6". Going back from a code to its text is therefore not unique here.
const TPairs BuildPKWEntries = {
    {"beliebig", "0"}, {"Kleinwagen", "1"}, {"2/3 Türer", "1"}, {"Cabrio/Roadster", "2"},
    {"Sportwagen/Coupè", "3"}, {"Geländewagen/Pickup", "4"}, {"Kombi", "5"}, {"Limousine", "6"},
    {"4/5 Türer", "6"}, {"Kleinbus/Van", "7"}};

// From here on each vehicle class has a numbering of its own: "Koffer" is "12" in this table, "19"
// for small trucks, "18" for big ones and "8" for trailers. A code means nothing without its
// class, and entries cannot be copied between the tables unchecked.
const TPairs BuildTumbrilEntries = {
    {"Beliebig", ""}, {"Autotransporter", "3"}, {"Dreiseitenkipper", "6"}, {"Fahrgestell", "7"},
    {"Getränke", "8"}, {"Holztransporter", "10"}, {"Hubarbeitsbühne", "11"}, {"Koffer", "12"},
    {"Kühlkoffer", "13"}, {"Pkw-Anhänger", "18"}, {"Pritsche", "20"}, {"Pritsche + Plane", "21"},
    {"Silo", "22"}, {"Tankaufbau", "23"}, {"Tieflader", "24"}, {"Tier-/Pferdetransport", "25"},
    {"Verkaufsaufbau", "26"}, {"Wechselfahrgestell", "28"}};

const TPairs BuildTruckSmallEntries = {
    {"Beliebig", ""}, {"Fahrgestell", "8"}, {"Kastenwagen", "13"}, {"Kastenwagen hoch", "14"},
    {"Kastenwagen hoch + lang", "15"}, {"Kastenwagen lang", "16"}, {"Kipper", "18"}, {"Koffer", "19"},
    {"Kombi, Kleinbus bis 9 Sitze", "20"}, {"Kühlkoffer", "22"}, {"Pritsche", "24"}};

const TPairs BuildTruckBigEntries = {
    {"Beliebig", ""}, {"Abrollkipper", "1"}, {"Abschleppwagen", "2"}, {"Absetzkipper", "3"},
    {"Autokran", "5"}, {"Autotransporter", "6"}, {"Betonmischer", "7"}, {"Fahrgestell", "10"},
    {"Getränkewagen", "11"}, {"Holztransporter", "13"}, {"Hubarbeitsbühne", "14"}, {"Kipper", "17"},
    {"Koffer", "18"}, {"Kühlkoffer", "19"}, {"Pritsche", "23"}, {"Pritsche + Plane", "24"},
    {"Tankwagen", "26"}, {"Tier-/Pferdetransportwagen", "27"}, {"Wechselfahrgestell", "29"}};

const TPairs BuildTrailerEntries = {
    {"Beliebig", ""}, {"Autotransporter", "3"}, {"Fahrgestell", "4"}, {"Getränke", "5"},
    {"Holztransporter", "6"}, {"Kipper", "7"}, {"Koffer", "8"}, {"Kühlkoffer", "9"},
    {"Plattform", "12"}, {"Pritsche", "13"}, {"Pritsche + Plane", "14"}, {"Silo", "15"},
    {"Tankaufbau", "16"}, {"Tiefkühl", "17"}, {"Tieflader", "18"}, {"Viehtransporter", "20"},
    {"Walkingfloor", "21"}, {"Wechselfahrgestell", "22"}};

const TPairs BuildTractorEntries = {
    {"Beliebig", ""}, {"Gefahrgut", "2"}, {"Schwerlast", "3"}, {"Standard-SZM", "4"}, {"Volumen-SZM", "5"}};

const TPairs BuildCamperEntries = {
    {"Beliebig", ""}, {"Alkoven", "1"}, {"Integrierter", "3"}, {"Kastenwagen", "4"},
    {"Teilintegrierter", "6"}, {"Wohnkabine", "7"}, {"Wohnmobil Pickup", "8"}, {"Wohnwagen", "9"},
    {"Wohnmobil andere", "10"}};

const TPairs BuildBikeEntries = {
    {"Beliebig", ""}, {"Chopper/Cruiser", "2"}, {"Enduro/Reiseenduro", "4"}, {"Gespann/Seitenwagen", "5"},
    {"Klein/Leichtkraftrad", "6"}, {"Mofa/Mokick/Moped", "7"}, {"Quad", "11"}, {"Rallye/Cross", "12"},
    {"Rennsport", "13"}, {"Roller/Scooter", "14"}, {"Sportler/Supersportler", "15"},
    {"Streetfighter", "17"}, {"Trike", "20"}};

// Enters each model under its key and, where its code is an expression, prepares the regular
// expression too, so that a search need not compile it again.
void FillModels(TSearchDictionaries& D)
{
    for (const TModelCodeEntry& e : ModelCodesPKW) {
        const QString key = QString::fromUtf8(e.Key);
        if (D.ModelsPKW.contains(key))
            throw std::logic_error("duplicate model key");
        const QString code = QString::fromUtf8(e.Value);
        D.ModelsPKW.insert(key, code);
        // ModelExpressions is keyed by the code, not by the model: when several models carry the
        // same expression, the first one compiles it and the others find it there.
        if (TISearchesHandling::IsModelExpression(code) && !D.ModelExpressions.contains(code)) {
            D.ModelExpressions.insert(code, CompiledExpression(TISearchesHandling::ModelExpressionPattern(code),
                                                               QRegularExpression::CaseInsensitiveOption));
        }
    }
}

// Runs once, from SearchDictionaries(). An exception from Fill or FillModels leaves through that
// call.
TSearchDictionaries Build()
{
    TSearchDictionaries D;
    Fill(D.Countries, CountryEntries);
    Fill(D.Colors, ColorEntries);
    Fill(D.Fuels, FuelEntries);
    Fill(D.CTypes, CTypeEntries);
    FillModels(D);
    // The place in this array becomes the index in D.Builds: 0 is the PKW table, 7 the bikes. The
    // order must match the numbering of the vehicle classes; a swap would compile and give one
    // class the codes of another.
    const std::array<TPairs, VehicleClassCount> builds = {
        BuildPKWEntries, BuildTumbrilEntries, BuildTruckSmallEntries, BuildTruckBigEntries,
        BuildTrailerEntries, BuildTractorEntries, BuildCamperEntries, BuildBikeEntries};
    for (int i = 0; i < VehicleClassCount; ++i)
        Fill(D.Builds[i], builds[i]);
    return D;
}

} // namespace

QRegularExpression CompiledExpression(const QString& APattern, QRegularExpression::PatternOptions AOptions)
{
    QRegularExpression re(APattern, AOptions);
    // Compiles the pattern now instead of at its first uses, which moves the cost out of the
    // matching. A malformed pattern does not throw; isValid() of the result tells.
    re.optimize();
    return re;
}

const TSearchDictionaries& SearchDictionaries()
{
    // Made at the first call, with other threads waiting until it is done. If Build() throws, the
    // object counts as not made and the next call tries again.
    static const TSearchDictionaries dictionaries = Build();
    return dictionaries;
}
