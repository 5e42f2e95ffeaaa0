#pragma once
// The partner sale service's vehicle list: a JSON object whose member
// values are the vehicles, in their order. Each vehicle becomes a partner
// offer that goes to the hub at once, by a call the fetcher's thread waits
// for, so only one offer is ever in flight.

#include "QOR.Data.Parser.h"
#include "QOR.Defines.Data.Fennimo.h"

#include <QString>

#include <memory>
#include <optional>

class TFennimoDataParser : public TDataParserBase {
public:
    // Pauses PauseMs (Pause does the waiting) before every fifth vehicle,
    // the first included, so a long list does not flood the main thread.
    TFennimoDataParser();

    // Always false, as the list has no result of its own.
    bool ParseData(const QString& Data);

    // The offer of one vehicle object.
    std::unique_ptr<TFennimoDataEntry> FillEntry(const TOrderedJson& AVehicle) const;
};

// "yyyy-mm-dd hh:nn" read by position, seconds 0; nothing when a part is no
// number or the date or time does not exist.
std::optional<TDateTime> ParsePartnerDate(const QString& AText);
