// The outside pages of the program's web windows: the map service's place
// and directions pages ("/maps/place/...", "/maps/dir/..."), the
// valuation service's page ("/gebrauchtfahrzeugwerte/") and the rail
// operator's booking start page ("/buchung/start") with its form
// "formular" (fields "locS0" from, "locZ0" to). Sending the form posts to
// "/buchung/verbindung", which keeps every sending as "railsearch-<n>" and
// shows the two towns. The product web host's start page of the main
// window ("/normal_de_macos/?ver=...") and its help and contact pages.

#include "StandIn.h"

namespace {

std::string Page(const std::string& ATitle, const std::string& ABody)
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + EscapedHtml(ATitle)
           + "</title><style>body { font-family: sans-serif; margin: 24px; background: #eef2f5; color: #223; }"
             " h1 { font-size: 22px; } .box { background: #fff; border-radius: 6px; padding: 16px; }</style>"
             "</head><body>" + ABody + "</body></html>\n";
}

const char* const RailStart = R"HTML(<h1>Verbindung suchen</h1>
<form name="formular" class="box" method="post" action="/buchung/verbindung">
<label>Von <textarea id="locS0" name="von" rows="1" cols="30"></textarea></label><br><br>
<label>Nach <textarea id="locZ0" name="nach" rows="1" cols="30"></textarea></label><br><br>
<button type="submit">Suchen</button>
</form>)HTML";

void MapPage(const httplib::Request& ARequest, httplib::Response& AResponse)
{
    // The path arrives decoded.
    AResponse.set_content(Page("Karte", "<h1>Karte</h1><div class=\"box\" id=\"path\">" + EscapedHtml(ARequest.path) + "</div>"),
                          "text/html; charset=utf-8");
}

}  // namespace

void RegisterToolPages(TStandInContext& AContext)
{
    httplib::Server& server = AContext.Server;
    server.Get(R"(/maps/(place|dir)/.*)", MapPage);
    server.Get("/normal_de_macos/", [](const httplib::Request& ARequest, httplib::Response& AResponse) {
        AResponse.set_content(Page("QOR Plus", "<h1>Willkommen bei QOR Plus</h1><div class=\"box\" id=\"ver\">Version "
                                                   + EscapedHtml(ARequest.get_param_value("ver")) + "</div>"),
                              "text/html; charset=utf-8");
    });
    server.Get("/hilfe/", [](const httplib::Request&, httplib::Response& AResponse) {
        AResponse.set_content(Page("Hilfe", "<h1>Hilfe</h1><div class=\"box\">Fragen und Antworten zu QOR Plus.</div>"),
                              "text/html; charset=utf-8");
    });
    server.Get("/kontakt/", [](const httplib::Request&, httplib::Response& AResponse) {
        AResponse.set_content(Page("Kontakt", "<h1>Kontakt</h1><div class=\"box\">So erreichen Sie uns.</div>"),
                              "text/html; charset=utf-8");
    });
    server.Get("/gebrauchtfahrzeugwerte/", [](const httplib::Request&, httplib::Response& AResponse) {
        AResponse.set_content(Page("Gebrauchtfahrzeugwerte", "<h1>Gebrauchtfahrzeugwerte</h1>"
                                                             "<div class=\"box\">Fahrzeug wählen und Daten eingeben.</div>"),
                              "text/html; charset=utf-8");
    });
    server.Get("/buchung/start", [](const httplib::Request&, httplib::Response& AResponse) {
        AResponse.set_content(Page("Verbindung suchen", RailStart), "text/html; charset=utf-8");
    });
    server.Post("/buchung/verbindung", [&AContext](const httplib::Request& ARequest, httplib::Response& AResponse) {
        KeepRequest(AContext, "railsearch", ARequest.body);
        const std::string from = ARequest.get_param_value("von"), to = ARequest.get_param_value("nach");
        AResponse.set_content(Page("Verbindungen", "<h1>Verbindungen</h1><div class=\"box\">Von " + EscapedHtml(from)
                                                       + " nach " + EscapedHtml(to) + "</div>"),
                              "text/html; charset=utf-8");
    });
}
