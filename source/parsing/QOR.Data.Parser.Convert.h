#pragma once
// Conversions of feed texts that every feed parser shares.

#include "QOR.Defines.h"

#include <QString>

#include <optional>

// False exactly for "0"; an absent key (the empty text) reads as set.
bool FieldToBool(const QString& AText);
// A decimal number with a decimal point; 0 when empty or unreadable.
double FieldToCoordinate(const QString& AText);
// 2, 4, 5, 6 and 10 to 17 stand for themselves, everything else for 1.
TMarketPlaces PlatformToMarketplace(const QString& AText);
// Removes the first "+49".
QString CutCountryCode(const QString& AText);
// "yyyy-mm-dd hh:nn:ss" read by position (separators are not checked);
// nothing when a part is no number or the date or time does not exist.
std::optional<TDateTime> ParseItemDate(const QString& AText);
// "125000" gives "125.000"; an unreadable text comes back as it is.
QString FormatKilometer(const QString& AText);
// Horsepower of a kW text: "110" gives "150"; not a whole number gives "0".
QString GetPSText(const QString& AText);
// A whole number, 0 when the text is not one.
int FieldToInt(const QString& AText);
// A number in German notation (decimal comma), 0 when unreadable.
double FieldToCosts(const QString& AText);
