// The maker's web site: the version file the update check reads.

#include "StandIn.h"

#include <QFile>

void RegisterVersionFile(TStandInContext& AContext)
{
    AContext.Server.Get("/data/qorplus_osx_ver.ini", [&AContext](const httplib::Request&, httplib::Response& AResponse) {
        QFile file(AContext.DataDir + QStringLiteral("/qorplus_osx_ver.ini"));
        if (!file.open(QIODevice::ReadOnly)) {
            AResponse.status = 404;
            AResponse.set_content("not found\n", "text/plain");
            return;
        }
        const QByteArray body = file.readAll();
        AResponse.set_content(body.constData(), size_t(body.size()), "text/plain");
    });
}
