// Endpoints that show clients what they sent and answer as asked:
//   /echo      the request's method, headers and body as text; "type"
//              (and "charset") choose the answer's content type,
//              "chunked=1" leaves its length undeclared, "setcookie"
//              (name=value) sets a cookie
//   /status    answers with the status "code"
//   /redirect  "n" redirects in a row, then the echo; "to" redirects there
//   /connections  how many connections clients have opened so far (each
//              one counted at its first request)
//   /files/    the files of the data folder (pictures for downloads)

#include "StandIn.h"

#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace {

std::string Describe(const httplib::Request& ARequest)
{
    std::string text = "method: " + ARequest.method + "\n" + "target: " + ARequest.target + "\n";
    for (const auto& [name, value] : ARequest.headers)
        text += "header: " + name + ": " + value + "\n";
    text += "body: " + ARequest.body;
    return text;
}

void Echo(const httplib::Request& ARequest, httplib::Response& AResponse)
{
    std::string type = ARequest.has_param("type") ? ARequest.get_param_value("type") : "text/plain";
    if (ARequest.has_param("charset"))
        type += "; charset=" + ARequest.get_param_value("charset");
    const std::string text = Describe(ARequest);
    if (ARequest.has_param("setcookie"))
        AResponse.set_header("Set-Cookie", ARequest.get_param_value("setcookie") + "; Path=/");
    if (ARequest.get_param_value("chunked") == "1") {
        AResponse.set_chunked_content_provider(type, [text](size_t, httplib::DataSink& ASink) {
            ASink.write(text.data(), text.size());
            ASink.done();
            return true;
        });
        return;
    }
    AResponse.set_content(text, type);
}

std::mutex GPeersLock;
// A connection is its client's address and port.
std::set<std::pair<std::string, int>> GPeers;

}  // namespace

void NoteConnection(const httplib::Request& ARequest)
{
    std::lock_guard guard(GPeersLock);
    GPeers.emplace(ARequest.remote_addr, ARequest.remote_port);
}

void RegisterDiagnostics(TStandInContext& AContext)
{
    AContext.Server.set_mount_point("/files", AContext.DataDir.toStdString());
    AContext.Server.Get("/echo", Echo);
    AContext.Server.Post("/echo", Echo);
    AContext.Server.Get("/status", [](const httplib::Request& ARequest, httplib::Response& AResponse) {
        AResponse.status = std::atoi(ARequest.get_param_value("code").c_str());
        AResponse.set_content("status " + ARequest.get_param_value("code") + "\n", "text/plain");
    });
    AContext.Server.Get("/redirect", [](const httplib::Request& ARequest, httplib::Response& AResponse) {
        if (ARequest.has_param("to")) {
            AResponse.set_redirect(ARequest.get_param_value("to"), 302);
            return;
        }
        const int left = std::atoi(ARequest.get_param_value("n").c_str());
        AResponse.set_redirect(left > 1 ? "/redirect?n=" + std::to_string(left - 1) : "/echo", 302);
    });
    AContext.Server.Get("/connections", [](const httplib::Request&, httplib::Response& AResponse) {
        std::lock_guard guard(GPeersLock);
        AResponse.set_content(std::to_string(GPeers.size()), "text/plain");
    });
}
