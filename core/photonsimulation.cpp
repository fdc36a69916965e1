#include "core/photonsimulation.h"

#include "core/conegeometry.h"
#include "core/draws.h"
#include "core/pairweight.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double fullTurn = 6.283185307179586476925;
// E|z| of a standard normal z: √(2/π).
constexpr double meanAbsoluteNormal = 0.79788456080286535588;

/// A detector's area as bounds, half open: a point on the far edges belongs to its neighbour.
struct Box
{
    double left, top, right, bottom;

    explicit Box(const QRectF &r)
        : left(r.x()), top(r.y()), right(r.x() + r.width()), bottom(r.y() + r.height())
    {}
    Box(double left, double top, double right, double bottom)
        : left(left), top(top), right(right), bottom(bottom)
    {}

    bool contains(double x, double y) const
    {
        return left <= x && x < right && top <= y && y < bottom;
    }
};

/// Where a pair's first photon lands, drawn from the profile over the plane, and only as far as
/// it takes to see that the photon misses a box: nearly all miss, and a draw skipped is time
/// saved. Direction and radius are independent, so the direction comes first, as an angle
/// measured from where the box's span of directions starts; only a photon inside that span
/// draws its radius, and only one at a radius the box spans works out where it lands.
class Source
{
public:
    /// halfSide: under the uniform profile, the half side of the square the photons land in.
    Source(const LightProfile &light, const Box &box, double halfSide)
        : m_form(light.form()), m_box(box), m_halfSide(halfSide)
    {
        if (light.isUniform())
            return;
        if (const auto *gauss = std::get_if<LightProfile::Gauss>(&m_form)) {
            m_radius = gauss->radius();
            m_sigma = gauss->sigma();
            m_normalShare = m_radius / (m_radius + m_sigma * meanAbsoluteNormal);
        }
        // The radii the box spans.
        const double dx = std::max({box.left, -box.right, 0.0});
        const double dy = std::max({box.top, -box.bottom, 0.0});
        const double fx = std::max(std::abs(box.left), std::abs(box.right));
        const double fy = std::max(std::abs(box.top), std::abs(box.bottom));
        m_from = std::sqrt(dx * dx + dy * dy);
        m_to = std::sqrt(fx * fx + fy * fy);
        // A box around the axis is seen in every direction. Any other is seen within less than
        // half a turn around the direction of its centre; the span is widened by far more than
        // atan2's rounding, so that no photon inside the box is missed, and the box's own test
        // decides the rest.
        if (box.left <= 0 && box.right >= 0 && box.top <= 0 && box.bottom >= 0)
            return;
        const double centre = std::atan2((box.top + box.bottom) / 2, (box.left + box.right) / 2);
        double low = 0, high = 0;
        for (const double x : {box.left, box.right}) {
            for (const double y : {box.top, box.bottom}) {
                const double offset = std::remainder(std::atan2(y, x) - centre, fullTurn);
                low = std::min(low, offset);
                high = std::max(high, offset);
            }
        }
        constexpr double margin = 1e-9;
        const double share = (high - low + 2 * margin) / fullTurn;
        // The span and its opposite must not overlap; a box this close to the axis is seen in
        // every direction.
        if (2 * share >= 1)
            return;
        m_spanStart = centre + low - margin;
        m_spanShare = share;
        m_opposite = true;
    }

    /// False, with p left unset, when neither p nor −p can lie in the box; true does not mean
    /// that either does.
    bool draw(Draws &draws, double &x, double &y) const
    {
        const LightProfile::Shape shape = LightProfile::Shape(m_form.index());
        if (shape == LightProfile::Shape::Uniform) {
            x = (2 * draws.uniform() - 1) * m_halfSide;
            if ((x < m_box.left || x >= m_box.right) && (-x < m_box.left || -x >= m_box.right))
                return false;
            y = (2 * draws.uniform() - 1) * m_halfSide;
            return true;
        }
        // Directions in the span and in the opposite one, each a share m_spanShare of the turn:
        // below 2 m_spanShare, turn picks one of them evenly.
        double turn = draws.uniform();
        double opposite = 0;
        if (m_opposite && turn >= m_spanShare && turn < 2 * m_spanShare) {
            turn -= m_spanShare;
            opposite = fullTurn / 2;
        }
        if (turn >= m_spanShare)
            return false;
        const double r = shape == LightProfile::Shape::Annulus
                             ? annulusRadius(std::get<LightProfile::Annulus>(m_form), draws)
                             : gaussRadius(draws);
        if (r < m_from || r > m_to)
            return false;
        const double angle = m_spanStart + turn * fullTurn + opposite;
        x = r * std::cos(angle);
        y = r * std::sin(angle);
        return true;
    }

private:
    /// r with density ∝ r on [inner, outer].
    static double annulusRadius(const LightProfile::Annulus &annulus, Draws &draws)
    {
        const double a = annulus.inner, b = annulus.outer;
        return std::sqrt(a * a + draws.uniform() * (b - a) * (b + a));
    }

    /// r with density ∝ r exp(−(r − R)² / 2σ²) on r ≥ 0, by rejection. With r = R + σz the
    /// density is ∝ (R + σz) φ(z) for z ≥ −R/σ, below (R + σ|z|) φ(z) on the whole line: a
    /// mixture of the normal (weight R) and of |z| φ(z) (weight σ √(2/π)). A z from the mixture
    /// is kept with probability (R + σz) / (R + σ|z|), which is 1 for z ≥ 0.
    double gaussRadius(Draws &draws) const
    {
        for (;;) {
            const double z =
                draws.uniform() < m_normalShare ? draws.normal() : draws.signedRayleigh();
            const double r = m_radius + m_sigma * z;
            if (z >= 0)
                return r;
            if (r > 0 && draws.uniform() * (m_radius - m_sigma * z) < r)
                return r;
        }
    }

    const LightProfile::Form &m_form;
    const Box m_box;
    const double m_halfSide;
    double m_radius = 0, m_sigma = 0, m_normalShare = 0;
    double m_from = 0, m_to = std::numeric_limits<double>::infinity();
    /// The directions seen in the box: from the angle m_spanStart on, this share of a turn, and
    /// when m_opposite the same span half a turn on, where −p is seen in it.
    double m_spanStart = 0, m_spanShare = 1;
    bool m_opposite = false;
};

/// The four areas and the sides' scaling factors: whether a pair with Alice's photon at a and
/// Bob's at b is a coincidence, and its bits, first Alice's.
struct Detectors
{
    Box aliceT, aliceR, bobT, bobR;
    double sA, sB;

    bool coincidence(double ax, double ay, double bx, double by, Draws &draws, int &bits) const
    {
        const bool inAt = aliceT.contains(ax, ay), inAr = aliceR.contains(ax, ay);
        if (!inAt && !inAr)
            return false;
        const bool inBt = bobT.contains(bx, by), inBr = bobR.contains(bx, by);
        if (!inBt && !inBr)
            return false;
        // The beam splitter is asked only where a side's two detectors overlap.
        const int aliceBit = inAt && inAr ? (draws.uniform() < sA ? 0 : 1) : (inAt ? 0 : 1);
        const int bobBit = inBt && inBr ? (draws.uniform() < sB ? 0 : 1) : (inBt ? 0 : 1);
        bits = aliceBit * 2 + bobBit;
        return true;
    }
};

} // namespace

double PhotonSimulation::Counts::k() const
{
    const std::uint64_t n = coincidences();
    if (n == 0)
        return notANumber;
    return (static_cast<double>(n00 + n11) - static_cast<double>(n01 + n10))
           / static_cast<double>(n);
}

double PhotonSimulation::Counts::standardError() const
{
    const std::uint64_t n = coincidences();
    if (n == 0)
        return notANumber;
    const double kk = k();
    return std::sqrt(std::max(0.0, 1 - kk * kk) / static_cast<double>(n));
}

PhotonSimulation::Counts::Interval PhotonSimulation::Counts::interval() const
{
    const std::uint64_t n = coincidences();
    if (n == 0)
        return {notANumber, notANumber};
    // The Wilson score interval of the agreement share q, taken to K = 2q − 1.
    const double count = static_cast<double>(n);
    const double q = static_cast<double>(n00 + n11) / count;
    const double zz = wilsonZ * wilsonZ;
    const double scale = 1 + zz / count;
    const double centre = (q + zz / (2 * count)) / scale;
    const double half = wilsonZ / scale * std::sqrt(q * (1 - q) / count + zz / (4 * count * count));
    return {std::max(-1.0, 2 * (centre - half) - 1), std::min(1.0, 2 * (centre + half) - 1)};
}

double PhotonSimulation::Counts::yield() const
{
    if (pairs == 0)
        return notANumber;
    return static_cast<double>(coincidences()) / static_cast<double>(pairs);
}

PhotonSimulation::Counts &PhotonSimulation::Counts::operator+=(const Counts &other)
{
    n00 += other.n00;
    n01 += other.n01;
    n10 += other.n10;
    n11 += other.n11;
    pairs += other.pairs;
    return *this;
}

std::uint64_t PhotonSimulation::blockCount(std::uint64_t pairs)
{
    return pairs / blockPairs + (pairs % blockPairs != 0);
}

PhotonSimulation::Counts PhotonSimulation::run(const QRectF &at, const QRectF &ar, const QRectF &bt,
                                               const QRectF &br, const LightProfile &light,
                                               double sA, double sB, std::uint64_t pairs,
                                               std::uint64_t seed, std::uint64_t stream,
                                               double pairSpread)
{
    Counts counts;
    for (std::uint64_t block = 0; block < blockCount(pairs); ++block)
        counts += runBlock(at, ar, bt, br, light, sA, sB, pairs, seed, stream, block, pairSpread);
    return counts;
}

PhotonSimulation::Counts PhotonSimulation::runBlock(const QRectF &at, const QRectF &ar,
                                                    const QRectF &bt, const QRectF &br,
                                                    const LightProfile &light, double sA, double sB,
                                                    std::uint64_t pairs, std::uint64_t seed,
                                                    std::uint64_t stream, std::uint64_t block,
                                                    double pairSpread)
{
    const std::uint64_t first = block * blockPairs;
    const std::uint64_t count = first < pairs ? std::min(blockPairs, pairs - first) : 0;
    Draws draws(seed, stream, block);
    const Detectors detectors{Box(at), Box(ar), Box(bt), Box(br), sA, sB};
    const Box &aliceT = detectors.aliceT, &aliceR = detectors.aliceR;
    // Most photons miss Alice's areas; one test against their bounding box sends them away. With
    // a spread the box widens by its reach: the ideal point u of a pair whose photon reaches
    // Alice's areas lies within it, or −u does, and the uniform profile's square widens by as
    // much, so that every such u can be drawn.
    const bool scatter = pairSpread > 0;
    const double reach = scatter ? PairWeight(light, pairSpread).reach() : 0;
    const Box alice(std::min(aliceT.left, aliceR.left) - reach,
                    std::min(aliceT.top, aliceR.top) - reach,
                    std::max(aliceT.right, aliceR.right) + reach,
                    std::max(aliceT.bottom, aliceR.bottom) + reach);
    const Source source(light, alice, uniformHalfSide(at, ar, bt, br) + reach);

    std::uint64_t byBits[4] = {0, 0, 0, 0};
    for (std::uint64_t n = 0; n < count; ++n) {
        double x, y;
        if (!source.draw(draws, x, y))
            continue;
        // A pair has no first photon: either may reach Alice. Both orders coincide only where
        // Alice's and Bob's own areas overlap; the pair then counts once.
        int bits;
        if (!scatter) {
            if ((alice.contains(x, y) && detectors.coincidence(x, y, -x, -y, draws, bits))
                || (alice.contains(-x, -y) && detectors.coincidence(-x, -y, x, y, draws, bits)))
                ++byBits[bits];
            continue;
        }
        if (!alice.contains(x, y) && !alice.contains(-x, -y))
            continue;
        // Both photons move by δ / 2 from (u, −u); without spread no δ is drawn, so the draws
        // and the counts are those of the model without it.
        const double dx = 0.5 * pairSpread * draws.normal();
        const double dy = 0.5 * pairSpread * draws.normal();
        if (detectors.coincidence(x + dx, y + dy, dx - x, dy - y, draws, bits)
            || detectors.coincidence(dx - x, dy - y, x + dx, y + dy, draws, bits))
            ++byBits[bits];
    }
    Counts counts;
    counts.n00 = byBits[0];
    counts.n01 = byBits[1];
    counts.n10 = byBits[2];
    counts.n11 = byBits[3];
    counts.pairs = count;
    return counts;
}

double PhotonSimulation::uniformHalfSide(const QRectF &at, const QRectF &ar, const QRectF &bt,
                                         const QRectF &br)
{
    double reach = ConeGeometry::sceneHalfSide;
    for (const QRectF *r : {&at, &ar, &bt, &br}) {
        // A reflection through the axis reaches as far as the area itself.
        for (const double edge : {r->left(), r->right(), r->top(), r->bottom()})
            reach = std::max(reach, std::abs(edge));
    }
    return reach;
}
