#include "core/kfactorgradient.h"

#include "core/fuzzycompare.h"
#include "core/kfactorcalculation.h"
#include "core/linelight.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

// The formula below is KFactorCalculation::compute()'s, step for step and in the same order, so
// that its values are the computation's to the bit; every number carries beside its value its
// directional derivatives along +e and −e for each coordinate e. The one-sided derivatives are
// D₊ = D(+e) and D₋ = −D(−e); their mean is the result.

namespace {

constexpr int directions = KFactorGradient::Count;
// Lane 2k runs along +e_k, lane 2k + 1 along −e_k.
constexpr int lanes = 2 * directions;
// Edges closer than this share of the largest side coincide, as the computation treats an
// overlap thinner than 1e-9 of a side as none.
constexpr double coincidence = 1e-9;

struct Dual
{
    double v = 0;
    std::array<double, lanes> d{};
};

Dual operator+(const Dual &a, const Dual &b)
{
    Dual r;
    r.v = a.v + b.v;
    for (int l = 0; l < lanes; ++l)
        r.d[l] = a.d[l] + b.d[l];
    return r;
}

Dual operator-(const Dual &a, const Dual &b)
{
    Dual r;
    r.v = a.v - b.v;
    for (int l = 0; l < lanes; ++l)
        r.d[l] = a.d[l] - b.d[l];
    return r;
}

Dual operator*(const Dual &a, const Dual &b)
{
    Dual r;
    r.v = a.v * b.v;
    for (int l = 0; l < lanes; ++l)
        r.d[l] = a.d[l] * b.v + a.v * b.d[l];
    return r;
}

Dual operator*(const Dual &a, double b)
{
    Dual r;
    r.v = a.v * b;
    for (int l = 0; l < lanes; ++l)
        r.d[l] = a.d[l] * b;
    return r;
}

Dual operator/(const Dual &a, const Dual &b)
{
    Dual r;
    r.v = a.v / b.v;
    for (int l = 0; l < lanes; ++l)
        r.d[l] = (a.d[l] - r.v * b.d[l]) / b.v;
    return r;
}

Dual operator-(double a, const Dual &b)
{
    Dual r;
    r.v = a - b.v;
    for (int l = 0; l < lanes; ++l)
        r.d[l] = -b.d[l];
    return r;
}

/// max(a, b) for edges: where they coincide, each lane follows the one that moves further up.
Dual upper(const Dual &a, const Dual &b, double tie)
{
    Dual r = a.v < b.v ? b : a;
    if (std::abs(a.v - b.v) <= tie) {
        for (int l = 0; l < lanes; ++l)
            r.d[l] = std::max(a.d[l], b.d[l]);
    }
    return r;
}

/// min(a, b) likewise.
Dual lower(const Dual &a, const Dual &b, double tie)
{
    Dual r = b.v < a.v ? b : a;
    if (std::abs(a.v - b.v) <= tie) {
        for (int l = 0; l < lanes; ++l)
            r.d[l] = std::min(a.d[l], b.d[l]);
    }
    return r;
}

/// A share of the common region that is 0 (or a rounding residue below it) can only grow.
Dual atLeastZero(const Dual &v, bool forcedZero)
{
    if (!forcedZero && v.v > 0)
        return v;
    Dual r;
    for (int l = 0; l < lanes; ++l)
        r.d[l] = std::max(0.0, v.d[l]);
    return r;
}

/// A rectangle as its four edges, with their derivatives.
struct Edges
{
    Dual left, top, right, bottom;
};

/// The intersection's edges: the innermost of the members' edges.
Edges intersect(const Edges &a, const Edges &b, double tie)
{
    return {upper(a.left, b.left, tie), upper(a.top, b.top, tie), lower(a.right, b.right, tie),
            lower(a.bottom, b.bottom, tie)};
}

/// The light along segments, each distinct one integrated once: neighbouring regions share
/// most of their edges.
class CachedLineLight
{
public:
    explicit CachedLineLight(const LightProfile &light) : m_line(light) {}

    double operator()(double offset, double from, double to)
    {
        for (const Entry &e : m_entries) {
            if (e.offset == offset && e.from == from && e.to == to)
                return e.value;
        }
        const double v = m_line.segment(offset, from, to);
        m_entries.push_back({offset, from, to, v});
        return v;
    }

private:
    struct Entry
    {
        double offset, from, to, value;
    };
    LineLight m_line;
    std::vector<Entry> m_entries;
};

/// The light of one region, the computation's rectangle `rect`, with its derivatives from the
/// region's edges `edges`.
Dual regionLight(const QRectF &rect, const Edges &edges, const LightProfile &light,
                 CachedLineLight &line, double tie)
{
    Dual r;
    if (rect.width() > 0 && rect.height() > 0) {
        r.v = light.light(rect);
        const double x0 = rect.x(), x1 = rect.x() + rect.width();
        const double y0 = rect.y(), y1 = rect.y() + rect.height();
        const double left = line(x0, y0, y1), right = line(x1, y0, y1);
        const double top = line(y0, x0, x1), bottom = line(y1, x0, x1);
        for (int l = 0; l < lanes; ++l)
            r.d[l] = (edges.right.d[l] * right - edges.left.d[l] * left)
                     + (edges.bottom.d[l] * bottom - edges.top.d[l] * top);
        return r;
    }
    // An empty region that touches along an edge grows where its width (or height) does.
    const double width = edges.right.v - edges.left.v;
    const double height = edges.bottom.v - edges.top.v;
    if (std::abs(width) <= tie && height > tie) {
        const double along = line(edges.left.v, edges.top.v, edges.bottom.v);
        for (int l = 0; l < lanes; ++l)
            r.d[l] = std::max(0.0, edges.right.d[l] - edges.left.d[l]) * along;
    } else if (std::abs(height) <= tie && width > tie) {
        const double along = line(edges.top.v, edges.left.v, edges.right.v);
        for (int l = 0; l < lanes; ++l)
            r.d[l] = std::max(0.0, edges.bottom.d[l] - edges.top.d[l]) * along;
    }
    return r;
}

/// One side's scaling factors as the computation forms them; both 0 when nothing is covered
/// twice.
void scalingFactor(const Dual &total, const Dual &transmittedOnly, const Dual &both, Dual &s,
                   Dual &c)
{
    if (both.v == 0) {
        s = Dual();
        c = Dual();
        return;
    }
    s = (total * 0.5 - transmittedOnly) / both;
    c = 1 - s;
}

} // namespace

std::optional<KFactorGradient::Derivatives>
KFactorGradient::compute(const QRectF &at, const QRectF &ar, const QRectF &bt, const QRectF &br,
                         const LightProfile &light)
{
    if (KFactorCalculation::compute(at, ar, bt, br, light).verdict
        != KFactorCalculation::Verdict::Ok)
        return std::nullopt;

    // The detectors as the computation sees them, Bob's reflected through the axis.
    const std::array<QRectF, 4> areas{at, ar, KFactorCalculation::mirrored(bt),
                                      KFactorCalculation::mirrored(br)};
    double largest = 0;
    for (const QRectF &a : areas)
        largest = std::max({largest, a.width(), a.height()});
    const double tie = coincidence * largest;

    std::array<Edges, 4> detectors;
    for (int j = 0; j < 4; ++j) {
        const QRectF &a = areas[j];
        Edges &e = detectors[j];
        e.left.v = a.x();
        e.right.v = a.x() + a.width();
        e.top.v = a.y();
        e.bottom.v = a.y() + a.height();
        // The reflection turns Bob's moves around.
        const double turn = j < 2 ? 1 : -1;
        for (int k = 0; k < directions; ++k) {
            double dx = 0, dy = 0;
            if (k == 2 * j)
                dx = 1;
            else if (k == 2 * j + 1)
                dy = 1;
            else if (k == AxisX)
                dx = -1;
            else if (k == AxisY)
                dy = -1;
            for (int side = 0; side < 2; ++side) {
                const double sign = side == 0 ? turn : -turn;
                const int l = 2 * k + side;
                e.left.d[l] = e.right.d[l] = sign * dx;
                e.top.d[l] = e.bottom.d[l] = sign * dy;
            }
        }
    }
    const Edges &eat = detectors[0], &ear = detectors[1], &ebt = detectors[2], &ebr = detectors[3];

    // The eleven regions, I1 to I11, as the computation forms them and as edges.
    const auto intersection = &KFactorCalculation::intersection;
    const QRectF i5 = intersection(areas[0], areas[1]);
    const QRectF i8 = intersection(areas[2], areas[3]);
    const std::array<QRectF, 11> rects{intersection(areas[0], areas[2]),
                                       intersection(areas[1], areas[2]),
                                       intersection(areas[0], areas[3]),
                                       intersection(areas[1], areas[3]),
                                       i5,
                                       intersection(i5, areas[2]),
                                       intersection(i5, areas[3]),
                                       i8,
                                       intersection(i8, areas[0]),
                                       intersection(i8, areas[1]),
                                       intersection(i5, i8)};
    const Edges e5 = intersect(eat, ear, tie), e8 = intersect(ebt, ebr, tie);
    const std::array<Edges, 11> edges{intersect(eat, ebt, tie),
                                      intersect(ear, ebt, tie),
                                      intersect(eat, ebr, tie),
                                      intersect(ear, ebr, tie),
                                      e5,
                                      intersect(e5, ebt, tie),
                                      intersect(e5, ebr, tie),
                                      e8,
                                      intersect(e8, eat, tie),
                                      intersect(e8, ear, tie),
                                      intersect(e5, e8, tie)};

    // A uniform light is the plane model's area; its derivative along an edge is the edge's
    // length, which LineLight gives as well.
    CachedLineLight line(light);
    std::array<Dual, 11> mu;
    for (int n = 0; n < 11; ++n)
        mu[n] = regionLight(rects[n], edges[n], light, line, tie);

    // The pieces, as the computation cuts them.
    const auto &i1 = rects[0], &i2 = rects[1], &i3 = rects[2], &i4 = rects[3], &i6 = rects[5],
               &i7 = rects[6], &i9 = rects[8], &i10 = rects[9], &i11 = rects[10];
    const Dual &q = mu[10];
    const Dual atArBt = atLeastZero(mu[5] - q, fuzzyEqual(i6, i11));
    const Dual atArBr = atLeastZero(mu[6] - q, fuzzyEqual(i7, i11));
    const Dual arBtBr = atLeastZero(mu[9] - q, fuzzyEqual(i10, i11));
    const Dual atBtBr = atLeastZero(mu[8] - q, fuzzyEqual(i9, i11));
    const Dual atBt =
        atLeastZero(mu[0] - ((atArBt + atBtBr) + q), fuzzyEqual(i1, i6) && fuzzyEqual(i1, i9));
    const Dual arBt =
        atLeastZero(mu[1] - ((atArBt + arBtBr) + q), fuzzyEqual(i2, i6) && fuzzyEqual(i2, i10));
    const Dual atBr =
        atLeastZero(mu[2] - ((atArBr + atBtBr) + q), fuzzyEqual(i3, i7) && fuzzyEqual(i3, i9));
    const Dual arBr =
        atLeastZero(mu[3] - ((atArBr + arBtBr) + q), fuzzyEqual(i4, i7) && fuzzyEqual(i4, i10));

    const Dual uat = (atBt + atBr) + atBtBr;
    const Dual uar = (arBt + arBr) + arBtBr;
    const Dual uatar = (atArBt + atArBr) + q;
    const Dual ubt = (atBt + arBt) + atArBt;
    const Dual ubr = (atBr + arBr) + atArBr;
    const Dual ubtbr = (atBtBr + arBtBr) + q;
    const Dual ta = (uat + uar) + uatar;
    const Dual tb = (ubt + ubr) + ubtbr;

    Dual sA, cA, sB, cB;
    scalingFactor(ta, uat, uatar, sA, cA);
    scalingFactor(tb, ubt, ubtbr, sB, cB);
    const Dual p00 = (atBt + atArBt * sA + atBtBr * sB + q * sA * sB) / ta;
    const Dual p01 = (atBr + atArBr * sA + atBtBr * cB + q * sA * cB) / ta;
    const Dual p10 = (arBt + atArBt * cA + arBtBr * sB + q * cA * sB) / ta;
    const Dual p11 = (arBr + atArBr * cA + arBtBr * cB + q * cA * cB) / ta;
    const Dual s = p00 + p01 + p10 + p11;
    const Dual k = (((p00 + p11) - p01) - p10) / s;

    Derivatives result;
    for (int c = 0; c < directions; ++c)
        result[c] = 0.5 * (k.d[2 * c] - k.d[2 * c + 1]);
    return result;
}
