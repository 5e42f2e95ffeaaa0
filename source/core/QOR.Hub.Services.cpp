/*
 * Keeps the registered hub in an atomic pointer, without owning it.
 */
#include "QOR.Hub.Services.h"

#include <atomic>

namespace {
std::atomic<THubServices*> Registered{nullptr};
}

THubServices* HubServices()
{
    return Registered.load();
}

void SetHubServices(THubServices* AServices)
{
    Registered.store(AServices);
}
