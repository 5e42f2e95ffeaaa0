#pragma once
// The offer of the partner sale service: title, a few vehicle data texts and
// a description of its own; never stored, notified or matched.

#include "QOR.Defines.Data.Base.h"

class TFennimoDataEntry : public TDataEntry {
public:
    // These two hide the inherited fields; code that sees a TDataEntry reads those.
    QString CarLabel;
    QString Build;
    QString Kilometer;
    QString ConstructionYear;
    QString Power;
    QString Description;

    void Assign(const TDataEntry* Source) override;
    // Never raises; what was read before an error stays.
    void AssignFromJSON(const QString& AJSON) override;
    QString GetFeaturesAsString(bool AAll, bool AShrinked) const override { return Description; }
    void ParseFeaturesFromString(const QString& AStr) override;
    TOrderedJson AsQORRemoteObject() const override;
    QString AsQORNotifyJSON() const override { return QString(); }
    TOrderedJson AsQORNotifyObject() const override { return nullptr; }
    QString AsJSON() const override { return QString(); }
    TSearchEntryType AsSearchEntryType() const override { return seFennimo; }
    QString ClassName() const override { return QStringLiteral("TFennimoDataEntry"); }
};
