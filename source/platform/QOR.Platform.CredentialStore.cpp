#include "QOR.Platform.CredentialStore.h"

#include <QMutexLocker>
#include <QObject>
#include <QThread>
#include <QtGlobal>

#include <qt6keychain/keychain.h>

#include <functional>
#include <future>
#include <optional>

namespace qor {

bool TMemoryCredentialStore::ReadSecret(const QString& AKey, QString& AValue)
{
    QMutexLocker lock(&FLock);
    AValue = FSecrets.value(AKey);
    return true;
}

bool TMemoryCredentialStore::WriteSecret(const QString& AKey, const QString& AValue)
{
    QMutexLocker lock(&FLock);
    if (AValue.isEmpty())
        FSecrets.remove(AKey);
    else
        FSecrets.insert(AKey, AValue);
    return true;
}

// Runs keychain jobs on a thread of its own and waits for their answer.
class TKeychainCredentialStore::TWorker {
public:
    struct TAnswer {
        QKeychain::Error Error = QKeychain::NoError;
        QString ErrorText;
        QString Text;
    };

    TWorker(const QString& AService, int ATimeoutMs) : FService(AService), FTimeoutMs(ATimeoutMs)
    {
        FContext.moveToThread(&FThread);
        FThread.start();
    }
    ~TWorker()
    {
        FThread.quit();
        FThread.wait();
    }

    // Nothing when no answer came in time.
    std::optional<TAnswer> Read(const QString& AKey)
    {
        return Run([this, AKey]() -> QKeychain::Job* {
            auto* job = new QKeychain::ReadPasswordJob(FService);
            job->setKey(AKey);
            return job;
        });
    }
    std::optional<TAnswer> Write(const QString& AKey, const QString& AValue)
    {
        return Run([this, AKey, AValue]() -> QKeychain::Job* {
            if (AValue.isEmpty()) {
                auto* job = new QKeychain::DeletePasswordJob(FService);
                job->setKey(AKey);
                return job;
            }
            auto* job = new QKeychain::WritePasswordJob(FService);
            job->setKey(AKey);
            job->setTextData(AValue);
            return job;
        });
    }

private:
    std::optional<TAnswer> Run(std::function<QKeychain::Job*()> AMake)
    {
        auto promise = std::make_shared<std::promise<TAnswer>>();
        std::future<TAnswer> answer = promise->get_future();
        QMetaObject::invokeMethod(&FContext, [AMake, promise] {
            QKeychain::Job* job = AMake();
            job->setAutoDelete(true);
            QObject::connect(job, &QKeychain::Job::finished, job, [promise](QKeychain::Job* AJob) {
                TAnswer a;
                a.Error = AJob->error();
                a.ErrorText = AJob->errorString();
                if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(AJob))
                    a.Text = read->textData();
                promise->set_value(a);
            });
            job->start();
        }, Qt::QueuedConnection);
        if (answer.wait_for(std::chrono::milliseconds(FTimeoutMs)) != std::future_status::ready)
            return std::nullopt;
        return answer.get();
    }

    QString FService;
    int FTimeoutMs;
    QThread FThread;
    QObject FContext;
};

TKeychainCredentialStore::TKeychainCredentialStore(const QString& AService, int ATimeoutMs)
    : FWorker(std::make_unique<TWorker>(AService, ATimeoutMs))
{
}

TKeychainCredentialStore::~TKeychainCredentialStore() = default;

bool TKeychainCredentialStore::UseFallback()
{
    QMutexLocker lock(&FLock);
    return FFallenBack;
}

void TKeychainCredentialStore::FallBack(const QString& AReason)
{
    QMutexLocker lock(&FLock);
    if (FFallenBack)
        return;
    FFallenBack = true;
    // The reason comes from the keyring and never holds a secret.
    qWarning("Kein Schlüsselbund erreichbar (%s): Passwörter und Kopplungscodes gelten nur bis zum "
             "Programmende.", qUtf8Printable(AReason));
}

bool TKeychainCredentialStore::ReadSecret(const QString& AKey, QString& AValue)
{
    if (!UseFallback()) {
        const auto answer = FWorker->Read(AKey);
        if (!answer)
            FallBack(QStringLiteral("keine Antwort"));
        else if (answer->Error == QKeychain::NoError || answer->Error == QKeychain::EntryNotFound) {
            AValue = answer->Error == QKeychain::NoError ? answer->Text : QString();
            return true;
        } else
            FallBack(answer->ErrorText);
    }
    return FFallback.ReadSecret(AKey, AValue);
}

bool TKeychainCredentialStore::WriteSecret(const QString& AKey, const QString& AValue)
{
    if (!UseFallback()) {
        const auto answer = FWorker->Write(AKey, AValue);
        if (!answer)
            FallBack(QStringLiteral("keine Antwort"));
        else if (answer->Error == QKeychain::NoError
                 || (AValue.isEmpty() && answer->Error == QKeychain::EntryNotFound))
            return true;
        else
            FallBack(answer->ErrorText);
    }
    return FFallback.WriteSecret(AKey, AValue);
}

bool TKeychainCredentialStore::IsPersistent() const
{
    QMutexLocker lock(&FLock);
    return !FFallenBack;
}

namespace {

QMutex StoreLock;
std::unique_ptr<TCredentialStore>& StoreSlot()
{
    static std::unique_ptr<TCredentialStore> store;
    return store;
}

}  // namespace

TCredentialStore& CredentialStore()
{
    QMutexLocker lock(&StoreLock);
    auto& store = StoreSlot();
    if (!store) {
        if (qEnvironmentVariable("QOR_CREDENTIAL_STORE") == QLatin1String("memory"))
            store = std::make_unique<TMemoryCredentialStore>(true);
        else
            store = std::make_unique<TKeychainCredentialStore>(QStringLiteral("com.brenholt.qorplus"));
    }
    return *store;
}

void SetCredentialStore(std::unique_ptr<TCredentialStore> AStore)
{
    QMutexLocker lock(&StoreLock);
    StoreSlot() = std::move(AStore);
}

}  // namespace qor
