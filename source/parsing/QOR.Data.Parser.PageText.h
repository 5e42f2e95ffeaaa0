#pragma once
// The base of the marketplace page readers: small pieces of raw page text
// (a price, a description, a phone label) made clean. None of them keeps
// state, so every reader may run on any thread.

#include <QString>

#include <optional>

class TQORParser {
public:
    virtual ~TQORParser() = default;

protected:
    // The text without HTML tags ("<", an optional "/", letters, up to the
    // next ">"); references, comments and a lone "<" stay.
    static QString StripHTMLTags(const QString& AText);
    // A number as a page writes it in the digit form the program stores and
    // dials: "+49 0 171 1234567" gives "49(0)1711234567". Tabs and line
    // breaks inside are the caller's to remove.
    static QString NormalizePhoneNumber(const QString& AText);
    // The character references of a fixed table replaced, in table order;
    // "&nbsp;" becomes a plain blank, any other reference stays.
    static QString DecodeHTMLEntities(const QString& AText);
    // The first letter of every word (after a blank) upper case when it is
    // an ASCII letter; nothing is made lower case.
    static QString CapitalizeWords(const QString& AText);
    // Every line feed directly followed by a carriage return goes, with it.
    static QString RemoveLineBreaks(const QString& AText);
    // The text read as a number of the system's format and written back
    // with thousands separators, no decimals; none when it is no number.
    static std::optional<QString> FormatMileage(const QString& AText);
    // kW as whole PS (0 when the text is no whole number).
    static QString KWToPS(const QString& AText);

    // A page price: tags removed, read with the German number rules, 0
    // when it is no number.
    static double PriceOf(const QString& AText);
    // Leading and trailing characters below code 33 removed (Unicode
    // blanks stay).
    static QString TrimText(const QString& AText);
};
