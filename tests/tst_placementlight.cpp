#include "core/kfactorcalculation.h"
#include "core/placementlight.h"
#include "tests/ringbruteforce.h"

#include <QRandomGenerator>
#include <QtTest>

#include <array>
#include <cmath>
#include <vector>

Q_DECLARE_METATYPE(LightProfile)

namespace {

using Placement = std::array<QRectF, 4>;
using Verdict = KFactorCalculation::Verdict;

/// The rectangles compute() takes the light of, cut from a placement as it cuts them.
std::array<QRectF, 9> regionsOf(const Placement &p)
{
    using K = KFactorCalculation;
    const QRectF btm = K::mirrored(p[2]), brm = K::mirrored(p[3]);
    const QRectF i5 = K::intersection(p[0], p[1]), i8 = K::intersection(btm, brm);
    return {K::intersection(p[0], btm), K::intersection(p[1], btm), K::intersection(p[0], brm),
            K::intersection(p[1], brm), K::intersection(i5, btm),   K::intersection(i5, brm),
            K::intersection(i8, p[0]),  K::intersection(i8, p[1]),  K::intersection(i5, i8)};
}

/// Seeded placements: Alice's squares about a point at `distance` from the axis, at an angle
/// within ±`angles` of the negative x axis, Bob's about its reflection; each square moved by up
/// to `jitter` either way and of a side from 20 to 40, all lengths but the distance times
/// `scale`. Every few placements snap to a coarse grid, so that edges meet exactly and lie on
/// the axes.
std::vector<Placement> placements(double distance, double angles, double scale, double jitter,
                                  quint32 seed, int count)
{
    QRandomGenerator random(seed);
    const double sides[] = {20, 25, 30, 35, 40};
    std::vector<Placement> list;
    for (int n = 0; n < count; ++n) {
        const double angle = (2 * random.generateDouble() - 1) * angles;
        const QPointF centre(-distance * std::cos(angle), distance * std::sin(angle));
        const bool snapped = n % 5 == 0;
        const auto snap = [snapped, scale](double v) {
            return snapped ? std::round(v / (5 * scale)) * 5 * scale : v;
        };
        Placement p;
        for (int i = 0; i < 4; ++i) {
            const double side = sides[random.bounded(5)] * scale;
            const QPointF offset((2 * random.generateDouble() - 1) * jitter * scale,
                                 (2 * random.generateDouble() - 1) * jitter * scale);
            const QPointF c = (i < 2 ? centre : -centre) + offset;
            p[i] = QRectF(snap(c.x() - side / 2), snap(c.y() - side / 2), side, side);
        }
        list.push_back(p);
    }
    return list;
}

PlacementLight placementLight(const LightProfile &light, const Placement &p,
                              const std::array<QRectF, 9> &regions)
{
    return PlacementLight(
        light, {p[0], p[1], KFactorCalculation::mirrored(p[2]), KFactorCalculation::mirrored(p[3])},
        regions.data(), int(regions.size()));
}

QString describe(const QRectF &r, double got, double expected)
{
    return QStringLiteral("(%1, %2, %3, %4): %5 against %6")
        .arg(r.x(), 0, 'g', 17)
        .arg(r.y(), 0, 'g', 17)
        .arg(r.width(), 0, 'g', 17)
        .arg(r.height(), 0, 'g', 17)
        .arg(got, 0, 'g', 17)
        .arg(expected, 0, 'g', 17);
}

} // namespace

class TestPlacementLight : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void agreesWithEachRectangle_data();
    void agreesWithEachRectangle();
    void agreesWithBruteForce_data();
    void agreesWithBruteForce();
    void verdictsAsEachRectangle_data();
    void verdictsAsEachRectangle();
    void uniformIsThePlainArea();
};

void TestPlacementLight::agreesWithEachRectangle_data()
{
    QTest::addColumn<LightProfile>("light");
    QTest::addColumn<double>("distance");
    QTest::addColumn<double>("angles");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("jitter");
    QTest::addColumn<double>("sharedAtLeast");
    QTest::addColumn<quint32>("seed");

    const double pi = std::acos(-1.0);
    const LightProfile gauss = LightProfile::gauss();
    QTest::newRow("gauss on the ring, by the x axis")
        << gauss << 200.0 << 0.0 << 1.0 << 20.0 << 0.95 << 1u;
    QTest::newRow("gauss on the ring, any angle")
        << gauss << 200.0 << pi << 1.0 << 20.0 << 0.9 << 2u;
    QTest::newRow("gauss inside the ring") << gauss << 100.0 << pi << 1.0 << 20.0 << 0.85 << 3u;
    QTest::newRow("gauss just outside") << gauss << 250.0 << pi << 1.0 << 20.0 << 0.85 << 4u;
    QTest::newRow("gauss far out, too dark to share")
        << gauss << 450.0 << pi << 1.0 << 20.0 << 0.0 << 5u;
    QTest::newRow("gauss by the axis") << gauss << 30.0 << pi << 1.0 << 20.0 << 0.0 << 6u;
    QTest::newRow("detectors 1e-3 of the size on the ring")
        << gauss << 200.0 << pi << 1e-3 << 20.0 << 0.9 << 7u;
    QTest::newRow("detectors 1e-6 of the size on the ring")
        << gauss << 200.0 << pi << 1e-6 << 20.0 << 0.9 << 8u;
    // A narrow ring rounds I more coarsely (by r |z| / σ ε), and a thin annulus's cuts weigh
    // more against the little light between them: fewer regions may share.
    QTest::newRow("narrow gauss") << LightProfile::gauss(195, 4) << 200.0 << pi << 1.0 << 20.0
                                  << 0.6 << 9u;
    QTest::newRow("wide gauss about the axis")
        << LightProfile::gauss(0, 300) << 120.0 << pi << 1.0 << 20.0 << 0.85 << 10u;
    QTest::newRow("annulus on the ring")
        << LightProfile::annulus() << 200.0 << pi << 1.0 << 20.0 << 0.9 << 11u;
    QTest::newRow("thin annulus crossing every square")
        << LightProfile::annulus(198, 202) << 200.0 << pi << 1.0 << 20.0 << 0.6 << 12u;
    QTest::newRow("disc") << LightProfile::annulus(0, 230) << 100.0 << pi << 1.0 << 20.0 << 0.9
                          << 13u;
}

/// Every region's light from the shared edges lies within a relative 1e-12 of its light taken
/// alone, on seeded placements near the ring and far from it, of every size; and the shared way
/// is really taken wherever the light allows it.
void TestPlacementLight::agreesWithEachRectangle()
{
    QFETCH(LightProfile, light);
    QFETCH(double, distance);
    QFETCH(double, angles);
    QFETCH(double, scale);
    QFETCH(double, jitter);
    QFETCH(double, sharedAtLeast);
    QFETCH(quint32, seed);

    int shared = 0, regions = 0;
    double worst = 0;
    for (const Placement &p : placements(distance, angles, scale, jitter, seed, 400)) {
        const std::array<QRectF, 9> cut = regionsOf(p);
        PlacementLight measure = placementLight(light, p, cut);
        for (const QRectF &r : cut) {
            const double got = measure(r), expected = light.light(r);
            if (expected == 0) {
                QVERIFY2(got == 0, qPrintable(describe(r, got, expected)));
                continue;
            }
            const double error = std::abs(got - expected) / expected;
            worst = std::max(worst, error);
            QVERIFY2(error <= 1e-12, qPrintable(describe(r, got, expected)));
        }
        shared += measure.sharedRegions();
        regions += measure.sharedRegions() + measure.separateRegions();
    }
    qInfo("%d of %d regions from shared edges, worst relative difference %.2g", shared, regions,
          worst);
    QVERIFY(regions > 1000);
    QVERIFY2(shared >= sharedAtLeast * regions, qPrintable(QString::number(shared)));
}

void TestPlacementLight::agreesWithBruteForce_data()
{
    QTest::addColumn<LightProfile>("light");
    QTest::addColumn<double>("distance");
    QTest::addColumn<quint32>("seed");

    QTest::newRow("gauss on the ring") << LightProfile::gauss() << 200.0 << 21u;
    QTest::newRow("gauss inside the ring") << LightProfile::gauss() << 120.0 << 22u;
    QTest::newRow("annulus on the ring") << LightProfile::annulus() << 200.0 << 23u;
}

/// The regions' lights from the shared edges against the long-double brute force, which knows
/// nothing of edges or polar form.
void TestPlacementLight::agreesWithBruteForce()
{
    QFETCH(LightProfile, light);
    QFETCH(double, distance);
    QFETCH(quint32, seed);

    const bool gauss = light.shape() == LightProfile::Shape::Gauss;
    const double pi = std::acos(-1.0);
    int compared = 0;
    long double worst = 0;
    for (const Placement &p : placements(distance, pi, 1, 15, seed, 6)) {
        const std::array<QRectF, 9> cut = regionsOf(p);
        PlacementLight measure = placementLight(light, p, cut);
        for (const QRectF &r : cut) {
            if (!(r.width() > 0 && r.height() > 0))
                continue;
            const int before = measure.sharedRegions();
            const double got = measure(r);
            if (measure.sharedRegions() == before)
                continue;
            const long double expected = gauss ? RingBruteForce::GaussBruteForce(light).light(r)
                                               : RingBruteForce::annulusBruteForce(light, r);
            QVERIFY2(std::abs(got - expected) <= 1e-12 * expected,
                     qPrintable(describe(r, got, double(expected))));
            worst = std::max(worst, std::abs(got - expected) / expected);
            ++compared;
        }
    }
    qInfo("%d regions, worst relative difference %.2g", compared, double(worst));
    QVERIFY2(compared >= 15, qPrintable(QString::number(compared)));
}

void TestPlacementLight::verdictsAsEachRectangle_data()
{
    QTest::addColumn<LightProfile>("light");
    QTest::addColumn<double>("distance");
    QTest::addColumn<quint32>("seed");

    QTest::newRow("gauss on the ring") << LightProfile::gauss() << 200.0 << 31u;
    QTest::newRow("gauss inside the ring") << LightProfile::gauss() << 100.0 << 32u;
    QTest::newRow("annulus on the ring") << LightProfile::annulus() << 200.0 << 33u;
}

/// compute() with the shared edges gives every placement the verdict it gets with each region
/// taken alone, and the same numbers but for rounding; the placements reach the failing checks
/// as well as Ok.
void TestPlacementLight::verdictsAsEachRectangle()
{
    QFETCH(LightProfile, light);
    QFETCH(double, distance);
    QFETCH(quint32, seed);

    const double pi = std::acos(-1.0);
    QSet<int> reached;
    for (const Placement &p : placements(distance, pi, 1, 30, seed, 3000)) {
        const auto shared = KFactorCalculation::compute(p[0], p[1], p[2], p[3], light);
        const auto alone = KFactorCalculation::compute(p[0], p[1], p[2], p[3], light,
                                                       KFactorCalculation::Measuring::ByRectangle);
        QCOMPARE(shared.verdict, alone.verdict);
        reached << int(shared.verdict);
        const double values[][2] = {{shared.ta, alone.ta}, {shared.tb, alone.tb}};
        for (const auto &v : values)
            QVERIFY2(std::abs(v[0] - v[1]) <= 1e-12 * std::abs(v[1]),
                     qPrintable(QString::number(v[0], 'g', 17) + " against "
                                + QString::number(v[1], 'g', 17)));
        if (shared.verdict == Verdict::Ok)
            QVERIFY(std::abs(shared.k - alone.k) <= 1e-10);
    }
    QVERIFY2(reached.contains(int(Verdict::Ok)) && reached.size() >= 3,
             qPrintable(QString::number(reached.size())));
}

/// Under the uniform profile no edge is integrated: every region is its plain area, bit for bit.
void TestPlacementLight::uniformIsThePlainArea()
{
    const Placement p = placements(200, 0, 1, 20, 41, 1).front();
    const std::array<QRectF, 9> cut = regionsOf(p);
    const LightProfile uniform;
    PlacementLight measure = placementLight(uniform, p, cut);
    for (const QRectF &r : cut)
        QCOMPARE(measure(r), r.width() * r.height());
    QCOMPARE(measure.sharedRegions(), 0);
}

QTEST_APPLESS_MAIN(TestPlacementLight)
#include "tst_placementlight.moc"
