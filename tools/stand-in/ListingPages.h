#pragma once
// The marketplaces' listing pages of the feed's listings, served under the
// host names of the feed's links: the written configuration's [hostmap]
// sends those hosts to the stand-in.

#include "FeedGenerator.h"
#include "StandIn.h"

#include "QOR.Platform.IniFile.h"

#include <memory>

void RegisterListingPages(TStandInContext& AContext, std::shared_ptr<const TFeedGenerator> AFeed);

// The listing hosts, one a line on stdout: the names a certificate of the
// stand-in must carry.
void PrintListingHosts();

// Adds [hostmap] with every listing host to the configuration written for
// a stand-in at AHost:APort.
void WriteListingHostMap(qor::TMemIniFile& AIni, const QString& AHost, int APort);
