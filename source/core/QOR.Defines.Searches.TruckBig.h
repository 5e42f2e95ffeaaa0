#pragma once
// The truck mask: the van mask's criteria in a class of its own.

#include "QOR.Defines.Searches.TruckSmall.h"

class TTruckBigSearchEntry : public TSearchEntry, public TTruckSearchFields {
public:
    using TFields = TTruckSearchFields;

    void Assign(const TSearchEntry* Source) override;
    QString ClassName() const override { return QStringLiteral("TTruckBigSearchEntry"); }
};
