#pragma once
// The car parser of whole answers: the server's stock search's answer (a
// JSON array of car listings) and car line records.

#include "QOR.Data.Parser.Lines.Classes.h"
#include "QOR.Database.PriceHistory.h"

#include <QString>

#include <memory>
#include <optional>

class TKFZParser : public TLineRecordParser<TKFZDataEntry> {
public:
    // AUsePriceHistory opens the car price history for the old-price rule.
    explicit TKFZParser(bool AUsePriceHistory);
    ~TKFZParser() override;

    // Appends a car offer per listing of the answer to Entries (which owns
    // them), each with the distance from the user and SEID. A listing that
    // cannot be filled is skipped. False when the answer is no JSON array
    // of objects; the offers appended before stay.
    bool ParseJSON(const QString& Data, TObjectList<TKFZDataEntry>& Entries, double UserLat, double UserLon,
                   int SEID, bool APriceHistoryEnabled);

    // Why the last ParseJSON failed or skipped a listing.
    const QString& LastError() const { return FLastError; }

private:
    std::unique_ptr<TKFZDataEntry> FillEntry(const TOrderedJson& AListing, TConvertHandling& AConverter,
                                             double AUserLat, double AUserLon, bool APriceHistoryEnabled);
    void ApplyOldPrice(TKFZDataEntry& AEntry) const;

    std::unique_ptr<TDBPriceHistory> FPriceHistory;
    QString FLastError;
};

// The date of a listing: an ISO 8601 text (taken to local time when it
// names a zone) or a day count; absent or null gives 0. Nothing when the
// text is no date.
std::optional<TDateTime> AnswerDate(const TOrderedJson& AListing);

// The car's twelve equipment flags ("hasabs" ... "hassportpackage") of a
// listing object; a missing key reads as set.
void ReadCarFlags(const TOrderedJson& AListing, TKFZDataFields& AFields);
