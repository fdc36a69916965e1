#include "core/linelight.h"

#include <boost/math/quadrature/gauss.hpp>

#include <algorithm>
#include <cmath>

// Along the segment r = √(offset² + t²) is analytic except at t = ±i·offset, so every rule keeps
// at least its own length from t = 0; the two halves t < 0 and t > 0 are the same integral by
// symmetry. Under the Gaussian each rule further spans at most 2σ in r and an exponent change of
// at most 8, as the rectangle's own quadrature does, which with 15 nodes keeps each rule near a
// relative 1e-16.

namespace {

using Rule = boost::math::quadrature::gauss<double, 15>;

// Beyond this many σ from the ring's radius the Gaussian is exactly 0 in double: 38.8² / 2 > 752.
constexpr double gaussReach = 38.8;
constexpr double maxRuleSigmas = 2;
constexpr double maxExponentChange = 8;
// A segment passing closer to the axis than this share of its length sees r = |t| to well below
// rounding, and its first rule need not shrink towards t = 0 any further.
constexpr double smallestFirstRule = 1e-6;

/// √(a² − b²) for a ≥ b ≥ 0, without cancellation.
double legOf(double a, double b)
{
    return std::sqrt(std::max(0.0, (a - b) * (a + b)));
}

} // namespace

double LineLight::segment(double offset, double from, double to) const
{
    if (!(from < to))
        return 0;
    if (m_light.isUniform())
        return to - from;
    offset = std::abs(offset);
    if (from >= 0)
        return half(offset, from, to);
    if (to <= 0)
        return half(offset, -to, -from);
    return half(offset, 0, -from) + half(offset, 0, to);
}

double LineLight::half(double offset, double from, double to) const
{
    if (!(from < to))
        return 0;
    if (m_light.shape() == LightProfile::Shape::Annulus) {
        // I = 1 where inner ≤ r ≤ outer, i.e. where low ≤ t ≤ high.
        if (offset >= m_light.outer())
            return 0;
        const double low = offset >= m_light.inner() ? 0 : legOf(m_light.inner(), offset);
        const double high = legOf(m_light.outer(), offset);
        return std::max(0.0, std::min(to, high) - std::max(from, low));
    }
    return gaussHalf(offset, from, to);
}

double LineLight::gaussHalf(double offset, double from, double to) const
{
    const double radius = m_light.radius(), sigma = m_light.sigma();
    const double halfInverseVariance = 0.5 / (sigma * sigma);

    // Only where r lies within the Gaussian's reach.
    const double far = radius + gaussReach * sigma;
    if (offset >= far)
        return 0;
    to = std::min(to, legOf(far, offset));
    const double near = radius - gaussReach * sigma;
    if (near > offset)
        from = std::max(from, legOf(near, offset));
    if (!(from < to))
        return 0;

    const auto r = [offset](double t) { return std::hypot(offset, t); };
    const auto f = [r, radius, halfInverseVariance](double t) {
        const double d = r(t) - radius;
        return std::exp(-d * d * halfInverseVariance);
    };

    const double shortest = smallestFirstRule * (to - from);
    double sum = 0;
    double a = from;
    while (a < to) {
        const double b = offset > 0 ? std::min(to, a + std::max({offset, a, shortest})) : to;
        const double ra = r(a), rb = r(b);
        const double slope =
            std::max(std::abs(ra - radius), std::abs(rb - radius)) / (sigma * sigma);
        const double span = rb - ra;
        const int parts = int(std::max({1.0, std::ceil(span / (maxRuleSigmas * sigma)),
                                        std::ceil(slope * span / maxExponentChange)}));
        for (int i = 0; i < parts; ++i) {
            const double u = i == 0 ? a : a + (b - a) * i / parts;
            const double v = i + 1 == parts ? b : a + (b - a) * (i + 1) / parts;
            sum += Rule::integrate(f, u, v);
        }
        a = b;
    }
    return sum;
}
