#include "core/detectorarea.h"
#include "core/errorbudget.h"
#include "core/kfactorcalculation.h"
#include "core/kfactorgradient.h"
#include "core/linelight.h"

#include <QtTest>

#include <boost/math/quadrature/tanh_sinh.hpp>

#include <array>
#include <cmath>
#include <vector>

using Areas = std::array<QRectF, 4>;
Q_DECLARE_METATYPE(Areas)
Q_DECLARE_METATYPE(LightProfile)

namespace {

using Gradient = KFactorGradient;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

const char *const coordinateNames[Gradient::Count] = {"at.x", "at.y", "ar.x", "ar.y",   "bt.x",
                                                      "bt.y", "br.x", "br.y", "axis.x", "axis.y"};

/// Four squares of the given sides around the given centres: at, ar, bt, br.
Areas placement(const std::array<QPointF, 4> &centres, const std::array<double, 4> &sides)
{
    Areas a;
    for (int i = 0; i < 4; ++i)
        a[i] = areaAroundCentre(centres[i], QSizeF(sides[i], sides[i]));
    return a;
}

Areas placement(const std::array<QPointF, 4> &centres, double side = 30)
{
    return placement(centres, {side, side, side, side});
}

/// The placement moved along one coordinate by d: a detector's centre, or the axis, which moves
/// all four detectors by −d.
Areas moved(const Areas &a, int coordinate, double d)
{
    Areas b = a;
    if (coordinate < Gradient::AxisX) {
        QRectF &r = b[coordinate / 2];
        r.translate(coordinate % 2 ? 0 : d, coordinate % 2 ? d : 0);
    } else {
        for (QRectF &r : b)
            r.translate(coordinate == Gradient::AxisX ? -d : 0,
                        coordinate == Gradient::AxisY ? -d : 0);
    }
    return b;
}

double kOf(const Areas &a, const LightProfile &light)
{
    const auto r = KFactorCalculation::compute(a[0], a[1], a[2], a[3], light);
    return r.verdict == KFactorCalculation::Verdict::Ok ? r.k : nan;
}

std::optional<Gradient::Derivatives> gradientOf(const Areas &a, const LightProfile &light)
{
    return Gradient::compute(a[0], a[1], a[2], a[3], light);
}

/// Smooth placements on the ring (every light lights them) with fractional centres, every size
/// and no two edges in line.
std::vector<std::pair<const char *, Areas>> smoothPlacements()
{
    return {
        {"overlapping pairs, shifted",
         placement({{{-200.3, 1.7}, {-197.1, 18.2}, {201.2, -2.4}, {199.3, -17.6}}},
                   {30, 30, 30, 35})},
        {"crossing",
         placement({{{-186, 28}, {-188, 43}, {181.5, -41.75}, {185, -35}}}, {30, 30, 35, 40})},
        {"weights matter",
         placement({{{-197, 52.25}, {-182.5, 58.25}, {195.75, -60.5}, {187.25, -58.75}}},
                   {40, 35, 35, 40})},
        {"small, negative",
         placement({{{-154.5, -124.5}, {-158.75, -121.5}, {161.25, 122.5}, {151.5, 126}}},
                   {25, 25, 25, 30})},
    };
}

/// The placement of the error budget's own example: pairs whose edges coincide, Bob's the exact
/// mirror images of Alice's.
Areas mirroredPairs(double distance)
{
    return placement({{{-distance, 0}, {-distance, 20}, {distance, 0}, {distance, -20}}});
}

QString describe(int coordinate, double got, double expected)
{
    return QStringLiteral("∂K/∂%1: %2 against %3")
        .arg(QLatin1String(coordinateNames[coordinate]))
        .arg(got, 0, 'g', 12)
        .arg(expected, 0, 'g', 12);
}

/// ∫ I dt along the segment in long double by tanh–sinh, cut where r = |offset| (t = 0) and
/// where the segment crosses the ring's radius.
long double gaussSegment(const LightProfile &p, long double offset, long double from,
                         long double to)
{
    const long double radius = p.radius();
    const long double sigma = p.fwhm() / (2 * std::sqrt(2 * std::log(2.0L)));
    const auto f = [&](long double t) {
        const long double d = std::sqrt(offset * offset + t * t) - radius;
        return std::exp(-d * d / (2 * sigma * sigma));
    };
    std::vector<long double> cuts{from, to, 0};
    if (std::abs(offset) < radius) {
        const long double t = std::sqrt(radius * radius - offset * offset);
        cuts.insert(cuts.end(), {t, -t});
    }
    std::sort(cuts.begin(), cuts.end());
    boost::math::quadrature::tanh_sinh<long double> rule;
    long double sum = 0;
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        const long double a = std::max(cuts[i], from), b = std::min(cuts[i + 1], to);
        // Over the offset from the stretch's start, so that no node rounds onto an end, which
        // tanh-sinh asserts in a debug build.
        if (a < b)
            sum += rule.integrate([&](long double u) { return f(a + u); }, 0.0L, b - a, 1e-20L);
    }
    return sum;
}

} // namespace

class TestErrorBudget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lineLightAgainstBruteForce_data();
    void lineLightAgainstBruteForce();
    void lineLightIsTheEdgeDerivative_data();
    void lineLightIsTheEdgeDerivative();
    void sensitivitiesAgainstCentralDifferences_data();
    void sensitivitiesAgainstCentralDifferences();
    void handWorked();
    void kinkTakesTheMeanOfBothSides_data();
    void kinkTakesTheMeanOfBothSides();
    void noKNoSensitivities();
    void monteCarloApproachesLinearSpread_data();
    void monteCarloApproachesLinearSpread();
    void withoutToleranceEveryDrawIsThePlacement();
    void drawsWithoutK();
    void sameSeedSameFigures();
    void toleranceNeeded_data();
    void toleranceNeeded();
    void toleranceNeededMatchesTheQuantile();
};

void TestErrorBudget::lineLightAgainstBruteForce_data()
{
    QTest::addColumn<LightProfile>("light");
    QTest::addColumn<double>("offset");
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");

    const LightProfile ring = LightProfile::gauss();
    QTest::newRow("edge on the ring") << ring << -215.0 << -15.0 << 15.0;
    QTest::newRow("edge inside the ring") << ring << -185.0 << 5.0 << 35.0;
    QTest::newRow("edge across the axis's line") << ring << 120.0 << -160.0 << 170.0;
    QTest::newRow("through the axis") << ring << 0.0 << -250.0 << 230.0;
    QTest::newRow("next to the axis") << ring << 1e-7 << -30.0 << 40.0;
    QTest::newRow("dark, near the axis") << ring << 20.0 << 3.0 << 33.0;
    QTest::newRow("far outside") << ring << 400.0 << 10.0 << 40.0;
    QTest::newRow("short") << ring << -187.123 << 12.5 << 12.5001;
    QTest::newRow("narrow ring") << LightProfile::gauss(12.5, 3) << -5.0 << -20.0 << 20.0;
    QTest::newRow("wide ring") << LightProfile::gauss(150, 400) << 100.0 << -80.0 << -40.0;
}

void TestErrorBudget::lineLightAgainstBruteForce()
{
    QFETCH(LightProfile, light);
    QFETCH(double, offset);
    QFETCH(double, from);
    QFETCH(double, to);

    const double got = LineLight(light).segment(offset, from, to);
    const long double expected = gaussSegment(light, offset, from, to);
    QVERIFY(expected > 0);
    QVERIFY2(std::abs(got - expected) <= 1e-13 * expected,
             qPrintable(QStringLiteral("%1 against %2")
                            .arg(got, 0, 'g', 17)
                            .arg(double(expected), 0, 'g', 17)));
    // The same segment the other way round, and seen from the other side of the axis.
    QCOMPARE(LineLight(light).segment(-offset, -to, -from), got);
}

void TestErrorBudget::lineLightIsTheEdgeDerivative_data()
{
    QTest::addColumn<LightProfile>("light");
    QTest::addColumn<double>("offset");
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");

    for (const LightProfile &light :
         {LightProfile(), LightProfile::annulus(), LightProfile::gauss()}) {
        const QByteArray name = light.text().toLatin1();
        QTest::newRow(name + ", across the inner edge") << light << -150.0 << -130.0 << -90.0;
        QTest::newRow(name + ", across the whole ring") << light << 30.0 << -250.0 << 240.0;
        QTest::newRow(name + ", inside the ring") << light << -200.0 << -10.0 << 20.0;
        QTest::newRow(name + ", across the outer edge") << light << 160.0 << 100.0 << 170.0;
    }
    QTest::newRow("disc") << LightProfile::annulus(0, 50) << 12.0 << -60.0 << 20.0;
}

// A strip's light divided by its width tends to the light along its middle line, from an
// integration of another kind.
void TestErrorBudget::lineLightIsTheEdgeDerivative()
{
    QFETCH(LightProfile, light);
    QFETCH(double, offset);
    QFETCH(double, from);
    QFETCH(double, to);

    const double x0 = offset - 5e-7, x1 = x0 + 1e-6;
    const double width = x1 - x0;
    const double strip = light.light(QRectF(x0, from, width, to - from)) / width;
    const double got = LineLight(light).segment((x0 + x1) / 2, from, to);
    QVERIFY(got > 0);
    QVERIFY2(
        std::abs(got - strip) <= 1e-9 * strip,
        qPrintable(QStringLiteral("%1 against %2").arg(got, 0, 'g', 17).arg(strip, 0, 'g', 17)));
    // And the same along a horizontal edge.
    const double across = light.light(QRectF(from, x0, to - from, width)) / width;
    QVERIFY(std::abs(got - across) <= 1e-9 * across);
}

void TestErrorBudget::sensitivitiesAgainstCentralDifferences_data()
{
    QTest::addColumn<Areas>("areas");
    QTest::addColumn<LightProfile>("light");

    for (const LightProfile &light :
         {LightProfile(), LightProfile::annulus(), LightProfile::gauss()}) {
        const QByteArray name = light.text().toLatin1();
        for (const auto &[row, areas] : smoothPlacements())
            QTest::newRow(name + ", " + row) << areas << light;
        // Kinks: the central difference straddles them and gives the mean of both sides.
        QTest::newRow(name + ", mirrored pairs") << mirroredPairs(201) << light;
        // Edges that meet in exact arithmetic but not in the last bits.
        QTest::newRow(name + ", mirrored pairs off the grid")
            << placement({{{-200.3, 0.1}, {-200.3, 20.1}, {200.3, -0.1}, {200.3, -20.1}}}) << light;
    }
    QTest::newRow("uniform, mirrored pairs nearer the axis")
        << mirroredPairs(100) << LightProfile();
    // The first smooth placement carried far from the axis, which under the plane keeps K.
    QTest::newRow("uniform, far from the axis") << placement(
        {{{-600.3, 241.7}, {-597.1, 258.2}, {601.2, -242.4}, {599.3, -257.6}}}, {30, 30, 30, 35})
                                                << LightProfile();
}

void TestErrorBudget::sensitivitiesAgainstCentralDifferences()
{
    QFETCH(Areas, areas);
    QFETCH(LightProfile, light);

    const auto dk = gradientOf(areas, light);
    QVERIFY(dk);
    constexpr double step = 1e-5;
    bool moves = false;
    for (int c = 0; c < Gradient::Count; ++c) {
        const double plus = kOf(moved(areas, c, step), light);
        const double minus = kOf(moved(areas, c, -step), light);
        QVERIFY2(!std::isnan(plus) && !std::isnan(minus), coordinateNames[c]);
        const double central = (plus - minus) / (2 * step);
        QVERIFY2(std::abs((*dk)[c] - central) <= 1e-6, qPrintable(describe(c, (*dk)[c], central)));
        moves = moves || std::abs(central) > 1e-4;
    }
    QVERIFY(moves);
}

// Alice's two detectors overlap in a 30 × 10 band, and Bob's are their mirror images, so TA =
// 1500, Uat = Uar = 600, Uatar = 300, sA = sB = 1/2 and K = 0.8. Moving at by d > 0 along y
// leaves a strip of height d covered by at, ar and br alone, and cuts one from at's own part:
// the pieces are 20 − d, 10, d and 20 − d, sA stays 1/2, sB = 1/2 + d/20, and
// K = (40 − 2d) / (50 − d), slope −60/2500 = −0.024. Moving it by −d opens a strip covered by ar,
// bt and br, sA = 5 / (10 − d), and K stays 0.8: slope 0. The mean is −0.012; ar, bt and br give
// ±0.012 by symmetry, and no x move or axis move changes K to first order.
void TestErrorBudget::handWorked()
{
    const Areas areas = mirroredPairs(100);
    const LightProfile plane;
    QCOMPARE(kOf(areas, plane), 0.8);
    const double d = 1e-3;
    QVERIFY(std::abs(kOf(moved(areas, Gradient::AtY, d), plane) - (40 - 2 * d) / (50 - d)) < 1e-14);
    QCOMPARE(kOf(moved(areas, Gradient::AtY, -d), plane), 0.8);

    const auto dk = gradientOf(areas, plane);
    QVERIFY(dk);
    const Gradient::Derivatives expected{0, -0.012, 0, 0.012, 0, 0.012, 0, -0.012, 0, 0};
    for (int c = 0; c < Gradient::Count; ++c)
        QVERIFY2(std::abs((*dk)[c] - expected[c]) < 1e-14,
                 qPrintable(describe(c, (*dk)[c], expected[c])));

    // σ_K,lin = σ √(4 × 0.012²) = 0.024 σ, whatever the axis does.
    const ErrorBudget budget(areas, plane, {});
    const ErrorBudget::Result r = budget.compute(0.5, 2);
    QCOMPARE(r.k, 0.8);
    QVERIFY(std::abs(r.linearSd - 0.012) < 1e-14);
}

void TestErrorBudget::kinkTakesTheMeanOfBothSides_data()
{
    QTest::addColumn<Areas>("areas");
    QTest::addColumn<LightProfile>("light");
    QTest::addColumn<int>("coordinate");

    for (const LightProfile &light :
         {LightProfile(), LightProfile::annulus(), LightProfile::gauss()}) {
        const QByteArray name = light.text().toLatin1();
        QTest::newRow(name + ", at along y") << mirroredPairs(201) << light << int(Gradient::AtY);
        QTest::newRow(name + ", br along y") << mirroredPairs(201) << light << int(Gradient::BrY);
        // Alice's right edges in line with each other and with Bob's images.
        QTest::newRow(name + ", ar along x")
            << placement({{{-200, 0}, {-200, 20}, {203, 3}, {200, -20}}}) << light
            << int(Gradient::ArX);
    }
    // A region about to appear: at's right edge on the left edge of a Bob's image, and ar's edge
    // at larger y on the opposite edge of one. Placements like these that keep K on both sides
    // are rare; a random search found none under the Gaussian ring.
    QTest::newRow("uniform, touching") << placement(
        {{{-210.25, -1}, {-189.5, -4}, {200.5, 10}, {180.25, 11.25}}}, {40, 40, 20, 20})
                                       << LightProfile() << int(Gradient::AtX);
    QTest::newRow("annulus, touching") << placement(
        {{{-200.75, 8}, {-193.25, -13}, {199.75, -17}, {197.5, 5.75}}}, {40, 40, 20, 20})
                                       << LightProfile::annulus() << int(Gradient::ArY);
}

void TestErrorBudget::kinkTakesTheMeanOfBothSides()
{
    QFETCH(Areas, areas);
    QFETCH(LightProfile, light);
    QFETCH(int, coordinate);

    constexpr double step = 1e-6;
    const double k = kOf(areas, light);
    const double above = (kOf(moved(areas, coordinate, step), light) - k) / step;
    const double below = (k - kOf(moved(areas, coordinate, -step), light)) / step;
    QVERIFY2(!std::isnan(above) && !std::isnan(below), "a side without K");
    // A kink indeed, and the answer halfway between its sides.
    QVERIFY2(std::abs(above - below) > 1e-4,
             qPrintable(QStringLiteral("%1 and %2").arg(above).arg(below)));
    const auto dk = gradientOf(areas, light);
    QVERIFY(dk);
    const double mean = (above + below) / 2;
    QVERIFY2(std::abs((*dk)[coordinate] - mean) <= 1e-5,
             qPrintable(describe(coordinate, (*dk)[coordinate], mean)));
}

void TestErrorBudget::noKNoSensitivities()
{
    // Under the Gaussian ring the placement near the axis has no scaling factor for Alice.
    const Areas areas = mirroredPairs(100);
    const LightProfile ring = LightProfile::gauss();
    QCOMPARE(KFactorCalculation::compute(areas[0], areas[1], areas[2], areas[3], ring).verdict,
             KFactorCalculation::Verdict::AliceScaling);
    QVERIFY(!gradientOf(areas, ring));
    const ErrorBudget::Result r = ErrorBudget(areas, ring, {}).compute(0.5, 0);
    QVERIFY(std::isnan(r.k));
    QVERIFY(!r.sensitivities);
    QVERIFY(std::isnan(r.linearSd));
}

void TestErrorBudget::monteCarloApproachesLinearSpread_data()
{
    QTest::addColumn<Areas>("areas");
    QTest::addColumn<LightProfile>("light");
    QTest::addColumn<double>("axisRatio");

    for (const LightProfile &light :
         {LightProfile(), LightProfile::annulus(), LightProfile::gauss()}) {
        const QByteArray name = light.text().toLatin1();
        const auto list = smoothPlacements();
        QTest::newRow(name + ", " + list[0].first) << list[0].second << light << 0.0;
        QTest::newRow(name + ", " + list[2].first + ", with the axis")
            << list[2].second << light << 2.0;
    }
}

// Where K is smooth, a tolerance small enough makes K a linear function of normal offsets: its
// draws are normal with the linear spread, centred on K.
void TestErrorBudget::monteCarloApproachesLinearSpread()
{
    QFETCH(Areas, areas);
    QFETCH(LightProfile, light);
    QFETCH(double, axisRatio);

    constexpr double sigma = 1e-4;
    constexpr int draws = 4000;
    const ErrorBudget budget(areas, light, {draws, 7, 3, 1});
    const ErrorBudget::Result r = budget.compute(sigma, axisRatio * sigma);
    QCOMPARE(r.noAnswer, 0.0);
    const double lin = r.linearSd;
    QVERIFY(lin > 1e-7);
    // The sample's spread within 4 standard errors (1/√(2n) of it), the mean within 4 of its own.
    QVERIFY2(std::abs(r.sd / lin - 1) < 4 / std::sqrt(2.0 * draws),
             qPrintable(QStringLiteral("sd %1, linear %2").arg(r.sd).arg(lin)));
    QVERIFY(std::abs(r.mean - r.k) < 4 * lin / std::sqrt(double(draws)));
    QVERIFY(std::abs(r.q50 - r.k) < 0.1 * lin);
    QVERIFY(std::abs((r.q975 - r.k) / lin - 1.96) < 0.15);
    QVERIFY(std::abs((r.k - r.q025) / lin - 1.96) < 0.15);
}

void TestErrorBudget::withoutToleranceEveryDrawIsThePlacement()
{
    const Areas areas = smoothPlacements()[1].second;
    const ErrorBudget::Result r =
        ErrorBudget(areas, LightProfile::gauss(), {50, 1, 0, 1}).compute(0, 0);
    QCOMPARE(r.mean, r.k);
    QCOMPARE(r.sd, 0.0);
    QCOMPARE(r.q025, r.k);
    QCOMPARE(r.q975, r.k);
    QCOMPARE(r.noAnswer, 0.0);
    QCOMPARE(r.linearSd, 0.0);
}

void TestErrorBudget::drawsWithoutK()
{
    // Without a tolerance no draw of a placement without K has one.
    const Areas near = mirroredPairs(100);
    const LightProfile ring = LightProfile::gauss();
    const ErrorBudget::Result none = ErrorBudget(near, ring, {20, 1, 0, 1}).compute(0, 0);
    QCOMPARE(none.noAnswer, 1.0);
    QVERIFY(std::isnan(none.mean) && std::isnan(none.sd) && std::isnan(none.q50));

    // Detectors that barely overlap lose K in some draws and keep it in others; the share counts
    // every draw, the figures only those with K.
    const Areas thin = placement({{{-200, 0}, {-200, 29.5}, {200, 0}, {200, -29.5}}});
    QVERIFY(!std::isnan(kOf(thin, LightProfile())));
    const int draws = 2000;
    const ErrorBudget budget(thin, LightProfile(), {draws, 3, 0, 1});
    const ErrorBudget::Result r = budget.compute(0.5, 0);
    QVERIFY2(r.noAnswer > 0.05 && r.noAnswer < 0.95, qPrintable(QString::number(r.noAnswer)));
    QCOMPARE(r.noAnswer * draws, std::round(r.noAnswer * draws));
    QVERIFY(r.q025 <= r.q50 && r.q50 <= r.q975);
    QVERIFY(r.q025 >= -1 && r.q975 <= 1);
}

void TestErrorBudget::sameSeedSameFigures()
{
    const Areas areas = smoothPlacements()[0].second;
    const LightProfile light = LightProfile::annulus();
    const auto figures = [&](const ErrorBudget::Settings &s) {
        const ErrorBudget::Result r = ErrorBudget(areas, light, s).compute(0.7, 0.3);
        return std::array<double, 6>{r.mean, r.sd, r.q025, r.q50, r.q975, r.noAnswer};
    };
    const auto one = figures({1000, 42, 5, 1});
    // Bit for bit, on any number of threads.
    QCOMPARE(figures({1000, 42, 5, 1}), one);
    QCOMPARE(figures({1000, 42, 5, 2}), one);
    QCOMPARE(figures({1000, 42, 5, 3}), one);
    // Another seed or another row draws other numbers.
    QVERIFY(figures({1000, 43, 5, 1}) != one);
    QVERIFY(figures({1000, 42, 6, 1}) != one);
    // Drawn in parts, the last part first, by a caller's own workers.
    const ErrorBudget budget(areas, light, {1000, 42, 5, 1});
    std::vector<double> ks(1000);
    budget.drawK(0.7, 0.3, 600, 1000, ks.data() + 600);
    budget.drawK(0.7, 0.3, 0, 600, ks.data());
    const ErrorBudget::Result parts = budget.summary(0.7, 0.3, ks);
    QCOMPARE((std::array<double, 6>{parts.mean, parts.sd, parts.q025, parts.q50, parts.q975,
                                    parts.noAnswer}),
             one);
}

void TestErrorBudget::toleranceNeeded_data()
{
    QTest::addColumn<Areas>("areas");
    QTest::addColumn<LightProfile>("light");
    QTest::addColumn<double>("kMin");
    QTest::addColumn<double>("confidence");
    QTest::addColumn<int>("status");

    using Status = ErrorBudget::Needed::Status;
    const Areas pairs = mirroredPairs(200);
    for (const LightProfile &light : {LightProfile(), LightProfile::gauss()}) {
        const QByteArray name = light.text().toLatin1();
        QTest::newRow(name + ", found") << pairs << light << 0.75 << 0.95 << int(Status::Found);
        QTest::newRow(name + ", target is K itself")
            << pairs << light << kOf(pairs, light) << 0.95 << int(Status::Found);
        QTest::newRow(name + ", above K")
            << pairs << light << kOf(pairs, light) + 1e-9 << 0.95 << int(Status::PlacementMisses);
    }
    // Large detectors keep K at any offset the search looks at.
    QTest::newRow("at least") << placement({{{-200, 0}, {-200, 20}, {200, 0}, {200, -20}}}, 200)
                              << LightProfile() << -1.0 << 0.5 << int(Status::AtLeast);
    QTest::newRow("no K") << mirroredPairs(100) << LightProfile::gauss() << -1.0 << 0.5
                          << int(Status::PlacementMisses);
}

void TestErrorBudget::toleranceNeeded()
{
    QFETCH(Areas, areas);
    QFETCH(LightProfile, light);
    QFETCH(double, kMin);
    QFETCH(double, confidence);
    QFETCH(int, status);

    const ErrorBudget budget(areas, light, {400, 1, 0, 1});
    const ErrorBudget::Needed needed = budget.toleranceNeeded(kMin, confidence);
    QCOMPARE(int(needed.status), status);
    switch (ErrorBudget::Needed::Status(status)) {
    case ErrorBudget::Needed::Status::Found:
        QVERIFY(needed.sigma >= 0 && needed.sigma < ErrorBudget::largestTolerance);
        break;
    case ErrorBudget::Needed::Status::AtLeast:
        QCOMPARE(needed.sigma, ErrorBudget::largestTolerance);
        break;
    case ErrorBudget::Needed::Status::PlacementMisses:
        QVERIFY(std::isnan(needed.sigma));
        break;
    }
    // The same numbers on two threads.
    const ErrorBudget shared(areas, light, {400, 1, 0, 2});
    const ErrorBudget::Needed again = shared.toleranceNeeded(kMin, confidence);
    QCOMPARE(int(again.status), status);
    QVERIFY(again.sigma == needed.sigma || (std::isnan(again.sigma) && std::isnan(needed.sigma)));
}

// With 401 draws that all keep K, the 2.5 % quantile is the 11th smallest K exactly, and 97.5 %
// pass exactly when it reaches the target: it does at the tolerance found and no longer does a
// step of 1e-3 beyond.
void TestErrorBudget::toleranceNeededMatchesTheQuantile()
{
    const Areas areas = smoothPlacements()[0].second;
    for (const LightProfile &light : {LightProfile(), LightProfile::gauss()}) {
        const ErrorBudget budget(areas, light, {401, 11, 2, 1});
        const double kMin = kOf(areas, light) - 0.02;
        const ErrorBudget::Needed needed = budget.toleranceNeeded(kMin, 0.975, 0.5);
        QCOMPARE(needed.status, ErrorBudget::Needed::Status::Found);
        const ErrorBudget::Result at = budget.compute(needed.sigma, 0.5 * needed.sigma);
        QCOMPARE(at.noAnswer, 0.0);
        QVERIFY(at.q025 >= kMin);
        const double beyond = needed.sigma * (1 + 1e-3);
        QVERIFY(budget.compute(beyond, 0.5 * beyond).q025 < kMin);
    }
}

QTEST_APPLESS_MAIN(TestErrorBudget)
#include "tst_errorbudget.moc"
