#ifndef MEMORANT_WORKERTHREAD_H
#define MEMORANT_WORKERTHREAD_H

#include <QString>
#include <QThread>

#include <memory>
#include <utility>

// A worker object that lives on a thread of its own, and the thread: the one way the program runs
// a worker beside the window. The worker gets its calls as queued calls or queued signals. The
// owner's destruction stops the thread (asking a running task to stop early, see
// QThread::isInterruptionRequested) and waits for it before the worker goes, so that neither
// outlives what the other touches.
template <typename Worker> class WorkerThread
{
public:
    template <typename... Arguments>
    explicit WorkerThread(const QString &name, Arguments &&...arguments)
        : worker(std::make_unique<Worker>(std::forward<Arguments>(arguments)...))
    {
        thread.setObjectName(name);
        worker->moveToThread(&thread);
        thread.start();
    }
    ~WorkerThread() { stop(); }

    WorkerThread(const WorkerThread &) = delete;
    WorkerThread &operator=(const WorkerThread &) = delete;

    Worker *get() const { return worker.get(); }
    // Whether the caller runs on the worker's thread.
    bool isCurrent() const { return QThread::currentThread() == &thread; }

    // Ends the thread after the task it is running; the tasks queued after that are dropped.
    // Then the worker goes.
    void stop()
    {
        thread.requestInterruption();
        thread.quit();
        thread.wait();
        worker.reset();
    }

private:
    QThread thread;
    std::unique_ptr<Worker> worker;
};

#endif
