#pragma once
// The base of the parsers that read a whole answer into a caller's list of
// offers (the stock search answer and the line records), and the offer
// texts they and the partner list share.

#include "QOR.Data.Parser.PageText.h"
#include "QOR.Database.Geo.h"
#include "QOR.Defines.Data.Base.h"

#include <QString>

#include <memory>

// Takes nothing of the page readers' base but its place in the family.
class TBASEParser : public TQORParser {
public:
    TBASEParser();
    ~TBASEParser() override;
    TBASEParser(const TBASEParser&) = delete;
    TBASEParser& operator=(const TBASEParser&) = delete;

protected:
    // Whole kilometres from the user to the offer; 0 when a coordinate of
    // either position is unknown.
    int DistanceFromUser(double AUserLat, double AUserLon, double ALat, double ALon) const;

    std::unique_ptr<TGeoHandling> fGeoHandling;
};

// "125.000 km" of "125000"; a text that is no number is kept before " km".
QString KilometerText(const QString& AText);
// "110 (150 PS)" of the kW text "110".
QString PowerText(const QString& AText);

// A member of a JSON object as text: a string as it stands, a number in
// decimal, true and false as words; absent, null, an array or an object
// gives the empty text.
QString JsonMemberText(const TOrderedJson& AObject, const char* AKey);
