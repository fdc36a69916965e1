#include "core/pairweight.h"

#include "core/kfactorcalculation.h"

#include <boost/math/quadrature/gauss.hpp>
#include <boost/math/quadrature/gauss_kronrod.hpp>

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cmath>

// With p1 = u + δ/2 and p2 = −u + δ/2 (Jacobian 1) the weight is
//
//     W(g, h) = ∫ I(|u|) P(u + δ/2 ∈ g, −u + δ/2 ∈ h) du,
//
// and for fixed u both conditions are boxes for δ: δx ∈ [2(gx0 − ux), 2(gx1 − ux)] ∩
// [2(hx0 + ux), 2(hx1 + ux)], and so for y. The probability is a product of two normal masses,
// one per axis, each nonzero only for ux in [(gx0 − hx1) / 2, (gx1 − hx0) / 2].
//
// Under the uniform profile the u-integral separates too. Along one axis it is
// ∫∫ φ_σ(x + y) dx dy over [a0, a1] × [b0, b1], which in t = x + y is ∫ L(t) φ_σ(t) dt with L the
// trapezoid |[a0, a1] ∩ [t − b1, t − b0]|: a plateau of height min(wa, wb) and two linear ramps.
// Each part is a normal mass or a ramp moment, all positive, so nothing cancels between them.
//
// Under a ring the u-integral is done by adaptive Gauss–Kronrod, over uy outside and ux inside,
// each cut where the integrand has a kink or changes form: where a mass's limits switch from one
// box to the other, where they cross 0, and, for the annulus, where the chord of constant uy
// meets its edges.

namespace {

constexpr double inverseSqrt2 = 0.70710678118654752440;
constexpr double inverseSqrt2Pi = 0.39894228040143267794;
// δ beyond this many σ is left out: a share below 1e-18 of the pairs.
constexpr double deltaReach = 9;
// The Gaussian ring's light beyond this many of its σ underflows.
constexpr double gaussReach = 38.8;
// Relative tolerances of the inner and outer quadrature: each panel to this, the sum to 1e-6.
constexpr double innerTolerance = 1e-9;
constexpr double outerTolerance = 1e-8;
constexpr unsigned maxDepth = 12;

using ShortRule = boost::math::quadrature::gauss<double, 10>;
using Adaptive = boost::math::quadrature::gauss_kronrod<double, 15>;

/// Sorts the first n points in place; a handful at most.
template <std::size_t size> void sortPoints(std::array<double, size> &points, int n)
{
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && points[j] < points[j - 1]; --j)
            std::swap(points[j], points[j - 1]);
}

double density(double z)
{
    return inverseSqrt2Pi * std::exp(-0.5 * z * z);
}

/// True when a rule of ShortRule resolves φ over [z0, z1] to rounding: the exponent's slope
/// and bend across it stay below 1.
bool shortStretch(double z0, double z1)
{
    const double half = 0.5 * (z1 - z0);
    return half * (1 + std::abs(0.5 * (z0 + z1))) <= 1;
}

/// ∫ φ over [z0, z1]; 0 when z1 ≤ z0. Each tail is taken from its own side, so that neither
/// cancels.
double mass(double z0, double z1)
{
    if (!(z1 > z0))
        return 0;
    if (shortStretch(z0, z1))
        return ShortRule::integrate(density, z0, z1);
    if (z0 >= 0)
        return 0.5 * (std::erfc(z0 * inverseSqrt2) - std::erfc(z1 * inverseSqrt2));
    if (z1 <= 0)
        return 0.5 * (std::erfc(-z1 * inverseSqrt2) - std::erfc(-z0 * inverseSqrt2));
    return 1 - 0.5 * (std::erfc(-z0 * inverseSqrt2) + std::erfc(z1 * inverseSqrt2));
}

/// ∫ (z − z0) φ(z) dz over [z0, z1]; 0 when z1 ≤ z0.
double ramp(double z0, double z1)
{
    if (!(z1 > z0))
        return 0;
    if (shortStretch(z0, z1))
        return ShortRule::integrate([z0](double z) { return (z - z0) * density(z); }, z0, z1);
    return std::max(0.0, density(z0) - density(z1) - z0 * mass(z0, z1));
}

/// One axis of a pair of rectangles: Alice's g, Bob's h as it is.
struct Axis
{
    double g0, g1, h0, h1;

    /// P(δ in the box that takes u + δ/2 into g and −u + δ/2 into h), δ ~ N(0, σ²).
    double probability(double u, double inverseSigma) const
    {
        const double low = 2 * std::max(g0 - u, h0 + u);
        const double high = 2 * std::min(g1 - u, h1 + u);
        return high > low ? mass(low * inverseSigma, high * inverseSigma) : 0;
    }

    /// The u where probability() can count: inside its support and within reach of a box whose
    /// mass is not negligible. Empty when from ≥ to.
    void range(double reach, double &from, double &to) const
    {
        from = std::max(0.5 * (g0 - h1), std::max(g0, -h1) - reach);
        to = std::min(0.5 * (g1 - h0), std::min(g1, -h0) + reach);
    }

    /// The points where probability() has a kink or turns from flat to falling, sorted, with from
    /// and to at the ends.
    int cuts(double from, double to, std::array<double, 8> &points) const
    {
        const double candidates[] = {0.5 * (g0 - h0), 0.5 * (g1 - h1), g0, g1, -h0, -h1};
        int n = 0;
        points[n++] = from;
        for (const double c : candidates)
            if (c > from && c < to)
                points[n++] = c;
        points[n++] = to;
        sortPoints(points, n);
        return n;
    }
};

Axis xAxis(const QRectF &g, const QRectF &h)
{
    return {g.x(), g.x() + g.width(), h.x(), h.x() + h.width()};
}

Axis yAxis(const QRectF &g, const QRectF &h)
{
    return {g.y(), g.y() + g.height(), h.y(), h.y() + h.height()};
}

/// W under a ring whose light lies between the radii from and to, I its intensity there.
template <class Intensity>
double ringWeight(const Axis &x, const Axis &y, double sigma, double from, double to,
                  const Intensity &intensity)
{
    const double reach = 0.5 * deltaReach * sigma;
    const double inverseSigma = 1 / sigma;
    double xFrom, xTo, yFrom, yTo;
    x.range(reach, xFrom, xTo);
    y.range(reach, yFrom, yTo);
    if (!(xFrom < xTo) || !(yFrom < yTo))
        return 0;
    std::array<double, 8> xCuts;
    const int xCount = x.cuts(xFrom, xTo, xCuts);

    // ∫ I Px dux along the line of constant uy, over the chord's pieces inside the ring.
    const auto inner = [&](double uy) {
        const double uy2 = uy * uy;
        if (uy2 >= to * to)
            return 0.0;
        const double outerEnd = std::sqrt(to * to - uy2);
        const double innerEnd = uy2 < from * from ? std::sqrt(from * from - uy2) : 0.0;
        const auto f = [&](double ux) {
            return intensity(std::sqrt(ux * ux + uy2)) * x.probability(ux, inverseSigma);
        };
        double sum = 0;
        const auto chord = [&](double a, double b) {
            for (int i = 0; i + 1 < xCount; ++i) {
                const double lo = std::max(a, xCuts[i]), hi = std::min(b, xCuts[i + 1]);
                if (lo < hi)
                    sum += Adaptive::integrate(f, lo, hi, maxDepth, innerTolerance);
            }
        };
        if (innerEnd > 0) {
            chord(-outerEnd, -innerEnd);
            chord(innerEnd, outerEnd);
        } else {
            chord(-outerEnd, outerEnd);
        }
        return sum;
    };
    const auto outer = [&](double uy) {
        const double p = y.probability(uy, inverseSigma);
        return p > 0 ? p * inner(uy) : 0.0;
    };

    // Cut uy where Py has a kink and where the chord's form changes.
    std::array<double, 8> yCuts;
    const int yCount = y.cuts(yFrom, yTo, yCuts);
    std::array<double, 12> cuts;
    int n = 0;
    for (int i = 0; i < yCount; ++i)
        cuts[n++] = yCuts[i];
    for (const double c : {-to, -from, from, to})
        if (c > yFrom && c < yTo)
            cuts[n++] = c;
    sortPoints(cuts, n);
    double sum = 0;
    for (int i = 0; i + 1 < n; ++i)
        if (cuts[i] < cuts[i + 1])
            sum += Adaptive::integrate(outer, cuts[i], cuts[i + 1], maxDepth, outerTolerance);
    return sum;
}

} // namespace

PairWeight::PairWeight(const LightProfile &light, double sigma) : m_light(light), m_sigma(sigma)
{
    Q_ASSERT(sigma >= 0);
}

double PairWeight::reach() const
{
    return 0.5 * deltaReach * m_sigma;
}

double PairWeight::axisWeight(double a0, double a1, double b0, double b1, double sigma)
{
    const double wa = a1 - a0, wb = b1 - b0;
    if (!(wa > 0) || !(wb > 0))
        return 0;
    const double m = std::min(wa, wb);
    const double k0 = a0 + b0, k3 = a1 + b1;
    const double z0 = k0 / sigma, z1 = (k0 + m) / sigma, z2 = (k3 - m) / sigma, z3 = k3 / sigma;
    // The plateau, then the rising and the falling ramp, the latter mirrored onto a rising one.
    return m * mass(z1, z2) + sigma * (ramp(z0, z1) + ramp(-z3, -z2));
}

double PairWeight::weight(const QRectF &g, const QRectF &h) const
{
    if (g.width() <= 0 || g.height() <= 0 || h.width() <= 0 || h.height() <= 0)
        return 0;
    if (m_sigma == 0)
        return m_light.light(KFactorCalculation::intersection(g, KFactorCalculation::mirrored(h)));
    const Axis x = xAxis(g, h), y = yAxis(g, h);
    if (const auto *annulus = std::get_if<LightProfile::Annulus>(&m_light.form()))
        return ringWeight(x, y, m_sigma, annulus->inner, annulus->outer,
                          [](double) { return 1.0; });
    if (const auto *gauss = std::get_if<LightProfile::Gauss>(&m_light.form()))
        return ringWeight(x, y, m_sigma,
                          std::max(0.0, gauss->radius() - gaussReach * gauss->sigma()),
                          gauss->radius() + gaussReach * gauss->sigma(),
                          [gauss](double r) { return gauss->intensity(r); });
    return axisWeight(x.g0, x.g1, x.h0, x.h1, m_sigma)
           * axisWeight(y.g0, y.g1, y.h0, y.h1, m_sigma);
}
