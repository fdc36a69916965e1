/*
 * Draws an arrow from the item's origin to a stored vector. The item starts hidden; setVector()
 * stores the end point and shows the item unless the vector is null. Both boundingRect() and
 * paint() derive their geometry from that vector.
 */
#include "view/sensitivityarrow.h"

#include <QPainter>
#include <QPolygonF>

#include <cmath>

namespace {
// The head's length and half width, in scene units, and the halo around the arrow in pixels.
constexpr qreal headLength = 7;
constexpr qreal headHalfWidth = 4;
constexpr qreal haloWidth = 4;
constexpr qreal lineWidth = 2;
} // namespace

SensitivityArrow::SensitivityArrow(QGraphicsItem *parent) : QGraphicsItem(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
    setVisible(false);
}

void SensitivityArrow::setVector(const QPointF &vector)
{
    // Must come before m_vector changes, because the scene still indexes the item by its old
    // bounding rectangle.
    prepareGeometryChange();
    m_vector = vector;
    setVisible(!vector.isNull());
    update();
}

QRectF SensitivityArrow::boundingRect() const
{
    const qreal margin = headHalfWidth + haloWidth;
    return QRectF(QPointF(0, 0), m_vector).normalized().adjusted(-margin, -margin, margin, margin);
}

void SensitivityArrow::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const qreal length = std::hypot(m_vector.x(), m_vector.y());
    if (length == 0)
        return;
    const QPointF along = m_vector / length;
    const QPointF across(-along.y(), along.x());
    // An arrow shorter than headLength is all head: at length 5, head is 5 and base falls on the
    // origin.
    const qreal head = std::min(headLength, length);
    const QPointF base = m_vector - along * head;
    const QPolygonF tip{m_vector, base + across * headHalfWidth, base - across * headHalfWidth};

    painter->setRenderHint(QPainter::Antialiasing);
    // White under black, so that the arrow shows on the ring and on every detector's colour.
    for (const auto &[colour, width] : {std::pair{QColor(Qt::white), lineWidth + haloWidth},
                                        std::pair{QColor(Qt::black), lineWidth}}) {
        QPen pen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        // Keeps the pen width in pixels whatever the view's scale.
        pen.setCosmetic(true);
        painter->setPen(pen);
        painter->setBrush(colour);
        painter->drawLine(QPointF(0, 0), base);
        painter->drawPolygon(tip);
    }
}
