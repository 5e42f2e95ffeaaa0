// The keyring adapter against the desktop's real Secret Service, its
// fallback when no keyring answers, and the store the environment chooses.

#include "QOR.Platform.CredentialStore.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <QUuid>

#include <atomic>
#include <thread>

namespace {

bool SecretServiceAnswers()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || bus.interface() == nullptr)
        return false;
    return bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value();
}

// What the desktop's own tool finds under the service and key.
QString LookUp(const QString& AService, const QString& AKey)
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"),
               {QStringLiteral("lookup"), QStringLiteral("server"), AService, QStringLiteral("user"), AKey});
    if (!tool.waitForFinished(10000))
        return QStringLiteral("<secret-tool hängt>");
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// The labels of the items the desktop's own tool finds under the service and key.
QStringList Labels(const QString& AService, const QString& AKey)
{
    QProcess tool;
    // The tool writes labels in the locale's encoding: UTF-8, whatever the test runs under.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral("secret-tool"), {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("server"),
                                               AService, QStringLiteral("user"), AKey});
    if (!tool.waitForFinished(10000))
        return {QStringLiteral("<secret-tool hängt>")};
    QStringList labels;
    const QString prefix = QStringLiteral("label = ");
    for (const QString& line : QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError()).split('\n'))
        if (line.startsWith(prefix))
            labels << line.mid(prefix.size());
    return labels;
}

class Keyring : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!SecretServiceAnswers())
            GTEST_SKIP() << "No Secret Service on the session bus; scripts/test.sh runs this in the desktop session";
    }
    // A service of the test's own, so that nothing of a real user's is touched.
    const QString Service = QStringLiteral("qorplus-test-") + QUuid::createUuid().toString(QUuid::Id128);
};

TEST_F(Keyring, KeepsASecretBeyondTheStoreThatWroteIt)
{
    const QString key = QStringLiteral("account/password");
    {
        qor::TKeychainCredentialStore store(Service);
        ASSERT_TRUE(store.WriteSecret(key, QStringLiteral("Kennwort 1")));
        EXPECT_TRUE(store.IsPersistent());
    }
    EXPECT_EQ(LookUp(Service, key), QStringLiteral("Kennwort 1"));

    qor::TKeychainCredentialStore later(Service);
    QString value;
    ASSERT_TRUE(later.ReadSecret(key, value));
    EXPECT_EQ(value, QStringLiteral("Kennwort 1"));
    EXPECT_TRUE(later.IsPersistent());

    // An empty value removes the entry; reading it then is an empty answer.
    ASSERT_TRUE(later.WriteSecret(key, QString()));
    EXPECT_TRUE(LookUp(Service, key).isEmpty());
    ASSERT_TRUE(later.ReadSecret(key, value));
    EXPECT_TRUE(value.isEmpty());
    EXPECT_TRUE(later.IsPersistent());
}

TEST_F(Keyring, AnItemOfTheOldLabelIsReadAndTheNextWriteLabelsItForAPerson)
{
    const QString key = QStringLiteral("account/password");
    const QString label = QStringLiteral("QOR Plus – Zugang Händler");
    {
        // As earlier versions stored it: qtkeychain's label, the bare service.
        qor::TKeychainCredentialStore old(Service);
        ASSERT_TRUE(old.WriteSecret(key, QStringLiteral("altes Kennwort")));
    }
    ASSERT_EQ(Labels(Service, key).join(QLatin1Char('|')).toStdString(), Service.toStdString());
    qor::TKeychainCredentialStore store(Service);
    QString value;
    ASSERT_TRUE(store.ReadSecret(key, value));
    EXPECT_EQ(value, QStringLiteral("altes Kennwort"));

    ASSERT_TRUE(store.WriteSecret(key, QStringLiteral("neues Kennwort"), label));
    EXPECT_EQ(Labels(Service, key).join(QLatin1Char('|')).toStdString(), label.toStdString()) << "one item, relabelled";
    EXPECT_EQ(LookUp(Service, key), QStringLiteral("neues Kennwort"));
    qor::TKeychainCredentialStore later(Service);
    ASSERT_TRUE(later.ReadSecret(key, value));
    EXPECT_EQ(value, QStringLiteral("neues Kennwort"));
    // Writing the same again keeps one item under its label.
    ASSERT_TRUE(later.WriteSecret(key, QStringLiteral("neues Kennwort"), label));
    EXPECT_EQ(Labels(Service, key).join(QLatin1Char('|')).toStdString(), label.toStdString());
    ASSERT_TRUE(later.WriteSecret(key, QString()));
    EXPECT_TRUE(Labels(Service, key).isEmpty());
}

TEST_F(Keyring, AnAbsentEntryIsAnEmptyAnswerNotAFailure)
{
    qor::TKeychainCredentialStore store(Service);
    QString value = QStringLiteral("alt");
    ASSERT_TRUE(store.ReadSecret(QStringLiteral("nie/geschrieben"), value));
    EXPECT_TRUE(value.isEmpty());
    // Removing what is not there is no failure either.
    EXPECT_TRUE(store.WriteSecret(QStringLiteral("nie/geschrieben"), QString()));
    EXPECT_TRUE(store.IsPersistent());
}

TEST_F(Keyring, AnswersAWorkerThreadWhileTheMainThreadRunsItsLoop)
{
    qor::TKeychainCredentialStore store(Service);
    ASSERT_TRUE(store.WriteSecret(QStringLiteral("k"), QStringLiteral("vom Hauptfaden")));
    std::atomic<bool> done{false};
    bool read = false;
    QString value;
    std::thread worker([&] {
        read = store.ReadSecret(QStringLiteral("k"), value);
        done = true;
    });
    const bool answered = QTest::qWaitFor([&] { return done.load(); }, 20000);
    worker.join();
    ASSERT_TRUE(answered);
    EXPECT_TRUE(read);
    EXPECT_EQ(value, QStringLiteral("vom Hauptfaden"));
    EXPECT_TRUE(store.IsPersistent());
    store.WriteSecret(QStringLiteral("k"), QString());
}

// Run in a child process whose session bus does not exist: the keyring
// cannot answer there, whatever this machine has.
TEST(KeyringFallback, WithoutAKeyringTheRunKeepsSecretsInMemoryAndSaysSo)
{
    if (qEnvironmentVariableIsSet("QOR_KEYRING_CHILD")) {
        qor::TKeychainCredentialStore store(QStringLiteral("qorplus-test-fallback"), 3000);
        ASSERT_TRUE(store.WriteSecret(QStringLiteral("k"), QStringLiteral("nur im Speicher")));
        EXPECT_FALSE(store.IsPersistent());
        QString value;
        ASSERT_TRUE(store.ReadSecret(QStringLiteral("k"), value));
        EXPECT_EQ(value, QStringLiteral("nur im Speicher"));
        return;
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QOR_KEYRING_CHILD"), QStringLiteral("1"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/qor-bus"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=KeyringFallback.WithoutAKeyringTheRunKeepsSecretsInMemoryAndSaysSo")});
    ASSERT_TRUE(child.waitForFinished(30000));
    const QString output = QString::fromUtf8(child.readAllStandardOutput() + child.readAllStandardError());
    EXPECT_EQ(child.exitCode(), 0) << qPrintable(output);
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << qPrintable(output);
    EXPECT_TRUE(output.contains(QStringLiteral("no keyring reachable"))) << qPrintable(output);
    EXPECT_FALSE(output.contains(QStringLiteral("nur im Speicher"))) << "the secret reached the output";
}

TEST(CredentialStoreChoice, TheMemoryStoreOfTheEnvironmentDoesNotClaimToLast)
{
    // A lasting store would make the settings give up the password in
    // config.ini, which this store forgets at the end of the run.
    qortest::TScopedEnv memory("QOR_CREDENTIAL_STORE", QStringLiteral("memory"));
    qor::SetCredentialStore(nullptr);
    EXPECT_FALSE(qor::CredentialStore().IsPersistent());
    qor::SetCredentialStore(nullptr);
}

TEST(CredentialStoreChoice, SecretsThatPassAStoreAreKnownToTheLog)
{
    qor::TMemoryCredentialStore store(false);
    ASSERT_TRUE(store.WriteSecret(QStringLiteral("a"), QStringLiteral("Passwort-123")));
    EXPECT_TRUE(qor::KnownSecrets().contains(QStringLiteral("Passwort-123")));
}

}  // namespace
