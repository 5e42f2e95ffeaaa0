// A pretend HTTP proxy: a request in absolute form ("GET http://host/...")
// is answered here, with the address and the proxy credentials it carried.

#include "StandIn.h"

void RegisterProxy(TStandInContext& AContext)
{
    AContext.PreRouting.push_back([](const httplib::Request& ARequest, httplib::Response& AResponse) {
        if (ARequest.target.rfind("http://", 0) != 0)
            return false;
        AResponse.set_content("proxied: " + ARequest.target + "\n" + "proxy-authorization: "
                                  + ARequest.get_header_value("Proxy-Authorization") + "\n",
                              "text/plain");
        return true;
    });
}
