#include "calc/parallelrows.h"

#include "calc/progressline.h"
#include "core/kfactorcalculation.h"
#include "core/photonsimulation.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {
// Rows per task: enough that handing a task over does not count against the plain model's
// fraction of a microsecond a row, few enough that short runs still spread over the threads.
constexpr std::size_t plainRowsPerTask = 512;
constexpr std::size_t rowsPerTask = 32;

/// Rows per task: a row with an error budget is thousands of computations, a task of its own.
std::size_t chunkRows(const Outcome::Settings &settings)
{
    if (settings.wantsBudget())
        return 1;
    if (settings.pairs > 0)
        return std::clamp<std::size_t>(std::size_t(PhotonSimulation::blockPairs / settings.pairs),
                                       1, rowsPerTask);
    return settings.light.isUniform() ? plainRowsPerTask : rowsPerTask;
}
} // namespace

void ParallelRows::Row::keepFields(std::string_view line,
                                   const std::array<std::string_view, 12> &placementFields,
                                   const std::vector<std::string_view> &extras)
{
    // The fields mostly lie in the row's line: one copy of the line, the views moved over,
    // costs far less than a copy of each field. When one does not (a quoted field the reader
    // had to rewrite), each field is copied on its own.
    const std::less_equal<const char *> atOrBefore;
    const auto inLine = [&](std::string_view field) {
        return field.empty()
               || (atOrBefore(line.data(), field.data())
                   && atOrBefore(field.data() + field.size(), line.data() + line.size()));
    };
    const bool whole = std::all_of(placementFields.begin(), placementFields.end(), inLine)
                       && std::all_of(extras.begin(), extras.end(), inLine);
    std::size_t size = 0;
    for (const std::string_view field : placementFields)
        size += field.size();
    for (const std::string_view field : extras)
        size += field.size();
    // The text keeps its room from row to row, so a row copies without allocating.
    m_text.resize(whole ? line.size() : size);
    if (whole && !line.empty())
        std::memcpy(m_text.data(), line.data(), line.size());
    char *next = m_text.data();
    const auto keep = [&](std::string_view field) {
        if (field.empty())
            return std::string_view();
        if (whole)
            return std::string_view(m_text.data() + (field.data() - line.data()), field.size());
        std::memcpy(next, field.data(), field.size());
        next += field.size();
        return std::string_view(next - field.size(), field.size());
    };
    for (std::size_t i = 0; i < placementFields.size(); ++i)
        m_fields[i] = keep(placementFields[i]);
    m_extras.resize(extras.size());
    for (std::size_t i = 0; i < extras.size(); ++i)
        m_extras[i] = keep(extras[i]);
    m_hasFields = true;
}

void ParallelRows::Row::dropFields()
{
    m_hasFields = false;
}

ParallelRows::ParallelRows(WorkerPool &pool, const Outcome::Settings &settings, OutputBuffer *table,
                           const MakeWriter &makeWriter, std::function<void(const Row &)> deliver,
                           ProgressLine *progress)
    : m_settings(settings), m_withoutPairs(settings),
      m_blocks(PhotonSimulation::blockCount(settings.pairs)), m_table(table),
      m_deliver(std::move(deliver)), m_progress(progress), m_slots(OrderedRows<Row>::window(pool)),
      m_rows(pool, chunkRows(settings), std::max<std::uint64_t>(1, m_blocks),
             {[this](Row &row, std::size_t part) { compute(row, part); },
              [this](Row &row) {
                  m_anyDelivered = true;
                  if (m_deliver)
                      m_deliver(row);
              },
              [this] {
                  if (m_progress)
                      m_progress->tick();
                  if (m_wait)
                      m_wait();
              },
              [this](std::size_t slot, Row *rows, std::size_t count) { seal(slot, rows, count); },
              [this](std::size_t slot) { deliverChunk(slot); }})
{
    m_withoutPairs.pairs = 0;
    if (m_table) {
        for (Slot &slot : m_slots)
            slot.writer = makeWriter(slot.buffer);
    }
}

ParallelRows::~ParallelRows()
{
    // The rows still in flight use the slots, which go first otherwise.
    m_rows.finish();
}

ParallelRows::Row &ParallelRows::add()
{
    Row &row = m_rows.add();
    row.bad = false;
    row.m_hasFields = false;
    if (m_blocks > 1)
        row.m_blocks.resize(m_blocks);
    return row;
}

void ParallelRows::compute(Row &row, std::size_t part) const
{
    if (m_stopped.load(std::memory_order_relaxed))
        return;
    if (row.bad) {
        if (m_progress && part == 0)
            m_progress->add(m_settings.pairs > 0 ? m_settings.pairs : 1);
        return;
    }
    if (m_blocks <= 1) {
        row.outcome = Outcome::of(row.placement, m_settings, row.number);
        if (m_progress)
            m_progress->add(m_settings.pairs > 0 ? m_settings.pairs : 1);
        return;
    }
    // Each block works its placement out again: a few microseconds against the block's
    // milliseconds, and no block waits for another.
    const Outcome outcome = Outcome::of(row.placement, m_withoutPairs, row.number);
    if (part == 0)
        row.outcome = outcome;
    const std::uint64_t pairs = std::min(PhotonSimulation::blockPairs,
                                         m_settings.pairs - part * PhotonSimulation::blockPairs);
    if (outcome.hasJoint()) {
        const Placement &p = row.placement;
        row.m_blocks[part] = PhotonSimulation::runBlock(
            p.area(Placement::At), p.area(Placement::Ar), p.area(Placement::Bt),
            p.area(Placement::Br), m_settings.light, outcome.result.sA, outcome.result.sB,
            m_settings.pairs, m_settings.seed, row.number, part, m_settings.pairSpread);
    }
    if (m_progress)
        m_progress->add(pairs);
}

void ParallelRows::seal(std::size_t slot, Row *rows, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        Row &row = rows[i];
        if (m_blocks > 1 && !row.bad && row.outcome.hasJoint()) {
            PhotonSimulation::Counts counts;
            for (const PhotonSimulation::Counts &block : row.m_blocks)
                counts += block;
            row.outcome.counts = counts;
        }
    }
    if (!m_table)
        return;
    TableWriter &writer = *m_slots[slot].writer;
    for (std::size_t i = 0; i < count; ++i) {
        const Row &row = rows[i];
        // Every row of the whole table but its first follows a separator in JSON.
        writer.setRowsBefore(row.number > 0);
        if (row.bad)
            writer.writeBadRow(row.placementFields(), row.extras(), row.problem);
        else if (row.hasFields())
            writer.writeRow(row.placement, row.outcome, &row.placementFields(), &row.extras());
        else
            writer.writeRow(row.placement, row.outcome);
    }
}

void ParallelRows::deliverChunk(std::size_t slot)
{
    if (!m_table)
        return;
    OutputBuffer &buffer = m_slots[slot].buffer;
    m_table->append(buffer.held());
    m_table->endRow();
    buffer.clear();
}
