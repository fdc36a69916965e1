#include "core/detectorarea.h"
#include "core/errorbudget.h"
#include "core/kfactorcalculation.h"
#include "core/photonsimulation.h"
#include "view/detektor.h"
#include "view/kegel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QRandomGenerator>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

/// A placement as the computation takes it: the four areas, Bob's not reflected.
using Areas = std::array<QRectF, 4>;

/// Seeded placements with fractional centres and every detector size, so that all checks and
/// both the passing and the failing paths are taken; Alice's around (-around, 0), Bob's around
/// (around, 0).
std::vector<Areas> placements(double around = 100)
{
    QRandomGenerator random(2024);
    const double sides[] = {20, 25, 30, 35, 40};
    std::vector<Areas> list;
    for (int n = 0; n < 1024; ++n) {
        const double spread = 6 + random.generateDouble() * 20;
        Areas p;
        for (int i = 0; i < 4; ++i) {
            const double side = sides[random.bounded(5)];
            const double x =
                (i < 2 ? -around : around) + (random.generateDouble() * 2 - 1) * spread;
            const double y = (random.generateDouble() * 2 - 1) * spread;
            p[i] = QRectF(x - side / 2, y - side / 2, side, side);
        }
        list.push_back(p);
    }
    return list;
}

/// Receives every text the view sends, as the results panel would.
void connectSink(Kegel &kegel, QString &last)
{
    for (auto signal :
         {&Kegel::uat, &Kegel::uar, &Kegel::uatar, &Kegel::ubt, &Kegel::ubr, &Kegel::ubtbr,
          &Kegel::enn, &Kegel::ene, &Kegel::een, &Kegel::eee, &Kegel::kfaktor, &Kegel::fehler})
        QObject::connect(&kegel, signal, &kegel, [&last](const QString &text) { last = text; });
    for (auto signal : {&Kegel::posat, &Kegel::posar, &Kegel::posbt, &Kegel::posbr})
        QObject::connect(&kegel, signal, &kegel,
                         [&last](QRectF r) { last = QString::number(r.x()); });
}

} // namespace

// The arithmetic alone: four rectangles in, shares, factors, probabilities and verdict out.
static void computation(benchmark::State &state)
{
    const std::vector<Areas> list = placements();
    size_t n = 0;
    for (auto _ : state) {
        const Areas &p = list[n++ % list.size()];
        auto result = KFactorCalculation::compute(p[0], p[1], p[2], p[3]);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(computation);

// The same under the Gaussian ring, every region weighed by its light; argument the distance of
// the placements from the axis: 100 (the placements above) or 200 (on the ring).
static void computationUnderGauss(benchmark::State &state)
{
    const std::vector<Areas> list = placements(state.range(0));
    const LightProfile light = LightProfile::gauss();
    size_t n = 0;
    for (auto _ : state) {
        const Areas &p = list[n++ % list.size()];
        auto result = KFactorCalculation::compute(p[0], p[1], p[2], p[3], light);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(computationUnderGauss)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

// The same with every region's light worked out on its own, as before the edges were shared.
static void computationUnderGaussByRectangle(benchmark::State &state)
{
    const std::vector<Areas> list = placements(state.range(0));
    const LightProfile light = LightProfile::gauss();
    size_t n = 0;
    for (auto _ : state) {
        const Areas &p = list[n++ % list.size()];
        auto result = KFactorCalculation::compute(p[0], p[1], p[2], p[3], light,
                                                  KFactorCalculation::Measuring::ByRectangle);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(computationUnderGaussByRectangle)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

// With partners that scatter: argument the pair spread σ, the placements on the ring, under the
// uniform profile (in closed form) and under the Gaussian ring (by quadrature over u).
static void computationWithPairSpread(benchmark::State &state)
{
    const std::vector<Areas> list = placements(200);
    const double spread = double(state.range(0));
    const LightProfile light;
    size_t n = 0;
    for (auto _ : state) {
        const Areas &p = list[n++ % list.size()];
        auto result = KFactorCalculation::compute(p[0], p[1], p[2], p[3], light, spread);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(computationWithPairSpread)->Arg(1)->Arg(3)->Arg(10)->Unit(benchmark::kMicrosecond);

static void computationUnderGaussWithPairSpread(benchmark::State &state)
{
    const std::vector<Areas> list = placements(200);
    const double spread = double(state.range(0));
    const LightProfile light = LightProfile::gauss();
    size_t n = 0;
    for (auto _ : state) {
        const Areas &p = list[n++ % list.size()];
        auto result = KFactorCalculation::compute(p[0], p[1], p[2], p[3], light, spread);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(computationUnderGaussWithPairSpread)
    ->Arg(1)
    ->Arg(3)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond);

/// The rectangles whose light the computation takes, as it cuts them from a placement: the
/// intersections of Alice's areas with Bob's reflected ones and of their overlaps, each distinct
/// non-empty one once.
std::vector<QRectF> regions(const Areas &p)
{
    using K = KFactorCalculation;
    const QRectF btm = K::mirrored(p[2]), brm = K::mirrored(p[3]);
    const QRectF i5 = K::intersection(p[0], p[1]), i8 = K::intersection(btm, brm);
    std::vector<QRectF> distinct;
    for (const QRectF &r :
         {K::intersection(p[0], btm), K::intersection(p[1], btm), K::intersection(p[0], brm),
          K::intersection(p[1], brm), K::intersection(i5, btm), K::intersection(i5, brm),
          K::intersection(i8, p[0]), K::intersection(i8, p[1]), K::intersection(i5, i8)}) {
        const auto same = [&r](const QRectF &q) {
            return q.x() == r.x() && q.y() == r.y() && q.width() == r.width()
                   && q.height() == r.height();
        };
        if (r.width() > 0 && r.height() > 0 && std::none_of(distinct.begin(), distinct.end(), same))
            distinct.push_back(r);
    }
    return distinct;
}

// The unit a placement's cost is counted in: the light of one of the rectangles the computation
// integrates, over every such rectangle of the placements above.
static void lightOfOneRectangleUnderGauss(benchmark::State &state)
{
    std::vector<QRectF> list;
    for (const Areas &p : placements(state.range(0))) {
        const std::vector<QRectF> r = regions(p);
        list.insert(list.end(), r.begin(), r.end());
    }
    const LightProfile light = LightProfile::gauss();
    size_t n = 0;
    for (auto _ : state) {
        double v = light.light(list[n++ % list.size()]);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(lightOfOneRectangleUnderGauss)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

// Photon pairs for one placement on the ring: argument 0 uniform, 1 annulus, 2 Gaussian ring.
// One iteration is a million pairs; the rate is in items per second.
static void photonPairs(benchmark::State &state)
{
    const LightProfile lights[] = {LightProfile(), LightProfile::annulus(), LightProfile::gauss()};
    const LightProfile &light = lights[state.range(0)];
    const QSizeF side(30, 30);
    const QRectF at = areaAroundCentre({-200, 0}, side), ar = areaAroundCentre({-200, 20}, side);
    const QRectF bt = areaAroundCentre({200, 0}, side), br = areaAroundCentre({200, -20}, side);
    constexpr std::uint64_t pairs = 1000000;
    std::uint64_t stream = 0;
    for (auto _ : state) {
        auto counts = PhotonSimulation::run(at, ar, bt, br, light, 0.5, 0.5, pairs, 1, stream++);
        benchmark::DoNotOptimize(counts);
    }
    state.SetItemsProcessed(state.iterations() * pairs);
}
BENCHMARK(photonPairs)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The error budget of one placement at σ = 0.5 with 10,000 draws: sensitivities, linear spread
// and Monte Carlo. Arguments: the light (0 the plane, with the pairs 100 from the axis; 1 the
// Gaussian ring, with them on it) and the threads.
static void errorBudget(benchmark::State &state)
{
    const bool ring = state.range(0) == 1;
    const LightProfile light = ring ? LightProfile::gauss() : LightProfile();
    const double distance = ring ? 200 : 100;
    const QSizeF side(30, 30);
    const std::array<QRectF, 4> areas{
        areaAroundCentre({-distance, 0}, side), areaAroundCentre({-distance, 20}, side),
        areaAroundCentre({distance, 0}, side), areaAroundCentre({distance, -20}, side)};
    ErrorBudget::Settings settings;
    settings.threads = int(state.range(1));
    std::uint64_t stream = 0;
    for (auto _ : state) {
        settings.stream = stream++;
        const ErrorBudget::Result r = ErrorBudget(areas, light, settings).compute(0.5, 0);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(errorBudget)
    ->ArgsProduct({{0, 1}, {1, 2}})
    ->ArgNames({"gauss", "threads"})
    ->Unit(benchmark::kMillisecond);

// From a detector's move to the error budget's answer in the view, under the Gaussian ring at
// a tolerance of 0.5: the update tick, then the budget off the GUI thread. Wall time per move.
static void budgetAfterMove(benchmark::State &state)
{
    Kegel kegel;
    kegel.setLight(LightProfile::gauss());
    const QList<detektor *> d = kegel.detectors();
    const QPointF start[] = {{-200.25, 3.5}, {-197.125, 18.75}, {202.5, -1.25}, {199.875, -17.5}};
    for (int i = 0; i < 4; ++i)
        d[i]->setPos(start[i]);
    kegel.setTolerance(0.5);
    // Runs the event loop until the next budget arrives; false after five seconds without one.
    const auto awaitBudget = [&kegel] {
        QEventLoop loop;
        QObject::connect(&kegel, &Kegel::budgetReady, &loop, [&loop] { loop.exit(0); });
        QTimer::singleShot(5000, &loop, [&loop] { loop.exit(1); });
        return loop.exec() == 0;
    };
    awaitBudget();

    // Odd steps first: the detector starts where even steps put it.
    int step = 1;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        d[0]->setPos(start[0] + QPointF(step % 2 ? 0.5 : 0, 0.25 * (step % 2)));
        if (!awaitBudget())
            state.SkipWithError("no budget within five seconds");
        state.SetIterationTime(clock.nsecsElapsed() * 1e-9);
        ++step;
    }
}
BENCHMARK(budgetAfterMove)->UseManualTime()->Unit(benchmark::kMillisecond);

// The computation with its percent texts, as Kegel::berechnung sends them.
static void computationWithTexts(benchmark::State &state)
{
    const std::vector<Areas> list = placements();
    size_t n = 0;
    for (auto _ : state) {
        const Areas &p = list[n++ % list.size()];
        const auto r = KFactorCalculation::compute(p[0], p[1], p[2], p[3]);
        for (double v :
             {r.uat, r.uar, r.uatar, r.ubt, r.ubr, r.ubtbr, r.p00, r.p01, r.p10, r.p11, r.k}) {
            QString text = KFactorCalculation::prozent(v);
            benchmark::DoNotOptimize(text);
        }
    }
}
BENCHMARK(computationWithTexts);

// One whole update tick after a detector move: the move schedules the tick, which applies the
// corrections, reports the four rectangles, computes and sends every text to a receiver.
static void updateTick(benchmark::State &state)
{
    Kegel kegel;
    QString last;
    connectSink(kegel, last);
    const QList<detektor *> d = kegel.detectors();
    const QPointF start[] = {{-100.25, 3.5}, {-97.125, 18.75}, {102.5, -1.25}, {99.875, -17.5}};
    for (int i = 0; i < 4; ++i)
        d[i]->setPos(start[i]);
    kegel.tick();

    int step = 0;
    for (auto _ : state) {
        // Alternate between two places so that every iteration really moves the detector.
        d[0]->setPos(start[0] + QPointF(step % 2 ? 0.5 : 0, 0.25 * (step % 2)));
        kegel.tick();
        ++step;
        benchmark::DoNotOptimize(last);
    }
}
BENCHMARK(updateTick);

// Repainting the whole 1920 x 1080 view while a detector is dragged, rendered into an image;
// argument 1 with the background cache the view uses, 0 without it for comparison.
static void dragRepaint(benchmark::State &state)
{
    Kegel kegel;
    kegel.resize(1920, 1080);
    if (state.range(0) == 0)
        kegel.setCacheMode(QGraphicsView::CacheNone);
    kegel.show();
    QCoreApplication::processEvents();
    QImage image(kegel.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    detektor *d = kegel.detectors().at(0);

    int step = 0;
    for (auto _ : state) {
        d->setPos(-200 + (step % 40), (step % 17) - 8);
        kegel.viewport()->render(&image);
        ++step;
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(dragRepaint)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

/// The console's report, keeping each run's CPU time so that main() can print ratios; with
/// --benchmark_repetitions the medians.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            m_cpuTimes[run.benchmark_name()] = run.GetAdjustedCPUTime();
    }

    /// a's CPU time over b's, or 0 when either did not run.
    double ratio(const std::string &a, const std::string &b) const
    {
        const double x = cpuTime(a), y = cpuTime(b);
        return x > 0 && y > 0 ? x / y : 0;
    }

private:
    double cpuTime(const std::string &name) const
    {
        for (const std::string &key : {name + "_median", name}) {
            const auto found = m_cpuTimes.find(key);
            if (found != m_cpuTimes.end())
                return found->second;
        }
        return 0;
    }

private:
    std::map<std::string, double> m_cpuTimes;
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char *distance : {"100", "200"}) {
        const std::string arg = std::string("/") + distance;
        const double rectangles =
            reporter.ratio("computationUnderGauss" + arg, "lightOfOneRectangleUnderGauss" + arg);
        const double before =
            reporter.ratio("computationUnderGaussByRectangle" + arg, "computationUnderGauss" + arg);
        if (rectangles > 0)
            std::printf("A placement %s from the axis under the Gaussian ring costs %.2f "
                        "rectangles' light",
                        distance, rectangles);
        if (rectangles > 0 && before > 0)
            std::printf(", %.2f times less than with each region on its own", before);
        if (rectangles > 0)
            std::printf(".\n");
    }
    benchmark::Shutdown();
    return 0;
}
