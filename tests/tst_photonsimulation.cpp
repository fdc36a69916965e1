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
    void spreadAgreesWithTheWeightedK_data();
    void spreadAgreesWithTheWeightedK();
    void noSpreadSameCounts();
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
    // k_sim against K, and the number of coincidences against the share of the light that falls
    // on the common region.
    Sample k, rate;
    std::uint64_t stream = 0;
    for (const Placement &p : placements()) {
        const QRectF at = p.area(0), ar = p.area(1), bt = p.area(2), br = p.area(3);
        const auto exact = KFactorCalculation::compute(at, ar, bt, br, light);
        QVERIFY2(exact.verdict == Verdict::Ok, p.name);
        const double share = exact.ta / total;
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
    // landing in the square is a coincidence: their number follows the square's share of the
    // light, inside the ring, on it, outside it and at its centre, and seen from the axis in
    // every quarter and across the turn from -180° to 180°.
    const double total = totalLight(light);
    Sample rate;
    std::uint64_t stream = 0;
    constexpr std::uint64_t pairs = 200000;
    for (const QPointF &centre :
         {QPointF(-165, 10), QPointF(-200, -30), QPointF(-240, 40), QPointF(-30, 20),
          QPointF(150, -140), QPointF(10, 195), QPointF(-45, -190), QPointF(210, 5)}) {
        const QRectF a = areaAroundCentre(centre, {60, 60});
        const QRectF b = areaAroundCentre(-centre, {60, 60});
        const double share = light.light(a) / total;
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
// coincidences against W(A, B) as a share of the light the pairs are drawn from.
void TestPhotonSimulation::spreadAgreesWithTheWeightedK()
{
    QFETCH(LightProfile, light);
    QFETCH(double, spread);
    QFETCH(quint64, pairs);

    constexpr int seeds = 20;
    double total = totalLight(light);
    if (light.isUniform()) {
        const double side = 800 + 2 * PairWeight(light, spread).reach();
        total = side * side;
    }
    Sample k, rate;
    std::uint64_t stream = 0;
    for (const Placement &p : placements()) {
        const QRectF at = p.area(0), ar = p.area(1), bt = p.area(2), br = p.area(3);
        const auto exact = KFactorCalculation::compute(at, ar, bt, br, light, spread);
        QVERIFY2(exact.verdict == Verdict::Ok, p.name);
        const auto plain = KFactorCalculation::compute(at, ar, bt, br, light);
        // The spread must matter for the test to tell anything.
        QVERIFY2(std::abs(exact.ta - plain.ta) > 1e-3 * plain.ta, p.name);
        const double share = exact.ta / total;
        for (int seed = 1; seed <= seeds; ++seed) {
            const auto counts = PhotonSimulation::run(at, ar, bt, br, light, exact.sA, exact.sB,
                                                      pairs, seed, stream++, spread);
            const double n = counts.coincidences();
            QVERIFY2(n > 300, p.name);
            k.z.push_back((counts.k() - exact.k) / counts.standardError());
            rate.z.push_back((n - pairs * share) / std::sqrt(pairs * share * (1 - share)));
        }
    }
    QVERIFY2(k.looksStandardNormal(), qPrintable(k.describe()));
    QVERIFY2(rate.looksStandardNormal(), qPrintable(rate.describe()));
}

void TestPhotonSimulation::noSpreadSameCounts()
{
    const Placement &p = placements()[1];
    const QRectF at = p.area(0), ar = p.area(1), bt = p.area(2), br = p.area(3);
    const auto bits = [](const PhotonSimulation::Counts &c) {
        return std::array{c.n00, c.n01, c.n10, c.n11};
    };
    for (const LightProfile &light : {LightProfile(), LightProfile::gauss()}) {
        const auto without = PhotonSimulation::run(at, ar, bt, br, light, 0.4, 0.6, 300000, 5, 2);
        QVERIFY(without.coincidences() > 0);
        QCOMPARE(bits(PhotonSimulation::run(at, ar, bt, br, light, 0.4, 0.6, 300000, 5, 2, 0.0)),
                 bits(without));
        QVERIFY(bits(PhotonSimulation::run(at, ar, bt, br, light, 0.4, 0.6, 300000, 5, 2, 1.0))
                != bits(without));
    }
}

QTEST_APPLESS_MAIN(TestPhotonSimulation)
#include "tst_photonsimulation.moc"
