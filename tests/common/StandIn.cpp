/*
 * Runs qor_standin as a child process and steers it through files in a temporary folder that both
 * sides use. The constructor asks for port 0, learns the real port from the first line the child
 * prints, and then points QOR_SERVICES_CONFIG at the configuration it told the child to write.
 * After that a test changes the answers by writing into the folder and learns what arrived by
 * reading from it. The HTTPS certificate is shared by the objects of one test program.
 */
#include "StandIn.h"

#include "QOR.Platform.Paths.h"

#include <QCoreApplication>
#include <QFile>

namespace qortest {

namespace {

// The hosts of the stand-in's listing pages, which its configuration maps
// onto it, as the certificate's names.
QString ListingHostNames()
{
    QProcess standIn;
    standIn.start(BuiltProgram(QStringLiteral("qor_standin")), {QStringLiteral("--listing-hosts")});
    standIn.waitForFinished(20000);
    QStringList names;
    // Output of "a.test\nb.test\n" becomes "DNS:a.test,DNS:b.test"; the empty piece after the last
    // line break is skipped.
    for (const QByteArray& host : standIn.readAllStandardOutput().split('\n'))
        if (!host.trimmed().isEmpty())
            names << QStringLiteral("DNS:") + QString::fromLatin1(host.trimmed());
    return names.join(QLatin1Char(','));
}

// One certificate for the whole test program, made on first use.
struct TTestCertificate {
    QTemporaryDir Dir;
    // Stays false when openssl cannot be started, fails or needs more than 20 seconds.
    bool Made = false;
    TTestCertificate()
    {
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                       QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                       QStringLiteral("-keyout"), Dir.filePath(QStringLiteral("key.pem")), QStringLiteral("-out"),
                       Dir.filePath(QStringLiteral("cert.pem")), QStringLiteral("-days"), QStringLiteral("2"),
                       QStringLiteral("-subj"), QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost,") + ListingHostNames()});
        Made = openssl.waitForFinished(20000) && openssl.exitCode() == 0;
    }
};

TTestCertificate& Certificate()
{
    // Built on the first call, so a program that needs no certificate never runs openssl.
    static TTestCertificate certificate;
    return certificate;
}

}  // namespace

TStandIn::TStandIn(bool AHttps, const QStringList& AArguments) : FHttps(AHttps)
{
    // The services of the program's own resources folder: a test program
    // started by hand, without ctest's environment, finds the same ones.
    QStringList arguments = {QStringLiteral("--port"), QStringLiteral("0"),
                             QStringLiteral("--config"), qor::ResourcesRoot() + QStringLiteral("services/services.ini"),
                             QStringLiteral("--data"), FDir.path(),
                             QStringLiteral("--write-config"), ConfigFile()};
    arguments << AArguments;
    if (AHttps) {
        // Leaving here keeps FPort at 0, which IsRunning() reports as not running.
        if (!Certificate().Made)
            return;
        arguments << QStringLiteral("--cert") << CAFile() << QStringLiteral("--key")
                  << Certificate().Dir.filePath(QStringLiteral("key.pem"));
    }
    FProcess.start(BuiltProgram(QStringLiteral("qor_standin")), arguments);
    if (!FProcess.waitForStarted(5000))
        return;
    // Ends with the first whole line or with the child's exit, whichever comes first.
    while (!FProcess.canReadLine() && FProcess.state() == QProcess::Running)
        FProcess.waitForReadyRead(100);
    const QByteArray line = FProcess.readLine().trimmed();
    // "port 40123" gives 40123; text that is no number gives 0.
    if (line.startsWith("port "))
        FPort = line.mid(5).toInt();
    FServices = std::make_unique<TScopedEnv>("QOR_SERVICES_CONFIG", ConfigFile());
}

TStandIn::~TStandIn()
{
    FServices.reset();
    Stop();
}

void TStandIn::Stop()
{
    if (FProcess.state() != QProcess::NotRunning) {
        FProcess.terminate();
        // A child that ignores the request to end is killed after 5 seconds. The last wait
        // collects it before QProcess is destroyed.
        if (!FProcess.waitForFinished(5000))
            FProcess.kill();
        FProcess.waitForFinished(1000);
    }
}

QString TStandIn::BaseURL() const
{
    return (FHttps ? QStringLiteral("https://127.0.0.1:") : QStringLiteral("http://127.0.0.1:")) + QString::number(FPort);
}

QString TStandIn::CAFile() const
{
    return Certificate().Dir.filePath(QStringLiteral("cert.pem"));
}

void TStandIn::WriteData(const QString& AName, const QByteArray& AContent) const
{
    WriteFile(FDir.filePath(AName), AContent);
}

void TStandIn::SetFault(const QString& APath, const QString& AFault) const
{
    // The file is written anew on each call, so a fault set for one path drops the one set before
    // for another.
    WriteFile(FDir.filePath(QStringLiteral("faults.ini")), "[" + APath.toUtf8() + "]\nfault=" + AFault.toUtf8() + "\n");
}

QByteArray TStandIn::Received(const QString& AEndpoint, int AN) const
{
    const QString file = FDir.filePath(QStringLiteral("received/%1-%2.json").arg(AEndpoint).arg(AN));
    return QFile::exists(file) ? ReadFile(file) : QByteArray();
}

int TStandIn::Slowed(const QString& APath) const
{
    const QString file = FDir.filePath(QStringLiteral("slowed.log"));
    if (!QFile::exists(file))
        return 0;
    // Only whole lines equal to APath count: "/send" does not match "/sendall".
    return int(QString::fromUtf8(ReadFile(file)).split(QLatin1Char('\n')).count(APath));
}

}  // namespace qortest
