/*
 * Builds the valuation form's query text from the stored settings and looks up a make's id in an
 * ini table. Both work on the settings or file alone and change nothing in the object.
 */
#include "QOR.Data.Utils.DAT.h"

#include "QOR.Platform.IniFile.h"
#include "QOR.Platform.Paths.h"
#include "QOR.Utils.Misc.h"

TDATUtils::TDATUtils()
{
    try {
        TPropertiesHandling handling;
        handling.GetProperties(fProperties, true);
    } catch (...) {
        fProperties.Assign(TProperties());  // an unreadable file: the defaults
    }
}

TDATUtils::TDATUtils(const TProperties& AProperties)
{
    fProperties.Assign(AProperties);
}

QString TDATUtils::GenerateLoginString() const
{
    const TProperties& p = fProperties;
    // Only title 1 gives 2; every other value gives 1.
    QString text = p.DATTitle == 1 ? QStringLiteral("anrede=2") : QStringLiteral("anrede=1");
    text += QStringLiteral("&vname=") + p.DATName + QStringLiteral("&nname=") + p.DATSurname
            + QStringLiteral("&geb=01.01.1970&beruf=SONSTIGES&strasse=") + p.DATStreet
            + QStringLiteral("&hausnr=") + p.DATHouseNumber + QStringLiteral("&land=DEU&plz=") + p.DATPostalcode
            + QStringLiteral("&ort=") + p.DATCity + QStringLiteral("&email=") + p.DATEMail
            + QStringLiteral("&vortel=&numtel=") + (p.DATPrivacyAccepted ? QStringLiteral("&agb=1") : QStringLiteral("&agb=0"));
    // The text is encoded as a whole, which also turns the "=" between names and values into %3D;
    // this puts them back.
    return TMiscUtils::URLEncode(text, false, false).replace(QStringLiteral("%3D"), QStringLiteral("="));
}

QString TDATUtils::ManufacturerToID(const QString& s) const
{
    const qor::TMemIniFile table(ValueTableFile());
    const QString section = QStringLiteral("datvalues");
    const QString make = s.toUpper();
    QString id;
    for (const QString& key : table.ReadSection(section)) {
        QString name = key;
        name.replace(QLatin1Char('_'), QLatin1Char(' '));
        // The search has no early exit, so key order matters: if ROVER comes before LAND_ROVER,
        // "Land Rover" matches both and gets the id of LAND_ROVER.
        if (make.contains(name))
            id = table.ReadString(section, key, QString());
    }
    return id;
}

QString TDATUtils::ValueTableFile()
{
    return qor::ResourcesRoot() + QStringLiteral("data/datvalues.ini");
}
