#pragma once

#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <cmath>

/// Relative comparison with tolerance 1e-12: a value that is 0 matches only an exact 0.
/// Qt 6's own operator== switches to an absolute tolerance at 0, which is not what we want here.
inline bool fuzzyEqual(double a, double b)
{
    return std::abs(a - b) <= 1e-12 * std::min(std::abs(a), std::abs(b));
}

inline bool fuzzyEqual(const QPointF &a, const QPointF &b)
{
    return fuzzyEqual(a.x(), b.x()) && fuzzyEqual(a.y(), b.y());
}

inline bool fuzzyEqual(const QRectF &a, const QRectF &b)
{
    return fuzzyEqual(a.x(), b.x()) && fuzzyEqual(a.y(), b.y()) && fuzzyEqual(a.width(), b.width())
           && fuzzyEqual(a.height(), b.height());
}
