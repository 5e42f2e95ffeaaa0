/*
 * Sizes two equal thread pools once, at construction: the saved setting passes through PoolSize,
 * which checks its range and raises it to the processor count.
 */
#include "QOR.Threads.BackgroundWorker.h"

#include "QOR.Data.Properties.h"

#include <QThread>

namespace {

int MaxThreadsBGFromSettings()
{
    TProperties properties;
    // Set before the read, so that 8 remains if reading throws.
    properties.SetMaxThreadsBG(8);
    try {
        TPropertiesHandling handling;
        handling.GetProperties(properties, false);
    } catch (const std::exception&) {
        // An unreadable settings file leaves the default size.
    }
    return properties.MaxThreadsBG();
}

std::unique_ptr<QThreadPool> MakePool(int ASize)
{
    auto pool = std::make_unique<QThreadPool>();
    pool->setMaxThreadCount(ASize);
    return pool;
}

}  // namespace

TQORBGWorker::TQORBGWorker()
{
    const int size = PoolSize(MaxThreadsBGFromSettings(), QThread::idealThreadCount());
    fWorker = MakePool(size);
    fWorkerParkingPlace = MakePool(size);
}

TQORBGWorker::~TQORBGWorker()
{
    // QThreadPool's destructor waits for running tasks, so each reset can block.
    fWorker.reset();
    fWorkerParkingPlace.reset();
}

int TQORBGWorker::PoolSize(int AMaxThreadsBG, int AProcessors)
{
    // With 25 set, size falls to 10; 16 processors then raise it to 16.
    const int size = AMaxThreadsBG >= 3 && AMaxThreadsBG <= 20 ? AMaxThreadsBG : 10;
    return std::max(size, AProcessors);
}
