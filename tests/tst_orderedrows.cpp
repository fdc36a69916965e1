/*
 * Runs numbered items through OrderedRows on pools of different sizes and checks what comes back:
 * order, completeness, chunk sealing, slot rotation and the limit on items in flight. Each test
 * fills a Steps with callbacks, adds items and calls finish(), after which the results recorded by
 * the callbacks are compared. compute may run on several threads at once and so touches atomics,
 * the item's own fields or data under a lock, while the delivery callbacks write plain variables
 * of the test. The last test looks at the core count WorkerPool reports.
 */
#include "calc/orderedrows.h"
#include "calc/workerpool.h"

#include <QtTest>

#include <algorithm>
#include <atomic>
#include <random>
#include <set>
#include <thread>
#include <vector>

namespace {
// The test's payload: the caller sets number and work after add(), compute marks parts or
// computedOn, seal sets sealedWhole, and deliver reads the outcome.
struct Item
{
    std::uint64_t number = 0;
    /// Each part adds its own bit.
    std::atomic<std::uint64_t> parts{0};
    std::thread::id computedOn;
    /// Whether every part was done when the chunk was sealed.
    bool sealedWhole = false;
    /// How long computing it takes, in microseconds.
    int work = 0;

    Item() = default;
    // An atomic can't be copied, which would delete the implicit copy constructor. This one takes
    // over what the caller sets and leaves the results at their defaults.
    Item(const Item &other) : number(other.number), work(other.work) {}
};

// Waits busily instead of sleeping, so the thread stays occupied as it would be with real
// computing.
void spin(int microseconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(microseconds);
    while (std::chrono::steady_clock::now() < until) {
    }
}
} // namespace

class TestOrderedRows : public QObject
{
    Q_OBJECT

private slots:
    void deliveredInOrder_data()
    {
        QTest::addColumn<int>("threads");
        QTest::addColumn<int>("chunkItems");
        QTest::addColumn<int>("parts");
        QTest::addColumn<int>("items");
        QTest::newRow("one thread") << 1 << 8 << 1 << 500;
        QTest::newRow("two threads") << 2 << 8 << 1 << 500;
        QTest::newRow("more threads than cores") << 7 << 3 << 1 << 500;
        // 50 items never fill a chunk of 1000, so this run ends with a chunk that is only partly
        // filled.
        QTest::newRow("a chunk larger than the run") << 3 << 1000 << 1 << 50;
        QTest::newRow("parts") << 3 << 8 << 5 << 60;
        QTest::newRow("nothing") << 2 << 8 << 1 << 0;
    }

    /// Items come back whole and in the order they went in, however long each took and
    /// wherever it ran; each chunk is sealed once all its items are computed and delivered
    /// after them, its slot taking turns; never more than the window is in flight.
    void deliveredInOrder()
    {
        QFETCH(int, threads);
        QFETCH(int, chunkItems);
        QFETCH(int, parts);
        QFETCH(int, items);
        WorkerPool pool(threads);
        QCOMPARE(pool.threads(), threads);
        // Filled by deliver and read between calls of add() without a lock, so the test counts on
        // deliver running on the caller's thread.
        std::vector<std::uint64_t> delivered;
        bool whole = true;
        std::atomic<int> ticks{0};
        OrderedRows<Item>::Steps steps;
        // Parts of one item may be computed at the same time, hence the atomic or; a plain read
        // and write could lose another part's bit.
        steps.compute = [](Item &item, std::size_t part) {
            spin(item.work);
            item.parts.fetch_or(std::uint64_t(1) << part);
        };
        // One bit for each part: 5 parts give 2^5 - 1 = 31. The shift needs parts below 64.
        const std::uint64_t allParts = (std::uint64_t(1) << parts) - 1;
        steps.seal = [allParts](std::size_t, Item *items, std::size_t count) {
            for (std::size_t i = 0; i < count; ++i)
                items[i].sealedWhole = items[i].parts == allParts;
        };
        std::size_t delivering = 0, nextSlot = 0;
        bool slotsInTurn = true;
        steps.deliver = [&](Item &item) {
            delivered.push_back(item.number);
            whole = whole && item.sealedWhole;
            ++delivering;
        };
        constexpr int chunksPerThread = 4;
        const std::size_t slotCount = OrderedRows<Item>::window(pool, chunksPerThread);
        steps.deliverChunk = [&](std::size_t slot) {
            // A chunk must come from the slot after the last one, wrapping at slotCount, and at
            // least one item must have been delivered since the chunk before.
            slotsInTurn = slotsInTurn && slot == nextSlot && delivering > 0;
            nextSlot = (nextSlot + 1) % slotCount;
            delivering = 0;
        };
        steps.tick = [&] { ++ticks; };
        // Counted in items: 2 threads with chunks of 8 may have 4 * 2 * 8 = 64 in flight. Items of
        // several parts count one to a chunk, so 3 threads may have 12.
        const std::size_t window =
            std::size_t(chunksPerThread * threads) * std::size_t(parts > 1 ? 1 : chunkItems);
        std::size_t mostInFlight = 0;
        std::mt19937 random(5);
        {
            OrderedRows<Item> rows(pool, std::size_t(chunkItems), std::size_t(parts), steps,
                                   chunksPerThread);
            for (int i = 0; i < items; ++i) {
                Item &item = rows.add();
                item.number = std::uint64_t(i);
                // Slots are used again; bits left from an earlier item would make this one look
                // whole too soon.
                item.parts = 0;
                // Now and then an item far slower than the rest, so that later ones finish first.
                item.work = random() % 16 == 0 ? 2000 : int(random() % 50);
                // Items added so far, this one included, less those delivered: after the 70th add
                // with 10 delivered, 60 are in flight.
                mostInFlight = std::max(mostInFlight, std::size_t(i) + 1 - delivered.size());
            }
            // Must come before the results are compared, as items may still be in flight after the
            // last add().
            rows.finish();
            QCOMPARE(delivered.size(), std::size_t(items));
        }
        QVERIFY(whole);
        QVERIFY(slotsInTurn);
        for (int i = 0; i < items; ++i)
            QCOMPARE(delivered[std::size_t(i)], std::uint64_t(i));
        QVERIFY2(mostInFlight <= window, qPrintable(QString::number(mostInFlight)));
        if (items > 0)
            QVERIFY(ticks > 0);
    }

    /// One thread is the caller's own: nothing runs anywhere else.
    void oneThreadIsTheCaller()
    {
        WorkerPool pool(1);
        std::vector<std::thread::id> where;
        OrderedRows<Item>::Steps steps;
        // Records the computing thread in the item itself; deliver then collects it. The steps not
        // set here are left out on purpose of the run: it has to work with compute and deliver
        // alone.
        steps.compute = [](Item &item, std::size_t) {
            item.computedOn = std::this_thread::get_id();
        };
        steps.deliver = [&](Item &item) { where.push_back(item.computedOn); };
        OrderedRows<Item> rows(pool, 4, 1, steps);
        for (int i = 0; i < 40; ++i)
            rows.add();
        rows.finish();
        QCOMPARE(where.size(), std::size_t(40));
        QVERIFY(std::all_of(where.begin(), where.end(),
                            [](std::thread::id id) { return id == std::this_thread::get_id(); }));
    }

    /// Every thread of the pool takes part when there is work enough.
    void everyThreadWorks()
    {
        WorkerPool pool(3);
        std::mutex mutex;
        std::set<std::thread::id> threads;
        OrderedRows<Item>::Steps steps;
        steps.compute = [&](Item &, std::size_t) {
            // 60 items of 2 ms in chunks of one give the other threads time to wake and take a
            // share. Spinning before the lock is taken keeps the waits parallel.
            spin(2000);
            std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
        };
        steps.deliver = [](Item &) {};
        OrderedRows<Item> rows(pool, 1, 1, steps);
        for (int i = 0; i < 60; ++i)
            rows.add();
        rows.finish();
        QCOMPARE(threads.size(), std::size_t(3));
    }

    void availableCores()
    {
        const int cores = WorkerPool::availableCores();
        QVERIFY(cores >= 1);
        // A process may be bound to fewer cores than the machine has, so this is an upper bound
        // and not an equality.
        QVERIFY(cores <= int(std::thread::hardware_concurrency()));
    }
};

QTEST_APPLESS_MAIN(TestOrderedRows)
#include "tst_orderedrows.moc"
