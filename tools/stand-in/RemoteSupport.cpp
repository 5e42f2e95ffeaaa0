// The maker's web site: the remote-support tool's archive, the file
// QuickSupport.zip of the data folder (tests write it).

#include "StandIn.h"

#include <QFile>

void RegisterRemoteSupport(TStandInContext& AContext)
{
    AContext.Server.Get("/download/full/QuickSupport.zip", [&AContext](const httplib::Request&, httplib::Response& AResponse) {
        QFile file(AContext.DataDir + QStringLiteral("/QuickSupport.zip"));
        if (!file.open(QIODevice::ReadOnly)) {
            AResponse.status = 404;
            AResponse.set_content("not found\n", "text/plain");
            return;
        }
        const QByteArray body = file.readAll();
        AResponse.set_content(body.constData(), size_t(body.size()), "application/zip");
    });
}
