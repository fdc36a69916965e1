#pragma once

#include "calc/orderedrows.h"
#include "calc/outcome.h"
#include "calc/outputbuffer.h"
#include "calc/tablewriter.h"
#include "core/placement.h"

#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ProgressLine;
class WorkerPool;

/// A run's placements computed on every thread of a WorkerPool and handed back in their order,
/// so that the table is the same byte for byte whatever the number of threads. A placement
/// whose photon pairs fill more than one block is spread over the threads block by block.
///
/// The table's rows are formatted where they were computed, a chunk at a time, by a
/// TableWriter of the chunk's own into memory, and appended to the table in order: formatting is
/// most of the plain model's work.
class ParallelRows
{
public:
    /// One row of the run: the placement, its number (which picks the photon pairs' streams)
    /// and, for a batch, the input's fields, which the table copies.
    struct Row
    {
        Placement placement;
        std::uint64_t number = 0;
        /// A batch row that could not be read: nothing is computed, the table shows why.
        bool bad = false;
        QString problem;
        Outcome outcome;

        /// Keeps copies of the input's fields: the placement's as the table writes them (for a
        /// row read, those already in shortest form; for a bad row, all as read) and the extra
        /// columns'. line is the row's line, in which most fields lie. The copies stay valid
        /// until the row is filled anew.
        void keepFields(std::string_view line,
                        const std::array<std::string_view, 12> &placementFields,
                        const std::vector<std::string_view> &extras);
        /// The copies, as views.
        const std::array<std::string_view, 12> &placementFields() const { return m_fields; }
        const std::vector<std::string_view> &extras() const { return m_extras; }
        /// No fields kept: a sweep's row.
        void dropFields();
        bool hasFields() const { return m_hasFields; }

    private:
        friend class ParallelRows;
        std::string m_text;
        std::array<std::string_view, 12> m_fields;
        std::vector<std::string_view> m_extras;
        bool m_hasFields = false;
        std::vector<PhotonSimulation::Counts> m_blocks;
    };

    /// Makes a writer of the table's kind into the buffer given.
    using MakeWriter = std::function<std::unique_ptr<TableWriter>(OutputBuffer &)>;

    /// The rows go to table, when given, written by writers makeWriter makes; deliver, when
    /// given, gets each row on the calling thread, in order. progress, when given, counts the
    /// rows done, or the photon pairs when the run draws any.
    ParallelRows(WorkerPool &pool, const Outcome::Settings &settings, OutputBuffer *table,
                 const MakeWriter &makeWriter, std::function<void(const Row &)> deliver,
                 ProgressLine *progress = nullptr);
    ~ParallelRows();

    /// The next row to fill, which the run computes once the rows after it are added or
    /// finish() is called. It may hold what an earlier row left.
    Row &add();
    /// Computes and delivers every row added so far.
    void finish() { m_rows.finish(); }
    /// Whether any row has been delivered.
    bool anyDelivered() const { return m_anyDelivered; }

    /// wait is called on the calling thread at least every OrderedRows::tickInterval while it
    /// waits for rows, as the progress line is drawn: a caller listens there for a reason to
    /// give up, such as the Python module for Ctrl-C.
    void setWait(std::function<void()> wait) { m_wait = std::move(wait); }
    /// Gives up on the run: what is not computed yet is skipped, and its rows are delivered
    /// with whatever outcome they held. Any thread may call it.
    void stop() { m_stopped.store(true, std::memory_order_relaxed); }

private:
    /// A writer and its buffer for each chunk the window holds.
    struct Slot
    {
        OutputBuffer buffer = OutputBuffer::inMemory();
        std::unique_ptr<TableWriter> writer;
    };

    void compute(Row &row, std::size_t part) const;
    void seal(std::size_t slot, Row *rows, std::size_t count);
    void deliverChunk(std::size_t slot);

    const Outcome::Settings m_settings;
    /// The settings without photon pairs, which the blocks add.
    Outcome::Settings m_withoutPairs;
    const std::uint64_t m_blocks;
    OutputBuffer *m_table;
    std::function<void(const Row &)> m_deliver;
    ProgressLine *m_progress;
    std::vector<Slot> m_slots;
    bool m_anyDelivered = false;
    std::function<void()> m_wait;
    std::atomic<bool> m_stopped{false};
    OrderedRows<Row> m_rows;
};
