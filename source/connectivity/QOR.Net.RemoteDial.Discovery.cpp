/*
 * Accepts a host in two stages: what QHostAddress can parse passes at once, anything else must
 * match the name pattern in full, where a label has at most 1 + 61 + 1 = 63 characters.
 */
#include "QOR.Net.RemoteDial.Discovery.h"

#include <QHostAddress>
#include <QRegularExpression>

#include <algorithm>

bool IsDialHostValid(const QString& AHost)
{
    if (AHost.isEmpty() || AHost.size() > 253 || std::any_of(AHost.begin(), AHost.end(), [](QChar c) { return c.isSpace(); }))
        return false;
    QHostAddress address;
    if (address.setAddress(AHost))
        return true;
    // Labels of letters, digits and inner hyphens, at most 63 each.
    static const QRegularExpression name(
        QStringLiteral("^(?:[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$"));
    return name.match(AHost).hasMatch();
}
