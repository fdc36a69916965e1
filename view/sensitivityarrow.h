#pragma once

#include <QGraphicsItem>
#include <QPointF>

/// An arrow from its detector's centre: the way to move the detector to raise K, as long as the
/// view scales it. A child of the detector, so it moves along; it takes no mouse button, so the
/// detector under it is dragged as before.
class SensitivityArrow : public QGraphicsItem
{
public:
    explicit SensitivityArrow(QGraphicsItem *parent);

    /// The arrow's end relative to the detector's centre, in scene units; hidden when null.
    void setVector(const QPointF &vector);
    QPointF vector() const { return m_vector; }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    QPointF m_vector;
};
