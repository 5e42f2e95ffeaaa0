/*
 * Builds the table of registration functions that main walks once at start-up, handing each the
 * same context so that it can add its routes and hooks before the server listens.
 */
#include "StandIn.h"

// A name declared and listed here but defined nowhere fails at link time; one defined but not
// listed still builds, and its endpoints are not registered.
void RegisterAssetSearch(TStandInContext& AContext);
void RegisterDataService(TStandInContext& AContext);
void RegisterDiagnostics(TStandInContext& AContext);
void RegisterForeignPage(TStandInContext& AContext);
void RegisterGeocoding(TStandInContext& AContext);
void RegisterListingFeed(TStandInContext& AContext);
void RegisterNotifyServices(TStandInContext& AContext);
void RegisterParkingService(TStandInContext& AContext);
void RegisterPartnerList(TStandInContext& AContext);
void RegisterPairingPeer(TStandInContext& AContext);
void RegisterPriceData(TStandInContext& AContext);
void RegisterProxy(TStandInContext& AContext);
void RegisterRemoteDial(TStandInContext& AContext);
void RegisterRemoteSupport(TStandInContext& AContext);
void RegisterToolPages(TStandInContext& AContext);
void RegisterTopOffers(TStandInContext& AContext);
void RegisterVersionFile(TStandInContext& AContext);

// One line per service.
const std::vector<TServiceRegistration>& StandInServices()
{
    // Built on the first call and kept from then on, so the returned reference stays valid for the
    // caller.
    static const std::vector<TServiceRegistration> services = {
        RegisterAssetSearch,
        RegisterDataService,
        RegisterDiagnostics,
        RegisterForeignPage,
        RegisterGeocoding,
        RegisterListingFeed,
        RegisterNotifyServices,
        RegisterParkingService,
        RegisterPartnerList,
        RegisterPairingPeer,
        RegisterPriceData,
        RegisterProxy,
        RegisterRemoteDial,
        RegisterRemoteSupport,
        RegisterToolPages,
        RegisterTopOffers,
        RegisterVersionFile,
    };
    return services;
}
