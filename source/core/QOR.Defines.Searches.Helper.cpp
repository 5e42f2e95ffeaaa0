/*
 * Keeps the throw for failed mask casts in one place.
 */
#include "QOR.Defines.Searches.Helper.h"

void RaiseInvalidCast()
{
    throw EInvalidCast(QStringLiteral("Ungültige Typumwandlung"));
}
