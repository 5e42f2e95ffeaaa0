// The partner sale service's vehicle list: GET "/?cmd=GETFENNIMODATA"
// answers fennimo.json of the data folder (a JSON object whose member
// values are the vehicles), 404 without it. A client that does not send
// the program's user agent ("QOR Plus ...") gets 403.

#include "StandIn.h"

#include <QFile>

void RegisterPartnerList(TStandInContext& AContext)
{
    AContext.PreRouting.push_back([&AContext](const httplib::Request& ARequest, httplib::Response& AResponse) {
        if (ARequest.path != "/" || ARequest.get_param_value("cmd") != "GETFENNIMODATA")
            return false;
        if (ARequest.get_header_value("User-Agent").rfind("QOR Plus ", 0) != 0) {
            AResponse.status = 403;
            AResponse.set_content("unknown client\n", "text/plain");
            return true;
        }
        QFile file(AContext.DataDir + QStringLiteral("/fennimo.json"));
        if (!file.open(QIODevice::ReadOnly)) {
            AResponse.status = 404;
            AResponse.set_content("not found\n", "text/plain");
            return true;
        }
        const QByteArray body = file.readAll();
        AResponse.set_content(body.constData(), size_t(body.size()), "application/json; charset=utf-8");
        return true;
    });
}
