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

void QueueMainThread(QObject* AContext, std::function<void()> AWork)
{
    if (AContext == nullptr)
        return;
    QMetaObject::invokeMethod(AContext, std::move(AWork), Qt::QueuedConnection);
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
