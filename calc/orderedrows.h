#pragma once

#include "calc/workerpool.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

/// Items computed on a WorkerPool and handed back on the caller's thread in the order they were
/// added, whatever the order they were computed in: what is delivered, and so the bytes written,
/// is the same for any number of threads.
///
/// Items go in chunks, and a chunk is computed as one task, so that a task is long enough for
/// the hand-over not to count; an item split into several parts (a placement's blocks of photon
/// pairs) is a chunk of its own, and each part a task. Once a chunk's items are all computed,
/// the thread that finished it seals the chunk (formats its rows, say) into state the caller
/// keeps for each of the window's slots. At most a window of chunks is in flight: add() first
/// delivers the oldest one when the window is full, so memory is bounded by the window and not
/// by the run, and the caller's thread computes itself while it waits.
template <class Item> class OrderedRows
{
public:
    /// compute(item, part) runs on any thread, once for each part of each item. seal(slot,
    /// items, count) runs on any thread once a chunk's items are all computed; slot, below
    /// window(), says which of the window's places the chunk holds, so that the caller can keep
    /// state for each. deliver(item) runs on the caller's thread, in order, and then
    /// deliverChunk(slot) for the chunk. tick() is called on the caller's thread at least every
    /// tickInterval while it waits.
    struct Steps
    {
        std::function<void(Item &, std::size_t part)> compute;
        std::function<void(Item &)> deliver;
        std::function<void()> tick = [] {};
        std::function<void(std::size_t slot, Item *items, std::size_t count)> seal =
            [](std::size_t, Item *, std::size_t) {};
        std::function<void(std::size_t slot)> deliverChunk = [](std::size_t) {};
    };

    /// The chunks that can be in flight for a pool, one slot each.
    static std::size_t window(const WorkerPool &pool, std::size_t chunksPerThread = 4)
    {
        return chunksPerThread * std::size_t(pool.threads());
    }

    static constexpr std::chrono::milliseconds tickInterval{100};

    /// Chunks of chunkItems items, each of parts parts (chunkItems is 1 when parts > 1); a
    /// window of chunksPerThread chunks for each of the pool's threads.
    OrderedRows(WorkerPool &pool, std::size_t chunkItems, std::size_t parts, Steps steps,
                std::size_t chunksPerThread = 4)
        : m_pool(pool), m_parts(std::max<std::size_t>(1, parts)),
          m_chunkItems(m_parts > 1 ? 1 : std::max<std::size_t>(1, chunkItems)),
          m_steps(std::move(steps))
    {
        for (std::size_t i = 0; i < window(pool, chunksPerThread); ++i) {
            m_chunks.push_back(std::make_unique<Chunk>());
            m_chunks.back()->slot = i;
            m_chunks.back()->items.resize(m_chunkItems);
        }
    }

    /// Delivers what is still in flight.
    ~OrderedRows() { finish(); }
    OrderedRows(const OrderedRows &) = delete;
    OrderedRows &operator=(const OrderedRows &) = delete;

    /// The next item to fill, in the order of delivery. It may hold what an earlier item left.
    Item &add()
    {
        Chunk *chunk = m_chunks[m_head].get();
        if (chunk->used == m_chunkItems) {
            submit(*chunk);
            m_head = (m_head + 1) % m_chunks.size();
            chunk = m_chunks[m_head].get();
            // The window is full: the chunk to fill next is the oldest in flight.
            deliver(*chunk);
        }
        return chunk->items[chunk->used++];
    }

    /// Computes and delivers every item added so far.
    void finish()
    {
        submit(*m_chunks[m_head]);
        for (std::size_t i = 1; i <= m_chunks.size(); ++i)
            deliver(*m_chunks[(m_head + i) % m_chunks.size()]);
    }

private:
    struct Chunk
    {
        std::size_t slot = 0;
        std::vector<Item> items;
        std::size_t used = 0;
        bool submitted = false;
        std::atomic<std::size_t> partsLeft{0};
        std::atomic<bool> sealed{false};
    };

    /// Ends a task: the one that finishes the chunk's last part seals it.
    void partDone(Chunk &chunk)
    {
        if (chunk.partsLeft.fetch_sub(1, std::memory_order_acq_rel) != 1)
            return;
        m_steps.seal(chunk.slot, chunk.items.data(), chunk.used);
        chunk.sealed.store(true, std::memory_order_release);
    }

    void submit(Chunk &chunk)
    {
        if (chunk.used == 0 || chunk.submitted)
            return;
        chunk.submitted = true;
        chunk.sealed = false;
        if (m_parts == 1) {
            chunk.partsLeft = 1;
            m_pool.post([this, &chunk] {
                for (std::size_t i = 0; i < chunk.used; ++i)
                    m_steps.compute(chunk.items[i], 0);
                partDone(chunk);
            });
            return;
        }
        chunk.partsLeft = m_parts;
        for (std::size_t part = 0; part < m_parts; ++part) {
            m_pool.post([this, &chunk, part] {
                m_steps.compute(chunk.items[0], part);
                partDone(chunk);
            });
        }
    }

    void deliver(Chunk &chunk)
    {
        if (!chunk.submitted)
            return;
        const auto done = [&chunk] { return chunk.sealed.load(std::memory_order_acquire); };
        while (!m_pool.help(done, tickInterval))
            m_steps.tick();
        for (std::size_t i = 0; i < chunk.used; ++i)
            m_steps.deliver(chunk.items[i]);
        m_steps.deliverChunk(chunk.slot);
        m_steps.tick();
        chunk.used = 0;
        chunk.submitted = false;
    }

    WorkerPool &m_pool;
    const std::size_t m_parts;
    const std::size_t m_chunkItems;
    const Steps m_steps;
    std::vector<std::unique_ptr<Chunk>> m_chunks;
    /// The chunk being filled.
    std::size_t m_head = 0;
};
