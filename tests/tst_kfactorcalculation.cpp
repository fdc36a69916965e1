/*
 * Checks the calculation in two ways: against fixed tables of expected results, and against an
 * independent oracle on thousands of random placements. compareWithOracle() is the common core; it
 * compares the verdict first and then only the values the calculation reached before that verdict.
 * Random placements come from fixed seeds, and those the oracle marks as near a boundary are
 * skipped. The remaining tests hold single placements where floating-point rounding matters:
 * totals that drift apart, edges that only touch and a share that would fall below zero.
 */
#include "core/kfactorcalculation.h"
#include "tests/celloracle.h"
#include "tests/placementcase.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <limits>

using Verdict = KFactorCalculation::Verdict;
// Lets a verdict be stored in a test data column and read back with QFETCH.
Q_DECLARE_METATYPE(Verdict)

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// Two values that are not a number count as equal, which == would deny. If only one is, the
// difference is not a number either, the comparison is false and a mismatch is reported.
bool close(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || std::abs(a - b) <= 1e-9;
}

// 17 significant digits identify a double exactly, so a failing position can be copied from the
// message into a test of its own.
QString describe(const QRectF &r)
{
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(r.x(), 0, 'g', 17)
        .arg(r.y(), 0, 'g', 17)
        .arg(r.width())
        .arg(r.height());
}

} // namespace

class TestKFactorCalculation : public QObject
{
    Q_OBJECT

private:
    // A failed check inside returns only from this function, so a caller with a loop has to ask
    // currentTestFailed() itself.
    static void compareWithOracle(const QRectF &at, const QRectF &ar, const QRectF &bt,
                                  const QRectF &br);

private Q_SLOTS:
    void placements_data();
    void placements();
    void prozent_data();
    void prozent();
    void sumsDifferingByRoundingOnly_data();
    void sumsDifferingByRoundingOnly();
    void agreesWithOracle_data();
    void agreesWithOracle();
    void largeSides_data();
    void largeSides();
    void reportedLargePlacement();
    void edgesMeetingInTheLastBit();
    void sharesNeverNegative();
};

void TestKFactorCalculation::placements_data()
{
    addPlacementRows();
}

void TestKFactorCalculation::placements()
{
    QFETCH(PlacementCase, placement);
    const PlacementCase &c = placement;
    const QList<QRectF> a = c.areas();
    // compute() takes Alice's two areas first and then Bob's, the order in which the row lists
    // them.
    const auto r = KFactorCalculation::compute(a[0], a[1], a[2], a[3]);

    QCOMPARE(r.verdict, c.verdict);
    // Compared as the formatted percentages, so the table holds the texts a user reads and not raw
    // fractions.
    const QStringList shares{
        KFactorCalculation::prozent(r.uat),   KFactorCalculation::prozent(r.uar),
        KFactorCalculation::prozent(r.uatar), KFactorCalculation::prozent(r.ubt),
        KFactorCalculation::prozent(r.ubr),   KFactorCalculation::prozent(r.ubtbr)};
    QCOMPARE(shares, c.shares);
    // A row without joint values says that the calculation stops before the joint probabilities.
    QCOMPARE(r.jointComputed(), !c.joint.isEmpty());
    if (r.jointComputed()) {
        const QStringList joint{
            KFactorCalculation::prozent(r.p00), KFactorCalculation::prozent(r.p01),
            KFactorCalculation::prozent(r.p10), KFactorCalculation::prozent(r.p11)};
        QCOMPARE(joint, c.joint);
    }
    // K is compared only for an Ok verdict, as the other verdicts stop short of a valid result.
    if (r.verdict == Verdict::Ok)
        QCOMPARE(KFactorCalculation::prozent(r.k), c.k);
    // Goes through close(), so a row can also expect a factor that is not a number.
    QVERIFY2(close(r.sA, c.sA), qPrintable(QString::number(r.sA)));
    QVERIFY2(close(r.sB, c.sB), qPrintable(QString::number(r.sB)));
    // Whole-number corners make every area exact.
    QCOMPARE(r.ta, r.tb);
}

void TestKFactorCalculation::prozent_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("half") << 0.5 << QStringLiteral("50.00%");
    QTest::newRow("a third") << 1.0 / 3 << QStringLiteral("33.33%");
    QTest::newRow("two thirds") << 2.0 / 3 << QStringLiteral("66.67%");
    QTest::newRow("negative") << -0.8 << QStringLiteral("-80.00%");
    QTest::newRow("one") << 1.0 << QStringLiteral("100.00%");
    QTest::newRow("zero") << 0.0 << QStringLiteral("0.00%");
    // A value that could not be calculated is shown as zero, not as "nan".
    QTest::newRow("not a number") << notANumber << QStringLiteral("0.00%");
    // Halves exact in binary round towards positive infinity on both signs.
    QTest::newRow("positive half") << 1.0 / 32 << QStringLiteral("3.13%");
    // -1 / 32 is -3.125 %, a tie that goes up to -3.12; the positive row's 3.125 % goes up to
    // 3.13.
    QTest::newRow("negative half") << -1.0 / 32 << QStringLiteral("-3.12%");
    // -0.00001 % rounds to zero, and the text must not keep the minus sign.
    QTest::newRow("tiny negative") << -1e-7 << QStringLiteral("0.00%");
}

void TestKFactorCalculation::prozent()
{
    QFETCH(double, value);
    QFETCH(QString, text);

    // The user's locale must not change the decimal point.
    const QLocale before;
    // German writes a decimal comma, so a conversion that followed the default locale would give
    // "50,00%".
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString got = KFactorCalculation::prozent(value);
    // Restored before the comparison, which returns on failure and would leave the German locale
    // to the tests that follow.
    QLocale::setDefault(before);
    QCOMPARE(got, text);
}

// In these rows the two totals should be equal but differ through rounding; that must not lead to
// the verdict that the areas differ.
void TestKFactorCalculation::sumsDifferingByRoundingOnly_data()
{
    QTest::addColumn<qreal>("side");
    QTest::addColumn<QList<QPointF>>("centres");
    QTest::addColumn<Verdict>("verdict");

    // Centres with four decimals, as typed into the panel or left by a drag.
    QTest::newRow("fractional centres") << 30.0
                                        << QList<QPointF>{{-93.7449, 4.645},
                                                          {-91.1987, 24.8549},
                                                          {103.8383, -4.6975},
                                                          {103.038, -20.1287}}
                                        << Verdict::Ok;
    // Far too large for a detector; areas this big drift apart by more than 1e-8, and the bound
    // grows with them.
    QTest::newRow("huge areas") << 100000.0
                                << QList<QPointF>{{-53023.41, 8964.246},
                                                  {-44566.397, 44837.256},
                                                  {94522.702, -12680.296},
                                                  {87090.526, -56268.584}}
                                << Verdict::Ok;
}

void TestKFactorCalculation::sumsDifferingByRoundingOnly()
{
    QFETCH(qreal, side);
    QFETCH(QList<QPointF>, centres);
    QFETCH(Verdict, verdict);

    // The rows give centres, while compute() works on rectangles, so each centre is turned into a
    // square of the given side.
    QRectF r[4];
    for (int i = 0; i < 4; ++i)
        r[i] = areaAroundCentre(centres[i], QSizeF(side, side));
    const auto result = KFactorCalculation::compute(r[0], r[1], r[2], r[3]);
    // The two totals must really differ for the row to show anything.
    QVERIFY(result.ta != result.tb);
    // Checked after making sure that the totals differ, so Ok here means that the difference was
    // tolerated and not absent.
    QCOMPARE(result.verdict, verdict);
    if (verdict == Verdict::Ok)
        compareWithOracle(r[0], r[1], r[2], r[3]);
}

void TestKFactorCalculation::compareWithOracle(const QRectF &at, const QRectF &ar, const QRectF &bt,
                                               const QRectF &br)
{
    const auto r = KFactorCalculation::compute(at, ar, bt, br);
    const CellOracle o({at, ar, bt, br});
    const QString where = QStringLiteral("at %1 ar %2 bt %3 br %4")
                              .arg(describe(at), describe(ar), describe(bt), describe(br));
    // Comes first because the choices below use only the calculation's verdict, which then stands
    // for the oracle's too.
    QVERIFY2(r.verdict == o.verdict, qPrintable(QStringLiteral("verdict %1, oracle %2, %3")
                                                    .arg(int(r.verdict))
                                                    .arg(int(o.verdict))
                                                    .arg(where)));

    // Collects every deviation before failing, so one message shows whether a single value is off
    // or everything after it as well.
    QStringList mismatches;
    const auto check = [&](const char *name, double unit, double oracle) {
        if (!close(unit, oracle))
            mismatches << QStringLiteral("%1: %2, oracle %3")
                              .arg(QLatin1String(name))
                              .arg(unit, 0, 'g', 17)
                              .arg(oracle, 0, 'g', 17);
    };
    // The shares are compared for every verdict, as they are there even when a later check fails.
    check("uat", r.uat, o.shares[0]);
    check("uar", r.uar, o.shares[1]);
    check("uatar", r.uatar, o.shares[2]);
    check("ubt", r.ubt, o.shares[3]);
    check("ubr", r.ubr, o.shares[4]);
    check("ubtbr", r.ubtbr, o.shares[5]);
    // Compare what the unit got as far as before its verdict.
    const bool factorsReached = r.verdict != Verdict::AreasDiffer
                                && r.verdict != Verdict::AliceNoOverlap
                                && r.verdict != Verdict::BobNoOverlap;
    if (factorsReached)
        check("sA", r.sA, o.sA);
    // With AliceScaling the comparison ends at sA; cA and sB are compared only for verdicts beyond
    // it.
    if (factorsReached && r.verdict != Verdict::AliceScaling) {
        check("cA", r.cA, o.cA);
        check("sB", r.sB, o.sB);
    }
    // The joint probabilities are compared together with cB, whether or not they lead to an Ok
    // verdict.
    if (r.jointComputed()) {
        check("cB", r.cB, o.cB);
        check("p00", r.p00, o.p[0]);
        check("p01", r.p01, o.p[1]);
        check("p10", r.p10, o.p[2]);
        check("p11", r.p11, o.p[3]);
    }
    if (r.verdict == Verdict::Ok)
        check("k", r.k, o.k);
    QVERIFY2(mismatches.isEmpty(),
             qPrintable(mismatches.join(QStringLiteral("; ")) + QStringLiteral(", ") + where));
}

void TestKFactorCalculation::agreesWithOracle_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<double>("grid");

    // Continuous centres, and centres on a grid whose edges often coincide or touch.
    QTest::newRow("any fraction") << 20240601u << 0.0;
    // Whole steps of 0.25 are exact in binary, so coinciding edges are equal to the last bit and
    // touching really occurs.
    QTest::newRow("quarter units") << 7u << 0.25;
    QTest::newRow("whole units") << 1234u << 1.0;
}

void TestKFactorCalculation::agreesWithOracle()
{
    QFETCH(quint32, seed);
    QFETCH(double, grid);

    // A fixed seed repeats the same sequence on each run, so a failure can be reproduced.
    QRandomGenerator random(seed);
    const double sides[] = {20, 25, 30, 35, 40};
    // Draws a value within the spread on either side of the middle and, with a grid, rounds it to
    // the nearest grid line: 3.3 on a grid of 0.25 is 13.2 steps, which become 13 and give 3.25.
    // Grid 0 leaves the value as drawn.
    const auto coordinate = [&](double around, double spread) {
        const double v = around + (random.generateDouble() * 2 - 1) * spread;
        return grid > 0 ? std::round(v / grid) * grid : v;
    };

    int compared = 0;
    // Indexed by the verdict's number, so each verdict's number has to stay below 8.
    QList<int> seen(8, 0);
    constexpr int placements = 3000;
    for (int n = 0; n < placements; ++n) {
        // Tight placements mostly pass every check, loose ones mostly fail one.
        const double spread = 6 + random.generateDouble() * 20;
        QRectF r[4];
        for (int i = 0; i < 4; ++i) {
            // Each detector gets its own side, so the two areas of one person often differ in
            // size.
            const double side = sides[random.bounded(5)];
            r[i] = areaAroundCentre(
                QPointF(coordinate(i < 2 ? -100 : 100, spread), coordinate(0, spread)),
                QSizeF(side, side));
        }
        // Asked before the comparison, because a placement near a boundary may fall on either side
        // of a check through rounding alone.
        const CellOracle o({r[0], r[1], r[2], r[3]});
        if (o.nearBoundary)
            continue;
        compareWithOracle(r[0], r[1], r[2], r[3]);
        // Stops at the first failing placement, as going on would only repeat messages for the
        // rest of the 3000.
        if (QTest::currentTestFailed())
            return;
        // More than 2700 of the 3000 placements have to get here, or the test fails for having
        // skipped too many.
        ++compared;
        ++seen[int(o.verdict)];
    }
    // The sample must reach every outcome that real placements give, and few may be skipped.
    QVERIFY2(compared > placements * 9 / 10, qPrintable(QString::number(compared)));
    // AreasDiffer is not in the list: the random rectangles are not expected to produce it.
    for (Verdict v : {Verdict::Ok, Verdict::AliceNoOverlap, Verdict::BobNoOverlap,
                      Verdict::AliceScaling, Verdict::BobScaling, Verdict::SumNotOne})
        QVERIFY2(seen[int(v)] > 0, qPrintable(QString::number(int(v))));
}

void TestKFactorCalculation::largeSides_data()
{
    QTest::addColumn<double>("side");
    QTest::addColumn<quint32>("seed");

    // From about side 7,000 on, one rounding step of the totals exceeds 1e-8.
    QTest::newRow("7,000") << 7000.0 << 71u;
    // One such square covers 1e8, and doubles of that size are about 1.5e-8 apart.
    QTest::newRow("10,000") << 10000.0 << 101u;
    QTest::newRow("100,000") << 100000.0 << 1001u;
    // Here a square covers 1e14, where neighbouring doubles are 1 / 64 apart, far beyond any fixed
    // bound of 1e-8.
    QTest::newRow("10,000,000") << 1e7 << 10001u;
}

void TestKFactorCalculation::largeSides()
{
    QFETCH(double, side);
    QFETCH(quint32, seed);

    // Placements as on the desktop, scaled up: the model's answers do not depend on the scale.
    QRandomGenerator random(seed);
    // 30 is the side that the distances of 100 and the spread of 6 to 26 belong to. For side
    // 10,000 the scale is about 333, which puts the centres around 33,333 on either side.
    const double scale = side / 30;
    int differing = 0;
    for (int n = 0; n < 1000; ++n) {
        const double spread = (6 + random.generateDouble() * 20) * scale;
        QRectF r[4];
        for (int i = 0; i < 4; ++i) {
            const QPointF centre((i < 2 ? -100 : 100) * scale
                                     + (random.generateDouble() * 2 - 1) * spread,
                                 (random.generateDouble() * 2 - 1) * spread);
            // All four squares have the same side here; only their positions vary.
            r[i] = areaAroundCentre(centre, QSizeF(side, side));
        }
        if (CellOracle({r[0], r[1], r[2], r[3]}).nearBoundary)
            continue;
        const auto result = KFactorCalculation::compute(r[0], r[1], r[2], r[3]);
        // Compared exactly, since a difference in the last bit is already what the row is after.
        if (result.ta != result.tb)
            ++differing;
        // Shares, factors and K do not grow with the side, so the fixed tolerance of 1e-9 holds
        // for these sizes too.
        compareWithOracle(r[0], r[1], r[2], r[3]);
        if (QTest::currentTestFailed())
            return;
    }
    // The rows must really take the totals apart, or they show nothing.
    QVERIFY2(differing > 100, qPrintable(QString::number(differing)));
}

void TestKFactorCalculation::reportedLargePlacement()
{
    // Centres and sides as reported with "areas differ"; the exact model gives K = 0.89446.
    const QRectF at = areaAroundCentre({-28378.330498989402, 2926.6191921375303}, {10000, 10000});
    const QRectF ar = areaAroundCentre({-32111.541038921703, 11556.268143485515}, {10000, 10000});
    const QRectF bt = areaAroundCentre({30486.42031568932, -3397.8796614215544}, {10000, 10000});
    const QRectF br = areaAroundCentre({34458.72937606364, -11227.246587052832}, {10000, 10000});
    const auto r = KFactorCalculation::compute(at, ar, bt, br);
    QCOMPARE(r.verdict, Verdict::Ok);
    // The known K has five decimals, so half a unit of the last one is as close as it can be
    // checked; the oracle then compares the full value.
    QVERIFY2(std::abs(r.k - 0.89446) < 5e-6, qPrintable(QString::number(r.k, 'g', 17)));
    compareWithOracle(at, ar, bt, br);
}

void TestKFactorCalculation::edgesMeetingInTheLastBit()
{
    // Typed with four decimals, at's top edge and ar's bottom edge are the same line; in floating
    // point they differ in the last bit. Bob's areas are Alice's reflected.
    const QRectF at = areaAroundCentre({-94.4822, 4.3892}, {25, 25});
    // This bottom edge is -23.1108 + 15 = -8.1108, and at's top edge is 4.3892 - 12.5 = -8.1108.
    const QRectF ar = areaAroundCentre({-119.9921, -23.1108}, {30, 30});
    const QRectF bt = areaAroundCentre({94.4822, -4.3892}, {25, 25});
    const QRectF br = areaAroundCentre({119.9921, 23.1108}, {30, 30});
    // If the two edges were equal to the last bit, the placement would no longer test anything, so
    // this guards the numbers chosen above.
    QVERIFY(at.y() != ar.y() + ar.height());
    QVERIFY(std::abs(at.y() - (ar.y() + ar.height())) < 1e-13);

    // A gap or overlap of rounding size must count as none, so the result is the empty rectangle
    // and not a sliver about 1e-13 high.
    QCOMPARE(KFactorCalculation::intersection(at, ar), QRectF(0, 0, 0, 0));
    const auto r = KFactorCalculation::compute(at, ar, bt, br);
    // The squares only touch: Alice has no overlap, and her two areas differ.
    QCOMPARE(r.verdict, Verdict::AliceNoOverlap);
    QCOMPARE(r.uatar, 0.0);
    // Without an overlap the total is the sum of both squares, 25 * 25 + 30 * 30 = 1525, of which
    // at has 625.
    QCOMPARE(r.uat, 625.0 / 1525);
}

void TestKFactorCalculation::sharesNeverNegative()
{
    // Found among a million placements with four-decimal centres: Ubt is a difference of areas
    // that rounding left at -5.7e-14.
    const QRectF at = areaAroundCentre({-98.6702, 6.4876}, {30, 30});
    const QRectF ar = areaAroundCentre({-104.985, -0.8999}, {20, 20});
    const QRectF bt = areaAroundCentre({106.5469, 0.4716}, {30, 30});
    const QRectF br = areaAroundCentre({104.2423, -6.2668}, {40, 40});
    const auto r = KFactorCalculation::compute(at, ar, bt, br);
    // Covers all six shares, since each of them could be left slightly below zero in the same way.
    for (double share : {r.uat, r.uar, r.uatar, r.ubt, r.ubr, r.ubtbr})
        QVERIFY2(share >= 0, qPrintable(QString::number(share)));
    // Against zero only an exact zero passes this comparison, so a leftover of -5.7e-14 would
    // fail.
    QCOMPARE(r.ubt, 0.0);
    compareWithOracle(at, ar, bt, br);
}

// Runs without an application object, which is enough for plain calculations; a test that needs an
// event loop or widgets could not run under this macro.
QTEST_APPLESS_MAIN(TestKFactorCalculation)
#include "tst_kfactorcalculation.moc"
