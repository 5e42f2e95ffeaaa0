#pragma once
// How values look in the columns of the main database, so that every writer
// and reader agrees. Locale-independent: the same texts under any locale.

#include "QOR.Defines.h"

#include <QString>

// "1" / "0".
QString BoolToDBText(bool AValue);
// True exactly for "1" and "Wahr" (a BOOLEAN column read as text).
bool DBTextToBool(const QString& AValue);
// Coordinates: up to 15 significant digits with a decimal point, no
// grouping; "1E-5" form below 0.0001 and from 1E15 on.
QString FloatToDBText(double AValue);
// The colour's 32 bits as a signed 32-bit integer in decimal, so every
// opaque colour is negative; the integer getter gives the same bits back.
QString ColorToDBText(TAlphaColor AColor);
// A last update that is the zero date (a NULL column) becomes now less 24
// hours; any other value is returned unchanged.
TDateTime CheckLastUpdate(TDateTime AValue);
// Removes single quotes, backticks and curly braces; all else stays.
QString StripQuoteChars(const QString& AValue);
