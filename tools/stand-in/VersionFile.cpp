// The maker's web site: the version file the update check reads and the
// German change log it names.

#include "StandIn.h"

#include <QFile>

bool AnswerDataFile(const TStandInContext& AContext, const QString& AName, const char* AType, httplib::Response& AResponse)
{
    // Opened anew for each answer, so a file changed between requests shows in the next one.
    QFile file(AContext.DataDir + QLatin1Char('/') + AName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray body = file.readAll();
    // The size is passed along, so zero bytes in the body, as in an archive, don't cut it short.
    AResponse.set_content(body.constData(), size_t(body.size()), AType);
    return true;
}

void ServeDataFile(TStandInContext& AContext, const std::string& APath, const QString& AName, const char* AType)
{
    // The context is held by reference and must outlive the server's handlers; AType is kept as a
    // bare pointer, so callers pass string literals.
    AContext.Server.Get(APath, [&AContext, AName, AType](const httplib::Request&, httplib::Response& AResponse) {
        if (AnswerDataFile(AContext, AName, AType, AResponse))
            return;
        AResponse.status = 404;
        AResponse.set_content("not found\n", "text/plain");
    });
}

void RegisterVersionFile(TStandInContext& AContext)
{
    ServeDataFile(AContext, "/data/qorplus_osx_ver.ini", QStringLiteral("qorplus_osx_ver.ini"), "text/plain");
    ServeDataFile(AContext, "/data/changes_de.html", QStringLiteral("changes_de.html"), "text/html");
}
