#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// A detector rectangle is read two ways. The view reports the active area with x and y its
// top-left corner; the panel sends the centre in x and y together with the size. These two
// helpers are the only place where one reading is turned into the other.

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
