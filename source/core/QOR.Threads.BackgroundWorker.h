#pragma once
// The two thread pools for short background tasks: the general one and the
// one for checks of parked offers. Sized once from the settings at start.

#include <QThreadPool>

class TQORBGWorker {
public:
    // Reads the settings file for the pool size.
    TQORBGWorker();
    ~TQORBGWorker();

    QThreadPool& WorkerThread() { return *fWorker; }
    QThreadPool& WorkerThreadPP() { return *fWorkerParkingPlace; }

    // MaxThreadsBG between 3 and 20, else 10; more processors win.
    static int PoolSize(int AMaxThreadsBG, int AProcessors);

private:
    std::unique_ptr<QThreadPool> fWorker;
    std::unique_ptr<QThreadPool> fWorkerParkingPlace;
};
