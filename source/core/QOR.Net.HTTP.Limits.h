#pragma once
// The largest answer each network client takes, in one table. Each limit is
// many times the largest answer its server really sends, so that only a
// broken or hostile server meets it. A longer answer ends the request
// without an answer, which the caller handles as any failed request, and a
// log line names the client and its limit.

#include "QOR.Net.HTTP.h"
#include "QOR.Net.JSON.h"

struct TQORAnswerLimit {
    const char* Client;  // named in the log line
    qint64 MaxBytes;
};

namespace AnswerLimits {

constexpr qint64 KiB = 1024;
constexpr qint64 MiB = 1024 * KiB;

// An answer holds at most 100 listings, about 104 KiB for cars, the
// largest class.
inline constexpr TQORAnswerLimit Feed{"listing feed", 16 * MiB};
// At most 200 results of under 100 bytes each, about 20 KiB.
inline constexpr TQORAnswerLimit ParkedOffers{"parked-offer service", 1 * MiB};
// Enciphered one-line answers; the longest, a server message, a few KiB.
inline constexpr TQORAnswerLimit Account{"account", 1 * MiB};
// A few places of about 2 KiB each.
inline constexpr TQORAnswerLimit Geocoding{"geocoding", 1 * MiB};
// The device list of one account, well below 10 KiB.
inline constexpr TQORAnswerLimit Notification{"notification", 1 * MiB};
// A result flag and a short message.
inline constexpr TQORAnswerLimit Mail{"mail", 64 * KiB};
// A result flag or one address.
inline constexpr TQORAnswerLimit Relay{"call relay", 64 * KiB};
// The version file, under 1 KiB.
inline constexpr TQORAnswerLimit UpdateCheck{"update check", 1 * MiB};
// The JSON services read with ParseServiceAnswer (price data, top offers,
// stock search, partner list).
inline constexpr TQORAnswerLimit ServiceJSON{"JSON service", ServiceAnswerMaxBytes};
// A marketplace's listing page, a few hundred KiB.
inline constexpr TQORAnswerLimit ListingPage{"listing page", 16 * MiB};

}  // namespace AnswerLimits

inline void LimitAnswer(TQORHTTPSecureBridge& AHTTP, const TQORAnswerLimit& ALimit)
{
    AHTTP.FClient.MaxBody = ALimit.MaxBytes;
    AHTTP.FClient.MaxBodyClient = ALimit.Client;
}
