#pragma once
// The marketplaces' listing pages of the feed's listings (marketplaces 1,
// 2, 4, 5 and 12), served under the host names of the feed's links: the
// written configuration's [hostmap] sends those hosts to the stand-in.

#include "FeedGenerator.h"
#include "StandIn.h"

#include "QOR.Platform.IniFile.h"

#include <memory>

void RegisterListingPages(TStandInContext& AContext, std::shared_ptr<const TFeedGenerator> AFeed);

// Adds [hostmap] with every listing host to the configuration written for
// a stand-in at AHost:APort.
void WriteListingHostMap(qor::TMemIniFile& AIni, const QString& AHost, int APort);
