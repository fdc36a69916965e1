#include "core/photonsimulation.h"

#include "core/conegeometry.h"
#include "core/draws.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
// E|z| of a standard normal z: √(2/π).
constexpr double meanAbsoluteNormal = 0.79788456080286535588;

/// Where a pair's first photon lands, drawn from the profile over the plane: evenly over the
/// scene's square under the uniform profile, else at a radius drawn from the ring and a direction
/// drawn evenly.
class Source
{
public:
    explicit Source(const LightProfile &light) : m_form(light.form())
    {
        if (const auto *gauss = std::get_if<LightProfile::Gauss>(&m_form)) {
            m_radius = gauss->radius();
            m_sigma = gauss->sigma();
            m_normalShare = m_radius / (m_radius + m_sigma * meanAbsoluteNormal);
        }
    }

    /// False, with p left unset, when p lies at a radius outside [from, to]: such a photon
    /// misses whatever lies there, and its direction need not be drawn.
    bool draw(Draws &draws, double from, double to, double &x, double &y) const
    {
        double r = 0;
        switch (LightProfile::Shape(m_form.index())) {
        case LightProfile::Shape::Uniform:
            x = (2 * draws.uniform() - 1) * ConeGeometry::sceneHalfSide;
            y = (2 * draws.uniform() - 1) * ConeGeometry::sceneHalfSide;
            return true;
        case LightProfile::Shape::Annulus:
            r = annulusRadius(std::get<LightProfile::Annulus>(m_form), draws);
            break;
        case LightProfile::Shape::Gauss:
            r = gaussRadius(draws);
            break;
        }
        if (r < from || r > to)
            return false;
        double c, s;
        draws.direction(c, s);
        x = r * c;
        y = r * s;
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
    double m_radius = 0, m_sigma = 0, m_normalShare = 0;
};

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

PhotonSimulation::Counts PhotonSimulation::run(const QRectF &at, const QRectF &ar, const QRectF &bt,
                                               const QRectF &br, const LightProfile &light,
                                               double sA, double sB, std::uint64_t pairs,
                                               std::uint64_t seed, std::uint64_t stream)
{
    Counts counts;
    Draws draws(seed, stream);
    const Source source(light);
    const Box aliceT(at), aliceR(ar), bobT(bt), bobR(br);
    // Most photons miss Alice's areas; one test against their bounding box sends them away.
    const Box alice(std::min(aliceT.left, aliceR.left), std::min(aliceT.top, aliceR.top),
                    std::max(aliceT.right, aliceR.right), std::max(aliceT.bottom, aliceR.bottom));

    // The radii that box spans.
    const double dx = std::max({alice.left, -alice.right, 0.0});
    const double dy = std::max({alice.top, -alice.bottom, 0.0});
    const double fx = std::max(std::abs(alice.left), std::abs(alice.right));
    const double fy = std::max(std::abs(alice.top), std::abs(alice.bottom));
    const double from = std::sqrt(dx * dx + dy * dy), to = std::sqrt(fx * fx + fy * fy);

    std::uint64_t byBits[4] = {0, 0, 0, 0};
    for (std::uint64_t n = 0; n < pairs; ++n) {
        double x, y;
        if (!source.draw(draws, from, to, x, y) || !alice.contains(x, y))
            continue;
        const bool inAt = aliceT.contains(x, y), inAr = aliceR.contains(x, y);
        if (!inAt && !inAr)
            continue;
        // The partner lands at −p.
        const bool inBt = bobT.contains(-x, -y), inBr = bobR.contains(-x, -y);
        if (!inBt && !inBr)
            continue;
        // The beam splitter is asked only where a side's two detectors overlap.
        const int aliceBit = inAt && inAr ? (draws.uniform() < sA ? 0 : 1) : (inAt ? 0 : 1);
        const int bobBit = inBt && inBr ? (draws.uniform() < sB ? 0 : 1) : (inBt ? 0 : 1);
        ++byBits[aliceBit * 2 + bobBit];
    }
    counts.n00 = byBits[0];
    counts.n01 = byBits[1];
    counts.n10 = byBits[2];
    counts.n11 = byBits[3];
    return counts;
}
