#include "core/detectorarea.h"
#include "core/kfactorcalculation.h"
#include "tests/celloracle.h"

#include <QRandomGenerator>
#include <QtTest>

#include <array>
#include <cmath>

using Verdict = KFactorCalculation::Verdict;
Q_DECLARE_METATYPE(Verdict)
Q_DECLARE_METATYPE(LightProfile)

namespace {

std::array<QRectF, 4> squares(const std::array<QPointF, 4> &centres, double side)
{
    std::array<QRectF, 4> r;
    for (int i = 0; i < 4; ++i)
        r[i] = areaAroundCentre(centres[i], QSizeF(side, side));
    return r;
}

} // namespace

class TestLightComputation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void agreesWithCells_data();
    void agreesWithCells();
    void regionWithoutLight();
    void faintLightComparedRelatively_data();
    void faintLightComparedRelatively();
    void plainAreaBeside();
};

void TestLightComputation::agreesWithCells_data()
{
    QTest::addColumn<LightProfile>("light");
    QTest::addColumn<double>("around");
    QTest::addColumn<quint32>("seed");

    QTest::newRow("gauss on the ring") << LightProfile::gauss() << 200.0 << 11u;
    QTest::newRow("gauss inside the ring") << LightProfile::gauss() << 170.0 << 12u;
    QTest::newRow("annulus on the ring") << LightProfile::annulus() << 200.0 << 13u;
    QTest::newRow("wide disc") << LightProfile::annulus(0, 230) << 200.0 << 14u;
}

void TestLightComputation::agreesWithCells()
{
    QFETCH(LightProfile, light);
    QFETCH(double, around);
    QFETCH(quint32, seed);

    QRandomGenerator random(seed);
    const double sides[] = {20, 25, 30, 35, 40};
    int compared = 0;
    for (int n = 0; n < 200; ++n) {
        // Both sides' detectors overlap: the splitters take part wherever the light falls.
        const double angle = (random.generateDouble() - 0.5) * 1.5;
        const QPointF centre(-around * std::cos(angle), around * std::sin(angle));
        std::array<QRectF, 4> r;
        for (int i = 0; i < 4; ++i) {
            const double side = sides[random.bounded(5)];
            const QPointF jitter((random.generateDouble() * 2 - 1) * 8,
                                 (random.generateDouble() * 2 - 1) * 8);
            r[i] = areaAroundCentre((i < 2 ? centre : -centre) + jitter, QSizeF(side, side));
        }
        // Only placements far from every check's boundary are compared.
        const CellOracle o(r, light);
        if (o.verdict != Verdict::Ok || o.nearBoundary)
            continue;
        const auto result = KFactorCalculation::compute(r[0], r[1], r[2], r[3], light);
        QCOMPARE(result.verdict, Verdict::Ok);
        const double got[] = {result.uat,   result.uar, result.uatar, result.ubt, result.ubr,
                              result.ubtbr, result.sA,  result.sB,    result.p00, result.p01,
                              result.p10,   result.p11, result.k};
        const double expected[] = {o.shares[0], o.shares[1], o.shares[2], o.shares[3], o.shares[4],
                                   o.shares[5], o.sA,        o.sB,        o.p[0],      o.p[1],
                                   o.p[2],      o.p[3],      o.k};
        for (int i = 0; i < 13; ++i)
            QVERIFY2(std::abs(got[i] - expected[i]) <= 1e-9,
                     qPrintable(QStringLiteral("value %1: %2 against %3, placement %4")
                                    .arg(i)
                                    .arg(got[i], 0, 'g', 17)
                                    .arg(expected[i], 0, 'g', 17)
                                    .arg(n)));
        ++compared;
    }
    QVERIFY2(compared > 40, qPrintable(QString::number(compared)));
}

void TestLightComputation::regionWithoutLight()
{
    // The common region lies inside the annulus's hole: it has area but no light, and gets the
    // verdict an empty common region gets.
    const auto r = squares({{{-100, 0}, {-100, 20}, {100, 0}, {100, -20}}}, 30);
    const auto plane = KFactorCalculation::compute(r[0], r[1], r[2], r[3]);
    QCOMPARE(plane.verdict, Verdict::Ok);
    const auto dark = KFactorCalculation::compute(r[0], r[1], r[2], r[3], LightProfile::annulus());
    QCOMPARE(dark.ta, 0.0);
    QCOMPARE(dark.area, plane.ta);
    QCOMPARE(dark.verdict, Verdict::SumNotOne);

    const auto empty = squares({{{-100, 0}, {-100, 20}, {100, 100}, {100, 150}}}, 30);
    QCOMPARE(KFactorCalculation::compute(empty[0], empty[1], empty[2], empty[3]).verdict,
             dark.verdict);
}

void TestLightComputation::faintLightComparedRelatively_data()
{
    QTest::addColumn<double>("shift");
    QTest::addColumn<Verdict>("verdict");

    // Far outside the ring the light is about 1e-200: only a comparison relative to it can tell
    // equal lights from different ones. Shifting ar and br by a thousandth of a unit along the
    // ring's radius changes their light by about a thousandth.
    QTest::newRow("mirrored, equal light") << 0.0 << Verdict::Ok;
    QTest::newRow("unequal light") << 0.001 << Verdict::AliceNoOverlap;
}

void TestLightComputation::faintLightComparedRelatively()
{
    QFETCH(double, shift);
    QFETCH(Verdict, verdict);

    // at and ar lie mirror-symmetric about the x axis, so without a shift their lights are equal.
    const auto r = squares({{{-600, -25}, {-600 - shift, 25}, {600, 25}, {600 + shift, -25}}}, 30);
    const auto result = KFactorCalculation::compute(r[0], r[1], r[2], r[3], LightProfile::gauss());
    QVERIFY(result.ta > 0 && result.ta < 1e-150);
    QCOMPARE(result.verdict, verdict);
    if (verdict == Verdict::Ok)
        QCOMPARE(result.k, 1.0);
}

void TestLightComputation::plainAreaBeside()
{
    const auto r = squares({{{-195.5, 3.25}, {-203, 17}, {198.75, 1.5}, {206, -22.5}}}, 30);
    const auto plane = KFactorCalculation::compute(r[0], r[1], r[2], r[3]);
    const auto lit = KFactorCalculation::compute(r[0], r[1], r[2], r[3], LightProfile::gauss());
    QCOMPARE(plane.area, plane.ta);
    QCOMPARE(lit.area, plane.ta);
    // Around the ring's peak the light of a region is a little less than its area.
    QVERIFY(lit.ta < lit.area && lit.ta > 0.5 * lit.area);
}

QTEST_APPLESS_MAIN(TestLightComputation)
#include "tst_lightcomputation.moc"
