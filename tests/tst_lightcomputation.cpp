#include "core/detectorarea.h"
#include "core/kfactorcalculation.h"
#include "tests/celloracle.h"

#include <QRandomGenerator>
#include <QtTest>

#include <array>
#include <cmath>

using Verdict = KFactorCalculation::Verdict;
/// The four detectors' centres, at, ar, bt, br.
using Centres = std::array<QPointF, 4>;
/// x, y and side of at, ar, bt, br.
using Numbers = std::array<double, 12>;
Q_DECLARE_METATYPE(Verdict)
Q_DECLARE_METATYPE(Centres)
Q_DECLARE_METATYPE(Numbers)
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
    void regionWithoutLight_data();
    void regionWithoutLight();
    void evenLightGivesThePlaneVerdicts_data();
    void evenLightGivesThePlaneVerdicts();
    void evenLightAgreesAcrossPlacements();
    void faintOverlapIsNone_data();
    void faintOverlapIsNone();
    void unlitOverlapMessage_data();
    void unlitOverlapMessage();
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

void TestLightComputation::regionWithoutLight_data()
{
    QTest::addColumn<Centres>("centres");
    QTest::addColumn<LightProfile>("light");

    // The common region inside the annulus's hole, and far outside a narrow ring.
    QTest::newRow("in the hole") << Centres{{{-100, 0}, {-100, 20}, {100, 0}, {100, -20}}}
                                 << LightProfile::annulus();
    QTest::newRow("outside a narrow ring") << Centres{{{-300, 0}, {-300, 20}, {300, 0}, {300, -20}}}
                                           << LightProfile::annulus(190, 210);
}

void TestLightComputation::regionWithoutLight()
{
    QFETCH(Centres, centres);
    QFETCH(LightProfile, light);

    // The common region has area but no light: a verdict of its own, with shares of 0 rather
    // than 0 / 0.
    const auto r = squares(centres, 30);
    const auto plane = KFactorCalculation::compute(r[0], r[1], r[2], r[3]);
    QCOMPARE(plane.verdict, Verdict::Ok);
    const auto dark = KFactorCalculation::compute(r[0], r[1], r[2], r[3], light);
    QCOMPARE(dark.ta, 0.0);
    QCOMPARE(dark.area, plane.ta);
    QCOMPARE(dark.verdict, Verdict::NoLight);
    for (const double share : {dark.uat, dark.uar, dark.uatar, dark.ubt, dark.ubr, dark.ubtbr})
        QCOMPARE(share, 0.0);
    QVERIFY(std::isnan(dark.k) && std::isnan(dark.p00) && std::isnan(dark.sA));
    QVERIFY(!dark.jointComputed());

    // A common region without area keeps the plane model's verdict under any light.
    const auto empty = squares({{{-100, 0}, {-100, 20}, {100, 100}, {100, 150}}}, 30);
    QCOMPARE(KFactorCalculation::compute(empty[0], empty[1], empty[2], empty[3]).verdict,
             Verdict::SumNotOne);
    QCOMPARE(KFactorCalculation::compute(empty[0], empty[1], empty[2], empty[3], light).verdict,
             Verdict::SumNotOne);
}

void TestLightComputation::evenLightGivesThePlaneVerdicts_data()
{
    QTest::addColumn<Numbers>("placement");

    // Whole-number placements whose scaling factor is exactly 0 or 1 in the plane model; under
    // light that is even over them the light's rounding put it a few 1e-16 outside [0, 1].
    QTest::newRow("sA 0") << Numbers{-189, -25, 31, -164, -43, 27, 177, 25, 27, 175, 48, 29};
    QTest::newRow("sA 1") << Numbers{-246, -44, 23, -237, -40, 34, 228, 53, 32, 245, 38, 22};
    QTest::newRow("sA 1, sB almost 0")
        << Numbers{-229, 10, 25, -229, -10, 35, 224, 0, 33, 229, -4, 22};
    QTest::newRow("sB 1") << Numbers{-193, 14, 34, -188, 33, 29, 209, -17, 29, 192, -40, 26};
    QTest::newRow("sA 0, sB 1") << Numbers{-193, -25, 21, -196, -43, 27, 175, 16, 27, 170, 26, 37};
    QTest::newRow("sA 0, Bob's out of range")
        << Numbers{-222, 45, 29, -221, 66, 40, 232, -52, 21, 226, -38, 30};
    QTest::newRow("sA 1, Bob's out of range")
        << Numbers{-176, 43, 22, -191, 49, 26, 196, -25, 26, 191, -21, 26};
}

void TestLightComputation::evenLightGivesThePlaneVerdicts()
{
    QFETCH(Numbers, placement);

    std::array<QRectF, 4> r;
    for (int i = 0; i < 4; ++i) {
        const double side = placement[3 * i + 2];
        r[i] = areaAroundCentre({placement[3 * i], placement[3 * i + 1]}, {side, side});
    }
    const auto plane = KFactorCalculation::compute(r[0], r[1], r[2], r[3]);
    QVERIFY((plane.uatar > 0 && (plane.sA == 0 || plane.sA == 1))
            || (plane.ubtbr > 0 && (plane.sB == 0 || plane.sB == 1)));
    // Light of 1 out to far beyond the scene: every light is the plain area, up to rounding.
    const auto even =
        KFactorCalculation::compute(r[0], r[1], r[2], r[3], LightProfile::annulus(0, 100000));
    QCOMPARE(even.verdict, plane.verdict);
    if (plane.verdict != Verdict::Ok)
        return;
    QCOMPARE(even.sA, plane.sA);
    QVERIFY2(std::abs(even.sB - plane.sB) < 1e-12, qPrintable(QString::number(even.sB)));
    QVERIFY2(std::abs(even.k - plane.k) < 1e-12, qPrintable(QString::number(even.k - plane.k)));
}

void TestLightComputation::evenLightAgreesAcrossPlacements()
{
    // Random whole-number placements with overlapping detectors on both sides; those whose
    // scaling factors lie on an end of [0, 1] are the ones rounding could flip.
    QRandomGenerator random(22);
    const auto between = [&](int low, int high) { return int(random.bounded(low, high + 1)); };
    const LightProfile even = LightProfile::annulus(0, 100000);
    int atEnds = 0;
    for (int n = 0; n < 20000; ++n) {
        Centres c;
        c[0] = QPointF(-between(150, 250), between(-60, 60));
        c[1] = c[0] + QPointF(between(-25, 25), between(-25, 25));
        c[2] = -c[0] + QPointF(between(-20, 20), between(-20, 20));
        c[3] = c[2] + QPointF(between(-25, 25), between(-25, 25));
        std::array<QRectF, 4> r;
        for (int i = 0; i < 4; ++i) {
            const double side = between(20, 40);
            r[i] = areaAroundCentre(c[i], {side, side});
        }
        const auto plane = KFactorCalculation::compute(r[0], r[1], r[2], r[3]);
        const auto lit = KFactorCalculation::compute(r[0], r[1], r[2], r[3], even);
        atEnds += (plane.uatar > 0 && (plane.sA == 0 || plane.sA == 1))
                  || (plane.ubtbr > 0 && (plane.sB == 0 || plane.sB == 1));
        QVERIFY2(lit.verdict == plane.verdict,
                 qPrintable(QStringLiteral("placement %1: %2 instead of %3")
                                .arg(n)
                                .arg(int(lit.verdict))
                                .arg(int(plane.verdict))));
    }
    QVERIFY2(atEnds >= 5, qPrintable(QString::number(atEnds)));
}

void TestLightComputation::faintOverlapIsNone_data()
{
    QTest::addColumn<double>("arX");
    QTest::addColumn<bool>("subnormal");

    // ar's left edge 16.2 to 16.5 units inside a ring of FWHM 1 (σ 0.42): the overlap's light
    // is about 1e-288, below the double's normal range (1e-316), or none at all.
    QTest::newRow("1e-288") << -169.0 << false;
    QTest::newRow("subnormal") << -168.25 << true;
    QTest::newRow("none") << -168.0 << false;
}

void TestLightComputation::faintOverlapIsNone()
{
    QFETCH(double, arX);
    QFETCH(bool, subnormal);

    // at straddles the ring; ar overlaps it only well inside the ring, and Bob's two detectors
    // coincide over both. The rest of ar has no more light than the overlap, so Alice's sides
    // cover unequal light and her overlap counts as none.
    const LightProfile light = LightProfile::gauss(200, 1);
    const QRectF at = areaAroundCentre({-190, 0}, {40, 40});
    const QRectF ar = areaAroundCentre({arX, 0}, {30, 30});
    const QRectF b = areaAroundCentre({180, 0}, {60, 60});
    const double overlapLight = light.light(KFactorCalculation::intersection(at, ar));
    QCOMPARE(overlapLight > 0 && overlapLight < std::numeric_limits<double>::min(), subnormal);
    const auto r = KFactorCalculation::compute(at, ar, b, b, light);
    QVERIFY(r.ta > 1);
    QCOMPARE(r.verdict, Verdict::AliceNoOverlap);
    QVERIFY(r.unlitOverlap);
    QVERIFY(std::isnan(r.sA));
}

void TestLightComputation::unlitOverlapMessage_data()
{
    QTest::addColumn<Centres>("centres");
    QTest::addColumn<LightProfile>("light");
    QTest::addColumn<Verdict>("verdict");
    QTest::addColumn<bool>("unlit");
    QTest::addColumn<QString>("message");

    const QString alice = QStringLiteral(
        "Strahlteilerverhältnis bei Alice nicht einstellbar (Kein Licht im Überlapp)");
    const QString bob =
        QStringLiteral("Strahlteilerverhältnis bei Bob nicht einstellbar (Kein Licht im Überlapp)");
    // Under the ring as drawn (185 to 215) the overlap x from -180 to -175 lies in the hole,
    // and so does the rest of the detector reaching in from -180.
    const Centres aliceInHole{{{-190, 0}, {-165, 0}, {190, 0}, {165, 0}}};
    const Centres bobInHole{{{-190, 0}, {-190, 0}, {190, 0}, {165, 0}}};
    QTest::newRow("Alice's overlap in the hole")
        << aliceInHole << LightProfile::annulus() << Verdict::AliceNoOverlap << true << alice;
    QTest::newRow("Bob's overlap in the hole")
        << bobInHole << LightProfile::annulus() << Verdict::BobNoOverlap << true << bob;
    // The same detectors under uniform light have light in the overlap, and a K.
    QTest::newRow("uniform") << aliceInHole << LightProfile() << Verdict::Ok << false << QString();
    // Detectors that do not overlap at all keep the message they always had.
    QTest::newRow("no overlap")
        << Centres{{{-190, 0}, {-160, 0}, {190, 0}, {160, 0}}} << LightProfile::annulus()
        << Verdict::AliceNoOverlap << false
        << "Strahlteilerverhältnis bei Alice nicht einstellbar (Kein Überlapp)";
}

void TestLightComputation::unlitOverlapMessage()
{
    QFETCH(Centres, centres);
    QFETCH(LightProfile, light);
    QFETCH(Verdict, verdict);
    QFETCH(bool, unlit);
    QFETCH(QString, message);

    const auto r = squares(centres, 30);
    const auto result = KFactorCalculation::compute(r[0], r[1], r[2], r[3], light);
    QCOMPARE(result.verdict, verdict);
    QCOMPARE(result.unlitOverlap, unlit);
    QCOMPARE(KFactorCalculation::message(result), message);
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
