#include "QOR.Platform.Handover.h"

#include "QOR.Platform.MainThread.h"

namespace {

// The task marks its own address: the pool keeps the one heap copy that the
// function below made, so the pool thread finds the mark without reading
// anything the starting thread wrote. A task the pool drops unrun is
// received where it is destroyed.
struct TPoolTask {
    std::function<void()> Work;

    explicit TPoolTask(std::function<void()> AWork) : Work(std::move(AWork)) {}
    TPoolTask(const TPoolTask&) = default;
    TPoolTask(TPoolTask&&) = default;
    ~TPoolTask() { QOR_HANDOVER_RECEIVE(this); }

    void operator()()
    {
        QOR_HANDOVER_RECEIVE(this);
        qor::MarkBackgroundThread();
        Work();
    }
};

}  // namespace

namespace qor {

void StartInPool(QThreadPool& APool, std::function<void()> AWork)
{
    std::function<void()> task(TPoolTask(std::move(AWork)));
    QOR_HANDOVER_SEND(task.target<TPoolTask>());
    APool.start(std::move(task));
}

}  // namespace qor
