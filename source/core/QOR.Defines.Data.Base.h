#pragma once
// The vehicle offer: the fields every class shares, its identity and links,
// derived prices, price history and comment reminder, the shared parts of
// its JSON forms, and the records a feed parser hands to the main thread.

#include "QOR.Defines.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <memory>
#include <variant>
#include <vector>

// JSON whose member order is part of the form.
using TOrderedJson = nlohmann::ordered_json;

// A list of lines whose text is every line followed by a line feed.
class TStringList : public QStringList {
public:
    using QStringList::QStringList;
    QString Text() const;
    // Replaces the content; lines end at CR, LF or CR LF.
    void SetText(const QString& AText);
};

struct TPriceItem {
    double Price = 0;
    TDateTime Date = 0;  // local time
};

// Prices a listing had, in the order they were added.
class TPriceHistory {
public:
    void Add(double APrice, TDateTime ADate) { FItems.append({APrice, ADate}); }
    // Indexes outside the list are ignored.
    void Remove(int AIndex);
    void Clear() { FItems.clear(); }
    // The last point added; nullptr when empty.
    const TPriceItem* Newest() const { return FItems.isEmpty() ? nullptr : &FItems.last(); }
    int Count() const { return int(FItems.size()); }
    TPriceItem& Items(int AIndex) { return FItems[AIndex]; }
    const TPriceItem& Items(int AIndex) const { return FItems[AIndex]; }
    // Appends the source's points; the points already here stay.
    void Assign(const TPriceHistory& Source);
    // Stored form "10000:01.03.2024|9500:05.03.2024", or the readable lines.
    QString AsStr(bool AHumanReadable) const;
    // Appends the points of a stored form; never fails.
    void FromStr(const QString& AStr);

private:
    QList<TPriceItem> FItems;
};

class TCommentReminder {
public:
    bool Enabled = false;
    TDateTime RemindDateTime = 0;  // local time

    void Assign(const TCommentReminder& Source) { *this = Source; }
    // "-1|05.03.2024 09:00:00" or "0|..."
    QString AsStr() const;
    // A text without "|" changes nothing.
    void FromStr(const QString& AStr);
};

class TDataEntry {
public:
    TDataEntry() = default;
    virtual ~TDataEntry() = default;
    TDataEntry(const TDataEntry&) = delete;
    TDataEntry& operator=(const TDataEntry&) = delete;

    int ID = 0;
    QString IntID;
    TDateTime Date = 0;
    TMarketPlaces fMarketplace = 0;
    QString PicURL;
    double Costs = 0;
    QString CarLabel;
    QString Address;
    QString Postalcode;
    QString City;
    QString Country;
    TStringList Telephone;
    QString Fax;
    QString Description;
    TOfferors Offeror = ofAll;
    double Lat = 0, Lon = 0;
    bool HasChanged = false;
    bool IsMwSt = false;
    bool IsVB = false;
    double OldCosts = 0;
    TDateTime LastUpdate = 0;
    bool IsParked = false;
    bool IsDeleted = false;
    QString Text;
    int Distance = 0;
    int SEID = 0;
    TStringList Comments;
    quint8 CommentFlags = 0;
    TCommentReminder CommentReminder;
    TPriceHistory PriceHistory;
    bool HighlightVehicle = false;
    TAlphaColor HighlightColor = 0;
    bool AlreadyCalled = false;
    int RankedID = -1;

    // The link normalised for the marketplace; the first read stores it back.
    QString URL() const;
    void SetURL(const QString& AURL) { FURL = AURL; }
    QString URLMobile() const;

    double RankedCosts() const { return FRankedCosts; }
    // Also forgets the answers that depend on the market price.
    void SetRankedCosts(double AValue);

    // The picture bytes; the first read creates an empty picture.
    QByteArray& Picture();
    bool HasPicture() const { return FPicture && FPicture->size() >= 5; }

    // Worked out once and kept (SetRankedCosts clears the ranked ones).
    bool IsCheaper() const;
    bool IsCheaperRanked() const;
    QString Profit() const;
    // 0 none, 1 cheap, 2 about the market price, 3 expensive.
    int ProfitResult() const;

    QString GetPlatformIntID() const;
    QString GetPlatformAsString() const;
    QString GetOfforerAsString() const;
    QString GetPrintURL() const;
    QString GetShortURL(bool APlatformLike) const;

    // Deep copy of another offer; the caches stay this offer's own.
    // Subclasses copy their own fields only from a source of their class.
    virtual void Assign(const TDataEntry* Source);
    // Reads the stored form into a new offer (see CreateFromJson).
    virtual void ReadFromJson(const TOrderedJson& AJson);
    virtual void AssignFromJSON(const QString& AJSON);
    virtual QString GetFeaturesAsString(bool AAll, bool AShrinked) const;
    virtual void ParseFeaturesFromString(const QString& AStr);
    virtual QString AsQORRemoteJSON() const;
    virtual TOrderedJson AsQORRemoteObject() const;
    virtual QString AsQORNotifyJSON() const;
    // A null value where the class has no notification form.
    virtual TOrderedJson AsQORNotifyObject() const;
    virtual QString AsJSON() const;
    virtual TSearchEntryType AsSearchEntryType() const;
    virtual QString ClassName() const { return QStringLiteral("TDataEntry"); }

    // A plain offer for a call from a web page.
    static std::unique_ptr<TDataEntry> CreateFakeEntry(const QString& AText, const QString& APhone,
                                                       const QString& AUrl, const QString& ADescription);

    TOrderedJson GetBaseJSON() const;

protected:
    [[noreturn]] void RaiseAbstract(const char* AOperation) const;
    QString FirstPhone() const { return Telephone.isEmpty() ? QString() : Telephone.first(); }
    // The notification object of the vehicle classes; the car adds "oc".
    TOrderedJson VehicleNotifyObject(const QString& AFeatures, bool AWithOldCosts, bool AIsCrashCar) const;
    // The remote-dial object of the vehicle classes; the car adds "intid".
    TOrderedJson VehicleRemoteObject(bool AWithIntID, const QString& AFeatures, const QString& AURL) const;
    // The import form; the car's carries "intid" and may list its phones.
    void ReadImportForm(const QString& AJSON, bool ACarForm);

private:
    mutable QString FURL;
    double FRankedCosts = 0;
    std::unique_ptr<QByteArray> FPicture;
    mutable int FIsCheaper = 0;  // 0 not worked out, 1 yes, 2 no
    mutable int FIsCheaperRanked = 0;
    mutable double FProfit = -1.0;
    mutable int FProfitResult = -1;
};

// A new offer of class T read from its stored form.
template <class T>
std::unique_ptr<T> CreateFromJson(const TOrderedJson& AJson)
{
    auto entry = std::make_unique<T>();
    entry->ReadFromJson(AJson);
    return entry;
}

// --- what the vehicle classes share --------------------------------------

// Readers of JSON members that never fail: absent or ill-typed members give
// the empty text, 0 or false.
QString JsonStr(const TOrderedJson& AJson, const char* AKey);
qint64 JsonInt(const TOrderedJson& AJson, const char* AKey);
double JsonFloat(const TOrderedJson& AJson, const char* AKey);
bool JsonBool(const TOrderedJson& AJson, const char* AKey);
std::string JsonText(const QString& AText);

// Tokens of a features text: the value after a token ("KM: 10.000") and
// whether a token stands at the start, before a comma or at the end.
QString GetFeatureValue(const QString& AToken, const QString& AText);
bool HasFeature(const QString& AToken, const QString& AText);

// The parts of a features text, joined with ", ".
struct TFeatureText {
    const QString* Kilometer = nullptr;  // nullptr: the class has no mileage
    const QString* ConstructionYear = nullptr;
    const QString* Power = nullptr;
    const QString* Fuel = nullptr;  // nullptr: no fuel item in the short text
    bool IsMwSt = false;
    bool IsCrashCar = false;
    QList<std::pair<QString, bool>> Equipment;  // word, present
    QList<std::pair<QString, bool>> FullOnly;   // only in the long text
};
QString BuildFeaturesText(const TFeatureText& AText, bool AAll, bool AShrinked);

// One own field of offer class F and its key in the stored form.
template <class F>
struct TOfferField {
    const char* Key;
    std::variant<QString F::*, bool F::*, int F::*, double F::*> Member;
};

template <class F>
struct TFeatureWord {
    const char* Word;
    bool F::* Flag;
    bool FullOnly;
};

// What sets one vehicle class apart; each class fills one.
template <class F>
struct TOfferClassSpec {
    TSearchEntryType Type;
    const char* ClassName;
    std::vector<TOfferField<F>> StoredKeys;  // in the order they are written
    QString F::* Kilometer;                  // nullptr: no mileage
    QString F::* Power;
    QString F::* Fuel;  // nullptr: no fuel in the short features text
    std::vector<TFeatureWord<F>> Words;
    bool CarForms;            // "oc", "intid", mobile link, phone array
    bool SwappedFeatureForms;  // notification long, remote-dial short
};

// Int fields are stored as decimal text, double fields in German notation.
void WriteOfferField(TOrderedJson& AJson, const char* AKey, const QString& AValue);
void WriteOfferField(TOrderedJson& AJson, const char* AKey, bool AValue);
void WriteOfferField(TOrderedJson& AJson, const char* AKey, int AValue);
void WriteOfferField(TOrderedJson& AJson, const char* AKey, double AValue);
void ReadOfferField(const TOrderedJson& AJson, const char* AKey, QString& AValue);
void ReadOfferField(const TOrderedJson& AJson, const char* AKey, bool& AValue);
void ReadOfferField(const TOrderedJson& AJson, const char* AKey, int& AValue);
void ReadOfferField(const TOrderedJson& AJson, const char* AKey, double& AValue);

// The offer of one vehicle class: T is the class, F its own fields (with
// ConstructionYear and IsCrashCar), T::Spec() its differences.
template <class T, class F>
class TVehicleDataEntry : public TDataEntry, public F {
public:
    using TFields = F;

    void Assign(const TDataEntry* Source) override
    {
        TDataEntry::Assign(Source);
        if (const T* source = dynamic_cast<const T*>(Source))
            static_cast<F&>(*this) = static_cast<const F&>(*source);
    }

    void ReadFromJson(const TOrderedJson& AJson) override
    {
        TDataEntry::ReadFromJson(AJson);
        for (const TOfferField<F>& field : T::Spec().StoredKeys)
            std::visit([&](auto member) { ReadOfferField(AJson, field.Key, Own().*member); }, field.Member);
    }

    QString AsJSON() const override
    {
        TOrderedJson json = GetBaseJSON();
        json["datatype"] = FeedClassNumber(T::Spec().Type);
        for (const TOfferField<F>& field : T::Spec().StoredKeys)
            std::visit([&](auto member) { WriteOfferField(json, field.Key, Own().*member); }, field.Member);
        json["desc"] = JsonText(Description);
        return QString::fromStdString(json.dump());
    }

    QString GetFeaturesAsString(bool AAll, bool AShrinked) const override
    {
        const auto& spec = T::Spec();
        TFeatureText text;
        text.Kilometer = spec.Kilometer ? &(Own().*spec.Kilometer) : nullptr;
        text.ConstructionYear = &Own().ConstructionYear;
        text.Power = spec.Power ? &(Own().*spec.Power) : nullptr;
        text.Fuel = spec.Fuel ? &(Own().*spec.Fuel) : nullptr;
        text.IsMwSt = IsMwSt;
        text.IsCrashCar = Own().IsCrashCar;
        for (const TFeatureWord<F>& word : spec.Words)
            (word.FullOnly ? text.FullOnly : text.Equipment)
                << std::pair(QString::fromUtf8(word.Word), Own().*word.Flag);
        return BuildFeaturesText(text, AAll, AShrinked);
    }

    void ParseFeaturesFromString(const QString& AStr) override
    {
        const auto& spec = T::Spec();
        if (spec.Kilometer)
            Own().*spec.Kilometer = GetFeatureValue(QStringLiteral("KM:"), AStr);
        Own().ConstructionYear = GetFeatureValue(QStringLiteral("EZ:"), AStr);
        for (const TFeatureWord<F>& word : spec.Words)
            Own().*word.Flag = HasFeature(QString::fromUtf8(word.Word), AStr);
        IsMwSt = HasFeature(QStringLiteral("MwSt. Ausw."), AStr);
        Own().IsCrashCar = HasFeature(QStringLiteral("Unfallwagen"), AStr);
    }

    TOrderedJson AsQORNotifyObject() const override
    {
        const bool full = T::Spec().SwappedFeatureForms;
        return VehicleNotifyObject(GetFeaturesAsString(false, !full), T::Spec().CarForms, Own().IsCrashCar);
    }

    TOrderedJson AsQORRemoteObject() const override
    {
        const auto& spec = T::Spec();
        return VehicleRemoteObject(spec.CarForms, GetFeaturesAsString(false, spec.SwappedFeatureForms),
                                   spec.CarForms ? URLMobile() : URL());
    }

    void AssignFromJSON(const QString& AJSON) override { ReadImportForm(AJSON, T::Spec().CarForms); }
    TSearchEntryType AsSearchEntryType() const override { return T::Spec().Type; }
    QString ClassName() const override { return QString::fromLatin1(T::Spec().ClassName); }

private:
    F& Own() { return *this; }
    const F& Own() const { return *this; }
};

// --- hand-over from a feed parser -----------------------------------------

// One hit: the offer (owned) with what it should trigger.
class TParserData {
public:
    TParserData(std::unique_ptr<TDataEntry> ADataItem, const TDataThreadNotify& ANotifyData)
        : DataItem(std::move(ADataItem)), NotifyData(ANotifyData) {}

    std::unique_ptr<TDataEntry> DataItem;
    TDataThreadNotify NotifyData;

    // {"DataItem": the offer's stored form, "NotifyData": the flags}
    TOrderedJson AsJSONObject() const;
    QString AsJSON(bool Ident, bool UniversalTime) const;
    // Reads the flags, and the offer's stored form into the offer held.
    void AssignFromJSON(const TOrderedJson& JSON);
    void AssignFromJSON(const QString& JSON);
};

using TParserDataList = TObjectList<TParserData>;
