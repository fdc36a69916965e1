#include "calc/parallelrows.h"

#include "calc/progressline.h"
#include "core/kfactorcalculation.h"
#include "core/photonsimulation.h"

#include <algorithm>

namespace {
// Rows per task: enough that handing a task over does not count against the plain model's
// fraction of a microsecond a row, few enough that short runs still spread over the threads.
constexpr std::size_t plainRowsPerTask = 512;
constexpr std::size_t rowsPerTask = 32;
} // namespace

void ParallelRows::Row::keepFields(const std::array<std::string_view, 12> &placementFields,
                                   const std::vector<std::string_view> &extras)
{
    m_text.clear();
    for (const std::string_view field : placementFields)
        m_text += field;
    for (const std::string_view field : extras)
        m_text += field;
    // Views only once the text is whole, as appending may move it.
    std::size_t at = 0;
    for (std::size_t i = 0; i < placementFields.size(); ++i) {
        m_fields[i] = std::string_view(m_text).substr(at, placementFields[i].size());
        at += placementFields[i].size();
    }
    m_extras.clear();
    for (const std::string_view field : extras) {
        m_extras.push_back(std::string_view(m_text).substr(at, field.size()));
        at += field.size();
    }
    m_hasFields = true;
}

void ParallelRows::Row::dropFields()
{
    m_hasFields = false;
}

ParallelRows::ParallelRows(WorkerPool &pool, const Outcome::Settings &settings,
                           std::function<void(const Row &)> deliver, ProgressLine *progress)
    : m_settings(settings), m_withoutPairs(settings),
      m_blocks(PhotonSimulation::blockCount(settings.pairs)), m_deliver(std::move(deliver)),
      m_progress(progress),
      m_rows(pool,
             settings.pairs > 0 ? std::clamp<std::size_t>(
                 std::size_t(PhotonSimulation::blockPairs / settings.pairs), 1, rowsPerTask)
             : settings.light.isUniform() ? plainRowsPerTask
                                          : rowsPerTask,
             std::max<std::uint64_t>(1, m_blocks),
             {[this](Row &row, std::size_t part) { compute(row, part); },
              [this](Row &row) { this->deliver(row); },
              [this] {
                  if (m_progress)
                      m_progress->tick();
              }})
{
    m_withoutPairs.pairs = 0;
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
            m_settings.pairs, m_settings.seed, row.number, part);
    }
    if (m_progress)
        m_progress->add(pairs);
}

void ParallelRows::deliver(Row &row) const
{
    if (m_blocks > 1 && !row.bad && row.outcome.hasJoint()) {
        PhotonSimulation::Counts counts;
        for (const PhotonSimulation::Counts &block : row.m_blocks)
            counts += block;
        row.outcome.counts = counts;
    }
    m_deliver(row);
}
