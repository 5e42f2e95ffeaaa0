/*
 * Copies the partner offer, fills it from a JSON text and builds a JSON object from it.
 * AssignFromJSON reads title, address and picture itself and hands the features text to
 * ParseFeaturesFromString, which picks out mileage and construction year.
 */
#include "QOR.Defines.Data.Fennimo.h"

void TFennimoDataEntry::Assign(const TDataEntry* Source)
{
    TDataEntry::Assign(Source);
    // A Source of another class gives only its base part; the fields declared here then keep their
    // old values.
    if (const auto* source = dynamic_cast<const TFennimoDataEntry*>(Source)) {
        CarLabel = source->CarLabel;
        Build = source->Build;
        Kilometer = source->Kilometer;
        ConstructionYear = source->ConstructionYear;
        Power = source->Power;
        Description = source->Description;
    }
}

void TFennimoDataEntry::AssignFromJSON(const QString& AJSON)
{
    // With exceptions off, broken JSON parses to a discarded value, and the object check then
    // leaves the offer unchanged.
    const TOrderedJson json = TOrderedJson::parse(AJSON.toStdString(), nullptr, false);
    if (!json.is_object())
        return;
    CarLabel = JsonStr(json, "carlabel");
    SetURL(JsonStr(json, "url"));
    PicURL = JsonStr(json, "imgurl");
    ParseFeaturesFromString(JsonStr(json, "features"));
}

void TFennimoDataEntry::ParseFeaturesFromString(const QString& AStr)
{
    Kilometer = GetFeatureValue(QStringLiteral("KM:"), AStr);
    ConstructionYear = GetFeatureValue(QStringLiteral("EZ:"), AStr);
}

TOrderedJson TFennimoDataEntry::AsQORRemoteObject() const
{
    TOrderedJson json = TOrderedJson::object();
    json["carlabel"] = JsonText(CarLabel);
    json["features"] = JsonText(Description);
    json["price"] = "";
    json["phone"] = "";
    json["url"] = JsonText(URL());
    json["imgurl"] = JsonText(PicURL);
    return json;
}
