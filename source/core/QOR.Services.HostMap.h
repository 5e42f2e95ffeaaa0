#pragma once
// Hosts that the service configuration sends elsewhere ([hostmap]: host =
// address:port), whatever port a link names. The HTTP client connects there
// and the web views resolve those hosts there; both keep the host name, so
// the certificate is checked against it.

#include "QOR.Services.Config.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

struct THostMapEntry {
    QString Host;
    QString Target;  // address:port
};

// The map of AConfig. An entry whose host is no plain host name, or whose
// target is no address with a port, is left out and named in ASkipped.
std::vector<THostMapEntry> ReadHostMap(const TQORServiceConfig& AConfig, QStringList* ASkipped = nullptr);

// The web engine's switches AFlags with the map added as its host resolver
// rules. A rules switch already in AFlags stands as it is, and so do
// AFlags without entries.
QByteArray WithHostResolverRules(const QByteArray& AFlags, const std::vector<THostMapEntry>& AMap);
