#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

/// Runs tasks on a fixed number of threads: threads − 1 of its own, and the thread that waits
/// for them, which runs queued tasks while it waits instead of sleeping. With one thread there
/// are no other threads at all and every task runs inside help().
///
/// Tasks are taken in the order they were posted. The pool only runs them; what they compute and
/// in which order the results are used is the caller's (see OrderedRows).
class WorkerPool
{
public:
    /// The most threads a pool takes; more would only share the same cores.
    static constexpr int maxThreads = 1024;

    explicit WorkerPool(int threads);
    /// Runs what is still queued, then ends the threads.
    ~WorkerPool();
    WorkerPool(const WorkerPool &) = delete;
    WorkerPool &operator=(const WorkerPool &) = delete;

    int threads() const { return int(m_workers.size()) + 1; }

    void post(std::function<void()> task);

    /// Runs queued tasks on the calling thread, or waits for another thread's task to end,
    /// until done() holds or timeout has passed (a task begun runs to its end). done() is asked
    /// with the pool's lock held, after each task; it must be cheap and must not post. Returns
    /// done().
    bool help(const std::function<bool()> &done, std::chrono::milliseconds timeout);

    /// The cores this process may run on (its CPU affinity, which a batch system such as Slurm
    /// sets to the cores it gave the job), at least 1.
    static int availableCores();

private:
    void work();

    std::mutex m_mutex;
    /// Signals a posted task to the workers.
    std::condition_variable m_posted;
    /// Signals a finished task to the thread in help().
    std::condition_variable m_finished;
    std::deque<std::function<void()>> m_queue;
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
};
