#pragma once
// How the offers of each vehicle class lie in their table: for every column
// the property it holds, how its value is written and read, and which
// operations touch it. Inserts, updates and the readers of all eight classes
// run from these tables, so each column is described once per class. The
// gateway's offer operations (QOR.Database.Base.h) are implemented here.

#include "QOR.Defines.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <variant>

class TStringList;

// How a column's value is written and read.
enum TOfferColumnKind : std::uint8_t {
    ckText,           // the string as it stands
    ckFlag,           // "1" / "0"; read true for "1" and "Wahr"
    ckInteger,        // decimal; NULL reads as -1
    ckNumberText,     // decimal; text that is no whole number reads as 0
    ckPrice,          // German notation (decimal comma); no number reads as 0
    ckCoordinate,     // decimal point, whatever the locale
    ckDateTime,       // "yyyy-mm-dd hh:mm:ss", local time
    ckLastUpdate,     // as ckDateTime; the parked list reads the zero date as a day ago
    ckLines,          // every line followed by a line feed
    ckURL,            // the offer's link as its getter gives it
    ckMarketplace,    // the marketplace code; unknown codes read as 0
    ckOfferor,        // ordinal of TOfferors; unknown values read as ofAll
    ckCommentFlags,   // decimal; read as its low eight bits
    ckPriceHistory,   // stored form of the price history
    ckCommentReminder,// stored form of the comment reminder
    ckPicture,        // the picture bytes (read only: the file cache keeps them)
};

// The operations that touch a column.
enum TOfferColumnUse : unsigned {
    cuInsert = 1,        // AddDataEntry
    cuUpdate = 2,        // UpdateDataEntry
    cuParked = 4,        // GetParkingEntries, GetParkingEntry
    cuById = 8,          // GetDataEntry
    cuUnparked = 16,     // GetDataEntries
    cuComment = 32,      // UpdateDataEntryComment
    cuWrite = cuInsert | cuUpdate,
    cuRead = cuParked | cuById | cuUnparked,
    cuAll = cuWrite | cuRead,
};

// The property a column holds; std::monostate where the kind names it.
template <class T>
using TOfferMember =
    std::variant<std::monostate, QString T::*, bool T::*, int T::*, double T::*, TStringList T::*>;

template <class T>
struct TOfferColumn {
    const char* Name;
    TOfferColumnKind Kind;
    unsigned Uses;
    TOfferMember<T> Member = {};
};

// The columns of offer class T (one of the eight vehicle classes), in the
// order the statements name them.
template <class T>
const QList<TOfferColumn<T>>& OfferColumns();

// "yyyy-mm-dd hh:mm:ss": the form of every stored date, which the clean-up
// compares as text.
QString DBDateTimeText(const QDateTime& AValue);
