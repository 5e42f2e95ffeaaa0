/*
 * Holds one atomic hub pointer, replaced on registration and never deleted here.
 */
#include "QOR.Data.Parser.Hub.h"

#include <atomic>

namespace {
std::atomic<TParserHub*> GHub{nullptr};
}

TParserHub* ParserHub()
{
    return GHub.load();
}

void SetParserHub(TParserHub* AHub)
{
    GHub.store(AHub);
}
