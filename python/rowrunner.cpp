/*
 * Splits a range of rows into blocks that the calling thread and its helpers draw from one shared
 * counter, so a thread that finishes early simply takes the next block. A stop flag, set by an
 * exception or by a yes from interrupted(), keeps further blocks from being drawn. run() returns
 * or throws only after the helpers are joined, since they work on its local variables.
 */
#include "python/rowrunner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include <sched.h>

unsigned RowRunner::defaultThreads()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return unsigned(CPU_COUNT(&set));
    // hardware_concurrency() may return 0 when the count is unknown; max() turns that into 1.
    return std::max(1u, std::thread::hardware_concurrency());
}

bool RowRunner::run(std::size_t rows, unsigned threads, std::size_t block,
                    const std::function<void(std::size_t, std::size_t)> &work,
                    const std::function<bool()> &interrupted)
{
    block = std::max<std::size_t>(block, 1);
    // Rounds up, so 10 rows in blocks of 4 make 3 blocks, the last with rows 8 and 9. With 8
    // threads that gives min(8, 3) - 1 = 2 helpers; no rows give no blocks and no helpers.
    const std::size_t blocks = (rows + block - 1) / block;
    const std::size_t helpers = std::min<std::size_t>(std::max(threads, 1u), blocks) - (blocks > 0);

    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    std::exception_ptr failure;
    std::mutex failureMutex;
    // Takes blocks until none is left or the run stops; true when it ran out of blocks.
    const auto take = [&](bool caller) {
        using Clock = std::chrono::steady_clock;
        Clock::time_point asked = Clock::now();
        while (!stop.load(std::memory_order_relaxed)) {
            const std::size_t b = next.fetch_add(1, std::memory_order_relaxed);
            if (b >= blocks)
                return;
            try {
                work(b * block, std::min(rows, (b + 1) * block));
            } catch (...) {
                const std::lock_guard<std::mutex> lock(failureMutex);
                // The first exception is the one run() throws; later ones from other threads are
                // dropped.
                if (!failure)
                    failure = std::current_exception();
                stop = true;
                return;
            }
            if (caller && Clock::now() - asked > std::chrono::milliseconds(50)) {
                if (interrupted()) {
                    stop = true;
                    return;
                }
                asked = Clock::now();
            }
        }
    };

    std::mutex doneMutex;
    std::condition_variable doneSignal;
    std::size_t running = helpers;
    std::vector<std::thread> pool;
    pool.reserve(helpers);
    for (std::size_t t = 0; t < helpers; ++t) {
        pool.emplace_back([&] {
            take(false);
            const std::lock_guard<std::mutex> lock(doneMutex);
            --running;
            doneSignal.notify_one();
        });
    }
    take(true);
    // The helpers' last blocks may still run; the caller keeps listening while it waits.
    {
        std::unique_lock<std::mutex> lock(doneMutex);
        while (running > 0) {
            if (!doneSignal.wait_for(lock, std::chrono::milliseconds(50),
                                     [&running] { return running == 0; })
                && !stop) {
                // Unlocked while asking, so that helpers that finish meanwhile can count
                // themselves down.
                lock.unlock();
                if (interrupted())
                    stop = true;
                lock.lock();
            }
        }
    }
    for (std::thread &thread : pool)
        thread.join();
    if (failure)
        std::rethrow_exception(failure);
    return !stop;
}
