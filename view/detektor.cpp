/*
 * Draws one detector as a movable square and keeps it on its side of the centre line in two steps.
 * Any change of position runs the side rule, which only records a target in ziel and schedules a
 * tick of the view. That tick calls uebernehmen(), which moves the item to the target before K is
 * computed.
 */
#include "view/detektor.h"

#include "core/detectorarea.h"
#include "core/fuzzycompare.h"
#include "view/kegel.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>

detektor::detektor(Kegel *kegel, const QColor &farbe, const QString &seite,
                   const QString &bezeichnung)
    : ziel(0, 0), kegel(kegel), farbe(farbe), seite(seite),
      groesse(defaultDetectorSide, defaultDetectorSide)
{
    // Qt 6 reports position changes only to items that ask for them.
    setFlags(ItemIsMovable | ItemSendsGeometryChanges);
    setCacheMode(DeviceCoordinateCache);
    setZValue(1);
    setToolTip(bezeichnung);
}

QRectF detektor::boundingRect() const
{
    // pos() is the centre, so a side of 30 gives (-15, -15, 30, 30). The view feeds
    // sceneBoundingRect() into the K calculation as the active area, so a margin added here would
    // change the results.
    return areaAroundCentre(QPointF(0, 0), groesse);
}

QPainterPath detektor::shape() const
{
    QPainterPath path;
    path.addRect(boundingRect());
    return path;
}

void detektor::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setBrush(QBrush(farbe));
    painter->setPen(QPen(Qt::black, 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->drawRect(boundingRect());
    painter->drawRect(QRect(-1, -1, 3, 3));
}

bool detektor::uebernehmen()
{
    if (fuzzyEqual(ziel, pos()))
        return false;
    // Re-enters applySideRule() through itemChange(), which sets ziel afresh from the new
    // position.
    setPos(ziel);
    return true;
}

void detektor::setGroesse(qreal breite, qreal hoehe)
{
    setVisible(false);
    // Must precede the new size, because the scene still needs the old bounding rectangle.
    prepareGeometryChange();
    groesse = QSizeF(breite, hoehe);
    setVisible(true);
    update();
}

void detektor::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    kegel->setDragging(true);
    update();
    QGraphicsItem::mousePressEvent(event);
}

void detektor::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    update();
    QGraphicsItem::mouseReleaseEvent(event);
    // Schedules a tick even when the drag moved nothing.
    kegel->setDragging(false);
}

QVariant detektor::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemPositionHasChanged)
        applySideRule();
    return QGraphicsItem::itemChange(change, value);
}

void detektor::applySideRule()
{
    const QPointF p = pos();
    const qreal side = groesse.width();
    // Any other seite belongs to no half and is never corrected.
    const bool left = seite == QLatin1String("l");
    const bool right = seite == QLatin1String("r");
    // Any seite but "l" gives Bob here; acrossLine tests left || right first, so an unknown one
    // has no effect.
    const Half half = left ? Half::Alice : Half::Bob;
    const bool acrossLine = (left || right) && reachesAcross(half, p.x(), side);
    ziel = acrossLine ? QPointF(centreXPutBack(half, side), p.y()) : p;
    if (acrossLine)
        kegel->meldung(
            QCoreApplication::translate("QObject", "%1 außerhalb des erlaubten Bereiches")
                .arg(toolTip()));
    // Needed for permitted moves too, since K depends on the new position; calls made while a tick
    // is pending add no second one.
    kegel->aktualisieren();
}
