#pragma once
// One running copy per user: a lock file marks the running copy, and a
// local socket lets a second copy ask it to come to the front.

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

namespace qor {

class TSingleInstance : public QObject {
    Q_OBJECT
public:
    // AKey names the program (and where its lock file lies): copies started
    // with the same key see each other.
    explicit TSingleInstance(const QString& ALockFolder, const QString& AKey, QObject* AParent = nullptr);
    ~TSingleInstance() override;

    // True when this process holds the lock (it is the only copy); the first
    // call takes the lock and starts listening for other copies.
    bool Acquire();
    bool IsOwner() const { return FOwner; }
    // True when another process holds the lock now; takes nothing.
    bool IsTaken() const;

    // Asks the running copy to come to the front; true when it answered.
    bool ActivateOther(int ATimeoutMs = 2000) const;

Q_SIGNALS:
    // Another copy asked this one to come to the front (main thread).
    void ActivationRequested();

private:
    QString FServerName;
    std::unique_ptr<QLockFile> FLock;
    QLocalServer* FServer = nullptr;
    bool FOwner = false;
};

}  // namespace qor
