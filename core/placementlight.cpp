#include "core/placementlight.h"

#include <algorithm>
#include <cmath>
#include <limits>

// A region's light as integrals along its edges. Let Δφ be the polar angle measured from a
// reference direction u and ω = −I(r) Δφ (x dx + y dy) = −I(r) Δφ r dr. Then
// dω = ∂φ(I Δφ) r dr ∧ dφ = I(r) dA, and Green's theorem gives μ(R) = ∮ ω around R,
// counter-clockwise. Along a vertical line x = c with t = y, and along a horizontal one y = c with
// t = x, ω = −I Δφ t dt, so for R = [x0, x1] × [y0, y1]
//
//     μ(R) = H(y1) − H(y0) + V(x0) − V(x1),   H, V = ∫ I(r) Δφ t dt along the edge,
//
// each taken towards increasing t. Δφ must be one smooth function over R: every region lies in the
// placement's common region, which must lie well within a right angle either side of u. Adding to
// Δφ any function of r alone changes no region's sum, since ∮ I(r) f(r) r dr = 0; so the rounding
// of u, which tilts Δφ by such a function, does no harm.
//
// Every edge is a run of pieces of one line, a piece running between neighbouring ends of the
// regions' edges on it, and each piece is integrated once, by Gauss–Legendre in t. In t the
// integrand has no square-root point where the line passes nearest to the axis (r = √(c² + t²) is
// smooth in t); its only singularities lie at t = ±ic, at least r_min from the piece. Besides
// those, the rule resolves the Gaussian's exponent from its slope and bends over the rule; the
// annulus's pieces are cut where the line crosses its edges, and I = 1 between.
//
// The edges' sum cancels where a region is thin compared with its angle from u, and the Gaussian
// far out on its flank rounds I itself more coarsely. Each piece carries a bound on its error —
// the rule's, the rounding of I, of the angle and of the annulus's cuts — and a region whose
// bounds, with LightProfile::light()'s own rounding of I, exceed 2.5e-13 of its light is worked
// out by LightProfile::light() instead.

namespace {

constexpr double epsilon = std::numeric_limits<double>::epsilon();
// A region's light from its edges is accepted when the bound on its difference from
// LightProfile::light()'s is at most this share of it.
constexpr double acceptedError = 2.5e-13;
// The Gaussian contributes nothing beyond this many σ from its radius: exp underflows.
constexpr double gaussReach = 38.8;
// The most nodes one rule takes; a piece that needs more is halved.
constexpr int maxNodes = 24;

// With the integrand's nearest singularity a distance d · (half-length) from the rule's middle, the
// rule's error falls as ρ^−2n with ρ = d + √(d² + 1); this many nodes per 1 / ln ρ reach 1e-18.
constexpr double nodesPerInverseLogRho = 21;

/// Gauss–Legendre nodes and weights on [−1, 1] for 1 to maxNodes nodes, by Newton's method on
/// the Legendre polynomials in long double.
class Rules
{
public:
    static const Rules &get()
    {
        static const Rules rules;
        return rules;
    }

    const double *nodes(int n) const { return m_nodes[n].data(); }
    const double *weights(int n) const { return m_weights[n].data(); }
    /// The least distance of the integrand's nearest singularity from the rule's middle, in
    /// half-lengths, for n nodes to reach 1e-18.
    double distance(int n) const { return m_distances[n]; }

private:
    Rules()
    {
        const long double pi = 3.141592653589793238462643383279502884L;
        for (int n = 1; n <= maxNodes; ++n) {
            // Pₙ(x) and Pₙ'(x) by the three-term recurrence.
            const auto legendre = [n](long double x, long double &derivative) {
                long double previous = 1, p = x;
                for (int k = 2; k <= n; ++k) {
                    const long double next = ((2 * k - 1) * x * p - (k - 1) * previous) / k;
                    previous = p;
                    p = next;
                }
                derivative = n * (previous - x * p) / (1 - x * x);
                return p;
            };
            for (int i = 0; i < n; ++i) {
                long double x = std::cos(pi * (i + 0.75L) / (n + 0.5L));
                long double derivative = 1;
                for (int iteration = 0; iteration < 100; ++iteration) {
                    const long double step = legendre(x, derivative) / derivative;
                    x -= step;
                    if (std::abs(step) < 1e-19L)
                        break;
                }
                legendre(x, derivative);
                m_nodes[n][i] = static_cast<double>(x);
                m_weights[n][i] = static_cast<double>(2 / ((1 - x * x) * derivative * derivative));
            }
            // ρ = d + √(d² + 1) = e^asinh(d) ≥ e^(nodesPerInverseLogRho / n).
            m_distances[n] = std::sinh(nodesPerInverseLogRho / n);
        }
    }

    std::array<std::array<double, maxNodes>, maxNodes + 1> m_nodes{}, m_weights{};
    std::array<double, maxNodes + 1> m_distances{};
};

// Over a rule, x in [−1, 1], the Gaussian factor is exp(px + qx²) to second order. With q ≤ 0 (the
// Gaussian's own bend) or q > 0 (where r bends towards a darker axis) the n-node rule integrates
// it to a relative 5e-17 when p / slopeLimit[n] + q⁺ / bendLimit[n] ≤ 0.8 and
// q⁻ / bendLimit[n] ≤ 0.65, q⁺ and q⁻ being bounds on the two parts of q. slopeLimit and
// bendLimit are where the rule's error reaches 1.25e-16 for exp(px) and exp(±qx²) alone; the
// bounds come from comparing with composite rules in long double over the whole region.
constexpr std::array<double, maxNodes + 1> slopeLimit{
    0,      0,      0,      0,      0.0735, 0.2228, 0.4823, 0.8564, 1.3505,
    1.9674, 2.7008, 3.5636, 4.5196, 5.6195, 6.8502, 8.1866, 9.5919, 11.238,
    12.909, 14.538, 16.372, 18.437, 20.764, 22.925, 25.311};
constexpr std::array<double, maxNodes + 1> bendLimit{
    0,      0,      0,      0,      0.0008, 0.0063, 0.0246, 0.0675, 0.1462,
    0.2648, 0.4431, 0.6716, 0.9404, 1.2909, 1.6700, 2.1179, 2.6334, 3.2101,
    3.8363, 4.4949, 5.2665, 6.0495, 6.9490, 7.8257, 8.8130};

/// Which line a piece lies on: x = c (vertical, t = y) or y = c (horizontal, t = x).
struct Line
{
    bool vertical;
    double c;

    double x(double t) const { return vertical ? c : t; }
    double y(double t) const { return vertical ? t : c; }
};

/// The reference direction u, a unit vector, towards the middle (cx, cy) of the placement's
/// common region. The cross product u × p is taken as u × (p − middle), which is nearly
/// u × p while u × middle rounds to nearly 0, and keeps small angles of a small placement
/// relatively exact.
struct Frame
{
    double ux = 1, uy = 0, cx = 0, cy = 0;

    double cross(double x, double y) const { return ux * (y - cy) - uy * (x - cx); }
    /// The cross product's terms, for its rounding.
    double crossTerms(double x, double y) const
    {
        return std::abs(ux * (y - cy)) + std::abs(uy * (x - cx));
    }
    double angle(double x, double y) const { return std::atan2(cross(x, y), ux * x + uy * y); }
};

/// The running sums of one piece: ∫ I Δφ t dt, ∫ I dt, the error bound, and ∫ δ I Δφ t dt with
/// δ the relative rounding of I.
struct Sums
{
    double value = 0, light = 0, error = 0, rounding = 0;
};

/// I as the pieces see it. The annulus's pieces are cut at its edges, so inside them I = 1.
struct AnnulusInside
{
    double intensity(double) const { return 1; }
    double rounding(double) const { return 0; }
    void bends(double, double, double, double, double, double &p, double &qPlus,
               double &qMinus) const
    {
        p = qPlus = qMinus = 0;
    }
};

struct GaussRing
{
    const LightProfile::Gauss &gauss;
    double inverseSigma = 1 / gauss.sigma();

    double intensity(double r) const { return gauss.intensity(r); }

    /// The relative rounding of I at r: the exponent z² / 2 is rounded relatively, and r itself
    /// is, which moves the exponent by r |z| / σ ε. (σ's own rounding is the same at every node
    /// and in LightProfile::light(): a slightly other profile, not a difference between the
    /// two.)
    double rounding(double r) const
    {
        const double z = std::abs(r - gauss.radius()) * inverseSigma;
        return epsilon * (2 + z * (z + 1.5 * r * inverseSigma));
    }

    /// The exponent's slope p and its bends q⁺ and q⁻ over a rule of half-length h on the line
    /// x = c or y = c, out to |t| = far, over radii rLow to rHigh. With E = (r − R)² / 2σ²,
    /// p ≤ h max |E'| and the bend h² E'' / 2 = h² (r'² + (r − R) r'') / 2σ², where r' = t / r and
    /// r'' = c² / r³.
    void bends(double h, double c, double far, double rLow, double rHigh, double &p, double &qPlus,
               double &qMinus) const
    {
        const double radius = gauss.radius();
        const double rate = std::min(1.0, far / rLow);
        const double bend = c * c / (rLow * rLow * rLow);
        const double hs = h * inverseSigma;
        const double scale = 0.5 * hs * hs;
        p = hs * rate * std::max(std::abs(rLow - radius), std::abs(rHigh - radius)) * inverseSigma;
        qPlus = scale * std::max(0.0, radius - rLow) * bend;
        qMinus = scale * (rate * rate + std::max(0.0, rHigh - radius) * bend);
    }
};

/// The least and greatest radius on the line between t = a and t = b.
void radii(const Line &line, double a, double b, double &low, double &high)
{
    const double nearest = a <= 0 && 0 <= b ? 0 : std::min(std::abs(a), std::abs(b));
    const double farthest = std::max(std::abs(a), std::abs(b));
    low = std::sqrt(line.c * line.c + nearest * nearest);
    high = std::sqrt(line.c * line.c + farthest * farthest);
}

/// atan(x) by its series x − x³/3 + x⁵/5 − …, the first `terms` of them; for |x| ≤ 0.03, 0.07
/// and 0.15, 6, 8 and 10 terms reach a relative 1e-18.
inline double smallAtan(double x, int terms)
{
    const double y = x * x;
    double sum = 0;
    switch (terms) {
    case 10:
        sum = sum * y - 1.0 / 19;
        sum = sum * y + 1.0 / 17;
        [[fallthrough]];
    case 8:
        sum = sum * y - 1.0 / 15;
        sum = sum * y + 1.0 / 13;
        [[fallthrough]];
    default:
        sum = sum * y - 1.0 / 11;
        sum = sum * y + 1.0 / 9;
        sum = sum * y - 1.0 / 7;
        sum = sum * y + 1.0 / 5;
        sum = sum * y - 1.0 / 3;
    }
    return x + x * y * sum;
}

/// How many terms of the series smallAtan() needs for |x| ≤ top / bottom, bottom > 0, or 0 when
/// too many.
int atanTerms(double top, double bottom)
{
    return top <= 0.03 * bottom ? 6 : top <= 0.07 * bottom ? 8 : top <= 0.15 * bottom ? 10 : 0;
}

/// Adds ∫ over t in [a, b] to sums, halving the stretch until one rule of at most maxNodes nodes
/// resolves it.
template <class Ring>
void integrate(const Ring &ring, const Line &line, const Frame &frame, double a, double b,
               Sums &sums)
{
    const double h = (b - a) / 2;
    if (!(h > 0))
        return;
    double rLow, rHigh;
    radii(line, a, b, rLow, rHigh);
    const Rules &rules = Rules::get();
    const double distance = rLow / h;
    const double middle = a + h;
    double p, qPlus, qMinus;
    ring.bends(h, line.c, std::max(std::abs(a), std::abs(b)), rLow, rHigh, p, qPlus, qMinus);
    int n = 2;
    while (n <= maxNodes
           && !(distance >= rules.distance(n)
                && p * bendLimit[n] + qPlus * slopeLimit[n] <= 0.8 * slopeLimit[n] * bendLimit[n]
                && qMinus <= 0.65 * bendLimit[n]))
        ++n;
    if (n > maxNodes) {
        integrate(ring, line, frame, a, middle, sums);
        integrate(ring, line, frame, middle, b, sums);
        return;
    }

    const double *x = rules.nodes(n), *w = rules.weights(n);
    // Δφ at a node is Δφ at the middle plus the angle from the middle's point pm to the node's
    // point p, atan((pm × p) / (pm · p)) with pm × p = ±c (t − tm) and pm · p = c² + tm t; Δφ at
    // the middle is Δφ at a plus the angle from a's point to it, likewise. Across a rule away
    // from the axis these angles are small, and their series is cheaper than atan2. Every angle
    // is taken at the exact offset from a, not at t rounded: on a short piece far out the
    // rounding of t would shift the whole rule by a fair share of its length.
    const double c = line.c, c2 = c * c;
    const double turn = line.vertical ? c : -c;
    const double nearestDot = c2 + middle * middle - std::abs(middle) * h;
    const int terms = nearestDot > 0 ? atanTerms(std::abs(c) * h, nearestDot) : 0;
    const auto atanOf = [terms](double x) {
        return terms > 0 ? smallAtan(x, terms) : std::atan(x);
    };
    const double middleAngle =
        frame.angle(line.x(a), line.y(a)) + atanOf(turn * h / (c2 + a * middle));
    // I first, node by node: exp is a call, which would keep the sums below out of registers.
    std::array<double, maxNodes> ts, rs, intensities;
    for (int i = 0; i < n; ++i) {
        ts[i] = middle + h * x[i];
        rs[i] = std::sqrt(c2 + ts[i] * ts[i]);
        intensities[i] = ring.intensity(rs[i]);
    }
    double value = 0, light = 0, magnitude = 0, rounded = 0, leverage = 0, rounding = 0, widest = 0;
    for (int i = 0; i < n; ++i) {
        const double t = ts[i], intensity = intensities[i];
        const double angle = middleAngle + atanOf(turn * h * x[i] / (c2 + middle * t));
        const double g = intensity * angle * t;
        const double delta = ring.rounding(rs[i]);
        value += w[i] * g;
        light += w[i] * intensity;
        magnitude += w[i] * std::abs(g);
        rounded += w[i] * delta * std::abs(g);
        rounding += w[i] * delta * g;
        leverage += w[i] * intensity * std::abs(t);
        widest = std::max(widest, std::abs(angle));
    }
    // The angle at a is off by the cross product's rounding over r; the rule's own error is
    // below 1e-16 of ∫ I |t| max |Δφ|; every other rounding is relative to the integrand.
    const double angleError =
        2 * epsilon * frame.crossTerms(line.x(a), line.y(a)) / rLow + 1e-16 * widest;
    sums.value += h * value;
    sums.light += h * light;
    sums.error += h * (8 * epsilon * magnitude + rounded + angleError * leverage);
    sums.rounding += h * rounding;
}

/// The piece of the line from t = a to t = b under the annulus: only where inner ≤ r ≤ outer.
void integrateAnnulus(const LightProfile::Annulus &annulus, const Line &line, const Frame &frame,
                      double a, double b, Sums &sums)
{
    // Where the line crosses the edges' circles; a circle that only touches it cuts it too.
    std::array<double, 6> cuts{};
    int count = 0;
    cuts[count++] = a;
    const double c = std::abs(line.c);
    for (const double edge : {annulus.inner, annulus.outer}) {
        if (edge < c)
            continue;
        const double t = std::sqrt((edge - c) * (edge + c));
        for (const double cut : {-t, t}) {
            if (a < cut && cut < b) {
                cuts[count++] = cut;
                // The cut, rounded by some 3ε |t|, moves the piece's end along the integrand.
                sums.error += 3 * epsilon * t * t * std::abs(frame.angle(line.x(cut), line.y(cut)));
            }
        }
    }
    cuts[count++] = b;
    // At most four cuts between the ends: sorted by insertion.
    for (int i = 2; i < count - 1; ++i) {
        for (int j = i; j > 1 && cuts[j] < cuts[j - 1]; --j)
            std::swap(cuts[j], cuts[j - 1]);
    }
    for (int i = 0; i + 1 < count; ++i) {
        const double middle = (cuts[i] + cuts[i + 1]) / 2;
        const double r = std::sqrt(line.c * line.c + middle * middle);
        if (annulus.intensity(r) > 0)
            integrate(AnnulusInside(), line, frame, cuts[i], cuts[i + 1], sums);
    }
}

PlacementLight::Piece piece(const LightProfile &light, const Line &line, const Frame &frame,
                            double a, double b)
{
    Sums sums;
    if (const auto *annulus = std::get_if<LightProfile::Annulus>(&light.form())) {
        integrateAnnulus(*annulus, line, frame, a, b, sums);
    } else if (const auto *gauss = std::get_if<LightProfile::Gauss>(&light.form())) {
        double rLow, rHigh;
        radii(line, a, b, rLow, rHigh);
        const double reach = gaussReach * gauss->sigma();
        if (rLow < gauss->radius() + reach && rHigh > gauss->radius() - reach)
            integrate(GaussRing{*gauss}, line, frame, a, b, sums);
    }
    return PlacementLight::Piece{sums.value, sums.light, sums.error, sums.rounding};
}

/// The index of the line nearest to v among the first count of lines, and v's offset from it.
int nearestLine(const std::array<double, PlacementLight::maxLines> &lines, int count, double v,
                double &offset)
{
    int best = 0;
    for (int i = 1; i < count; ++i) {
        if (std::abs(lines[i] - v) < std::abs(lines[best] - v))
            best = i;
    }
    offset = v - lines[best];
    return best;
}

} // namespace

PlacementLight::PlacementLight(const LightProfile &light, const std::array<QRectF, 4> &areas,
                               const QRectF *regions, int count, bool share)
    : m_light(light)
{
    for (int k = 0; k < count; ++k) {
        const QRectF &r = regions[k];
        const auto same = [&r](const Region &q) {
            // Exactly equal: QRectF's own == is fuzzy.
            return q.rect.x() == r.x() && q.rect.y() == r.y() && q.rect.width() == r.width()
                   && q.rect.height() == r.height();
        };
        if (r.width() > 0 && r.height() > 0 && m_count < maxRegions
            && std::none_of(m_regions.begin(), m_regions.begin() + m_count, same))
            m_regions[m_count++].rect = r;
    }
    if (!share || light.isUniform())
        return;
    findLines(areas);
    if (!m_enabled)
        return;
    for (int k = 0; k < m_count; ++k) {
        Region &g = m_regions[k];
        const QRectF &r = g.rect;
        g.x0 = nearestLine(m_xs, m_xCount, r.x(), g.dx0);
        g.x1 = nearestLine(m_xs, m_xCount, r.x() + r.width(), g.dx1);
        g.y0 = nearestLine(m_ys, m_yCount, r.y(), g.dy0);
        g.y1 = nearestLine(m_ys, m_yCount, r.y() + r.height(), g.dy1);
        // An edge off its line by more than rounding is no region of this placement.
        const double offBy =
            std::max({std::abs(g.dx0), std::abs(g.dx1), std::abs(g.dy0), std::abs(g.dy1)});
        g.onLines = g.x0 < g.x1 && g.y0 < g.y1 && offBy <= 1e-9 * std::min(r.width(), r.height());
        if (!g.onLines)
            continue;
        for (const int x : {g.x0, g.x1})
            m_verticalEnds[x] |= 1u << g.y0 | 1u << g.y1;
        for (const int y : {g.y0, g.y1})
            m_horizontalEnds[y] |= 1u << g.x0 | 1u << g.x1;
    }
}

void PlacementLight::findLines(const std::array<QRectF, 4> &areas)
{
    // Every region lies in both sides' common region, inside this box.
    const double left =
        std::max(std::min(areas[0].x(), areas[1].x()), std::min(areas[2].x(), areas[3].x()));
    const double right =
        std::min(std::max(areas[0].x() + areas[0].width(), areas[1].x() + areas[1].width()),
                 std::max(areas[2].x() + areas[2].width(), areas[3].x() + areas[3].width()));
    const double top =
        std::max(std::min(areas[0].y(), areas[1].y()), std::min(areas[2].y(), areas[3].y()));
    const double bottom =
        std::min(std::max(areas[0].y() + areas[0].height(), areas[1].y() + areas[1].height()),
                 std::max(areas[2].y() + areas[2].height(), areas[3].y() + areas[3].height()));
    if (!(left < right && top < bottom))
        return;
    // The reference direction points at the box's middle; the whole box must lie well within a
    // right angle either side of it.
    const double cx = (left + right) / 2, cy = (top + bottom) / 2;
    const double length = std::hypot(cx, cy);
    if (!(length > 0))
        return;
    m_ux = cx / length;
    m_uy = cy / length;
    m_cx = cx;
    m_cy = cy;
    for (const double x : {left, right}) {
        for (const double y : {top, bottom}) {
            if (!(m_ux * x + m_uy * y > 0.25 * std::hypot(x, y)))
                return;
        }
    }

    // The lines: every edge of the four areas that reaches into the box.
    const auto collect = [&areas](std::array<double, maxLines> &lines, int &count, double low,
                                  double high, bool vertical) {
        for (const QRectF &area : areas) {
            const double from = vertical ? area.x() : area.y();
            for (const double v : {from, from + (vertical ? area.width() : area.height())}) {
                if (low <= v && v <= high
                    && std::find(lines.begin(), lines.begin() + count, v) == lines.begin() + count)
                    lines[count++] = v;
            }
        }
        std::sort(lines.begin(), lines.begin() + count);
    };
    collect(m_xs, m_xCount, left, right, true);
    collect(m_ys, m_yCount, top, bottom, false);
    m_enabled = m_xCount >= 2 && m_yCount >= 2;

    // Far out on the Gaussian's flank the rounding of I alone, twice over, exceeds what a region
    // may differ by even where the box comes nearest to the ring: no region could pass, and the
    // pieces would be worked out for nothing.
    if (const auto *gauss = std::get_if<LightProfile::Gauss>(&m_light.form())) {
        const double nearX = std::max({left, -right, 0.0}), nearY = std::max({top, -bottom, 0.0});
        const double farX = std::max(-left, right), farY = std::max(-top, bottom);
        const double brightest =
            std::clamp(gauss->radius(), std::hypot(nearX, nearY), std::hypot(farX, farY));
        if (2 * GaussRing{*gauss}.rounding(brightest) > acceptedError)
            m_enabled = false;
    }
}

double PlacementLight::operator()(const QRectF &region)
{
    if (!(region.width() > 0 && region.height() > 0))
        return 0;
    for (int k = 0; k < m_count; ++k) {
        Region &g = m_regions[k];
        if (!(g.rect.x() == region.x() && g.rect.y() == region.y()
              && g.rect.width() == region.width() && g.rect.height() == region.height()))
            continue;
        if (!g.done) {
            bool ok = false;
            g.value = g.onLines ? shared(g, ok) : 0;
            if (ok) {
                ++m_shared;
            } else {
                g.value = m_light.light(region);
                ++m_separate;
            }
            g.done = true;
        }
        return g.value;
    }
    ++m_separate;
    return m_light.light(region);
}

void PlacementLight::run(bool vertical, int line, int from, int to, double sign, double &sum,
                         double &lineLight, double &error, double &size, double &rounding)
{
    const unsigned ends = (vertical ? m_verticalEnds : m_horizontalEnds)[line];
    const std::array<double, maxLines> &across = vertical ? m_ys : m_xs;
    while (from < to) {
        int next = from + 1;
        while (!(ends >> next & 1u))
            ++next;
        Piece &p = (vertical ? m_vertical : m_horizontal)[line][from];
        unsigned &done = (vertical ? m_verticalDone : m_horizontalDone)[line];
        if (!(done >> from & 1u)) {
            p = piece(m_light, Line{vertical, (vertical ? m_xs : m_ys)[line]},
                      Frame{m_ux, m_uy, m_cx, m_cy}, across[from], across[next]);
            done |= 1u << from;
        }
        sum += sign * p.value;
        lineLight += p.light;
        error += p.error;
        size += std::abs(p.value);
        rounding += sign * p.rounding;
        from = next;
    }
}

double PlacementLight::shared(const Region &g, bool &ok)
{
    double sum = 0, error = 0, size = 0, rounding = 0;
    double leftLight = 0, rightLight = 0, topLight = 0, bottomLight = 0;
    run(true, g.x0, g.y0, g.y1, 1, sum, leftLight, error, size, rounding);
    run(true, g.x1, g.y0, g.y1, -1, sum, rightLight, error, size, rounding);
    run(false, g.y0, g.x0, g.x1, -1, sum, topLight, error, size, rounding);
    run(false, g.y1, g.x0, g.x1, 1, sum, bottomLight, error, size, rounding);
    // An edge that rounding moved off its line by δ adds or takes the sliver between them, δ
    // times ∫ I along the line to first order; the next order is δ² / σ of it.
    sum += (g.dx1 * rightLight - g.dx0 * leftLight) + (g.dy1 * bottomLight - g.dy0 * topLight);
    // The sum's own rounding, at most one ε of every partial sum per term.
    error += 2 * (g.y1 - g.y0 + g.x1 - g.x0) * epsilon * size;
    // LightProfile::light() rounds I as the pieces do, into an integral without cancellation: by
    // at most ∫∫ δ I dA over the region, which its edges give as they give the light.
    error += std::abs(rounding) + epsilon * sum;
    ok = sum > std::numeric_limits<double>::min() && error <= acceptedError * sum;
    return sum;
}
