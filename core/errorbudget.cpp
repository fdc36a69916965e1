#include "core/errorbudget.h"

#include "core/draws.h"
#include "core/kfactorcalculation.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The budget's streams lie apart from the photon pairs', which are the row numbers themselves.
constexpr std::uint64_t budgetStreams = std::uint64_t(1) << 63;
// The search for a target's tolerance stops when its bracket is this narrow, relative to the
// tolerance that passes, or when the tolerance that fails is below `smallestTolerance`.
constexpr double searchPrecision = 1e-3;
constexpr double smallestTolerance = 1e-9;
// Where the search cuts a bracket with a passing end: failures are cheap, so it aims high.
constexpr double failingCut = 0.8;

/// Runs work(begin, end) over [0, count) cut into `threads` contiguous parts, each on its own
/// thread; the parts do not depend on the timing, so neither does anything written per index.
template <class Work> void shareOut(int count, int threads, const Work &work)
{
    threads = std::clamp(threads, 1, std::max(1, count));
    if (threads == 1) {
        work(0, count);
        return;
    }
    const auto boundary = [count, threads](int t) {
        return int(std::int64_t(count) * t / threads);
    };
    std::vector<std::thread> pool;
    pool.reserve(threads - 1);
    for (int t = 1; t < threads; ++t)
        pool.emplace_back([&work, from = boundary(t), to = boundary(t + 1)] { work(from, to); });
    work(0, boundary(1));
    for (std::thread &thread : pool)
        thread.join();
}

/// The quantile at p of sorted values: linear between the values at (n − 1) p.
double quantile(const std::vector<double> &sorted, double p)
{
    const double h = (sorted.size() - 1) * p;
    const std::size_t low = std::size_t(std::floor(h));
    const std::size_t high = std::min(low + 1, sorted.size() - 1);
    return sorted[low] + (h - low) * (sorted[high] - sorted[low]);
}

/// The fewest passing draws out of `draws` that make a share of at least `confidence`.
int passesNeeded(int draws, double confidence)
{
    int n = int(std::ceil(confidence * draws));
    while (n > 0 && double(n - 1) / draws >= confidence)
        --n;
    while (n < draws && double(n) / draws < confidence)
        ++n;
    return n;
}

} // namespace

ErrorBudget::ErrorBudget(const std::array<QRectF, 4> &areas, const LightProfile &light,
                         const Settings &settings)
    : m_areas(areas), m_light(light), m_settings(settings)
{
    m_settings.draws = std::max(1, m_settings.draws);
}

bool ErrorBudget::stopped() const
{
    return m_settings.stop && m_settings.stop->load(std::memory_order_relaxed);
}

double ErrorBudget::linearSpread(const KFactorGradient::Derivatives &dk, double sigma,
                                 double sigmaAxis)
{
    double centres = 0;
    for (int c = KFactorGradient::AtX; c <= KFactorGradient::BrY; ++c)
        centres += dk[c] * dk[c];
    const double axis = dk[KFactorGradient::AxisX] * dk[KFactorGradient::AxisX]
                        + dk[KFactorGradient::AxisY] * dk[KFactorGradient::AxisY];
    return std::sqrt(sigma * sigma * centres + sigmaAxis * sigmaAxis * axis);
}

std::array<QRectF, 4> ErrorBudget::drawn(int i, double sigma, double sigmaAxis) const
{
    Draws draws(m_settings.seed, m_settings.stream + budgetStreams, std::uint64_t(i));
    double z[KFactorGradient::Count];
    for (double &v : z)
        v = draws.normal();
    const double axisX = sigmaAxis * z[KFactorGradient::AxisX];
    const double axisY = sigmaAxis * z[KFactorGradient::AxisY];
    std::array<QRectF, 4> areas;
    for (int j = 0; j < 4; ++j)
        areas[j] = m_areas[j].translated(sigma * z[2 * j] - axisX, sigma * z[2 * j + 1] - axisY);
    return areas;
}

double ErrorBudget::drawnK(int i, double sigma, double sigmaAxis) const
{
    const std::array<QRectF, 4> a = drawn(i, sigma, sigmaAxis);
    const KFactorCalculation::Result r =
        KFactorCalculation::compute(a[0], a[1], a[2], a[3], m_light);
    return r.verdict == KFactorCalculation::Verdict::Ok ? r.k : Result::none;
}

ErrorBudget::Result ErrorBudget::compute(double sigma, double sigmaAxis) const
{
    std::vector<double> ks(std::size_t(m_settings.draws));
    shareOut(m_settings.draws, m_settings.threads,
             [&](int from, int to) { drawK(sigma, sigmaAxis, from, to, ks.data() + from); });
    return summary(sigma, sigmaAxis, std::move(ks));
}

void ErrorBudget::drawK(double sigma, double sigmaAxis, int from, int to, double *ks) const
{
    for (int i = from; i < to && !stopped(); ++i)
        *ks++ = drawnK(i, sigma, sigmaAxis);
}

ErrorBudget::Result ErrorBudget::summary(double sigma, double sigmaAxis,
                                         std::vector<double> ks) const
{
    Result result;
    const std::array<QRectF, 4> &a = m_areas;
    const KFactorCalculation::Result own =
        KFactorCalculation::compute(a[0], a[1], a[2], a[3], m_light);
    if (own.verdict == KFactorCalculation::Verdict::Ok) {
        result.k = own.k;
        result.sensitivities = KFactorGradient::compute(a[0], a[1], a[2], a[3], m_light);
        if (result.sensitivities)
            result.linearSd = linearSpread(*result.sensitivities, sigma, sigmaAxis);
    }

    if (ks.empty())
        return result;
    const std::size_t draws = ks.size();
    // In the draws' order, so that the sums do not depend on how they were shared out.
    std::vector<double> &answered = ks;
    answered.erase(
        std::remove_if(answered.begin(), answered.end(), [](double k) { return std::isnan(k); }),
        answered.end());
    const std::size_t n = answered.size();
    result.noAnswer = double(draws - n) / double(draws);
    if (n == 0)
        return result;
    double sum = 0;
    for (double k : answered)
        sum += k;
    result.mean = sum / double(n);
    double squares = 0;
    for (double k : answered)
        squares += (k - result.mean) * (k - result.mean);
    result.sd = n > 1 ? std::sqrt(squares / double(n - 1)) : 0;
    std::sort(answered.begin(), answered.end());
    result.q025 = quantile(answered, 0.025);
    result.q50 = quantile(answered, 0.5);
    result.q975 = quantile(answered, 0.975);
    return result;
}

ErrorBudget::Needed ErrorBudget::toleranceNeeded(double kMin, double confidence,
                                                 double axisRatio) const
{
    Needed needed;
    const std::array<QRectF, 4> &a = m_areas;
    const KFactorCalculation::Result own =
        KFactorCalculation::compute(a[0], a[1], a[2], a[3], m_light);
    if (own.verdict != KFactorCalculation::Verdict::Ok || !(own.k >= kMin))
        return needed;

    const int draws = m_settings.draws;
    const int need = passesNeeded(draws, confidence);
    // Counting stops as soon as the outcome is certain, which it is whatever the order of the
    // draws and the threads' timing. A tolerance that fails is certain after a few hundred
    // failures if the draws likely to fail come first: those whose K, the last time they were
    // drawn, lay lowest; draws not yet drawn come last.
    constexpr double notYetDrawn = std::numeric_limits<double>::infinity();
    std::vector<double> lastK(std::size_t(draws), notYetDrawn);
    std::vector<int> order(static_cast<std::size_t>(draws));
    const int threads = std::clamp(m_settings.threads, 1, draws);
    const auto passes = [&](double sigma) {
        for (int i = 0; i < draws; ++i)
            order[std::size_t(i)] = i;
        std::stable_sort(order.begin(), order.end(), [&lastK](int a, int b) {
            const double ka =
                std::isnan(lastK[std::size_t(a)]) ? -notYetDrawn : lastK[std::size_t(a)];
            const double kb =
                std::isnan(lastK[std::size_t(b)]) ? -notYetDrawn : lastK[std::size_t(b)];
            return ka < kb;
        });
        std::atomic<int> passed{0}, failed{0};
        // Each thread takes every threads-th draw of the order, so that all begin with the
        // likeliest failures.
        shareOut(threads, threads, [&](int first, int) {
            for (int at = first; at < draws; at += threads) {
                if (passed.load() >= need || failed.load() > draws - need || stopped())
                    return;
                const int i = order[std::size_t(at)];
                const double k = drawnK(i, sigma, axisRatio * sigma);
                lastK[std::size_t(i)] = k;
                if (k >= kMin)
                    ++passed;
                else
                    ++failed;
            }
        });
        return passed.load() >= need;
    };

    if (passes(largestTolerance)) {
        needed.status = Needed::Status::AtLeast;
        needed.sigma = largestTolerance;
        return needed;
    }
    // A tolerance that passes costs a share `confidence` of the draws, one that fails only a
    // few hundred: the bracket is cut nearer its failing end, at a quarter of it while nothing
    // is known to pass, else at `failingCut` of the way.
    double pass = 0, fail = largestTolerance;
    while (fail - pass > searchPrecision * pass && fail > smallestTolerance) {
        const double middle = pass == 0 ? 0.25 * fail : pass + failingCut * (fail - pass);
        if (passes(middle))
            pass = middle;
        else
            fail = middle;
    }
    needed.status = Needed::Status::Found;
    needed.sigma = pass;
    return needed;
}
