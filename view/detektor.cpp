#include "view/detektor.h"

#include "view/detectorarea.h"
#include "view/fuzzycompare.h"
#include "view/kegel.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>

namespace {
// A corrected detector ends this far short of the centre line.
constexpr qreal marginToCentreLine = 0.1;
} // namespace

detektor::detektor(Kegel *kegel, const QColor &farbe, const QString &seite,
                   const QString &bezeichnung)
    : ziel(0, 0), kegel(kegel), farbe(farbe), seite(seite), groesse(30, 30)
{
    // Qt 6 reports position changes only to items that ask for them.
    setFlags(ItemIsMovable | ItemSendsGeometryChanges);
    setCacheMode(DeviceCoordinateCache);
    setZValue(1);
    setToolTip(bezeichnung);
}

QRectF detektor::boundingRect() const
{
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
    setPos(ziel);
    return true;
}

void detektor::setGroesse(qreal breite, qreal hoehe)
{
    setVisible(false);
    prepareGeometryChange();
    groesse = QSizeF(breite, hoehe);
    setVisible(true);
    update();
}

void detektor::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    update();
    QGraphicsItem::mousePressEvent(event);
}

void detektor::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    update();
    QGraphicsItem::mouseReleaseEvent(event);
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
    const qreal halfWidth = groesse.width() / 2;
    bool acrossLine = false;
    if (seite == QLatin1String("l")) {
        acrossLine = p.x() + halfWidth > 0;
        ziel = acrossLine ? QPointF(-halfWidth - marginToCentreLine, p.y()) : p;
    } else if (seite == QLatin1String("r")) {
        acrossLine = p.x() - halfWidth < 0;
        ziel = acrossLine ? QPointF(halfWidth + marginToCentreLine, p.y()) : p;
    }
    if (acrossLine)
        kegel->meldung(
            QCoreApplication::translate("QObject", "%1 außerhalb des erlaubten Bereiches")
                .arg(toolTip()));
    kegel->aktualisieren();
}
