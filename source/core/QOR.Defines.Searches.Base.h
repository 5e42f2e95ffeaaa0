#pragma once
// The search mask: one saved search of one vehicle class with what a hit
// triggers. Criteria stay the texts the mask windows show; readers turn
// them into numbers or codes.

#include "QOR.Defines.h"

#include <QString>

// The criteria every class shares ("beliebig" stands for any value).
struct TSearchEntryData {
    int ID = 0;
    QString CarLabel;
    QString Model;
    QString CostsFrom, CostsTo;
    QString ConstructionYearFrom, ConstructionYearTo;
    QString KilometerFrom, KilometerTo;
    QString PostalRadius;
    QString PostalCode;
    double Lat = 0, Lon = 0;
    bool IsActive = false;
    QString TextSearch;
    bool HighlightVehicles = false;
    TAlphaColor HighlightColor = 0;
    bool DoEmailNotify = false;
    bool DoAppNotify = false;
    bool DoDirectCall = false;

    bool operator==(const TSearchEntryData&) const = default;
};

class TSearchEntry : public TSearchEntryData {
public:
    TSearchEntry() = default;
    virtual ~TSearchEntry() = default;
    TSearchEntry(const TSearchEntry&) = delete;
    TSearchEntry& operator=(const TSearchEntry&) = delete;

    // The stored name, or the summary name when none is stored.
    QString Name() const;
    void SetName(const QString& AName) { FName = AName; }

    // Copies a mask of the same class; any other source (or none) raises
    // EConvertError and leaves this mask unchanged.
    virtual void Assign(const TSearchEntry* Source);
    virtual QString ClassName() const { return QStringLiteral("TSearchEntry"); }

    // German description of the advanced free-text conditions.
    QString GetTextSearchDesc() const;

protected:
    // Copies the shared criteria; the stored name becomes the source's Name.
    void AssignBase(const TSearchEntry& ASource, bool ACopyKilometer);

    // The body of every subclass's Assign (T::TFields holds T's own criteria).
    template <class T>
    void AssignAs(const TSearchEntry* Source, bool ACopyKilometer = true)
    {
        const T* source = dynamic_cast<const T*>(Source);
        if (!source)
            RaiseAssignError(Source ? Source->ClassName() : QString(), ClassName());
        AssignBase(*source, ACopyKilometer);
        using F = typename T::TFields;
        static_cast<F&>(static_cast<T&>(*this)) = static_cast<const F&>(*source);
    }

private:
    QString FName;
};
