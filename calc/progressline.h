#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

/// One line on standard error that says how far a long run is: rows (or photon pairs) done of
/// the total, the rate and the time left. On a terminal it is redrawn in place and wiped at the
/// end, so that nothing of it stays behind; it never goes to the table.
///
/// Automatic: drawn only on a terminal, and only once the run has gone on for half a second
/// and looks like taking more than one. Forced on: drawn on a terminal from the start; on a
/// file or pipe written as a line every ten seconds and a last one at the end, which a log
/// keeps. Off: nothing.
class ProgressLine
{
public:
    enum class Mode { Automatic, On, Off };
    using Clock = std::chrono::steady_clock;

    /// unit is what is counted, plural ("rows", "pairs"); total 0 when it is not known.
    ProgressLine(Mode mode, int descriptor, const char *unit, std::uint64_t total);
    /// Wipes the line.
    ~ProgressLine() { finish(); }
    ProgressLine(const ProgressLine &) = delete;
    ProgressLine &operator=(const ProgressLine &) = delete;

    /// Counts more done; any thread may call it.
    void add(std::uint64_t done) { m_done.fetch_add(done, std::memory_order_relaxed); }
    /// Draws the line when it is due; only the thread that made it calls this.
    void tick();
    /// Wipes the line on a terminal, writes the last one elsewhere; before anything else goes
    /// to standard error, and at the end. Draws nothing more after it.
    void finish();

    /// The line's text for done of total after seconds, without the line break. Public for
    /// the tests.
    static std::string text(const char *unit, std::uint64_t done, std::uint64_t total,
                            double seconds, bool finished);
    /// 12345 as "12,345"; from ten million on with three digits and k, M, G, T ("12.3M").
    static std::string count(std::uint64_t n);
    /// Seconds as "7 s", "3 min 05 s", "2 h 07 min".
    static std::string duration(double seconds);

private:
    void draw(const std::string &line);

    const int m_descriptor;
    const char *const m_unit;
    const std::uint64_t m_total;
    bool m_enabled = false;
    bool m_terminal = false;
    bool m_forced = false;
    bool m_shown = false;
    bool m_finished = false;
    std::atomic<std::uint64_t> m_done{0};
    const Clock::time_point m_start = Clock::now();
    Clock::time_point m_next;
    /// Characters last drawn on the terminal, which the next line must cover.
    std::size_t m_width = 0;
};
