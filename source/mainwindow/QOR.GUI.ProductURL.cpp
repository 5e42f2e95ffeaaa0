/*
 * Joins home and path as they stand, so APath must bring its own leading slash; without a current
 * configuration the built-in home is used.
 */
#include "QOR.GUI.ProductURL.h"

#include "QOR.Services.Config.h"

QString ProductURL(const QString& APath)
{
    const auto config = TQORServiceConfig::Current();
    const QString home = config ? config->Value(QStringLiteral("product"), QStringLiteral("home"),
                                                QStringLiteral("https://qorplus.example"))
                                : QStringLiteral("https://qorplus.example");
    return home + APath;
}
