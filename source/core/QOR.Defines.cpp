/*
 * Defines the shared format settings, the call-waiting record's fill and clear steps, and two text
 * helpers. Both settings are built during static initialisation, so initialisers of globals in
 * other source files must not rely on them.
 */
#include "QOR.Defines.h"

#include "QOR.Defines.Data.Base.h"

const TFormatSettings GermanFormatSettings = TFormatSettings::Create(QStringLiteral("de-DE"));
const TFormatSettings EnglishFormatSettings = TFormatSettings::Create(QStringLiteral("en-US"));

void TWaitForCall::Init(const TDataEntry& AEntry, int AVType)
{
    FIntID = AEntry.IntID;
    FVType = AVType;
    FTimeStamp = qor::NowDateTime();
}

void TWaitForCall::Reset()
{
    FIntID.clear();
    FVType = 0;
    FTimeStamp = 0;
}

QString GetVehicleTypeName(std::uint8_t AType)
{
    static const char* const names[] = {"PKW", "Anhänger", "Transporter", "LKW", "Auflieger",
                                        "SZM", "Wohnwagen", "Motorrad", "Fennimo"};
    // The names follow the order of TSearchEntryType: 3 gives "LKW", 9 gives an empty string.
    return AType < std::size(names) ? QString::fromUtf8(names[AType]) : QString();
}

void RaiseAssignError(const QString& ASourceClass, const QString& ADestClass)
{
    throw EConvertError(QStringLiteral("%1 kann nicht zu %2 zugewiesen werden")
                            .arg(ASourceClass.isEmpty() ? QStringLiteral("nil") : ASourceClass, ADestClass));
}
