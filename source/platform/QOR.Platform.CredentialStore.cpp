/*
 * Keeps secrets in the desktop keyring and switches to memory for the rest of the run once the
 * keyring fails. CredentialStore makes the store on first use and hands out the same one until
 * SetCredentialStore replaces it. A keyring read or write first checks for the application object,
 * then goes through TWorker, which runs the job on the main thread and waits a limited time. A
 * time-out or keyring error sets FFallenBack, and FFallback then answers the same request. Values
 * passing through are also recorded in one process-wide list for the log.
 */
#include "QOR.Platform.CredentialStore.h"
#include "QOR.Platform.Desktop.h"
#include "QOR.Platform.Log.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QMap>
#include <QMutexLocker>
#include <QObject>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QtGlobal>

#include <qt6keychain/keychain.h>

#include <functional>
#include <future>
#include <mutex>
#include <optional>

namespace qor {

namespace {

QMutex KnownLock;
QStringList& KnownSlot()
{
    static QStringList known;
    return known;
}

}  // namespace

QStringList KnownSecrets()
{
    QMutexLocker lock(&KnownLock);
    // Returns a copy made under the lock, so the caller can walk it while other threads add
    // secrets.
    return KnownSlot();
}

void AddKnownSecret(const QString& AValue)
{
    // Very short values would blank ordinary words of the log.
    if (AValue.size() < 3)
        return;
    QMutexLocker lock(&KnownLock);
    // The same secret is reported again on each read and write; the check keeps the list from
    // growing with repeats.
    if (!KnownSlot().contains(AValue))
        KnownSlot().append(AValue);
}

bool TMemoryCredentialStore::ReadSecret(const QString& AKey, QString& AValue)
{
    QMutexLocker lock(&FLock);
    // An unknown key gives an empty string and still counts as a successful read.
    AValue = FSecrets.value(AKey);
    AddKnownSecret(AValue);
    return true;
}

bool TMemoryCredentialStore::WriteSecret(const QString& AKey, const QString& AValue, const QString&)
{
    AddKnownSecret(AValue);
    QMutexLocker lock(&FLock);
    if (AValue.isEmpty())
        FSecrets.remove(AKey);
    else
        FSecrets.insert(AKey, AValue);
    return true;
}

// Runs keychain jobs on the main thread: the keyring's client library
// answers there, whichever thread asked. The main thread waits for the
// answer in a local event loop, since blocking it would hold the answer
// back; other threads wait for the main thread's hand-over.
class TKeychainCredentialStore::TWorker {
public:
    struct TAnswer {
        QKeychain::Error Error = QKeychain::NoError;
        QString ErrorText;
        QString Text;
    };

    TWorker(const QString& AService, int ATimeoutMs) : FService(AService), FTimeoutMs(ATimeoutMs) {}

    // Nothing when no answer came in time.
    std::optional<TAnswer> Read(const QString& AKey)
    {
        // The job is made inside the lambda so that it is created on the main thread. Service and
        // key are captured by value, because the lambda may run after Run has timed out and
        // returned to its caller.
        return Run([service = FService, AKey]() -> QKeychain::Job* {
            auto* job = new QKeychain::ReadPasswordJob(service);
            job->setKey(AKey);
            return job;
        });
    }
    std::optional<TAnswer> Write(const QString& AKey, const QString& AValue)
    {
        return Run([service = FService, AKey, AValue]() -> QKeychain::Job* {
            // An empty value deletes the entry instead of storing an empty password.
            if (AValue.isEmpty()) {
                auto* job = new QKeychain::DeletePasswordJob(service);
                job->setKey(AKey);
                return job;
            }
            auto* job = new QKeychain::WritePasswordJob(service);
            job->setKey(AKey);
            job->setTextData(AValue);
            return job;
        });
    }

private:
    using TReply = std::function<void(const TAnswer&)>;

    // Starts the job on the main thread; AReply gets its answer there, as
    // long as AContext lives.
    static void Start(const std::function<QKeychain::Job*()>& AMake, QObject* AContext, const TReply& AReply)
    {
        QKeychain::Job* job = AMake();
        job->setAutoDelete(true);  // also when it answers after the time-out
        QObject::connect(job, &QKeychain::Job::finished, AContext, [AReply](QKeychain::Job* AFinished) {
            TAnswer a;
            a.Error = AFinished->error();
            a.ErrorText = AFinished->errorString();
            // Only a read job carries a text; after a write or a delete Text stays empty.
            if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(AFinished))
                a.Text = read->textData();
            AReply(a);
        });
        job->start();
    }

    std::optional<TAnswer> Run(const std::function<QKeychain::Job*()>& AMake)
    {
        QCoreApplication* app = QCoreApplication::instance();
        // Waiting on a future here would block the very thread that has to run the job, so the
        // main thread takes the event loop path.
        if (QThread::currentThread() == app->thread()) {
            std::optional<TAnswer> answer;
            // Declared after answer and therefore destroyed before it. The loop is also the
            // context of the reply and of the timer, so a job that answers after the time-out can
            // no longer reach these locals.
            QEventLoop loop;
            Start(AMake, &loop, [&answer, &loop](const TAnswer& A) {
                answer = A;
                loop.quit();
            });
            QTimer::singleShot(FTimeoutMs, &loop, &QEventLoop::quit);
            // If Start already delivered the answer, its quit came before exec and had no effect;
            // entering the loop would then wait out the whole time-out.
            if (!answer)
                loop.exec(QEventLoop::ExcludeUserInputEvents);
            return answer;
        }
        // Shared with the queued lambda, which may set the value after the waiting thread has
        // given up; the promise must outlive this call for that.
        auto promise = std::make_shared<std::promise<TAnswer>>();
        std::future<TAnswer> answer = promise->get_future();
        QMetaObject::invokeMethod(app, [AMake, promise, app] {
            Start(AMake, app, [promise](const TAnswer& A) { promise->set_value(A); });
        }, Qt::QueuedConnection);
        // The time-out also covers the wait for the main thread to reach the queued call, so a
        // busy main thread can use it up before the job starts.
        if (answer.wait_for(std::chrono::milliseconds(FTimeoutMs)) != std::future_status::ready)
            return std::nullopt;
        return answer.get();
    }

    QString FService;
    int FTimeoutMs;
};

TKeychainCredentialStore::TKeychainCredentialStore(const QString& AService, int ATimeoutMs)
    : FService(AService), FTimeoutMs(ATimeoutMs), FWorker(std::make_unique<TWorker>(AService, ATimeoutMs))
{
}

TKeychainCredentialStore::~TKeychainCredentialStore() = default;

bool TKeychainCredentialStore::UseFallback()
{
    // The lock covers only the flag and is released before the keyring is asked. The main thread's
    // event loop can lead to another request on this store, which would deadlock on a lock still
    // held.
    QMutexLocker lock(&FLock);
    return FFallenBack;
}

void TKeychainCredentialStore::FallBack(const QString& AReason)
{
    QMutexLocker lock(&FLock);
    // Several requests may fail at the same time; only the first one logs the warning. Nothing
    // resets the flag, so the keyring is not tried again by this store.
    if (FFallenBack)
        return;
    FFallenBack = true;
    // The reason comes from the keyring and never holds a secret.
    qCWarning(lcKeyring, "no keyring reachable (%s): passwords and pairing codes are kept for this run only",
              qUtf8Printable(AReason));
}

namespace {

// The keyring's jobs need the application object: without it they never
// answer, and waiting for them would cost the whole run its keyring.
bool KeyringReachable()
{
    if (QCoreApplication::instance() != nullptr)
        return true;
    static std::once_flag once;
    std::call_once(once, [] {
        qCWarning(lcKeyring, "keyring asked before the application object exists; the question stays open");
    });
    return false;
}

}  // namespace

namespace {

const QString SecretsName = QStringLiteral("org.freedesktop.secrets");

QDBusMessage SecretsCall(const QString& APath, const QString& AInterface, const QString& AMethod)
{
    return QDBusMessage::createMethodCall(SecretsName, APath, AInterface, AMethod);
}

}  // namespace

// qtkeychain names every item after its service and offers no label of its
// own; the Secret Service lets the label change afterwards. The item is
// found by the attributes qtkeychain looks it up with, which stay as they
// are. A keyring without the Secret Service (KWallet's own) keeps its name.
void LabelSecretServiceItem(const QString& AService, const QString& AKey, const QString& ALabel, int ATimeoutMs)
{
    using TAttributes = QMap<QString, QString>;
    // The map type must be registered before it can be sent over D-Bus; the static does this once
    // per process.
    static const QMetaType registered = qDBusRegisterMetaType<TAttributes>();
    Q_UNUSED(registered);
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusMessage search = SecretsCall(QStringLiteral("/org/freedesktop/secrets"),
                                      QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("SearchItems"));
    search << QVariant::fromValue(TAttributes{{QStringLiteral("server"), AService}, {QStringLiteral("user"), AKey}});
    // Each call blocks for up to ATimeoutMs. With 5000 and one item found, the search and the
    // label change can take up to 10 seconds together, on top of the write before them.
    const QDBusMessage found = bus.call(search, QDBus::Block, ATimeoutMs);
    if (found.type() != QDBusMessage::ReplyMessage || found.arguments().isEmpty()) {
        qInfo("keyring: item keeps its old label (%s)", qUtf8Printable(found.errorName()));
        return;
    }
    // The reply's first list holds the unlocked items; the locked ones come in a second list,
    // which is not touched, so they keep their label.
    const auto unlocked = qdbus_cast<QList<QDBusObjectPath>>(found.arguments().at(0));
    for (const QDBusObjectPath& item : unlocked) {
        QDBusMessage set = SecretsCall(item.path(), QStringLiteral("org.freedesktop.DBus.Properties"),
                                       QStringLiteral("Set"));
        set << QStringLiteral("org.freedesktop.Secret.Item") << QStringLiteral("Label")
            << QVariant::fromValue(QDBusVariant(ALabel));
        const QDBusMessage answer = bus.call(set, QDBus::Block, ATimeoutMs);
        // A refused label is only logged, since the secret itself has already been stored.
        if (answer.type() != QDBusMessage::ReplyMessage)
            qInfo("keyring: item keeps its old label (%s)", qUtf8Printable(answer.errorName()));
    }
}

bool TKeychainCredentialStore::ReadSecret(const QString& AKey, QString& AValue)
{
    // Returns before FallBack can be reached: a question asked too early leaves AValue untouched
    // and the keyring usable for later calls.
    if (!KeyringReachable())
        return false;
    if (!UseFallback()) {
        const auto answer = FWorker->Read(AKey);
        if (!answer)
            FallBack(QStringLiteral("keine Antwort"));
        else if (answer->Error == QKeychain::NoError || answer->Error == QKeychain::EntryNotFound) {
            // A missing entry is a valid answer of a working keyring: it gives an empty value and
            // true, and does not cause the fallback.
            AValue = answer->Error == QKeychain::NoError ? answer->Text : QString();
            AddKnownSecret(AValue);
            return true;
        } else
            FallBack(answer->ErrorText);
    }
    // Reached in the call that fell back as well as in later ones. The memory store knows only
    // what was written to it during this run.
    return FFallback.ReadSecret(AKey, AValue);
}

bool TKeychainCredentialStore::WriteSecret(const QString& AKey, const QString& AValue, const QString& ALabel)
{
    if (!KeyringReachable())
        return false;
    // Recorded before the keyring is asked, so the log can already blank the value if the write
    // fails and is reported.
    AddKnownSecret(AValue);
    if (!UseFallback()) {
        const auto answer = FWorker->Write(AKey, AValue);
        if (!answer)
            FallBack(QStringLiteral("keine Antwort"));
        else if (answer->Error == QKeychain::NoError
                 || (AValue.isEmpty() && answer->Error == QKeychain::EntryNotFound)) {
            // Deleting an entry that does not exist counts as success, but there is then no item
            // to label.
            if (!AValue.isEmpty() && !ALabel.isEmpty())
                LabelSecretServiceItem(FService, AKey, ALabel, FTimeoutMs);
            return true;
        } else
            FallBack(answer->ErrorText);
    }
    return FFallback.WriteSecret(AKey, AValue);
}

bool TKeychainCredentialStore::IsPersistent() const
{
    QMutexLocker lock(&FLock);
    // Can turn from true to false during a read or write. Ask after a write, not before it: a
    // write that ended in memory has set the flag by the time it returns.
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
    // Held while the store is made, so two threads asking first cannot create two stores.
    QMutexLocker lock(&StoreLock);
    auto& store = StoreSlot();
    if (!store) {
        if (qEnvironmentVariable("QOR_CREDENTIAL_STORE") == QLatin1String("memory"))
            store = std::make_unique<TMemoryCredentialStore>(false);
        else
            store = std::make_unique<TKeychainCredentialStore>(ApplicationId());
    }
    return *store;
}

void SetCredentialStore(std::unique_ptr<TCredentialStore> AStore)
{
    QMutexLocker lock(&StoreLock);
    // Passing nullptr empties the slot, and the next CredentialStore call builds the default store
    // again.
    StoreSlot() = std::move(AStore);
}

}  // namespace qor
