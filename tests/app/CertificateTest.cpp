// Which certificate errors the web views pass over: only a chain that
// verifies against the service configuration's CA file. The rule on its
// own over made certificates, and a web view against the stand-in's TLS.

#include "QOR.OSX.GUI.WebBrowser.h"
#include "QOR.Services.Config.h"

#include "StandIn.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineProfile>

namespace {

// The two certificates are made once for the suite, because generating RSA keys is slow, and the
// tests only read them. Ours and Other are paths inside Dir, so they hold only until the suite's
// tear-down deletes the folder.
class Certificates : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // On the heap, so that the tear-down removes the folder and its private keys at a fixed
        // moment instead of at the end of the process.
        Dir = new QTemporaryDir;
        Ours = Make("ours", "/CN=localhost");
        Other = Make("other", "/CN=localhost");  // same name, another key
    }
    static void TearDownTestSuite()
    {
        delete Dir;
        Dir = nullptr;
    }
    // A self-made server certificate for 127.0.0.1 and localhost.
    static QString Make(const char* AName, const char* ASubject)
    {
        const QString cert = Dir->filePath(QString::fromLatin1(AName) + QStringLiteral(".pem"));
        const QString key = Dir->filePath(QString::fromLatin1(AName) + QStringLiteral(".key"));
        QProcess openssl;
        // With -x509 the certificate signs itself, so the same file can serve as the server's
        // chain and as the CA file. -nodes leaves the key without a passphrase, which openssl
        // would otherwise ask for. The subjectAltName entries are what lets both the address and
        // the name match.
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                       QStringLiteral("-nodes"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert,
                       QStringLiteral("-days"), QStringLiteral("30"), QStringLiteral("-subj"), QString::fromLatin1(ASubject),
                       QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost")});
        openssl.waitForFinished(30000);
        return cert;
    }
    // A file that is missing or holds no certificate gives an empty list.
    static QList<QSslCertificate> Chain(const QString& AFile) { return QSslCertificate::fromPath(AFile); }

    static inline QTemporaryDir* Dir = nullptr;
    static inline QString Ours, Other;
};

TEST_F(Certificates, OnlyAChainOfTheConfiguredAuthorityForItsHostPasses)
{
    // Without this check a failed openssl run would give empty chains, and the refused cases below
    // would pass for the wrong reason.
    ASSERT_EQ(Chain(Ours).size(), 1);
    ASSERT_EQ(Chain(Other).size(), 1);
    const QString missing = Dir->filePath(QStringLiteral("fehlt.pem"));
    const QString garbage = Dir->filePath(QStringLiteral("kaputt.pem"));
    {
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The PEM markers are right but the body is not, so the file opens and still yields no
        // certificate.
        file.write("-----BEGIN CERTIFICATE-----\nkein Zertifikat\n-----END CERTIFICATE-----\n");
    }
    // The first two rows pass; each later row spoils one thing of the first: the host, the CA file
    // or the chain.
    const struct {
        const char* Name;
        QList<QSslCertificate> ServerChain;
        QString Host;
        QString CAFile;
        bool Accepted;
    } cases[] = {
        {"the configured authority, its address", Chain(Ours), QStringLiteral("127.0.0.1"), Ours, true},
        {"the configured authority, its name", Chain(Ours), QStringLiteral("localhost"), Ours, true},
        {"another host", Chain(Ours), QStringLiteral("example.org"), Ours, false},
        {"no CA file configured", Chain(Ours), QStringLiteral("127.0.0.1"), QString(), false},
        {"the CA file is missing", Chain(Ours), QStringLiteral("127.0.0.1"), missing, false},
        {"the CA file holds no certificate", Chain(Ours), QStringLiteral("127.0.0.1"), garbage, false},
        {"same name, another key", Chain(Other), QStringLiteral("127.0.0.1"), Ours, false},
        {"no chain", {}, QStringLiteral("127.0.0.1"), Ours, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CertificateErrorAcceptable(c.ServerChain, c.Host, c.CAFile), c.Accepted) << c.Name;
}

// A page of the stand-in in a web view with a profile of its own, so that no
// decision of an earlier load is remembered.
bool LoadsInAWebView(const QString& AURL, QString& ATitle)
{
    // Declared before the view, so that it is destroyed after the view that uses it.
    QWebEngineProfile profile;
    TWebBrowser browser(nullptr, &profile);
    browser.resize(800, 600);
    // Connected before the load starts, so that even an early finish is counted.
    QSignalSpy finished(&browser, &TWebBrowser::DidFinishLoad);
    browser.LoadURL(AURL);
    // No finish within 60 s counts as a failed load and leaves ATitle unchanged.
    if (!QTest::qWaitFor([&] { return finished.count() > 0; }, 60000))
        return false;
    ATitle = browser.title();
    return finished.first().first().toBool();
}

TEST(WebViewCertificate, TheStandInsPageShowsOnlyWithTheConfiguredAuthority)
{
    qortest::TStandIn standIn(true);
    ASSERT_TRUE(standIn.IsRunning());
    // The main window's start page, as the demo shows it.
    const QString url = standIn.BaseURL() + QStringLiteral("/normal_de_macos/?ver=1.0.0_macos");
    ASSERT_TRUE(url.startsWith(QLatin1String("https://")));

    // The same services without their CA file: the error page stays.
    QTemporaryDir dir;
    const QString bare = dir.filePath(QStringLiteral("services.ini"));
    {
        // Both files close at the end of this block, so the copy is fully written before the web
        // view's services read it.
        QFile in(standIn.ConfigFile()), out(bare);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
        for (const QByteArray& line : in.readAll().split('\n'))
            if (!line.trimmed().startsWith("cafile"))
                out.write(line + '\n');
    }
    QString title;
    {
        // The changed environment lasts for this block only.
        qortest::TScopedEnv services("QOR_SERVICES_CONFIG", bare);
        EXPECT_FALSE(LoadsInAWebView(url, title)) << qPrintable(title);
    }
    ASSERT_EQ(TQORServiceConfig::Current()->FileName(), standIn.ConfigFile());
    ASSERT_FALSE(TQORServiceConfig::Current()->CAFile().isEmpty());
    // Same address and a new profile: only the CA file differs from the refused load.
    EXPECT_TRUE(LoadsInAWebView(url, title));
    EXPECT_EQ(title, QStringLiteral("QOR Plus"));
}

}  // namespace
