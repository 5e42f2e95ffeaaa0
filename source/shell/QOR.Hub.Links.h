#pragma once
// Small routines of the hub: the address under which an offer's listing is
// shown or opened, the listing id in such an address, and thousands
// separators in number texts.

#include <QString>

class TDataEntry;
class TProperties;

class THubLinks {
public:
    // AExtern: the address is opened outside the program.
    static QString GetURL(const TDataEntry& Entry, const QString& URL, bool AExtern, const TProperties& AProperties);
    // The marketplace's listing id of a listing address; empty when none.
    static QString GetPlatformIntIDFromUrl(const QString& AUrl);
    // "." between groups of three digits; a text with "," is taken to have
    // two decimals. "", "0" and "-" stay as they are.
    static QString ThouSep(const QString& sTemp);
};
