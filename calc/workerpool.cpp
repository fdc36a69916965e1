/*
 * Shares one queue between worker threads and whichever thread waits in help(), both taking tasks
 * from the front under one mutex. The lock is released while a task runs, so tasks can overlap and
 * post further ones. A worker's finished task wakes help() to ask done() again.
 */
#include "calc/workerpool.h"

#include <algorithm>

#include <sched.h>

WorkerPool::WorkerPool(int threads)
{
    // A request for 4 starts 3 threads; 0 or less counts as 1 and starts none.
    const int count = std::clamp(threads, 1, maxThreads);
    m_workers.reserve(std::size_t(count - 1));
    for (int i = 1; i < count; ++i)
        m_workers.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock, or a worker about to sleep could miss the wake-up.
        m_stopping = true;
    }
    m_posted.notify_all();
    for (std::thread &worker : m_workers)
        worker.join();
    // Without workers nothing else runs what is left.
    while (!m_queue.empty()) {
        std::function<void()> task = std::move(m_queue.front());
        m_queue.pop_front();
        task();
    }
}

void WorkerPool::post(std::function<void()> task)
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(task));
    }
    m_posted.notify_one();
}

bool WorkerPool::help(const std::function<bool()> &done, std::chrono::milliseconds timeout)
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(m_mutex);
    while (!done()) {
        if (!m_queue.empty()) {
            std::function<void()> task = std::move(m_queue.front());
            m_queue.pop_front();
            lock.unlock();
            task();
            lock.lock();
            // Checked only after a task, so even a zero timeout runs one if any is queued.
            if (std::chrono::steady_clock::now() >= until)
                return done();
            continue;
        }
        if (m_finished.wait_until(lock, until) == std::cv_status::timeout)
            return done();
    }
    return true;
}

void WorkerPool::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_posted.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        // Empty here means stopping, so workers leave only once the queue is drained.
        if (m_queue.empty())
            return;
        std::function<void()> task = std::move(m_queue.front());
        m_queue.pop_front();
        lock.unlock();
        task();
        lock.lock();
        m_finished.notify_all();
    }
}

int WorkerPool::availableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    // hardware_concurrency() may return 0 when the count is unknown.
    return int(std::max(1u, std::thread::hardware_concurrency()));
}
