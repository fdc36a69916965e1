#include "core/detectorarea.h"
#include "core/kfactorcalculation.h"
#include "core/pairweight.h"
#include "core/photonsimulation.h"

#include <QtTest>

#include <array>
#include <cmath>
#include <vector>

Q_DECLARE_METATYPE(LightProfile)

namespace {

using Verdict = KFactorCalculation::Verdict;

struct Placement
{
    const char *name;
    std::array<QPointF, 4> centre; ///< at, ar, bt, br
    std::array<double, 4> side;

    QRectF area(int i) const { return areaAroundCentre(centre[i], QSizeF(side[i], side[i])); }
};

/// Placements around the ring with both sides' detectors overlapping, so that the beam splitters
/// take part; K from strongly positive to negative, and in the last two depending on the profile.
const std::vector<Placement> &placements()
{
    static const std::vector<Placement> list{
        {"overlapping pairs", {{{-200, 0}, {-200, 20}, {200, 0}, {200, -20}}}, {30, 30, 30, 30}},
        {"crossing", {{{-186, 28}, {-188, 43}, {181.5, -41.75}, {185, -35}}}, {30, 30, 35, 40}},
        {"all sizes",
         {{{-175.25, -73.75}, {-181.5, -67}, {180, 77.75}, {186.25, 66.75}}},
         {35, 35, 35, 35}},
        {"weights matter",
         {{{-197, 52.25}, {-182.5, 58.25}, {195.75, -60.5}, {187.25, -58.75}}},
         {40, 35, 35, 40}},
        {"small, negative",
         {{{-154.5, -124.5}, {-158.75, -121.5}, {161.25, 122.5}, {151.5, 126}}},
         {25, 25, 25, 30}},
    };
    return list;
}

/// The light of the whole plane under the profile (the scene's square under the uniform one),
/// worked out in closed form.
double totalLight(const LightProfile &light)
{
    const double pi = std::acos(-1.0);
    switch (light.shape()) {
    case LightProfile::Shape::Uniform:
        return 800.0 * 800.0;
    case LightProfile::Shape::Annulus:
        return pi * (light.outer() * light.outer() - light.inner() * light.inner());
    case LightProfile::Shape::Gauss: {
        // 2π ∫₀^∞ r exp(−(r − R)² / 2σ²) dr
        const double r = light.radius(), s = light.sigma();
        return 2 * pi
               * (s * s * std::exp(-r * r / (2 * s * s))
                  + r * s * std::sqrt(pi / 2) * (1 + std::erf(r / (s * std::sqrt(2.0)))));
    }
    }
    return 0;
}

/// Mean and spread of a sample of z-scores.
struct Sample
{
    std::vector<double> z;

    double mean() const
    {
        double sum = 0;
        for (double v : z)
            sum += v;
        return sum / z.size();
    }
    double variance() const
    {
        const double m = mean();
        double sum = 0;
        for (double v : z)
            sum += (v - m) * (v - m);
        return sum / (z.size() - 1);
    }
    /// Mean and variance as a standard normal sample of this size gives them, within about
    /// four standard errors.
    bool looksStandardNormal() const
    {
        const double n = z.size();
        return std::abs(mean()) <= 4 / std::sqrt(n)
               && std::abs(variance() - 1) <= 4 * std::sqrt(2 / (n - 1));
    }
    QString describe() const
    {
        return QStringLiteral("%1 z-scores, mean %2, variance %3")
            .arg(z.size())
            .arg(mean())
            .arg(variance());
    }
};

} // namespace

class TestPhotonSimulation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void agreesWithTheWeightedK_data();
    void agreesWithTheWeightedK();
    void landingRates_data();
    void landingRates();
    void sameSeedSameCounts();
    void blocksStandAlone();
    void bitsFollowTheBeamSplitters();
    void noCoincidences();
    void yieldIsTwiceTheCommonLight_data();
    void yieldIsTwiceTheCommonLight();
    void pairsReachPastTheScene();
    void wilsonInterval_data();
    void wilsonInterval();
    void intervalKeepsItsWidthAtTheEnds();
    void spreadAgreesWithTheWeightedK_data();
    void spreadAgreesWithTheWeightedK();
    void spreadChangesTheCounts();
};

void TestPhotonSimulation::agreesWithTheWeightedK_data()
{
    QTest::addColumn<LightProfile>("light");
    QTest::addColumn<quint64>("pairs");

    // Pairs enough for about a thousand coincidences per run.
    QTest::newRow("uniform") << LightProfile() << quint64(600000);
    QTest::newRow("annulus") << LightProfile::annulus() << quint64(60000);
    QTest::newRow("gauss") << LightProfile::gauss() << quint64(60000);
    QTest::newRow("narrow gauss") << LightProfile::gauss(190, 12) << quint64(60000);
    // Blocks drawn from streams that repeated or followed each other would show in the spread.
    QTest::newRow("gauss, blocks")
        << LightProfile::gauss() << quint64(PhotonSimulation::blockPairs * 3 / 2);
}

void TestPhotonSimulation::agreesWithTheWeightedK()
{
    QFETCH(LightProfile, light);
    QFETCH(quint64, pairs);

    constexpr int seeds = 30;
    const double total = totalLight(light);
    // k_sim against K, and the number of coincidences against twice the share of the light that
    // falls on the common region: a pair counts whichever of its photons reaches Alice.
    Sample k, rate;
    std::uint64_t stream = 0;
    for (const Placement &p : placements()) {
        const QRectF at = p.area(0), ar = p.area(1), bt = p.area(2), br = p.area(3);
        const auto exact = KFactorCalculation::compute(at, ar, bt, br, light);
        QVERIFY2(exact.verdict == Verdict::Ok, p.name);
        const double share = 2 * exact.ta / total;
        for (int seed = 1; seed <= seeds; ++seed) {
            const auto counts = PhotonSimulation::run(at, ar, bt, br, light, exact.sA, exact.sB,
                                                      pairs, seed, stream++);
            const double n = counts.coincidences();
            QVERIFY2(n > 300, p.name);
            k.z.push_back((counts.k() - exact.k) / counts.standardError());
            rate.z.push_back((n - pairs * share) / std::sqrt(pairs * share * (1 - share)));
        }
    }
    QVERIFY2(k.looksStandardNormal(), qPrintable(k.describe()));
    QVERIFY2(rate.looksStandardNormal(), qPrintable(rate.describe()));
}

void TestPhotonSimulation::landingRates_data()
{
    QTest::addColumn<LightProfile>("light");

    QTest::newRow("uniform") << LightProfile();
    QTest::newRow("annulus") << LightProfile::annulus();
    QTest::newRow("gauss") << LightProfile::gauss();
    QTest::newRow("gauss of radius 0") << LightProfile::gauss(0, 150);
}

void TestPhotonSimulation::landingRates()
{
    QFETCH(LightProfile, light);

    // With both of a side's detectors on one square and Bob's on its reflection, every photon
    // landing in either square is a coincidence, its partner in the other: their number follows
    // twice the square's share of the light, inside the ring, on it, outside it and at its
    // centre, and seen from the axis in every quarter and across the turn from -180° to 180°.
    const double total = totalLight(light);
    Sample rate;
    std::uint64_t stream = 0;
    constexpr std::uint64_t pairs = 200000;
    for (const QPointF &centre :
         {QPointF(-165, 10), QPointF(-200, -30), QPointF(-240, 40), QPointF(-30, 20),
          QPointF(150, -140), QPointF(10, 195), QPointF(-45, -190), QPointF(210, 5)}) {
        const QRectF a = areaAroundCentre(centre, {60, 60});
        const QRectF b = areaAroundCentre(-centre, {60, 60});
        const double share = 2 * light.light(a) / total;
        if (share * pairs < 100)
            continue;
        for (int seed = 1; seed <= 20; ++seed) {
            const double n =
                PhotonSimulation::run(a, a, b, b, light, 0.5, 0.5, pairs, seed, stream++)
                    .coincidences();
            rate.z.push_back((n - pairs * share) / std::sqrt(pairs * share * (1 - share)));
        }
    }
    QVERIFY(rate.z.size() >= 100);
    QVERIFY2(rate.looksStandardNormal(), qPrintable(rate.describe()));
}

void TestPhotonSimulation::sameSeedSameCounts()
{
    const Placement &p = placements().front();
    const QRectF at = p.area(0), ar = p.area(1), bt = p.area(2), br = p.area(3);
    const LightProfile light = LightProfile::gauss();
    const auto run = [&](std::uint64_t seed, std::uint64_t stream) {
        const auto c = PhotonSimulation::run(at, ar, bt, br, light, 0.5, 0.5, 20000, seed, stream);
        return std::array<std::uint64_t, 4>{c.n00, c.n01, c.n10, c.n11};
    };
    QCOMPARE(run(7, 3), run(7, 3));
    QVERIFY(run(7, 3) != run(7, 4));
    QVERIFY(run(7, 3) != run(8, 3));
}

void TestPhotonSimulation::blocksStandAlone()
{
    // A block's counts depend on its seed, stream and number alone: the first million of 2.5
    // million pairs are a run of a million, and the blocks of a run add up to it whichever
    // order they are drawn in.
    const Placement &p = placements().front();
    const QRectF at = p.area(0), ar = p.area(1), bt = p.area(2), br = p.area(3);
    const LightProfile light = LightProfile::gauss();
    using Counts = PhotonSimulation::Counts;
    const auto bits = [](const Counts &c) { return std::array{c.n00, c.n01, c.n10, c.n11}; };
    constexpr std::uint64_t pairs = PhotonSimulation::blockPairs * 5 / 2;
    QCOMPARE(PhotonSimulation::blockCount(pairs), std::uint64_t(3));
    QCOMPARE(PhotonSimulation::blockCount(PhotonSimulation::blockPairs), std::uint64_t(1));
    std::vector<Counts> blocks;
    for (std::uint64_t b = 0; b < 3; ++b)
        blocks.push_back(
            PhotonSimulation::runBlock(at, ar, bt, br, light, 0.5, 0.5, pairs, 9, 4, b));
    QCOMPARE(bits(blocks[0]), bits(PhotonSimulation::run(at, ar, bt, br, light, 0.5, 0.5,
                                                         PhotonSimulation::blockPairs, 9, 4)));
    QVERIFY(bits(blocks[0]) != bits(blocks[1]));
    // The short last block draws half as many pairs.
    QVERIFY(blocks[2].coincidences() < blocks[0].coincidences() * 3 / 4);
    Counts backwards;
    for (auto b = blocks.rbegin(); b != blocks.rend(); ++b)
        backwards += *b;
    QCOMPARE(bits(backwards),
             bits(PhotonSimulation::run(at, ar, bt, br, light, 0.5, 0.5, pairs, 9, 4)));
}

void TestPhotonSimulation::bitsFollowTheBeamSplitters()
{
    // Alice's detectors cover each other wholly, Bob's too: every bit comes from a beam
    // splitter. With sA = 1 Alice always reads 0; with sB = 0 Bob always reads 1.
    const QRectF a = areaAroundCentre({-200, 0}, {30, 30});
    const QRectF b = areaAroundCentre({200, 0}, {30, 30});
    const auto c = PhotonSimulation::run(a, a, b, b, LightProfile::gauss(), 1, 0, 20000, 1, 0);
    QVERIFY(c.n01 > 0);
    QCOMPARE(c.n01, c.coincidences());
    QCOMPARE(c.k(), -1.0);
    QCOMPARE(c.standardError(), 0.0);
}

void TestPhotonSimulation::noCoincidences()
{
    // Bob's areas reflected lie far from Alice's: nothing is counted.
    const QRectF a = areaAroundCentre({-200, 0}, {30, 30});
    const QRectF b = areaAroundCentre({200, 100}, {30, 30});
    const auto c =
        PhotonSimulation::run(a, a, b, b, LightProfile::annulus(), 0.5, 0.5, 20000, 1, 0);
    QCOMPARE(c.coincidences(), std::uint64_t(0));
    QVERIFY(std::isnan(c.k()));
    QVERIFY(std::isnan(c.standardError()));
}

void TestPhotonSimulation::yieldIsTwiceTheCommonLight_data()
{
    QTest::addColumn<LightProfile>("light");
    QTest::addColumn<QList<double>>("centres"); ///< at, ar, bt, br as x, y
    QTest::addColumn<quint64>("pairs");
    /// The light the pairs are emitted over: under the uniform profile the square that holds
    /// every detector and reflection, at least the scene's, 800 units wide.
    QTest::addColumn<double>("total");

    const QList<double> inside{-200, 0, -200, 20, 200, 0, 200, -20};
    // Reaching 420 units from the axis (side 30): the square is 840 units wide.
    const QList<double> past{-395, 0, -405, 0, 395, 0, 405, -10};
    QTest::newRow("uniform") << LightProfile() << inside << quint64(2000000) << 800.0 * 800.0;
    QTest::newRow("uniform, past the scene's edge")
        << LightProfile() << past << quint64(2000000) << 840.0 * 840.0;
    QTest::newRow("annulus") << LightProfile::annulus() << inside << quint64(200000)
                             << totalLight(LightProfile::annulus());
    QTest::newRow("gauss") << LightProfile::gauss() << inside << quint64(200000)
                           << totalLight(LightProfile::gauss());
}

void TestPhotonSimulation::yieldIsTwiceTheCommonLight()
{
    QFETCH(LightProfile, light);
    QFETCH(QList<double>, centres);
    QFETCH(quint64, pairs);
    QFETCH(double, total);

    QRectF r[4];
    for (int i = 0; i < 4; ++i)
        r[i] = areaAroundCentre({centres[2 * i], centres[2 * i + 1]}, {30, 30});
    const auto exact = KFactorCalculation::compute(r[0], r[1], r[2], r[3], light);
    QCOMPARE(exact.verdict, Verdict::Ok);
    const auto counts =
        PhotonSimulation::run(r[0], r[1], r[2], r[3], light, exact.sA, exact.sB, pairs, 3, 0);
    QCOMPARE(counts.pairs, std::uint64_t(pairs));
    // Either photon of a pair may reach Alice, the other then Bob's reflected areas.
    const double expected = 2 * exact.ta / total;
    const double z = (counts.yield() - expected) / std::sqrt(expected * (1 - expected) / pairs);
    QVERIFY2(std::abs(z) < 4, qPrintable(QStringLiteral("yield %1, expected %2, z %3")
                                             .arg(counts.yield())
                                             .arg(expected)
                                             .arg(z)));
}

void TestPhotonSimulation::pairsReachPastTheScene()
{
    // ar and br reach 20 units past the scene's edge; pairs drawn inside the scene only would
    // miss their outer strips and push k_sim up by about 0.045.
    const QRectF at = areaAroundCentre({-395, 0}, {30, 30}),
                 ar = areaAroundCentre({-405, 0}, {30, 30});
    const QRectF bt = areaAroundCentre({395, 0}, {30, 30}),
                 br = areaAroundCentre({405, -10}, {30, 30});
    const auto exact = KFactorCalculation::compute(at, ar, bt, br);
    QCOMPARE(exact.verdict, Verdict::Ok);
    QVERIFY2(std::abs(exact.k - 0.4697) < 1e-4, qPrintable(QString::number(exact.k)));
    const auto counts =
        PhotonSimulation::run(at, ar, bt, br, LightProfile(), exact.sA, exact.sB, 10000000, 1, 0);
    const double z = (counts.k() - exact.k) / counts.standardError();
    QVERIFY2(std::abs(z) < 4, qPrintable(QStringLiteral("k_sim %1 ± %2, z %3")
                                             .arg(counts.k())
                                             .arg(counts.standardError())
                                             .arg(z)));
}

void TestPhotonSimulation::wilsonInterval_data()
{
    QTest::addColumn<quint64>("n00");
    QTest::addColumn<quint64>("n01");
    QTest::addColumn<quint64>("n10");
    QTest::addColumn<quint64>("n11");
    /// The interval worked out by hand.
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");

    QTest::newRow("85 of 100 agree")
        << quint64(40) << quint64(5) << quint64(10) << quint64(45) << 0.534328808 << 0.813880294;
    QTest::newRow("3 of 4 agree") << quint64(3) << quint64(1) << quint64(0) << quint64(0)
                                  << -0.398716315 << 0.908825478;
}

void TestPhotonSimulation::wilsonInterval()
{
    QFETCH(quint64, n00);
    QFETCH(quint64, n01);
    QFETCH(quint64, n10);
    QFETCH(quint64, n11);
    QFETCH(double, low);
    QFETCH(double, high);

    PhotonSimulation::Counts c;
    c.n00 = n00;
    c.n01 = n01;
    c.n10 = n10;
    c.n11 = n11;
    const auto interval = c.interval();
    QVERIFY2(std::abs(interval.low - low) < 1e-8,
             qPrintable(QString::number(interval.low, 'g', 12)));
    QVERIFY2(std::abs(interval.high - high) < 1e-8,
             qPrintable(QString::number(interval.high, 'g', 12)));

    // The Wilson interval's ends are the shares q whose normal test just accepts the share seen:
    // the roots of (q̂ − q)² = z² q (1 − q) / n, taken to K = 2q − 1.
    const double n = double(n00 + n01 + n10 + n11), seen = double(n00 + n11) / n;
    const double z = 1.959963984540054;
    const double a = 1 + z * z / n, b = -(2 * seen + z * z / n), cc = seen * seen;
    const double root = std::sqrt(b * b - 4 * a * cc);
    QVERIFY(std::abs(interval.low - (2 * (-b - root) / (2 * a) - 1)) < 1e-12);
    QVERIFY(std::abs(interval.high - (2 * (-b + root) / (2 * a) - 1)) < 1e-12);
    QVERIFY(interval.low < c.k() && c.k() < interval.high);
}

void TestPhotonSimulation::intervalKeepsItsWidthAtTheEnds()
{
    // 100 coincidences that all agree: k_sim = 1 with a standard error of 0, but the interval
    // reaches down to 2 / (1 + z² / 100) − 1.
    PhotonSimulation::Counts agree;
    agree.n00 = 60;
    agree.n11 = 40;
    QCOMPARE(agree.k(), 1.0);
    QCOMPARE(agree.standardError(), 0.0);
    const auto up = agree.interval();
    QVERIFY2(std::abs(up.low - 0.926013004) < 1e-8, qPrintable(QString::number(up.low, 'g', 12)));
    QVERIFY(up.high > 1 - 1e-12 && up.high <= 1);

    PhotonSimulation::Counts disagree;
    disagree.n10 = 30;
    QCOMPARE(disagree.k(), -1.0);
    const auto down = disagree.interval();
    QVERIFY(down.low < -1 + 1e-12 && down.low >= -1);
    QVERIFY2(std::abs(down.high - -0.772973214) < 1e-8,
             qPrintable(QString::number(down.high, 'g', 12)));

    const auto none = PhotonSimulation::Counts().interval();
    QVERIFY(std::isnan(none.low) && std::isnan(none.high));
    QVERIFY(std::isnan(PhotonSimulation::Counts().yield()));
}

void TestPhotonSimulation::spreadAgreesWithTheWeightedK_data()
{
    QTest::addColumn<LightProfile>("light");
    QTest::addColumn<double>("spread");
    QTest::addColumn<quint64>("pairs");

    QTest::newRow("uniform, 3") << LightProfile() << 3.0 << quint64(700000);
    QTest::newRow("annulus, 3") << LightProfile::annulus() << 3.0 << quint64(60000);
    QTest::newRow("gauss, 3") << LightProfile::gauss() << 3.0 << quint64(60000);
    QTest::newRow("gauss, 10") << LightProfile::gauss() << 10.0 << quint64(80000);
}

// The photons' own draws of δ against the weights' integral: k_sim against K, and the
// coincidences against twice W(A, B) as a share of the light the pairs are drawn from.
void TestPhotonSimulation::spreadAgreesWithTheWeightedK()
{
    QFETCH(LightProfile, light);
    QFETCH(double, spread);
    QFETCH(quint64, pairs);

    constexpr int seeds = 20;
    Sample k, rate;
    std::uint64_t stream = 0;
    for (const Placement &p : placements()) {
        const QRectF at = p.area(0), ar = p.area(1), bt = p.area(2), br = p.area(3);
        double total = totalLight(light);
        if (light.isUniform()) {
            const double side = 2
                                * (PhotonSimulation::uniformHalfSide(at, ar, bt, br)
                                   + PairWeight(light, spread).reach());
            total = side * side;
        }
        const auto exact = KFactorCalculation::compute(at, ar, bt, br, light, spread);
        QVERIFY2(exact.verdict == Verdict::Ok, p.name);
        const auto plain = KFactorCalculation::compute(at, ar, bt, br, light);
        // The spread must matter for the test to tell anything.
        QVERIFY2(std::abs(exact.ta - plain.ta) > 1e-3 * plain.ta, p.name);
        // Either photon of a pair may reach Alice: twice the weight.
        const double share = 2 * exact.ta / total;
        for (int seed = 1; seed <= seeds; ++seed) {
            const auto counts = PhotonSimulation::run(at, ar, bt, br, light, exact.sA, exact.sB,
                                                      pairs, seed, stream++, spread);
            QCOMPARE(counts.pairs, std::uint64_t(pairs));
            const double n = counts.coincidences();
            QVERIFY2(n > 300, p.name);
            k.z.push_back((counts.k() - exact.k) / counts.standardError());
            rate.z.push_back((n - pairs * share) / std::sqrt(pairs * share * (1 - share)));
        }
    }
    QVERIFY2(k.looksStandardNormal(), qPrintable(k.describe()));
    QVERIFY2(rate.looksStandardNormal(), qPrintable(rate.describe()));
}

void TestPhotonSimulation::spreadChangesTheCounts()
{
    const Placement &p = placements()[1];
    const QRectF at = p.area(0), ar = p.area(1), bt = p.area(2), br = p.area(3);
    const auto bits = [](const PhotonSimulation::Counts &c) {
        return std::array{c.n00, c.n01, c.n10, c.n11};
    };
    for (const LightProfile &light : {LightProfile(), LightProfile::gauss()}) {
        const auto without = PhotonSimulation::run(at, ar, bt, br, light, 0.4, 0.6, 300000, 5, 2);
        QVERIFY(without.coincidences() > 0);
        // The offsets are drawn and move photons: the same seed gives other counts.
        QVERIFY(bits(PhotonSimulation::run(at, ar, bt, br, light, 0.4, 0.6, 300000, 5, 2, 1.0))
                != bits(without));
    }
}

QTEST_APPLESS_MAIN(TestPhotonSimulation)
#include "tst_photonsimulation.moc"
