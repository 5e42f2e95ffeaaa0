#pragma once
// Where passwords and pairing codes live: the desktop keyring, or memory
// when no keyring answers. Nothing here ever writes a secret to a file or
// to the log.

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>

namespace qor {

class TCredentialStore {
public:
    virtual ~TCredentialStore() = default;
    // False when the store could not be asked; an absent entry is true
    // with an empty AValue.
    virtual bool ReadSecret(const QString& AKey, QString& AValue) = 0;
    // An empty AValue removes the entry. ALabel is what the desktop's keyring
    // window shows for it (its own default when empty); the entry is found
    // by AKey alone, whatever its label.
    virtual bool WriteSecret(const QString& AKey, const QString& AValue, const QString& ALabel = QString()) = 0;
    // Whether what it holds outlives the run: only then may a copy kept
    // elsewhere be given up.
    virtual bool IsPersistent() const = 0;
};

class TMemoryCredentialStore : public TCredentialStore {
public:
    // APersistent: true where it stands in for a keyring (tests), false
    // where it is the fallback of a run without one.
    explicit TMemoryCredentialStore(bool APersistent) : FPersistent(APersistent) {}
    bool ReadSecret(const QString& AKey, QString& AValue) override;
    bool WriteSecret(const QString& AKey, const QString& AValue, const QString& ALabel = QString()) override;
    bool IsPersistent() const override { return FPersistent; }

private:
    bool FPersistent;
    QMutex FLock;
    QHash<QString, QString> FSecrets;
};

// The desktop keyring through qtkeychain. The jobs run on the main thread;
// each answer is awaited at most ATimeoutMs, on the main thread in a local
// event loop (timers and sockets go on meanwhile, user input waits). After the first failure of the keyring itself the store keeps
// the rest of the run in memory and says so once.
class TKeychainCredentialStore : public TCredentialStore {
public:
    explicit TKeychainCredentialStore(const QString& AService, int ATimeoutMs = 5000);
    const QString& Service() const { return FService; }
    ~TKeychainCredentialStore() override;
    bool ReadSecret(const QString& AKey, QString& AValue) override;
    bool WriteSecret(const QString& AKey, const QString& AValue, const QString& ALabel = QString()) override;
    bool IsPersistent() const override;

private:
    class TWorker;
    bool UseFallback();
    void FallBack(const QString& AReason);

    QString FService;
    int FTimeoutMs;
    std::unique_ptr<TWorker> FWorker;
    TMemoryCredentialStore FFallback{false};
    mutable QMutex FLock;
    bool FFallenBack = false;
};

// The program's store. Made on first use: memory when the environment says
// QOR_CREDENTIAL_STORE=memory (test runs, the demo), else the keyring. The
// memory store of that switch ends with the run, so a password kept in
// config.ini stays there.
// The keyring answers only once the application object exists; asked
// earlier it says it could not be asked, and the caller keeps what it has.
TCredentialStore& CredentialStore();
// Replaces the program's store (tests).
void SetCredentialStore(std::unique_ptr<TCredentialStore> AStore);

// Sets the label of the Secret Service's item that qtkeychain stored for
// AService and AKey; nothing changes where no such service answers.
void LabelSecretServiceItem(const QString& AService, const QString& AKey, const QString& ALabel, int ATimeoutMs);

// Every secret the stores handed out or took in during this run, so that the
// log can blank them wherever they turn up.
QStringList KnownSecrets();
void AddKnownSecret(const QString& AValue);

}  // namespace qor
