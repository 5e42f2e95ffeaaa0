#pragma once
// Enumerations, records and small routines shared by every part of the program.

#include "QOR.Platform.Format.h"

#include <QRectF>
#include <QString>

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

using TDateTime = qor::TDateTime;
using TFormatSettings = qor::TFormatSettings;

class TDataEntry;

// 32-bit ARGB colour (0xAARRGGBB).
using TAlphaColor = quint32;

// An owning list of objects of one class.
template <class T>
using TObjectList = std::vector<std::unique_ptr<T>>;

// Programming errors of the data classes: a refused Assign, a cast to the
// wrong class, a call of an operation the class does not implement.
class EQORError : public std::runtime_error {
public:
    explicit EQORError(const QString& AMessage)
        : std::runtime_error(AMessage.toStdString()), FMessage(AMessage) {}
    const QString& Message() const { return FMessage; }

private:
    QString FMessage;
};
class EConvertError : public EQORError { using EQORError::EQORError; };
class EInvalidCast : public EQORError { using EQORError::EQORError; };
class EAbstractError : public EQORError { using EQORError::EQORError; };

// "%s kann nicht zu %s zugewiesen werden"; an absent source is "nil".
[[noreturn]] void RaiseAssignError(const QString& ASourceClass, const QString& ADestClass);

// Vehicle class of an offer or a mask. The feed's class number is the
// ordinal plus one; seFennimo (partner sale) is never requested from the feed.
enum TSearchEntryType : std::uint8_t {
    sePKW, seTumbril, seTruckSmall, seTruckBig, seTrailer, seTractor, seCamper, seBike, seFennimo
};

constexpr int VehicleClassCount = 8;
// The eight feed classes in the program's fixed order.
constexpr std::array<TSearchEntryType, VehicleClassCount> VehicleClasses = {
    sePKW, seTumbril, seTruckSmall, seTruckBig, seTrailer, seTractor, seCamper, seBike};

constexpr int FeedClassNumber(TSearchEntryType AType) { return int(AType) + 1; }

enum TOfferors : std::uint8_t { ofAll, ofPrivate, ofDealer };
enum TCrashCars : std::uint8_t { ccShow, ccDontShow, ccOnlyShow };
enum TSoundMode : std::uint8_t { smGeneral, smOnlyCars, smOnlyParking };
// The kinds of toast; the toast's icon and the message centre's image index.
enum TToastType : std::uint8_t { ttInfo, ttWarning, ttError, ttUpdate, ttDeleted };

enum TQORDataListType : std::uint8_t {
    pdltCarsPKW, pdltCarsTumbril, pdltCarsTruckSmall, pdltCarsTruckBig, pdltCarsTrailer,
    pdltCarsTractor, pdltCarsCamper, pdltCarsBike,
    pdltParkingPKW, pdltParkingTumbril, pdltParkingTruckSmall, pdltParkingTruckBig,
    pdltParkingTrailer, pdltParkingTractor, pdltParkingCamper, pdltParkingBike,
    pdltUnknown
};

enum TQORBrowserArea : std::uint8_t {
    baOverview, baVehicles, baParkingPlace, baParallelSearch, baRankedCars, baTopOffers
};

// Marketplace code; meanings and names belong to the offer model.
using TMarketPlaces = std::uint8_t;

// A set of marketplace codes 0 to 103 (13 bytes of bits).
class TSEMarketplaces {
public:
    static constexpr int Capacity = 104;
    TSEMarketplaces() = default;
    TSEMarketplaces(std::initializer_list<TMarketPlaces> ACodes)
    {
        for (TMarketPlaces c : ACodes)
            Include(c);
    }
    void Include(TMarketPlaces ACode)
    {
        if (ACode < Capacity)
            FBits.set(ACode);
    }
    void Exclude(TMarketPlaces ACode)
    {
        if (ACode < Capacity)
            FBits.reset(ACode);
    }
    bool Contains(TMarketPlaces ACode) const { return ACode < Capacity && FBits.test(ACode); }
    bool IsEmpty() const { return FBits.none(); }
    bool operator==(const TSEMarketplaces&) const = default;

private:
    std::bitset<Capacity> FBits;
};

struct TDataThreadNotify {
    bool TempDoCall = false;
    TSearchEntryType VehicleType = sePKW;
    bool DoMailNotify = false;
    bool DoAppNotify = false;
};

struct TCountThreadNotify {
    int Count = 0;
    int Filtered = 0;
    TSearchEntryType VehicleType = sePKW;
};

struct TNumberReloadThreadNotify {
    QString URL;
    TSearchEntryType VehicleType = sePKW;
    bool DoOpenHP = false;
};

struct TRouteEntry {
    QString StreetFrom, PLZFrom, CityFrom;
    double LatFrom = 0, LonFrom = 0;
    QString StreetTo, PLZTo, CityTo;
};

struct TLocationEntry {
    QString PLZ, Street, City;
    double Lat = 0, Lon = 0;
};

struct TQORProxySetting {
    bool UseProxy = false;
    QString Host;
    int Port = 0;
    bool UseAuth = false;
    QString AuthName;
    QString AuthPassword;
};

struct TQORMetal2Status {
    bool IsEnabled = false;
    int APIMode = 0;
};

class TQORNotifyItem {
public:
    TQORNotifyItem(QString AHeader, QString AText, int AData, int AADT)
        : FHeader(std::move(AHeader)), FText(std::move(AText)), FData(AData), FADT(AADT) {}
    const QString& Header() const { return FHeader; }
    const QString& Text() const { return FText; }
    int Data() const { return FData; }
    int ADT() const { return FADT; }

private:
    QString FHeader, FText;
    int FData, FADT;
};

// The offer whose seller is to be called once its number shows up, by its
// IntID: the row may go while the page loads.
struct TWaitForCall {
    QString FIntID;
    int FVType = 0;
    TDateTime FTimeStamp = 0;

    void Init(const TDataEntry& AEntry, int AVType);
    void Reset();
};

// "PKW", "Anhänger", ... by class ordinal; empty above 8.
QString GetVehicleTypeName(std::uint8_t AType);

// Fixed "de-DE" (decimal comma) and "en-US" (decimal point) settings.
extern const TFormatSettings GermanFormatSettings;
extern const TFormatSettings EnglishFormatSettings;
