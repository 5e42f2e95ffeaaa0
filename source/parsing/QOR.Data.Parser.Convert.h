#pragma once
// Conversions of feed texts that every feed parser shares.

#include "QOR.Defines.h"

#include <QString>

#include <optional>
#include <string_view>

// The readers take a feed value as UTF-8 or a text.

// False exactly for "0"; an absent key (the empty text) reads as set.
bool FieldToBool(std::string_view AText);
bool FieldToBool(const QString& AText);
// A decimal number with a decimal point; 0 when empty or unreadable.
double FieldToCoordinate(std::string_view AText);
double FieldToCoordinate(const QString& AText);
// A coordinate of 0 stands for an unknown one.
inline bool IsKnownPosition(double ALat, double ALon) { return ALat != 0 && ALon != 0; }
// 2, 4, 5, 6 and 10 to 17 stand for themselves, everything else for 1.
TMarketPlaces PlatformToMarketplace(std::string_view AText);
TMarketPlaces PlatformToMarketplace(const QString& AText);
// Removes the first "+49".
QString CutCountryCode(const QString& AText);
// "yyyy-mm-dd hh:nn:ss" read by position (separators are not checked);
// nothing when a part is no number or the date or time does not exist.
std::optional<TDateTime> ParseItemDate(std::string_view AText);
std::optional<TDateTime> ParseItemDate(const QString& AText);
// "125000" gives "125.000"; an unreadable text comes back as it is.
QString FormatKilometer(std::string_view AText);
QString FormatKilometer(const QString& AText);
// Horsepower of a kW text: "110" gives "150"; not a whole number gives "0".
QString GetPSText(std::string_view AText);
QString GetPSText(const QString& AText);
// The offer's mileage ("125.000 km") and power ("110 (150 PS)") texts.
QString KilometerText(std::string_view AText);
QString PowerText(std::string_view AText);
// A whole number in decimal that fits 32 bits, with an optional sign and
// blanks on either side; nothing otherwise.
std::optional<int> FieldToWhole(std::string_view AText);
std::optional<int> FieldToWhole(const QString& AText);
// The same, 0 when the text is not one.
int FieldToInt(std::string_view AText);
int FieldToInt(const QString& AText);
// A number in German notation (decimal comma), 0 when unreadable.
double FieldToCosts(std::string_view AText);
double FieldToCosts(const QString& AText);

class TFeedItem;
// A price sent as a JSON number is that number. As text, the offer's price
// is read in German notation, the price the mask bounds compare as a whole
// number.
double ItemCosts(const TFeedItem& AItem, int ASlot);
double ItemPrice(const TFeedItem& AItem, int ASlot);
