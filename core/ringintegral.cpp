#include "core/ringintegral.h"

#include <boost/math/quadrature/gauss.hpp>

#include <algorithm>
#include <array>
#include <cmath>

// The light of a rectangle in polar form: μ = ∫ I(r) ℓ(r) dr, where ℓ(r) is the length of the
// circle of radius r inside the rectangle. The profile depends on r alone, so the origin, where
// I(|p|) has its kink, is no special point here. The rectangle is folded into the first quadrant
// (one to four pieces), where ℓ(r) is one arc with a closed form. Between the radii of its
// corners ℓ is smooth; near a radius where the circle touches one of the edges' lines it behaves
// like a square root. Each stretch is integrated by Gauss–Legendre, graded towards such a point
// and with r = s + u² on the stretch that starts at it, so that every rule sees an analytic
// integrand well away from its singularities.
//
// r runs as t = r − (nearest corner's radius), and every difference of radii the arc needs is
// rewritten from the rectangle's own edges, so that a small or thin rectangle far from the axis
// keeps its relative accuracy: its size, not its distance, sets the rounding.

namespace {

// Beyond this many σ from the ring's radius the Gaussian is exactly 0 in double: 38.8² / 2 > 752.
constexpr double gaussReach = 38.8;
// One rule of the Gaussian spans at most this many σ, and its exponent changes by at most this
// much across it. With 15 nodes and the nearest singularity at least a rule's length away, that
// keeps each rule's relative error near 1e-16.
constexpr double maxRuleSigmas = 2;
constexpr double maxExponentChange = 8;

using Rule = boost::math::quadrature::gauss<double, 15>;

/// A rectangle folded into the first quadrant, 0 ≤ x0 < x1, 0 ≤ y0 < y1, seen from its nearest
/// corner (x0, y0) at radius `nearest`: the other corners' radii and the edge lines' distances as
/// offsets from it, each worked out without cancellation.
struct Quadrant
{
    double x0, x1, y0, y1;
    double nearest;
    /// nearest − x0, nearest − y0, nearest − x1, nearest − y1: where, in t, a circle first meets
    /// an edge's line is minus these.
    double dx0, dy0, dx1, dy1;
    /// Radii of (x1, y0), (x0, y1) and (x1, y1) minus nearest.
    double lowRight, highLeft, farthest;

    Quadrant(double x0, double x1, double y0, double y1)
        : x0(x0), x1(x1), y0(y0), y1(y1), nearest(std::sqrt(x0 * x0 + y0 * y0))
    {
        dx0 = nearest > 0 ? y0 * y0 / (nearest + x0) : 0;
        dy0 = nearest > 0 ? x0 * x0 / (nearest + y0) : 0;
        dx1 = dx0 - (x1 - x0);
        dy1 = dy0 - (y1 - y0);
        const double wide = (x1 - x0) * (x1 + x0), high = (y1 - y0) * (y1 + y0);
        lowRight = wide / (std::sqrt(x1 * x1 + y0 * y0) + nearest);
        highLeft = high / (std::sqrt(x0 * x0 + y1 * y1) + nearest);
        farthest = (wide + high) / (std::sqrt(x1 * x1 + y1 * y1) + nearest);
    }
};

/// The two edge lines that end the arc of a circle inside a quadrant rectangle, first the one
/// at the smaller angle. Which two it is changes only at the corners' radii.
enum class Arc {
    Y0ToX0, ///< from the nearest corner's radius to the next corner's
    X1ToX0, ///< between the other two corners, (x1, y0) being nearer
    Y0ToY1, ///< between the other two corners, (x0, y1) being nearer
    X1ToY1  ///< up to the farthest corner's radius
};

/// The angle of the arc of the circle of radius r = nearest + t inside q, for a t at which `arc`
/// names its ends. Each end is a point on the circle; the angle between them comes from their
/// cross and dot products, the cross product rewritten so that it takes no difference of nearly
/// equal numbers.
double arcAngle(const Quadrant &q, Arc arc, double t)
{
    const double r = q.nearest + t;
    // Where the circle meets the line x = c or y = c, the other coordinate is
    // s = √((r − c)(r + c)), with r − c = t + (nearest − c).
    const auto s = [&q, t](double c, double d) {
        return std::sqrt(std::max(0.0, (t + d) * (q.nearest + c + t)));
    };
    const double r2 = r * r;
    double cross = 0;
    double dot = 0;
    switch (arc) {
    case Arc::Y0ToX0: {
        // (s(y0), y0) and (x0, s(x0))
        const double sy0 = s(q.y0, q.dy0), sx0 = s(q.x0, q.dx0);
        cross = r2 * (t * (2 * q.nearest + t)) / (sy0 * sx0 + q.x0 * q.y0);
        dot = sy0 * q.x0 + q.y0 * sx0;
        break;
    }
    case Arc::X1ToX0: {
        // (x1, s(x1)) and (x0, s(x0))
        const double sx1 = s(q.x1, q.dx1), sx0 = s(q.x0, q.dx0);
        cross = r2 * ((q.x1 - q.x0) * (q.x1 + q.x0)) / (q.x1 * sx0 + q.x0 * sx1);
        dot = q.x1 * q.x0 + sx1 * sx0;
        break;
    }
    case Arc::Y0ToY1: {
        // (s(y0), y0) and (s(y1), y1)
        const double sy0 = s(q.y0, q.dy0), sy1 = s(q.y1, q.dy1);
        cross = r2 * ((q.y1 - q.y0) * (q.y1 + q.y0)) / (sy0 * q.y1 + q.y0 * sy1);
        dot = sy0 * sy1 + q.y0 * q.y1;
        break;
    }
    case Arc::X1ToY1: {
        // (x1, s(x1)) and (s(y1), y1)
        const double sx1 = s(q.x1, q.dx1), sy1 = s(q.y1, q.dy1);
        cross =
            r2 * ((q.farthest - t) * (2 * q.nearest + q.farthest + t)) / (q.x1 * q.y1 + sx1 * sy1);
        dot = q.x1 * sy1 + sx1 * q.y1;
        break;
    }
    }
    return std::atan2(std::max(0.0, cross), dot);
}

/// An edge's line as a stretch's integrand sees it: its distance c from the origin, and
/// nearest − c.
struct Line
{
    double c, d;
};

/// The annulus as the engine sees it: its light lies between its edges, where I = 1.
struct AnnulusRing
{
    double from, to;

    explicit AnnulusRing(const LightProfile::Annulus &a) : from(a.inner), to(a.outer) {}
    // The stretches end at the edges, so every node lies inside.
    double intensity(double) const { return 1; }
    int parts(double, double, double) const { return 1; }
};

/// The Gaussian ring as the engine sees it: nothing beyond gaussReach σ, and each rule no longer
/// than maxRuleSigmas σ nor spanning an exponent change above maxExponentChange.
struct GaussRing
{
    const LightProfile::Gauss &gauss;
    double from, to;

    explicit GaussRing(const LightProfile::Gauss &g)
        : gauss(g), from(std::max(0.0, g.radius() - gaussReach * g.sigma())),
          to(g.radius() + gaussReach * g.sigma())
    {}
    double intensity(double r) const { return gauss.intensity(r); }
    /// How many equal rules r in [rFrom, rTo] needs, length being rTo − rFrom.
    int parts(double rFrom, double rTo, double length) const
    {
        const double sigma = gauss.sigma();
        const double slope =
            std::max(std::abs(rFrom - gauss.radius()), std::abs(rTo - gauss.radius()))
            / (sigma * sigma);
        return int(std::max({1.0, std::ceil(length / (maxRuleSigmas * sigma)),
                             std::ceil(slope * length / maxExponentChange)}));
    }
};

/// μ of quadrant rectangles under one ring.
template <class Ring> class Engine
{
public:
    explicit Engine(const Ring &ring) : m_ring(ring) {}

    double quadrant(const Quadrant &q) const
    {
        if (q.nearest >= m_ring.to || q.nearest + q.farthest <= m_ring.from)
            return 0;
        const double middleFrom = std::min(q.lowRight, q.highLeft);
        const double middleTo = std::max(q.lowRight, q.highLeft);
        const Line x0{q.x0, q.dx0}, x1{q.x1, q.dx1}, y0{q.y0, q.dy0}, y1{q.y1, q.dy1};
        double sum = stretch(q, Arc::Y0ToX0, 0, middleFrom, y0, x0);
        if (q.lowRight < q.highLeft)
            sum += stretch(q, Arc::X1ToX0, middleFrom, middleTo, x1, x0);
        else
            sum += stretch(q, Arc::Y0ToY1, middleFrom, middleTo, y0, y1);
        sum += stretch(q, Arc::X1ToY1, middleTo, q.farthest, x1, y1);
        return sum;
    }

private:
    /// ∫ I ℓ over t in [a, b], where `arc` names the arc's ends throughout; ℓ has its
    /// square-root points where r = ±lineA.c and r = ±lineB.c (lines through the origin have
    /// none), all at or below a.
    double stretch(const Quadrant &q, Arc arc, double a, double b, Line lineA, Line lineB) const
    {
        a = std::max(a, m_ring.from - q.nearest);
        b = std::min(b, m_ring.to - q.nearest);
        if (!(a < b))
            return 0;
        const auto f = [this, &q, arc](double t) {
            const double r = q.nearest + t;
            return m_ring.intensity(r) * r * arcAngle(q, arc, t);
        };

        // The nearest square-root point s below a, and the gap to the next one below it.
        if (lineA.c < lineB.c)
            std::swap(lineA, lineB);
        if (lineA.c <= 0)
            return split(f, q.nearest, a, b, 0, false);
        // s lies at or below a; rounding of the two ways to reach it must not put it above.
        const double s = std::min(-lineA.d, a);
        double gap;
        if (lineB.c > 0 && lineB.c < lineA.c)
            gap = lineB.d - lineA.d;
        else
            gap = lineA.c + (lineB.c > 0 ? lineB.c : lineA.c);

        const double distance = a - s;
        if (distance >= b - a)
            return split(f, q.nearest, a, b, s, false);
        // Each rule's interval lies at least its own length away from s, except the first when
        // it starts next to s: that one takes t = s + u², which removes the root at s and sees
        // the next point at least its own length away too.
        double sum = 0;
        double to;
        if (gap >= 2 * distance) {
            to = std::min(b, s + gap);
            sum += split(f, q.nearest, a, to, s, true);
        } else {
            to = std::min(b, s + 2 * distance);
            sum += split(f, q.nearest, a, to, s, false);
        }
        while (to < b) {
            const double from = to;
            to = std::min(b, s + 2 * (from - s));
            sum += split(f, q.nearest, from, to, s, false);
        }
        return sum;
    }

    /// t in [a, b], r = base + t, in as many equal rules as the ring needs; the first with
    /// t = s + u² if asked.
    template <class F>
    double split(const F &f, double base, double a, double b, double s, bool substitute) const
    {
        const int parts = m_ring.parts(base + a, base + b, b - a);
        double sum = 0;
        for (int i = 0; i < parts; ++i) {
            const double from = i == 0 ? a : a + (b - a) * i / parts;
            const double to = i + 1 == parts ? b : a + (b - a) * (i + 1) / parts;
            if (i == 0 && substitute) {
                const auto g = [&f, s](double u) { return 2 * u * f(s + u * u); };
                sum += Rule::integrate(g, std::sqrt(std::max(0.0, from - s)), std::sqrt(to - s));
            } else {
                sum += Rule::integrate(f, from, to);
            }
        }
        return sum;
    }

    const Ring &m_ring;
};

/// The ranges [from, to] of |v| over v in [low, high]: one, or two where the range holds 0.
int fold(double low, double high, std::array<std::array<double, 2>, 2> &ranges)
{
    if (high <= 0) {
        ranges[0] = {-high, -low};
        return 1;
    }
    if (low >= 0) {
        ranges[0] = {low, high};
        return 1;
    }
    ranges[0] = {0, -low};
    ranges[1] = {0, high};
    return 2;
}

template <class Ring> double lightOf(const Ring &ring, const QRectF &rect)
{
    if (!(rect.width() > 0 && rect.height() > 0))
        return 0;
    std::array<std::array<double, 2>, 2> xs{}, ys{};
    const int nx = fold(rect.x(), rect.x() + rect.width(), xs);
    const int ny = fold(rect.y(), rect.y() + rect.height(), ys);
    const Engine<Ring> engine(ring);
    double sum = 0;
    for (int i = 0; i < nx; ++i) {
        for (int j = 0; j < ny; ++j) {
            if (xs[i][0] < xs[i][1] && ys[j][0] < ys[j][1])
                sum += engine.quadrant(Quadrant(xs[i][0], xs[i][1], ys[j][0], ys[j][1]));
        }
    }
    return sum;
}

} // namespace

double RingIntegral::light(const LightProfile::Annulus &ring, const QRectF &rect)
{
    return lightOf(AnnulusRing(ring), rect);
}

double RingIntegral::light(const LightProfile::Gauss &ring, const QRectF &rect)
{
    return lightOf(GaussRing(ring), rect);
}
