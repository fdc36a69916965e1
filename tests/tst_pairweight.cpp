/*
 * Compares PairWeight, the weight W of a pair of rectangles under a light profile and a spread σ,
 * with slow reference integrals in long double, and checks its limits. axisBruteForce() is the
 * reference for one axis and ringBruteForce() for the profiles that depend on the radius; a very
 * wide annulus ties the ring's quadrature to the uniform profile's result. Further tests let σ
 * shrink to 0, where W must become the light of the reflected overlap, and follow the spread into
 * KFactorCalculation::compute(). Bob's rectangles are given as they lie, so they meet Alice's
 * after reflection through the origin.
 */
#include "core/kfactorcalculation.h"
#include "core/lightprofile.h"
#include "core/pairweight.h"

#include <QtTest>

#include <boost/math/quadrature/gauss.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// Needed for a LightProfile to be a column of the test tables.
Q_DECLARE_METATYPE(LightProfile)

namespace {

using Rule = boost::math::quadrature::gauss<long double, 10>;

// The density of N(0, σ²) at z. acos(-1.0L) gives π to the full precision of long double.
long double normalDensity(long double z, long double sigma)
{
    return std::exp(-z * z / (2 * sigma * sigma)) / (sigma * std::sqrt(2 * std::acos(-1.0L)));
}

/// ∫∫ φ_σ(x + y) over [a0, a1] × [b0, b1] by a product rule on cells no wider than σ / 4, in
/// long double: nothing of the trapezoid the program reduces it to.
long double axisBruteForce(double a0, double a1, double b0, double b1, double sigma)
{
    // For [-215, -185] and σ = 1 this makes 30 / 0.25 = 120 cells. The lower limit of 1 only
    // guards against a count of 0; an interval far thinner than σ / 4 gets a single cell.
    const int na = std::max(1, int(std::ceil((a1 - a0) / (sigma / 4))));
    const int nb = std::max(1, int(std::ceil((b1 - b0) / (sigma / 4))));
    long double sum = 0;
    for (int i = 0; i < na; ++i) {
        // Both edges come from the cell's index and not from a running sum, so rounding doesn't
        // pile up and neighbouring cells share their edge.
        const long double x0 = a0 + (long double)(a1 - a0) * i / na;
        const long double x1 = a0 + (long double)(a1 - a0) * (i + 1) / na;
        for (int j = 0; j < nb; ++j) {
            const long double y0 = b0 + (long double)(b1 - b0) * j / nb;
            const long double y1 = b0 + (long double)(b1 - b0) * (j + 1) / nb;
            // A 10-point rule in x around one in y, 100 points a cell. The density is large where
            // y is near -x, which is why Bob's interval counts by its reflection.
            sum += Rule::integrate(
                [&](long double x) {
                    return Rule::integrate(
                        [&](long double y) { return normalDensity(x + y, sigma); }, y0, y1);
                },
                x0, x1);
        }
    }
    return sum;
}

/// P(δ ∈ [lo, hi]) for δ ~ N(0, σ²), in long double.
long double normalMass(long double lo, long double hi, long double sigma)
{
    // The bounds cross where no δ brings both photons into their rectangles; without this the
    // difference below would be negative.
    if (!(hi > lo))
        return 0;
    const long double s = sigma * std::sqrt(2.0L);
    // Far out on the positive side each erfc is small in itself, so their difference keeps digits
    // that two values of erf close to 1 would lose.
    return 0.5L * (std::erfc(lo / s) - std::erfc(hi / s));
}

/// W under a ring the slow way: over u in polar form on cells of σ / 6 in r and along the arc,
/// each a product rule, the δ-probability per axis as a normal mass in long double. The
/// annulus's edges are cells' edges. Meant for overlaps wide against σ, where the probability's
/// kinks lie far out in the normal's tail.
long double ringBruteForce(const LightProfile &light, const QRectF &g, const QRectF &h,
                           double sigma)
{
    const long double gx0 = g.x(), gx1 = g.x() + g.width(), gy0 = g.y(), gy1 = g.y() + g.height();
    const long double hx0 = h.x(), hx1 = h.x() + h.width(), hy0 = h.y(), hy1 = h.y() + h.height();
    const auto probability = [sigma](long double u, long double g0, long double g1, long double h0,
                                     long double h1) {
        // Along an axis the photons land at u + δ/2 and -u + δ/2, so g bounds δ by 2(g0 - u) and
        // 2(g1 - u), h by 2(h0 + u) and 2(h1 + u), and the tighter bounds hold. With g = [-215,
        // -185], h = [185, 215] and u = -200, δ runs from -30 to 30.
        return normalMass(2 * std::max(g0 - u, h0 + u), 2 * std::min(g1 - u, h1 + u), sigma);
    };
    // The box of u that counts: the reflected overlap and 6 σ around it.
    const long double reach = 6 * sigma;
    // Reflected, h spans [-hx1, -hx0]. For the squares at -200 and 200 with σ = 3 the overlap
    // [-215, -185] grows by 18 to [-233, -167]. Beyond that a hit needs |δ| of at least 12 σ,
    // which adds nothing that matters.
    const long double left = std::max(gx0, -hx1) - reach, right = std::min(gx1, -hx0) + reach;
    const long double top = std::max(gy0, -hy1) - reach, bottom = std::min(gy1, -hy0) + reach;
    // Angles from the direction of the box's centre; the box lies away from the axis in every
    // case below.
    const long double centre = std::atan2((top + bottom) / 2, (left + right) / 2);
    const long double turn = 2 * std::acos(-1.0L);
    long double rTo = 0, aFrom = centre, aTo = centre;
    for (const long double x : {left, right}) {
        for (const long double y : {top, bottom}) {
            rTo = std::max(rTo, std::sqrt(x * x + y * y));
            // The remainder takes the corner's angle relative to the centre into [-180°, 180°]. A
            // box across the negative x axis then keeps its angles together: with the centre at
            // 180°, a corner at -175° becomes 185°. Taken as they are, the angles would span
            // nearly the full turn.
            const long double a = centre + std::remainder(std::atan2(y, x) - centre, turn);
            aFrom = std::min(aFrom, a);
            aTo = std::max(aTo, a);
        }
    }
    // Distance from the axis to the nearest point of the box: on each coordinate the nearer edge,
    // or 0 where the box straddles it. The box [-233, -167] × [-33, 33] gives 167.
    long double rFrom = std::sqrt(std::pow(std::max({left, -right, 0.0L}), 2)
                                  + std::pow(std::max({top, -bottom, 0.0L}), 2));
    if (light.shape() == LightProfile::Shape::Annulus) {
        // Cutting the range at the annulus's radii keeps its jumps in intensity off the inside of
        // the cells, where the Gauss rule would converge badly.
        rFrom = std::max(rFrom, (long double)light.inner());
        rTo = std::min(rTo, (long double)light.outer());
    }
    // The annulus may miss the box altogether; the cell count would then be zero or negative.
    if (!(rFrom < rTo))
        return 0;
    // For the annulus from 185 to 215 and σ = 3 these are 30 / 0.5 = 60 rings.
    const int nr = int(std::ceil((rTo - rFrom) / (sigma / 6)));
    // The arc is measured at the largest radius, so cells further in are narrower still.
    const int na = int(std::ceil((aTo - aFrom) * rTo / (sigma / 6)));
    long double sum = 0;
    for (int i = 0; i < nr; ++i) {
        const long double r0 = rFrom + (rTo - rFrom) * i / nr;
        const long double r1 = rFrom + (rTo - rFrom) * (i + 1) / nr;
        for (int j = 0; j < na; ++j) {
            const long double a0 = aFrom + (aTo - aFrom) * j / na;
            const long double a1 = aFrom + (aTo - aFrom) * (j + 1) / na;
            sum += Rule::integrate(
                [&](long double r) {
                    // The intensity depends on r alone, so it stands outside the integral over the
                    // angle, and where it is 0 that integral is skipped.
                    const long double intensity = light.intensity(double(r));
                    if (intensity == 0)
                        return 0.0L;
                    // The factor r is the area element of polar coordinates.
                    return intensity * r
                           * Rule::integrate(
                               [&](long double a) {
                                   const long double x = r * std::cos(a), y = r * std::sin(a);
                                   return probability(x, gx0, gx1, hx0, hx1)
                                          * probability(y, gy0, gy1, hy0, hy1);
                               },
                               a0, a1);
                },
                r0, r1);
        }
    }
    return sum;
}

// Takes the centre, whereas QRectF takes a corner: square(-200, 0, 30) spans x from -215 to -185
// and y from -15 to 15.
QRectF square(double cx, double cy, double side)
{
    return QRectF(cx - side / 2, cy - side / 2, side, side);
}

} // namespace

class TestPairWeight : public QObject
{
    Q_OBJECT

private slots:
    void axisWeight_data();
    void axisWeight();
    void uniformIsPlaneWideRing_data();
    void uniformIsPlaneWideRing();
    void ring_data();
    void ring();
    void vanishingSpread_data();
    void vanishingSpread();
    void emptyRectangle();
    void kWithoutSpread_data();
    void kWithoutSpread();
};

void TestPairWeight::axisWeight_data()
{
    QTest::addColumn<double>("a0");
    QTest::addColumn<double>("a1");
    QTest::addColumn<double>("b0");
    QTest::addColumn<double>("b1");
    QTest::addColumn<double>("sigma");

    // Bob's interval as it is; its reflection is [-b1, -b0].
    QTest::newRow("same interval, narrow spread") << -215.0 << -185.0 << 185.0 << 215.0 << 1.0;
    QTest::newRow("shifted, wide spread") << -215.0 << -185.0 << 180.0 << 210.0 << 10.0;
    // Reflected, [221, 251] is [-251, -221], 6 units from Alice's edge at -215 and so 2 σ. The
    // next row leaves 35 units, more than 11 σ, where the weight is all tail.
    QTest::newRow("apart by 2 sigma") << -215.0 << -185.0 << 221.0 << 251.0 << 3.0;
    QTest::newRow("far apart") << -215.0 << -185.0 << 250.0 << 280.0 << 3.0;
    // The thin intervals in this row and the two after it test for cancellation: a width of 0.01
    // or less at coordinates near 200 leaves few digits to differences of large terms.
    QTest::newRow("thin against wide") << -200.0 << -199.99 << 185.0 << 215.0 << 3.0;
    QTest::newRow("narrow, out on the flank") << -200.0 << -199.9 << 203.0 << 213.0 << 1.0;
    QTest::newRow("both thin") << -200.0 << -199.999 << 199.9995 << 200.0005 << 1.0;
    QTest::newRow("unequal widths") << -220.0 << -180.0 << 190.0 << 200.0 << 3.0;
    QTest::newRow("spread wider than both") << -15.0 << 15.0 << -5.0 << 5.0 << 40.0;
}

void TestPairWeight::axisWeight()
{
    QFETCH(double, a0);
    QFETCH(double, a1);
    QFETCH(double, b0);
    QFETCH(double, b1);
    QFETCH(double, sigma);
    const double w = PairWeight::axisWeight(a0, a1, b0, b1, sigma);
    const long double expected = axisBruteForce(a0, a1, b0, b1, sigma);
    QVERIFY2(expected > 0, "the reference is positive");
    // The error is taken relative to the reference, because the weight far out in the tail is so
    // tiny that an absolute bound would let any small result pass.
    const double relative = double(std::abs(w - expected) / expected);
    QVERIFY2(relative <= 1e-9, qPrintable(QStringLiteral("W %1, reference %2, relative %3")
                                              .arg(w, 0, 'g', 17)
                                              .arg(double(expected), 0, 'g', 17)
                                              .arg(relative)));
}

void TestPairWeight::uniformIsPlaneWideRing_data()
{
    QTest::addColumn<QRectF>("g");
    QTest::addColumn<QRectF>("h");
    QTest::addColumn<double>("sigma");

    QTest::newRow("opposite") << square(-200, 0, 30) << square(200, 0, 30) << 3.0;
    QTest::newRow("shifted") << square(-200, 10, 30) << square(195, -5, 25) << 1.0;
    QTest::newRow("apart") << square(-200, 0, 20) << square(230, 0, 20) << 10.0;
    // The reflected overlap comes within 2 units of the axis, less than σ = 3, so the ring's
    // integral has to cope with radii down to 0.
    QTest::newRow("by the axis") << square(-10, 5, 30) << square(12, -3, 20) << 3.0;
}

// An annulus that lights the whole neighbourhood evenly is the uniform profile there: the ring's
// quadrature must give what the closed form gives.
void TestPairWeight::uniformIsPlaneWideRing()
{
    QFETCH(QRectF, g);
    QFETCH(QRectF, h);
    QFETCH(double, sigma);
    // The inner radius 0 and an outer one far beyond the rectangles leave no edge of the annulus
    // near them, yet the weight is worked out as for a ring.
    const LightProfile uniform, wide = LightProfile::annulus(0, 100000);
    const double closed = PairWeight(uniform, sigma).weight(g, h);
    const double ring = PairWeight(wide, sigma).weight(g, h);
    QVERIFY(closed > 0);
    QVERIFY2(
        std::abs(ring - closed) <= 1e-6 * closed,
        qPrintable(QStringLiteral("%1 against %2").arg(ring, 0, 'g', 17).arg(closed, 0, 'g', 17)));
}

void TestPairWeight::ring_data()
{
    QTest::addColumn<LightProfile>("light");
    QTest::addColumn<QRectF>("g");
    QTest::addColumn<QRectF>("h");
    QTest::addColumn<double>("sigma");

    const LightProfile gauss = LightProfile::gauss(200, 30);
    const LightProfile annulus = LightProfile::annulus(185, 215);
    QTest::newRow("gauss, opposite") << gauss << square(-200, 0, 30) << square(200, 0, 30) << 3.0;
    QTest::newRow("gauss, shifted")
        << gauss << square(-190, 20, 30) << square(212, -10, 30) << 10.0;
    QTest::newRow("gauss, diagonal")
        << gauss << square(-140, 140, 25) << square(145, -135, 30) << 3.0;
    QTest::newRow("annulus, opposite")
        << annulus << square(-200, 0, 30) << square(200, 0, 30) << 3.0;
    // Reflected, the overlap runs in x from -235 to -207, so the outer radius of 215 cuts through
    // it.
    QTest::newRow("annulus, edge inside")
        << annulus << square(-222, 5, 30) << square(220, 0, 30) << 3.0;
}

void TestPairWeight::ring()
{
    QFETCH(LightProfile, light);
    QFETCH(QRectF, g);
    QFETCH(QRectF, h);
    QFETCH(double, sigma);
    const double w = PairWeight(light, sigma).weight(g, h);
    // The reference shares just the intensity function with the code under test; its geometry and
    // its integration are its own.
    const long double expected = ringBruteForce(light, g, h, sigma);
    QVERIFY(expected > 0);
    const double relative = double(std::abs(w - expected) / expected);
    QVERIFY2(relative <= 1e-6, qPrintable(QStringLiteral("W %1, reference %2, relative %3")
                                              .arg(w, 0, 'g', 17)
                                              .arg(double(expected), 0, 'g', 17)
                                              .arg(relative)));
}

void TestPairWeight::vanishingSpread_data()
{
    QTest::addColumn<LightProfile>("light");
    QTest::addColumn<QRectF>("g");
    QTest::addColumn<QRectF>("h");

    const LightProfile uniform, gauss = LightProfile::gauss(200, 30);
    const LightProfile annulus = LightProfile::annulus(185, 215);
    // Edges in x that meet after the reflection: there the spread's effect is of first order.
    QTest::newRow("uniform") << uniform << square(-200, 3, 30) << square(200, 0, 30);
    // In y the squares overlap from -12 to 15, their edges 3 apart, so for a small σ what a shift
    // gains and loses there cancels. The first-order effect comes from x alone.
    QTest::newRow("gauss") << gauss << square(-200, 3, 30) << square(200, 0, 30);
    QTest::newRow("annulus") << annulus << square(-200, 3, 30) << square(200, 0, 30);
}

// As σ → 0, W(g, h) goes to the light of g ∩ h reflected, without spread's own path.
void TestPairWeight::vanishingSpread()
{
    QFETCH(LightProfile, light);
    QFETCH(QRectF, g);
    QFETCH(QRectF, h);
    const double limit =
        light.light(KFactorCalculation::intersection(g, KFactorCalculation::mirrored(h)));
    QVERIFY(limit > 0);
    // A spread of exactly 0 is accepted and gives the limit itself.
    QCOMPARE(PairWeight(light, 0).weight(g, h), limit);
    // Lets the first σ pass the comparison with the gap before it.
    double previous = std::numeric_limits<double>::infinity();
    for (const double sigma : {1.0, 0.1, 0.01, 0.001}) {
        const double gap = std::abs(PairWeight(light, sigma).weight(g, h) - limit) / limit;
        // The gap shrinks with σ, by the band of width ~σ along the overlap's edges.
        QVERIFY2(gap < previous, qPrintable(QString::number(sigma)));
        // Bounded on both sides: too large a gap is an error, too small a one means the spread was
        // ignored. Under the uniform profile the overlap in x is 30 - |δ|, on average 30 - 0.8 σ,
        // so the gap is about 0.027 σ.
        QVERIFY2(gap <= 0.1 * sigma && gap >= 0.001 * sigma,
                 qPrintable(QStringLiteral("σ %1: %2").arg(sigma).arg(gap)));
        previous = gap;
    }
}

void TestPairWeight::emptyRectangle()
{
    const LightProfile gauss = LightProfile::gauss(200, 30);
    // An empty rectangle, here without width and below without height, must give exactly 0;
    // against 0, QCOMPARE leaves no tolerance.
    QCOMPARE(PairWeight(gauss, 3).weight(QRectF(-200, 0, 0, 30), square(200, 0, 30)), 0.0);
    QCOMPARE(PairWeight(LightProfile(), 3).weight(square(-200, 0, 30), QRectF(200, 0, 30, 0)), 0.0);
}

void TestPairWeight::kWithoutSpread_data()
{
    QTest::addColumn<LightProfile>("light");
    QTest::addColumn<QRectF>("at");
    QTest::addColumn<QRectF>("ar");
    QTest::addColumn<QRectF>("bt");
    QTest::addColumn<QRectF>("br");

    const LightProfile uniform, gauss = LightProfile::gauss(200, 30);
    const LightProfile annulus = LightProfile::annulus(185, 215);
    // Alice's two squares share x from -205 to -197, and Bob's are their mirror images, so the
    // overlaps of both sides enter the result.
    const QRectF at = square(-190, 0, 30), ar = square(-212, 0, 30);
    const QRectF bt = square(190, 0, 30), br = square(212, 0, 30);
    QTest::newRow("uniform") << uniform << at << ar << bt << br;
    QTest::newRow("gauss") << gauss << at << ar << bt << br;
    QTest::newRow("annulus") << annulus << at << ar << bt << br;
    QTest::newRow("gauss, crossing") << gauss << square(-186, 28, 30) << square(-188, 43, 30)
                                     << square(181.5, -41.75, 35) << square(185, -35, 40);
}

// A spread of 0 is the computation without it to the last bit, and a vanishing one comes close.
void TestPairWeight::kWithoutSpread()
{
    QFETCH(LightProfile, light);
    QFETCH(QRectF, at);
    QFETCH(QRectF, ar);
    QFETCH(QRectF, bt);
    QFETCH(QRectF, br);
    const auto without = KFactorCalculation::compute(at, ar, bt, br, light);
    // Checked before the numbers are compared, so that the comparisons below rest on a computation
    // that went through.
    QCOMPARE(without.verdict, KFactorCalculation::Verdict::Ok);
    const auto zero = KFactorCalculation::compute(at, ar, bt, br, light, 0.0);
    // Gathers the result's doubles in a row for the byte comparison below, whose count of 18 has
    // to match this list.
    const auto fields = [](const KFactorCalculation::Result &r) {
        return std::vector<double>{r.uat, r.uar, r.uatar, r.ubt, r.ubr, r.ubtbr,
                                   r.ta,  r.tb,  r.sA,    r.cA,  r.sB,  r.cB,
                                   r.p00, r.p01, r.p10,   r.p11, r.k,   r.area};
    };
    QCOMPARE(zero.verdict, without.verdict);
    // QCOMPARE would forgive a relative difference of about 1e-12 between doubles; comparing bytes
    // forgives none.
    QVERIFY(std::memcmp(fields(zero).data(), fields(without).data(), 18 * sizeof(double)) == 0);

    // Small but not 0, so K may differ a little from the value without spread, though by no more
    // than 1e-4.
    const auto tiny = KFactorCalculation::compute(at, ar, bt, br, light, 1e-4);
    QCOMPARE(tiny.verdict, KFactorCalculation::Verdict::Ok);
    QVERIFY2(std::abs(tiny.k - without.k) <= 1e-4,
             qPrintable(QStringLiteral("%1 against %2").arg(tiny.k).arg(without.k)));
    QVERIFY(std::abs(tiny.ta - without.ta) <= 1e-4 * without.ta);
    // A spread that counts moves K.
    const auto wide = KFactorCalculation::compute(at, ar, bt, br, light, 10);
    QCOMPARE(wide.verdict, KFactorCalculation::Verdict::Ok);
    // Guards the checks above, which a compute() that ignored its spread would pass as well.
    QVERIFY(std::abs(wide.k - without.k) > 1e-3);
}

QTEST_GUILESS_MAIN(TestPairWeight)
#include "tst_pairweight.moc"
