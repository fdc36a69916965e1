#pragma once

#include "core/lightprofile.h"

#include <QRectF>

#include <boost/math/quadrature/gauss.hpp>
#include <boost/math/quadrature/tanh_sinh.hpp>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

// The ring's light of a rectangle worked out the slow way, in long double and apart from the
// program's quadrature: the references the light's tests hold it against.

namespace RingBruteForce {

using Rule = boost::math::quadrature::gauss<long double, 15>;

/// The rectangle's edges as the program has them: the right and bottom ones rounded to double.
struct Edges
{
    long double left, right, top, bottom;

    explicit Edges(const QRectF &r)
        : left(r.x()), right(r.x() + r.width()), top(r.y()), bottom(r.y() + r.height())
    {}
};

/// The Gaussian's light worked out the slow way, in long double: a product Gauss–Legendre rule on
/// Cartesian cells no larger than 2 × 2, each cell refined towards the origin (where I(|p|) has
/// its kink) until it lies at least three times its own size away.
class GaussBruteForce
{
public:
    explicit GaussBruteForce(const LightProfile &p)
        : m_radius(p.radius()), m_sigma(p.fwhm() / (2 * std::sqrt(2 * std::log(2.0L))))
    {}

    long double light(const QRectF &rect) const
    {
        const Edges e(rect);
        long double sum = 0;
        for (const auto &[x0, x1] : cut(e.left, e.right)) {
            for (const auto &[y0, y1] : cut(e.top, e.bottom)) {
                const int nx = std::max(1, int(std::ceil((x1 - x0) / 2)));
                const int ny = std::max(1, int(std::ceil((y1 - y0) / 2)));
                for (int i = 0; i < nx; ++i) {
                    for (int j = 0; j < ny; ++j)
                        sum += cell(x0 + (x1 - x0) * i / nx, x0 + (x1 - x0) * (i + 1) / nx,
                                    y0 + (y1 - y0) * j / ny, y0 + (y1 - y0) * (j + 1) / ny);
                }
            }
        }
        return sum;
    }

private:
    /// [a, b] split at 0.
    static std::vector<std::pair<long double, long double>> cut(long double a, long double b)
    {
        if (a < 0 && b > 0)
            return {{a, 0}, {0, b}};
        return {{a, b}};
    }

    long double intensity(long double x, long double y) const
    {
        const long double d = std::sqrt(x * x + y * y) - m_radius;
        return std::exp(-d * d / (2 * m_sigma * m_sigma));
    }

    long double cell(long double x0, long double x1, long double y0, long double y1) const
    {
        const long double size = std::max(x1 - x0, y1 - y0);
        const long double dx = std::max({x0, -x1, 0.0L}), dy = std::max({y0, -y1, 0.0L});
        if (std::sqrt(dx * dx + dy * dy) < 3 * size) {
            // A cell at the origin shrinks until its light no longer counts.
            if (size < 1e-9L)
                return (x1 - x0) * (y1 - y0) * intensity(dx, dy);
            const long double xm = (x0 + x1) / 2, ym = (y0 + y1) / 2;
            return cell(x0, xm, y0, ym) + cell(xm, x1, y0, ym) + cell(x0, xm, ym, y1)
                   + cell(xm, x1, ym, y1);
        }
        const auto inner = [&](long double x) {
            return Rule::integrate([&](long double y) { return intensity(x, y); }, y0, y1);
        };
        return Rule::integrate(inner, x0, x1);
    }

    long double m_radius, m_sigma;
};

/// The annulus's light as ∫ dx of the length of the vertical chord inside both the rectangle and
/// the annulus, integrated by tanh–sinh between the points where that length has a kink or a
/// square-root end.
inline long double annulusBruteForce(const LightProfile &p, const QRectF &rect)
{
    const long double inner = p.inner(), outer = p.outer();
    const Edges e(rect);
    const long double x0 = e.left, x1 = e.right, y0 = e.top, y1 = e.bottom;
    const auto chord = [&](long double x) {
        const long double x2 = x * x;
        if (x2 >= outer * outer)
            return 0.0L;
        const long double high = std::sqrt(outer * outer - x2);
        const long double low = x2 < inner * inner ? std::sqrt(inner * inner - x2) : 0.0L;
        // |y| in [low, high], on both sides of the axis.
        const auto overlap = [&](long double a, long double b) {
            return std::max(0.0L, std::min(b, y1) - std::max(a, y0));
        };
        return overlap(low, high) + overlap(-high, -low);
    };
    std::vector<long double> cuts{x0, x1, 0};
    for (long double rho : {inner, outer}) {
        cuts.insert(cuts.end(), {rho, -rho});
        for (long double y : {y0, y1}) {
            if (std::abs(y) < rho) {
                const long double x = std::sqrt(rho * rho - y * y);
                cuts.insert(cuts.end(), {x, -x});
            }
        }
    }
    std::sort(cuts.begin(), cuts.end());
    boost::math::quadrature::tanh_sinh<long double> rule;
    long double sum = 0;
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        const long double a = std::max(cuts[i], x0), b = std::min(cuts[i + 1], x1);
        // Over the offset from a: the rule's nodes next to a stay apart from it.
        if (a < b)
            sum += rule.integrate([&](long double t) { return chord(a + t); }, 0.0L, b - a, 1e-20L);
    }
    return sum;
}

} // namespace RingBruteForce
