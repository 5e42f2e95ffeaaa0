#pragma once
// Readers of one fetched marketplace listing page: they copy the price, the
// seller's phone numbers and the description into an offer and fetch
// nothing. Only the first match of a pattern counts; a value not found
// leaves its field as it was. Every operation is true when it ran to its
// end, found or not, and false only when a step failed (the fields written
// before keep their new values). Objects are stateless and cheap, and may
// be used from several threads at once.

#include "QOR.Data.Parser.PageText.h"

class TDataDownload;
class TDataEntry;
class TKFZDataEntry;

// Mobile (1): the price.
class TMobileParser : public TQORParser {
public:
    bool ParseMobileData(const QString& Source, const TDataDownload* Data, TDataEntry& Entry) const;
};

// Kleinanzeigen (12): the price.
class TKleinanzeigenParser : public TQORParser {
public:
    bool ParseKleinanzeigenData(const QString& Source, const TDataDownload* Data, TDataEntry& Entry) const;
};

// AutoScout24 (2): the price, the description, and the phone number added
// when the list does not hold it yet.
class TAutoscoutParser : public TQORParser {
public:
    bool ParseAutoscoutData(const QString& Source, const TDataDownload* Data, TDataEntry& Entry) const;
};

// WebMobil24 (4): the phone number, which replaces every number the offer
// held.
class TWebMobil24Parser : public TQORParser {
public:
    bool ParseWebMobil24Data(const QString& Source, const TDataDownload* Data, TKFZDataEntry& Entry) const;
};

// Quoka (5): the digits of the phone link, added as they stand.
class TQuokaParser : public TQORParser {
public:
    bool ParseQuokaData(const QString& Source, const TDataDownload* Data, TDataEntry& Entry) const;
};
