/*
 * Ties vehicle entry types to the layout tables by which their text records are read. The parsers
 * add nothing but the choice of table: their constructors hand it to TLineRecordParser, whose
 * inherited ParseData splits the text, fills one entry per usable record and appends it to the
 * caller's list.
 */
#pragma once
// The line-record layouts of the eight vehicle classes, and the parsers of
// the seven after the car (the car's, which also reads the stock search
// answer, is in QOR.Data.Parser.Answer).

#include "QOR.Data.Parser.Lines.h"
#include "QOR.Defines.Data.Bike.h"
#include "QOR.Defines.Data.Camper.h"
#include "QOR.Defines.Data.KFZ.h"
#include "QOR.Defines.Data.Tractor.h"
#include "QOR.Defines.Data.Trailer.h"
#include "QOR.Defines.Data.TruckBig.h"
#include "QOR.Defines.Data.TruckSmall.h"
#include "QOR.Defines.Data.Tumbril.h"

// The parsers keep references to the layout and its Shape, not copies, so the returned object must
// outlive every parser built on it.
const TLineLayout<TKFZDataEntry>& KFZLineLayout();
const TLineLayout<TTumbrilDataEntry>& TumbrilLineLayout();
const TLineLayout<TTruckSmallDataEntry>& TruckSmallLineLayout();
const TLineLayout<TTruckBigDataEntry>& TruckBigLineLayout();
const TLineLayout<TTrailerDataEntry>& TrailerLineLayout();
const TLineLayout<TTractorDataEntry>& TractorLineLayout();
const TLineLayout<TCamperDataEntry>& CamperLineLayout();
const TLineLayout<TBikeDataEntry>& BikeLineLayout();

// The base's constructor is protected, so it takes a derived class such as this one to create a
// parser.
class TTumbrilParser : public TLineRecordParser<TTumbrilDataEntry> {
public:
    TTumbrilParser() : TLineRecordParser(TumbrilLineLayout()) {}
};

class TTruckSmallParser : public TLineRecordParser<TTruckSmallDataEntry> {
public:
    TTruckSmallParser() : TLineRecordParser(TruckSmallLineLayout()) {}
};

class TTruckBigParser : public TLineRecordParser<TTruckBigDataEntry> {
public:
    TTruckBigParser() : TLineRecordParser(TruckBigLineLayout()) {}
};

class TTrailerParser : public TLineRecordParser<TTrailerDataEntry> {
public:
    TTrailerParser() : TLineRecordParser(TrailerLineLayout()) {}
};

class TTractorParser : public TLineRecordParser<TTractorDataEntry> {
public:
    TTractorParser() : TLineRecordParser(TractorLineLayout()) {}
};

class TCamperParser : public TLineRecordParser<TCamperDataEntry> {
public:
    TCamperParser() : TLineRecordParser(CamperLineLayout()) {}
};

class TBikeParser : public TLineRecordParser<TBikeDataEntry> {
public:
    TBikeParser() : TLineRecordParser(BikeLineLayout()) {}
};
