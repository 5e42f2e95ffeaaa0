#pragma once
// Fixed number and date formatting that never depends on the machine's
// locale: the program stores and sends German notation, so "de-DE" and
// "en-US" are written here in code and tests pass under LANG=C.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace qor {

// Days since 1899-12-30, the fraction being the time of day (local time).
using TDateTime = double;

struct TFormatSettings {
    QChar DecimalSeparator = QLatin1Char('.');
    QChar ThousandSeparator = QLatin1Char(',');
    QChar DateSeparator = QLatin1Char('/');
    QChar TimeSeparator = QLatin1Char(':');
    QString ShortDateFormat;
    QString LongDateFormat;
    QString ShortTimeFormat;
    QString LongTimeFormat;
    QStringList ShortMonthNames;  // 12 entries, January first
    QStringList LongMonthNames;
    QStringList ShortDayNames;  // 7 entries, Sunday first
    QStringList LongDayNames;

    // "de-DE" or "en-US"; any other name gives the en-US settings.
    static TFormatSettings Create(const QString& ALocale);
};

// --- numbers -------------------------------------------------------------

// Shortest text with up to 15 significant digits: fixed notation for
// 0.0001 <= |v| < 1e15 (and 0), else "1E-5" / "1,5E20" style.
QString FloatToStr(double AValue, const TFormatSettings& AFormat);

// Reads a decimal number written with AFormat's decimal separator (no digit
// grouping, optional exponent, surrounding blanks allowed).
bool TryStrToFloat(const QString& AText, double& AValue, const TFormatSettings& AFormat);
double StrToFloatDef(const QString& AText, double ADefault, const TFormatSettings& AFormat);

// Format patterns with "0", "#", "," (digit grouping), "." (decimal point),
// quoted literals and up to three ";"-separated sections (positive, negative,
// zero). Halves round away from zero.
QString FormatFloat(const QString& APattern, double AValue, const TFormatSettings& AFormat);

// Whole numbers in decimal, "$FF" or "0xFF" hexadecimal, with a sign and
// leading blanks; anything else fails.
bool TryStrToInt64(const QString& AText, qint64& AValue);
qint64 StrToInt64Def(const QString& AText, qint64 ADefault);
int StrToIntDef(const QString& AText, int ADefault);

// Half to even, as the program's rounding of whole numbers does.
qint64 RoundHalfEven(double AValue);

// --- dates ---------------------------------------------------------------

TDateTime ToDateTime(const QDateTime& AValue);
QDateTime FromDateTime(TDateTime AValue);
TDateTime EncodeDateTime(int AYear, int AMonth, int ADay, int AHour = 0, int AMinute = 0,
                         int ASecond = 0, int AMsec = 0);
// The injectable clock's now as a day count.
TDateTime NowDateTime();

// Patterns: d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz,
// "/" and ":" (the separators of AFormat), quoted literals; an "m" right
// after an hour is the minute. Letters are matched without regard to case.
QString FormatDateTime(const QString& APattern, TDateTime AValue, const TFormatSettings& AFormat);
QString DateToStr(TDateTime AValue, const TFormatSettings& AFormat);
QString DateTimeToStr(TDateTime AValue, const TFormatSettings& AFormat);

// Reads a date in the order of AFormat's short date format (day, month and
// year separated by its date separator; two-digit years within 50 years of
// now), optionally followed by a time "hh:nn[:ss[.zzz]]".
bool TryStrToDate(const QString& AText, TDateTime& AValue, const TFormatSettings& AFormat);
bool TryStrToDateTime(const QString& AText, TDateTime& AValue, const TFormatSettings& AFormat);

}  // namespace qor
