#include "calc/progressline.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>

#include <sys/ioctl.h>
#include <unistd.h>

namespace {
using namespace std::chrono_literals;

// A terminal's line is redrawn this often; a log gets a line this seldom.
constexpr auto terminalInterval = 250ms;
constexpr auto logInterval = 10s;
// The automatic line waits this long before it judges how long the run takes, and shows only
// for a run that takes longer than the threshold.
constexpr double settleSeconds = 0.5;
constexpr double longRunSeconds = 1.0;

/// Writes all of text, retrying after a signal; a progress line that cannot be written is
/// given up silently, as it is no result.
bool writeAll(int descriptor, const std::string &text)
{
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(descriptor, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += std::size_t(n);
    }
    return true;
}

/// value with decimals places; to_chars, unlike printf, ignores the locale, and the line is
/// English like every diagnostic.
std::string fixed(double value, int decimals)
{
    char buffer[48];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}
} // namespace

ProgressLine::ProgressLine(Mode mode, int descriptor, const char *unit, std::uint64_t total)
    : m_descriptor(descriptor), m_unit(unit), m_total(total), m_next(m_start)
{
    m_terminal = ::isatty(descriptor) == 1;
    m_forced = mode == Mode::On;
    m_enabled = mode == Mode::On || (mode == Mode::Automatic && m_terminal);
    // Forced on a terminal, the line is there from the start; a log gets its first line after
    // the interval, so that a short run writes only the last one.
    if (!m_forced)
        m_next = m_start
                 + std::chrono::duration_cast<Clock::duration>(
                     std::chrono::duration<double>(settleSeconds));
    else if (!m_terminal)
        m_next = m_start + logInterval;
}

void ProgressLine::tick()
{
    if (!m_enabled || m_finished)
        return;
    const Clock::time_point now = Clock::now();
    if (now < m_next)
        return;
    const double seconds = std::chrono::duration<double>(now - m_start).count();
    const std::uint64_t done = m_done.load(std::memory_order_relaxed);
    if (!m_shown && !m_forced) {
        // A run that will be over within about a second is left alone.
        const bool longRun = m_total > 0 && done > 0
                                 ? seconds * double(m_total) / double(done) > longRunSeconds
                                 : seconds > longRunSeconds;
        if (!longRun) {
            m_next = now + terminalInterval;
            return;
        }
    }
    m_next = now + (m_terminal ? terminalInterval : logInterval);
    draw(text(m_unit, done, m_total, seconds, false));
}

void ProgressLine::finish()
{
    if (!m_enabled || m_finished)
        return;
    m_finished = true;
    if (m_terminal) {
        if (m_shown)
            writeAll(m_descriptor, '\r' + std::string(m_width, ' ') + '\r');
        return;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - m_start).count();
    writeAll(m_descriptor, text(m_unit, m_done.load(), m_total, seconds, true) + '\n');
}

void ProgressLine::draw(const std::string &line)
{
    m_shown = true;
    if (!m_terminal) {
        writeAll(m_descriptor, line + '\n');
        return;
    }
    // A line wider than the terminal would wrap, and the carriage return would then go back to
    // the start of its last part only.
    std::string shown = line;
    winsize size{};
    if (::ioctl(m_descriptor, TIOCGWINSZ, &size) == 0 && size.ws_col > 1)
        shown.resize(std::min(shown.size(), std::size_t(size.ws_col - 1)));
    const std::size_t width = shown.size();
    if (width < m_width)
        shown += std::string(m_width - width, ' ');
    m_width = width;
    writeAll(m_descriptor, '\r' + shown);
}

std::string ProgressLine::text(const char *unit, std::uint64_t done, std::uint64_t total,
                               double seconds, bool finished)
{
    std::string line = "kfaktor-calc: " + count(done);
    if (total > 0)
        line += " of " + count(total);
    line += ' ';
    line += unit;
    if (finished) {
        line += " in " + (seconds < 60 ? fixed(seconds, 1) + " s" : duration(seconds));
    } else if (total > 0) {
        const double share = std::min(1.0, double(done) / double(total));
        line += " (" + fixed(std::floor(share * 100), 0) + "%)";
    }
    if (seconds > 0 && done > 0) {
        const double rate = double(done) / seconds;
        line += ", " + count(std::uint64_t(std::llround(rate))) + ' ' + unit + "/s";
        if (!finished && total > done)
            line += ", " + duration(double(total - done) / rate) + " left";
    }
    return line;
}

std::string ProgressLine::count(std::uint64_t n)
{
    if (n >= 10'000'000) {
        static const char suffixes[] = {'k', 'M', 'G', 'T', 'P', 'E'};
        double v = double(n);
        int s = -1;
        while (v >= 999.5 && s < 5) {
            v /= 1000;
            ++s;
        }
        return fixed(v, v < 9.995 ? 2 : v < 99.95 ? 1 : 0) + suffixes[s];
    }
    std::string digits = std::to_string(n);
    for (std::ptrdiff_t i = std::ptrdiff_t(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(std::size_t(i), 1, ',');
    return digits;
}

std::string ProgressLine::duration(double seconds)
{
    const std::uint64_t s = std::uint64_t(std::max(0.0, std::ceil(seconds)));
    char buffer[48];
    if (s < 60)
        std::snprintf(buffer, sizeof buffer, "%llu s", static_cast<unsigned long long>(s));
    else if (s < 3600)
        std::snprintf(buffer, sizeof buffer, "%llu min %02llu s",
                      static_cast<unsigned long long>(s / 60),
                      static_cast<unsigned long long>(s % 60));
    else
        std::snprintf(buffer, sizeof buffer, "%llu h %02llu min",
                      static_cast<unsigned long long>(s / 3600),
                      static_cast<unsigned long long>(s / 60 % 60));
    return buffer;
}
