/*
 * Picks the URL scheme from the HTTPS flag and copies request records by whole-object assignment.
 */
#include "QOR.Defines.SearchQuery.h"

QString TSearchQueryAll::Protocol() const
{
    return ForceHTTPS ? QStringLiteral("https://") : QStringLiteral("http://");
}

void TSearchQueryAll::Assign(const TSearchQueryAll& Source)
{
    *this = Source;
}

void TSearchQuery::Assign(const TSearchQuery& Source)
{
    *this = Source;
}
