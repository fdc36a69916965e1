#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <array>

// A detector's active area is a square. The view reports it with x and y its top-left corner;
// the panel sends the centre in x and y together with the size. The two helpers below are the
// only place where one reading is turned into the other.

/// The sides a detector's square can have, smallest first, and the one it starts with.
constexpr std::array<double, 5> detectorSides{20, 25, 30, 35, 40};
constexpr double defaultDetectorSide = 30;

/// How far from the axis a typed or pasted centre coordinate may lie, either way.
constexpr double centreLimit = 1000;

/// The active area of a detector of the given size whose centre is centre.
inline QRectF areaAroundCentre(const QPointF &centre, const QSizeF &size)
{
    return QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(),
                  size.height());
}

/// The centre of an active area.
inline QPointF centreOfArea(const QRectF &area)
{
    return QPointF(area.x() + area.width() * 0.5, area.y() + area.height() * 0.5);
}

// The side rule: Alice's detectors belong left of the centre line x = 0, Bob's right of it.

enum class Half { Alice, Bob };

/// True when a detector of the given side centred at x reaches across the centre line.
inline bool reachesAcross(Half half, double centreX, double side)
{
    return half == Half::Alice ? centreX + side / 2 > 0 : centreX - side / 2 < 0;
}

/// Where a detector that reached across is put back: its edge just short of the line, so that
/// it never touches the other half.
inline double centreXPutBack(Half half, double side)
{
    constexpr double marginToCentreLine = 0.1;
    const double x = side / 2 + marginToCentreLine;
    return half == Half::Alice ? -x : x;
}
