// A pretend HTTP proxy: a request in absolute form ("GET http://host/...")
// is answered here, with the address and the proxy credentials it carried.
// "/proxied" tells how many requests came that way so far.

#include "StandIn.h"

#include <atomic>
#include <memory>
#include <string>

void RegisterProxy(TStandInContext& AContext)
{
    const auto proxied = std::make_shared<std::atomic<int>>(0);
    AContext.PreRouting.push_back([proxied](const httplib::Request& ARequest, httplib::Response& AResponse) {
        if (ARequest.target.rfind("http://", 0) != 0)
            return false;
        ++*proxied;
        AResponse.set_content("proxied: " + ARequest.target + "\n" + "proxy-authorization: "
                                  + ARequest.get_header_value("Proxy-Authorization") + "\n",
                              "text/plain");
        return true;
    });
    AContext.Server.Get("/proxied", [proxied](const httplib::Request&, httplib::Response& AResponse) {
        AResponse.set_content(std::to_string(proxied->load()), "text/plain");
    });
}
