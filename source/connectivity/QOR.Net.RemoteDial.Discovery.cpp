#include "QOR.Net.RemoteDial.Discovery.h"

#include <QHostAddress>
#include <QRegularExpression>

bool IsDialHostValid(const QString& AHost)
{
    if (AHost.isEmpty() || AHost.size() > 253)
        return false;
    QHostAddress address;
    if (address.setAddress(AHost))
        return true;
    // Labels of letters, digits and inner hyphens, at most 63 each.
    static const QRegularExpression name(
        QStringLiteral("^(?:[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$"));
    return name.match(AHost).hasMatch();
}
