#pragma once
// The line-record parsers: a text of offers of one vehicle class, records
// separated by "|", fields by ";" (no quoting, nothing trimmed). Every
// record starts with the same head (fields 0 to 14); the class's layout
// table gives the fields after it, the optional coordinate pair and the
// optional changed flag. A record too short for its class is dropped.

#include "QOR.Data.Convert.h"
#include "QOR.Data.Parser.Base.h"
#include "QOR.Defines.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// How a field becomes its property.
enum TLineConversion : std::uint8_t {
    lcAsIs,
    lcKilometer,  // "125.000 km"
    lcPower,      // "110 (150 PS)"
    lcFuel,       // the catalogue's texts, the field itself when it has none
    lcBodyType,   // with the mobile-car argument of marketplace 1
    lcBuildTruckSmall,
    lcBuildTruckBig,
    lcBuildTractor,
    lcBodyColor,
    lcGearingType,
    lcDrivingCab,
    lcEmissionClass,
    lcFlag,        // set unless "0"
    lcUsageState,  // set exactly for "3", an accident vehicle
    lcOfferor,     // "1" private, anything else dealer
};

// One class field: its index and where it goes (Text for the text
// conversions, Flag for flag and usage state, neither for the offeror).
template <class TEntry>
struct TLineField {
    TLineField(int AIndex, TLineConversion AConversion, QString TEntry::* AText)
        : Index(AIndex), Conversion(AConversion), Text(AText) {}
    TLineField(int AIndex, TLineConversion AConversion, bool TEntry::* AFlag)
        : Index(AIndex), Conversion(AConversion), Flag(AFlag) {}
    TLineField(int AIndex, TLineConversion AConversion)
        : Index(AIndex), Conversion(AConversion) {}

    int Index;
    TLineConversion Conversion;
    QString TEntry::* Text = nullptr;
    bool TEntry::* Flag = nullptr;
};

// What the classes' records share beside the head.
struct TLineShape {
    int MinFields;     // fewer and the record is dropped
    int LatField;      // the coordinate pair: this field and the next
    int ChangedField;  // the changed flag
    TSEMarketplaces Marketplaces;  // the codes stored; any other stores 0
};

template <class TEntry>
struct TLineLayout {
    TLineShape Shape;
    std::vector<TLineField<TEntry>> Fields;  // in field order
};

// One record on its way to an offer.
struct TLineRecord {
    const QStringList& Fields;
    TDateTime Stamp;
    TConvertHandling& Converter;
};

// The decimal number of a text with a decimal point, whatever the locale;
// 0 when empty or unreadable.
double FieldToFloat(const QString& AText);

// Splits AData and hands every record to ARecord with its time stamp: the
// time of the call less 6 s for a text of one record (no "|"), else the
// time of each record's conversion. A record that throws is dropped. False
// when the text itself could not be walked; records handed over stay.
bool ForEachLineRecord(const QString& AData, const std::function<void(const TLineRecord&)>& ARecord);

// The text of a text conversion; AMarketplace is the offer's code.
QString LineText(TLineConversion AConversion, const QString& AField, TConvertHandling& AConverter,
                 TMarketPlaces AMarketplace);
bool LineFlag(TLineConversion AConversion, const QString& AField);
TOfferors LineOfferor(const QString& AField);

class TLineParserBase : public TBASEParser {
protected:
    explicit TLineParserBase(const TLineShape& AShape) : FShape(AShape) {}

    // Fields 0 to 14, the time stamp included.
    void FillHead(TDataEntry& AEntry, const TLineRecord& ARecord) const;
    // The coordinate pair with the distance and the changed flag, where the
    // record holds them, and the mask id.
    void FillTail(TDataEntry& AEntry, const TLineRecord& ARecord, double AUserLat, double AUserLon,
                  int ASEID) const;

    const TLineShape& FShape;
};

// The parser of one class's records into its offers.
template <class TEntry>
class TLineRecordParser : public TLineParserBase {
public:
    // Appends an offer per usable record to Entries, which owns them; every
    // offer gets SEID. True unless the text could not be walked.
    bool ParseData(const QString& Data, TObjectList<TEntry>& Entries, double UserLat, double UserLon, int SEID)
    {
        return ForEachLineRecord(Data, [&](const TLineRecord& ARecord) {
            if (ARecord.Fields.size() < FShape.MinFields)
                return;
            auto entry = std::make_unique<TEntry>();
            FillHead(*entry, ARecord);
            for (const TLineField<TEntry>& f : FLayout.Fields)
                FillField(*entry, f, ARecord);
            FillTail(*entry, ARecord, UserLat, UserLon, SEID);
            Entries.push_back(std::move(entry));
        });
    }

protected:
    explicit TLineRecordParser(const TLineLayout<TEntry>& ALayout)
        : TLineParserBase(ALayout.Shape), FLayout(ALayout) {}

private:
    static void FillField(TEntry& AEntry, const TLineField<TEntry>& AField, const TLineRecord& ARecord)
    {
        const QString& value = ARecord.Fields[AField.Index];
        if (AField.Text)
            AEntry.*AField.Text = LineText(AField.Conversion, value, ARecord.Converter, AEntry.fMarketplace);
        else if (AField.Flag)
            AEntry.*AField.Flag = LineFlag(AField.Conversion, value);
        else
            AEntry.Offeror = LineOfferor(value);
    }

    const TLineLayout<TEntry>& FLayout;
};
