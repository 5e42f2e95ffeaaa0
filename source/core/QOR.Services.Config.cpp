/*
 * Keeps one parsed configuration for the whole process and answers questions about it by section
 * and key. Current() compares the path in force with the cached object's and parses the file only
 * when they differ or nothing is cached, so an edited file is noticed only after Reload(). The
 * text accessors go through Value(), which trims, and a missing entry mostly comes back as an
 * empty text that callers must expect.
 */
#include "QOR.Services.Config.h"

#include "QOR.Utils.Misc.h"

#include <QDir>
#include <QFileInfo>

#include <mutex>

namespace {

std::mutex& ConfigLock()
{
    static std::mutex lock;
    return lock;
}

// Read and replaced only while ConfigLock() is held.
std::shared_ptr<const TQORServiceConfig>& CachedConfig()
{
    static std::shared_ptr<const TQORServiceConfig> config;
    return config;
}

QString ConfigFileName()
{
    const QString overridden = qEnvironmentVariable("QOR_SERVICES_CONFIG");
    return overridden.isEmpty() ? TQORServiceConfig::DefaultFileName() : overridden;
}

}  // namespace

QString TQORServiceConfig::DefaultFileName()
{
    return TMiscUtils::GetResourcesDir(QStringLiteral("services")) + QStringLiteral("services.ini");
}

std::shared_ptr<const TQORServiceConfig> TQORServiceConfig::Current()
{
    // The environment is asked on each call, so changing the variable switches files without
    // Reload().
    const QString fileName = ConfigFileName();
    std::lock_guard guard(ConfigLock());
    auto& cached = CachedConfig();
    if (!cached || cached->FileName() != fileName)
        cached = std::make_shared<const TQORServiceConfig>(fileName);
    // The caller shares ownership: a configuration it holds stays valid and unchanged when another
    // thread reloads.
    return cached;
}

void TQORServiceConfig::Reload()
{
    std::lock_guard guard(ConfigLock());
    CachedConfig().reset();
}

TQORServiceConfig::TQORServiceConfig(const QString& AFileName) : FIni(AFileName)
{
}

QString TQORServiceConfig::Value(const QString& ASection, const QString& AKey, const QString& ADefault) const
{
    return FIni.ReadString(ASection, AKey, ADefault).trimmed();
}

int TQORServiceConfig::IntValue(const QString& ASection, const QString& AKey, int ADefault) const
{
    return FIni.ReadInteger(ASection, AKey, ADefault);
}

QString TQORServiceConfig::Host(const QString& ASection) const
{
    return Value(ASection, QStringLiteral("host"));
}

int TQORServiceConfig::Port(const QString& ASection, int ADefault) const
{
    return IntValue(ASection, QStringLiteral("port"), ADefault);
}

QString TQORServiceConfig::BaseURL(const QString& ASection) const
{
    const QString host = Host(ASection);
    if (host.isEmpty())
        return QString();
    // Brackets go around any host holding a colon, so the file must name an IPv6 host without them
    // and keep the port in its own key. A port of 0 or below is left out.
    QString url = Value(ASection, QStringLiteral("scheme"), QStringLiteral("https")) + QStringLiteral("://");
    // A bare IPv6 address needs brackets in an address.
    url += host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    const int port = Port(ASection, 0);
    if (port > 0)
        url += QLatin1Char(':') + QString::number(port);
    return url;
}

QString TQORServiceConfig::CAFile() const
{
    const QString file = Value(QStringLiteral("tls"), QStringLiteral("cafile"));
    if (file.isEmpty() || QDir::isAbsolutePath(file))
        return file;
    // Resolved against the ini file's folder, so the result does not depend on the working
    // directory.
    return QFileInfo(FileName()).absoluteDir().filePath(file);
}

namespace {

const QString DataService = QStringLiteral("dataservice");

}  // namespace

QString TQORServiceConfig::AnswerKey() const
{
    return Value(DataService, QStringLiteral("answerkey"));
}

QString TQORServiceConfig::TokenTable() const
{
    return Value(DataService, QStringLiteral("tokentable"));
}

QStringList TQORServiceConfig::AllowedServerDomains() const
{
    QStringList domains;
    for (const QString& domain : Value(DataService, QStringLiteral("alloweddomains")).split(QLatin1Char(';'), Qt::SkipEmptyParts))
        domains << domain.trimmed().toLower();
    // SkipEmptyParts drops only pieces without any character; a blank piece becomes empty when
    // trimmed and goes here. "Alpha; ;BETA" gives alpha and beta, so names compared with the list
    // must be in lower case.
    domains.removeAll(QString());
    return domains;
}

QString TQORServiceConfig::DefaultServer() const
{
    return Value(DataService, QStringLiteral("defaultserver"));
}

QString TQORServiceConfig::RetiredServerDomain() const
{
    return Value(DataService, QStringLiteral("retireddomain"));
}

QString TQORServiceConfig::UpdateInfoAccount() const
{
    return Value(DataService, QStringLiteral("updateinfoaccount"));
}

QString TQORServiceConfig::PasswordAccount() const
{
    return Value(DataService, QStringLiteral("passwordaccount"));
}
