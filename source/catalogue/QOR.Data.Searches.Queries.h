#pragma once
// Turns one stored search mask into a filtered "GETCARDATA" request of the
// data service, with the mask's conditions as query parameters. The codes
// come from the catalogue. Every value is percent-encoded and the request
// carries no password.

#include "QOR.Data.Searches.h"
#include "QOR.Defines.Properties.h"
#include "QOR.Defines.SearchQuery.h"
#include "QOR.Defines.Searches.Bike.h"
#include "QOR.Defines.Searches.Camper.h"
#include "QOR.Defines.Searches.KFZ.h"
#include "QOR.Defines.Searches.Tractor.h"
#include "QOR.Defines.Searches.Trailer.h"
#include "QOR.Defines.Searches.TruckBig.h"
#include "QOR.Defines.Searches.TruckSmall.h"
#include "QOR.Defines.Searches.Tumbril.h"

#include <QList>

#include <utility>

class TDBSearchQueryHandling : public TDBSearchesHandling {
public:
    // Each adds one request line to Query.URLs (none for the model code
    // "x") and answers true.
    bool GenerateKFZQuery(const TKFZSearchEntry& Entry, double UserLat, double UserLon, TSearchQuery& Query,
                          const TUsedMarketplaces& Marketplaces, int CarViewAge);
    bool GenerateTumbrilQuery(const TTumbrilSearchEntry& Entry, double UserLat, double UserLon, TSearchQuery& Query,
                              const TUsedMarketplaces& Marketplaces, int CarViewAge);
    bool GenerateTruckSmallQuery(const TTruckSmallSearchEntry& Entry, double UserLat, double UserLon,
                                 TSearchQuery& Query, const TUsedMarketplaces& Marketplaces, int CarViewAge);
    bool GenerateTruckBigQuery(const TTruckBigSearchEntry& Entry, double UserLat, double UserLon, TSearchQuery& Query,
                               const TUsedMarketplaces& Marketplaces, int CarViewAge);
    bool GenerateTrailerQuery(const TTrailerSearchEntry& Entry, double UserLat, double UserLon, TSearchQuery& Query,
                              const TUsedMarketplaces& Marketplaces, int CarViewAge);
    bool GenerateTractorQuery(const TTractorSearchEntry& Entry, double UserLat, double UserLon, TSearchQuery& Query,
                              const TUsedMarketplaces& Marketplaces, int CarViewAge);
    bool GenerateCamperQuery(const TCamperSearchEntry& Entry, double UserLat, double UserLon, TSearchQuery& Query,
                             const TUsedMarketplaces& Marketplaces, int CarViewAge);
    bool GenerateBikeQuery(const TBikeSearchEntry& Entry, double UserLat, double UserLon, TSearchQuery& Query,
                           const TUsedMarketplaces& Marketplaces, int CarViewAge);

    // A query value: percent-encoded, "&" and "+" included, so that no value
    // can add a parameter; with AModel a blank becomes "_".
    static QString QueryValue(const QString& AValue, bool AModel = false);

private:
    using TFlags = QList<std::pair<const char*, bool>>;  // "&name=1", whether sent

    // The class's criteria that the shared base mask does not hold.
    struct TClassValues {
        QString Build, Category, Fuel, Gear, Color, PowerFrom, PowerTo, TWFrom, TWTo, Axes, EmissionClass,
            CAFrom, CATo;
    };

    struct TRequest {
        TSearchEntryType CarType = sePKW;
        QString ModelCode;
        bool ModelEncoded = false;  // a blank in the model becomes "_"
        bool HasNoRequestCase = false;
        TClassValues Values;
        QStringList Params;         // names of the class's parameters after "&model=", in order
        TCrashCars CrashCars = ccShow;
        TOfferors Offeror = ofAll;
        TFlags Flags;
    };

    // Only passenger cars have model codes; the other classes send the
    // mask's model text. Cars and motorcycles write a blank as "_" and make
    // no request for the model "x".
    template <class TEntry>
    TRequest StartRequest(const TEntry& E, TSearchEntryType ACarType)
    {
        TRequest r;
        r.CarType = ACarType;
        r.ModelCode = ModelToID(E.CarLabel, E.Model, ACarType, false);
        r.ModelEncoded = r.HasNoRequestCase = ACarType == sePKW || ACarType == seBike;
        r.CrashCars = E.CrashCars;
        r.Offeror = E.Offeror;
        CopyValues(E, r.Values);
        return r;
    }

    // Copies the criteria the mask class has; the parameter list decides
    // which of them are sent.
    template <class TEntry>
    static void CopyValues(const TEntry& E, TClassValues& V)
    {
        if constexpr (requires { E.Build; }) V.Build = E.Build;
        if constexpr (requires { E.Category; }) V.Category = E.Category;
        if constexpr (requires { E.Fuel; }) V.Fuel = E.Fuel;
        if constexpr (requires { E.Gear; }) V.Gear = E.Gear;
        if constexpr (requires { E.Color; }) V.Color = E.Color;
        if constexpr (requires { E.PowerFrom; }) V.PowerFrom = E.PowerFrom;
        if constexpr (requires { E.PowerTo; }) V.PowerTo = E.PowerTo;
        if constexpr (requires { E.TotalWeightFrom; }) V.TWFrom = E.TotalWeightFrom;
        if constexpr (requires { E.TotalWeightTo; }) V.TWTo = E.TotalWeightTo;
        if constexpr (requires { E.Axes; }) V.Axes = E.Axes;
        if constexpr (requires { E.EmissionClass; }) V.EmissionClass = E.EmissionClass;
        if constexpr (requires { E.CapacityFrom; }) V.CAFrom = E.CapacityFrom;
        if constexpr (requires { E.CapacityTo; }) V.CATo = E.CapacityTo;
    }

    template <class TEntry>
    TRequest TruckRequest(const TEntry& E, TSearchEntryType ACarType);

    bool Generate(const TSearchEntry& Entry, const TRequest& ARequest, double UserLat, double UserLon,
                  TSearchQuery& Query, const TUsedMarketplaces& Marketplaces, int CarViewAge);
    // The catalogue code of one parameter, not yet encoded.
    QString ParamCode(const QString& AName, const TSearchEntry& Entry, const TRequest& ARequest);

    QString GetServerURL();
    static QString GetPlatformParam(const TUsedMarketplaces& Marketplaces);
    static void ExpandModelList(const QString& Text, QStringList& List);
    static QString StripModelList(const QString& Text);
};
