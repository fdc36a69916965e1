#include "core/pairweight.h"

#include "core/kfactorcalculation.h"

#include <boost/math/quadrature/gauss.hpp>

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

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
// Under a ring the u-integral is a product of composite Gauss–Legendre rules, over uy outside and
// ux inside, cut where the integrand has a kink or changes form: where a mass's limits switch from
// one box to the other, around where they cross 0, and, for the annulus, where the line of
// constant uy meets its edges. The Gaussian ring's light is smooth: the inner rule's nodes and
// their Px are the same on every line.

namespace {

constexpr double inverseSqrt2 = 0.70710678118654752440;
constexpr double inverseSqrt2Pi = 0.39894228040143267794;
// δ beyond this many σ is left out: a share below 1e-18 of the pairs.
constexpr double deltaReach = 9;
// Beyond this z the normal's density and tail are below 1e-320.
constexpr double normalReach = 38.5;
// The Gaussian ring's light beyond this many of its σ underflows.
constexpr double gaussReach = 38.8;
// A rule spans at most this many of the Gaussian ring's σ.
constexpr double longestGaussStretch = 1.5;

using Rule = boost::math::quadrature::gauss<double, 10>;

double density(double z)
{
    return inverseSqrt2Pi * std::exp(-0.5 * z * z);
}

/// True when a rule of Rule resolves φ over [z0, z1] to rounding: the exponent's slope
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
        return Rule::integrate(density, z0, z1);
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
        return Rule::integrate([z0](double z) { return (z - z0) * density(z); }, z0, z1);
    return std::max(0.0, density(z0) - density(z1) - z0 * mass(z0, z1));
}

/// A knot of the uniform profile's trapezoid in the normal's z: φ there and the tail beyond |z|,
/// worked out once for the stretches on either side.
struct Knot
{
    double z, density, tail;

    explicit Knot(double z) : z(z), density(0), tail(0)
    {
        // Beyond, both underflow to nothing that a weight could show.
        if (std::abs(z) < normalReach) {
            density = ::density(z);
            tail = 0.5 * std::erfc(std::abs(z) * inverseSqrt2);
        }
    }
};

/// ∫ φ between two knots, a.z < b.z, from their tails: neither cancels.
double massBetween(const Knot &a, const Knot &b)
{
    if (a.z >= 0)
        return a.tail - b.tail;
    if (b.z <= 0)
        return b.tail - a.tail;
    return 1 - a.tail - b.tail;
}

/// True when a stretch between knots is so short that the differences of their values would
/// lose more than a few digits: it takes a rule instead.
bool thinStretch(double z0, double z1)
{
    return 0.5 * (z1 - z0) * (1 + std::abs(0.5 * (z0 + z1))) <= 0.03;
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

    /// Where a rule's stretch of u ends: the ends of the range, the kinks where a mass's limit
    /// changes from one box to the other, and around each point where a limit crosses 0 a step
    /// of the normal's width graded out to the reach. Between them probability() is smooth on
    /// the scale of its stretch, or flat.
    std::vector<double> cuts(double from, double to, double sigma) const
    {
        std::vector<double> points{from, to, 0.5 * (g0 - h0), 0.5 * (g1 - h1)};
        // u − c = z σ / 2 at the normal's z.
        for (const double c : {g0, g1, -h0, -h1})
            for (const double z : {0.0, 2.0, 5.0})
                for (const double side : {-1.0, 1.0})
                    points.push_back(c + side * z * 0.5 * sigma);
        return clip(points, from, to);
    }

    /// The points inside [from, to], sorted, with from and to, none closer than a rounding step.
    static std::vector<double> clip(std::vector<double> points, double from, double to)
    {
        std::vector<double> kept{from, to};
        const double step = 1e-12 * (to - from);
        for (const double p : points)
            if (p > from + step && p < to - step)
                kept.push_back(p);
        std::sort(kept.begin(), kept.end());
        kept.erase(std::unique(kept.begin(), kept.end(),
                               [step](double a, double b) { return b - a <= step; }),
                   kept.end());
        return kept;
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

/// Nodes and weights of a composite rule over stretches between cuts, none longer than
/// longest.
struct Nodes
{
    std::vector<double> at, weight;

    Nodes(const std::vector<double> &cuts, double longest)
    {
        for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
            const double a = cuts[i], b = cuts[i + 1];
            const int parts = std::max(1, int(std::ceil((b - a) / longest)));
            for (int k = 0; k < parts; ++k)
                add(a + (b - a) * k / parts, a + (b - a) * (k + 1) / parts);
        }
    }

    void add(double a, double b)
    {
        const double half = 0.5 * (b - a), middle = a + half;
        const auto &x = Rule::abscissa();
        const auto &w = Rule::weights();
        // Boost lists the non-negative half: the middle (for an odd rule) first.
        for (std::size_t i = 0; i < x.size(); ++i) {
            if (x[i] == 0) {
                at.push_back(middle);
                weight.push_back(half * w[i]);
                continue;
            }
            at.push_back(middle - half * x[i]);
            weight.push_back(half * w[i]);
            at.push_back(middle + half * x[i]);
            weight.push_back(half * w[i]);
        }
    }
};

/// W under a ring whose light lies between the radii from and to, with intensity(r) there.
/// longest: the longest stretch one rule spans where the intensity varies.
template <class Intensity>
double ringWeight(const Axis &x, const Axis &y, double sigma, double from, double to,
                  double longest, const Intensity &intensity)
{
    const double reach = 0.5 * deltaReach * sigma;
    const double inverseSigma = 1 / sigma;
    double xFrom, xTo, yFrom, yTo;
    x.range(reach, xFrom, xTo);
    y.range(reach, yFrom, yTo);
    if (!(xFrom < xTo) || !(yFrom < yTo))
        return 0;

    // Px at the nodes of the whole range, for the lines of constant uy whose chord inside the
    // ring covers it.
    const std::vector<double> xCuts = x.cuts(xFrom, xTo, sigma);
    const Nodes xNodes(xCuts, longest);
    std::vector<double> px(xNodes.at.size());
    for (std::size_t i = 0; i < px.size(); ++i)
        px[i] = xNodes.weight[i] * x.probability(xNodes.at[i], inverseSigma);

    // ∫ I Px dux along the line of constant uy, over its chord's pieces inside the ring.
    const auto line = [&](double uy) {
        const double uy2 = uy * uy;
        if (uy2 >= to * to)
            return 0.0;
        const double outerEnd = std::sqrt(to * to - uy2);
        const double innerEnd = uy2 < from * from ? std::sqrt(from * from - uy2) : 0.0;
        double sum = 0;
        if (innerEnd == 0 && outerEnd >= std::max(-xFrom, xTo)) {
            for (std::size_t i = 0; i < px.size(); ++i)
                sum += px[i] * intensity(std::sqrt(xNodes.at[i] * xNodes.at[i] + uy2));
            return sum;
        }
        const auto chord = [&](double a, double b) {
            a = std::max(a, xFrom);
            b = std::min(b, xTo);
            if (!(a < b))
                return;
            const Nodes nodes(Axis::clip(xCuts, a, b), longest);
            for (std::size_t i = 0; i < nodes.at.size(); ++i) {
                const double ux = nodes.at[i];
                sum += nodes.weight[i] * x.probability(ux, inverseSigma)
                       * intensity(std::sqrt(ux * ux + uy2));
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

    // Across the radii where the chord's form changes the line's integral has a square-root
    // point; stretches graded towards it keep the rule's error there small.
    std::vector<double> yCuts = y.cuts(yFrom, yTo, sigma);
    for (const double edge : {-to, -from, from, to}) {
        if (edge == 0)
            continue;
        for (double d = 8; d > 1e-6; d /= 4) {
            yCuts.push_back(edge - d);
            yCuts.push_back(edge + d);
        }
        yCuts.push_back(edge);
    }
    const Nodes yNodes(Axis::clip(yCuts, yFrom, yTo), longest);
    double sum = 0;
    for (std::size_t j = 0; j < yNodes.at.size(); ++j) {
        const double py = y.probability(yNodes.at[j], inverseSigma);
        if (py > 0)
            sum += yNodes.weight[j] * py * line(yNodes.at[j]);
    }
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
    const Knot n0(z0), n1(z1), n3(z3);
    const Knot n2 = z2 > z1 ? Knot(z2) : n1;
    // The plateau; the rising ramp, ∫ (z − z0) φ = φ(z0) − φ(z1) − z0 M; and the falling one,
    // ∫ (z3 − z) φ = φ(z3) − φ(z2) + z3 M. All three are positive.
    double plateau = 0, rising = 0, falling = 0;
    if (z2 > z1)
        plateau = thinStretch(z1, z2) ? mass(z1, z2) : massBetween(n1, n2);
    if (z1 > z0)
        rising = thinStretch(z0, z1)
                     ? ramp(z0, z1)
                     : std::max(0.0, n0.density - n1.density - z0 * massBetween(n0, n1));
    if (z3 > z2)
        falling = thinStretch(z2, z3)
                      ? ramp(-z3, -z2)
                      : std::max(0.0, n3.density - n2.density + z3 * massBetween(n2, n3));
    return m * plateau + sigma * (rising + falling);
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
                          std::numeric_limits<double>::infinity(), [](double) { return 1.0; });
    if (const auto *gauss = std::get_if<LightProfile::Gauss>(&m_light.form()))
        return ringWeight(
            x, y, m_sigma, std::max(0.0, gauss->radius() - gaussReach * gauss->sigma()),
            gauss->radius() + gaussReach * gauss->sigma(), longestGaussStretch * gauss->sigma(),
            [gauss](double r) { return gauss->intensity(r); });
    return axisWeight(x.g0, x.g1, x.h0, x.h1, m_sigma)
           * axisWeight(y.g0, y.g1, y.h0, y.h1, m_sigma);
}
