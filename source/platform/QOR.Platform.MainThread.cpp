#include "QOR.Platform.MainThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace qor {

bool IsMainThread()
{
    auto* app = QCoreApplication::instance();
    return app == nullptr || QThread::currentThread() == app->thread();
}

void QueueMainThread(std::function<void()> AWork)
{
    auto* app = QCoreApplication::instance();
    if (app == nullptr) {
        AWork();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(AWork), Qt::QueuedConnection);
}

void QueueMainThread(QPointer<QObject> AReceiver, std::function<void()> AWork)
{
    // The guard is read only on the main thread, where its object dies.
    QueueMainThread([Receiver = std::move(AReceiver), Work = std::move(AWork)] {
        if (Receiver)
            Work();
    });
}

void SynchronizeMainThread(const std::function<void()>& AWork)
{
    if (IsMainThread()) {
        AWork();
        return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), AWork, Qt::BlockingQueuedConnection);
}

}  // namespace qor
