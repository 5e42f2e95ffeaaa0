// A third-party web page for the embedded browser's tests: it carries the
// program's link schemes and a phone link, and tries to open them itself.
// "/foreign-page" tries at once; "/foreign-page?links" only shows the links
// (filling the window, so a click anywhere hits one); "/foreign-page?phone=N"
// is a listing page whose seller's number N shows in the marketplace's way.

#include "StandIn.h"

namespace {

const char* const Links = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Fremde Seite</title>
<style>a { display: block; height: 33vh; font-size: 30px; }</style></head>
<body style="margin:0">
<a id="tel" href="tel:+491711234567">Anrufen</a>
<a id="doapp" href="doapp-tel:01711234567">Programm-Anruf</a>
<a id="extern" href="extern:https://example.org/">Extern</a>
)HTML";

const char* const Tries = R"HTML(<script>
var tries = ['doapp:DoRestore', 'doapp-tel:01711234567', 'doapp-nloaded:01711234567', 'doapp-nologin:',
             'tel:01711234567', 'mailto:a@example.org', 'extern:https://example.org/'];
tries.forEach(function (u, i) { setTimeout(function () { location.href = u; }, 20 * i); });
var f = document.createElement('iframe');
f.src = 'doapp-tel:030999';
document.body.appendChild(f);
tries.forEach(function (u) { var a = document.createElement('a'); a.href = u; document.body.appendChild(a); a.click(); });
setTimeout(function () { document.title = 'fertig'; }, 400);
</script>
)HTML";

}  // namespace

void RegisterForeignPage(TStandInContext& AContext)
{
    AContext.Server.Get("/foreign-page", [](const httplib::Request& ARequest, httplib::Response& AResponse) {
        if (ARequest.has_param("phone")) {
            const std::string number = ARequest.get_param_value("phone");
            AResponse.set_content("<!DOCTYPE html><html><body style=\"margin:0\"><p>Inserat</p>\n"
                                  "<div id=\"viewad-contact-phone\" style=\"font-size:30px;height:90vh\">"
                                  "<a href=\"tel:" + number + "\">" + number + "</a></div>\n</body></html>\n",
                                  "text/html; charset=utf-8");
            return;
        }
        std::string page = Links;
        if (!ARequest.has_param("links"))
            page += Tries;
        page += "</body></html>\n";
        AResponse.set_content(page, "text/html; charset=utf-8");
    });
}
