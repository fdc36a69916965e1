#pragma once

#include <QColor>
#include <QGraphicsItem>
#include <QPointF>
#include <QSizeF>
#include <QString>

class Kegel;

/// The active area of one detector: a translucent square centred on pos() that keeps itself on
/// its side of the centre line. A move across the line records a corrected target, which the cone
/// view applies at its next update tick.
class detektor : public QGraphicsItem
{
public:
    detektor(Kegel *kegel, const QColor &farbe, const QString &seite, const QString &bezeichnung);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    /// Moves the item to its pending target; false when it is already there.
    bool uebernehmen();
    /// Changes the size only; the side rule waits for the next move or applySideRule().
    void setGroesse(qreal breite, qreal hoehe);
    /// Applies the side rule to the current position: records the target, reports a detector
    /// that reaches across the centre line and schedules the view's next tick.
    void applySideRule();
    /// The side of the square active area.
    qreal side() const { return groesse.width(); }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    QPointF ziel;
    Kegel *kegel;
    QColor farbe;
    QString seite;
    QSizeF groesse;
};
