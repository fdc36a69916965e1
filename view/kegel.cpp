#include "view/kegel.h"

#include "core/kfactorgradient.h"
#include "view/budgetworker.h"
#include "view/detectorcolours.h"
#include "view/detektor.h"
#include "view/randomsource.h"
#include "view/sensitivityarrow.h"

#include "core/conegeometry.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
constexpr int tickIntervalMs = 40;
constexpr qreal startScale = 0.8;
constexpr qreal minScale = 0.2;
constexpr qreal maxScale = 20.0;
constexpr qreal keyZoomStep = 1.2;
constexpr int focusFrameWidth = 2;
// The longest sensitivity arrow, in scene units.
constexpr qreal longestArrow = 40;
} // namespace

Kegel::Kegel(QWidget *parent) : QGraphicsView(parent)
{
    auto *cone = new QGraphicsScene(this);
    cone->setItemIndexMethod(QGraphicsScene::NoIndex);
    constexpr qreal half = ConeGeometry::sceneHalfSide;
    cone->setSceneRect(-half, -half, 2 * half, 2 * half);
    setScene(cone);

    setCacheMode(CacheBackground);
    setViewportUpdateMode(BoundingRectViewportUpdate);
    setRenderHint(QPainter::Antialiasing);
    setTransformationAnchor(AnchorUnderMouse);
    setResizeAnchor(AnchorViewCenter);

    at = new detektor(this, farbeAt, QStringLiteral("l"), tr("Alice Transmittiert"));
    ar = new detektor(this, farbeAr, QStringLiteral("l"), tr("Alice Reflektiert"));
    bt = new detektor(this, farbeBt, QStringLiteral("r"), tr("Bob Transmittiert"));
    br = new detektor(this, farbeBr, QStringLiteral("r"), tr("Bob Reflektiert"));

    // The moves already schedule the first tick; it runs once the event loop does.
    zufallsposition();

    for (detektor *d : detectors()) {
        cone->addItem(d);
        arrows << new SensitivityArrow(d);
    }
    budgetWorker = new BudgetWorker(this);
    connect(budgetWorker, &BudgetWorker::ready, this, &Kegel::showSensitivities);

    scale(startScale, startScale);
    setMinimumSize(400, 400);
    describeKeys();
    // Cleared although the first tick is still scheduled: panel input that arrives before it is
    // taken, not dropped. There are no stale fields yet for it to come from.
    ausstehend = false;
}

QList<detektor *> Kegel::detectors() const
{
    return {at, ar, bt, br};
}

void Kegel::meldung(const QString &text)
{
    Q_EMIT fehler(text);
}

void Kegel::aktualisieren()
{
    if (timerId != 0)
        return;
    scheduleTick();
}

void Kegel::scheduleTick()
{
    ausstehend = true;
    timerId = startTimer(tickIntervalMs);
}

void Kegel::zufallsposition()
{
    for (detektor *d : detectors()) {
        const qreal centreX =
            d == at || d == ar ? -ConeGeometry::ringRadius : ConeGeometry::ringRadius;
        const double d1 = RandomSource::fraction();
        const double d2 = RandomSource::fraction();
        const double d3 = RandomSource::fraction();
        const double d4 = RandomSource::fraction();
        const qreal x = d1 >= 0.5 ? centreX + d3 : centreX - d3;
        const qreal y = d2 >= 0.5 ? d4 : -d4;
        d->setPos(x, y);
    }
}

Placement Kegel::placement() const
{
    Placement p;
    const QList<detektor *> items = detectors();
    for (int i = 0; i < Placement::Count; ++i)
        p.detectors[i] = Detector{items[i]->pos().x(), items[i]->pos().y(), items[i]->side()};
    return p;
}

void Kegel::setPlacement(const Placement &placement)
{
    const QList<detektor *> items = detectors();
    for (int i = 0; i < Placement::Count; ++i) {
        const Detector &d = placement.detectors[i];
        const QPointF centre(d.x, d.y);
        const bool staysPut = items[i]->pos() == centre;
        items[i]->setGroesse(d.side, d.side);
        items[i]->setPos(centre);
        if (staysPut)
            items[i]->applySideRule();
    }
    aktualisieren();
}

void Kegel::setDragging(bool on)
{
    dragging = on;
    // The tick after the release sees the drag's end.
    if (!on)
        aktualisieren();
}

void Kegel::skalieren(qreal faktor)
{
    const qreal newScale = transform().scale(faktor, faktor).mapRect(QRectF(0, 0, 1, 1)).width();
    if (newScale < minScale || newScale > maxScale)
        return;
    scale(faktor, faktor);
}

void Kegel::berechnung()
{
    Q_EMIT fehler(QString());
    const KFactorCalculation::Result r = KFactorCalculation::compute(
        at->sceneBoundingRect(), ar->sceneBoundingRect(), bt->sceneBoundingRect(),
        br->sceneBoundingRect(), light, pairSpread);

    // The overlap shares are shown whatever the checks say.
    Q_EMIT uat(prozent(r.uat));
    Q_EMIT uar(prozent(r.uar));
    Q_EMIT uatar(prozent(r.uatar));
    Q_EMIT ubt(prozent(r.ubt));
    Q_EMIT ubr(prozent(r.ubr));
    Q_EMIT ubtbr(prozent(r.ubtbr));

    if (!r.jointComputed()) {
        Q_EMIT fehler(KFactorCalculation::message(r));
        loescheErgebnis();
        return;
    }
    Q_EMIT enn(prozent(r.p00));
    Q_EMIT ene(prozent(r.p01));
    Q_EMIT een(prozent(r.p10));
    Q_EMIT eee(prozent(r.p11));

    if (r.verdict != KFactorCalculation::Verdict::Ok) {
        Q_EMIT fehler(KFactorCalculation::message(r));
        loescheErgebnis();
        return;
    }
    Q_EMIT kfaktor(prozent(r.k));
}

void Kegel::loescheErgebnis()
{
    Q_EMIT enn(QString());
    Q_EMIT ene(QString());
    Q_EMIT een(QString());
    Q_EMIT eee(QString());
    Q_EMIT kfaktor(QString());
}

QString Kegel::prozent(double v)
{
    return KFactorCalculation::prozent(v);
}

void Kegel::setLight(const LightProfile &profile)
{
    light = profile;
    // The ring lives in the cached background.
    resetCachedContent();
    viewport()->update();
    aktualisieren();
}

void Kegel::setPairSpread(double sigma)
{
    pairSpread = sigma;
    aktualisieren();
}

void Kegel::setTolerance(double sigma)
{
    tolerance = sigma;
    // An answer at the old tolerance must not arrive under the new one.
    budgetWorker->drop();
    if (!(sigma > 0))
        clearSensitivities();
    aktualisieren();
}

void Kegel::requestBudget()
{
    if (tolerance > 0
        && budgetWorker->request({at->sceneBoundingRect(), ar->sceneBoundingRect(),
                                  bt->sceneBoundingRect(), br->sceneBoundingRect()},
                                 light, tolerance))
        Q_EMIT budgetRequested();
}

void Kegel::clearSensitivities()
{
    for (SensitivityArrow *arrow : arrows)
        arrow->setVector(QPointF());
}

void Kegel::showSensitivities(const ErrorBudget::Result &result)
{
    std::array<QPointF, 4> gradient{};
    qreal longest = 0;
    if (result.sensitivities) {
        const KFactorGradient::Derivatives &dk = *result.sensitivities;
        for (int i = 0; i < 4; ++i) {
            gradient[i] = QPointF(dk[2 * i], dk[2 * i + 1]);
            longest = std::max(longest, std::hypot(gradient[i].x(), gradient[i].y()));
        }
    }
    for (int i = 0; i < 4; ++i)
        arrows[i]->setVector(longest > 0 ? gradient[i] * (longestArrow / longest) : QPointF());
    Q_EMIT budgetReady(result);
}

void Kegel::nposat(QRectF centredArea)
{
    applyPanelInput(at, centredArea);
}

void Kegel::nposar(QRectF centredArea)
{
    applyPanelInput(ar, centredArea);
}

void Kegel::nposbt(QRectF centredArea)
{
    applyPanelInput(bt, centredArea);
}

void Kegel::nposbr(QRectF centredArea)
{
    applyPanelInput(br, centredArea);
}

void Kegel::applyPanelInput(detektor *d, const QRectF &centredArea)
{
    if (ausstehend)
        return;
    const QPointF centre = centredArea.topLeft();
    const bool staysPut = d->pos() == centre; // then the item sends no position change
    d->setGroesse(centredArea.width(), centredArea.height());
    d->setPos(centre);
    // A larger area on the same centre can reach across the centre line: check it here too.
    if (staysPut)
        d->applySideRule();
    aktualisieren();
}

void Kegel::timerEvent(QTimerEvent *)
{
    tick();
}

// Also runs without a scheduled timer: killTimer(0) does nothing.
void Kegel::tick()
{
    at->uebernehmen();
    Q_EMIT posat(at->sceneBoundingRect());
    ar->uebernehmen();
    Q_EMIT posar(ar->sceneBoundingRect());
    bt->uebernehmen();
    Q_EMIT posbt(bt->sceneBoundingRect());
    br->uebernehmen();
    Q_EMIT posbr(br->sceneBoundingRect());

    berechnung();
    requestBudget();

    killTimer(timerId);
    timerId = 0;
    ausstehend = false;
    Q_EMIT settled();
}

void Kegel::wheelEvent(QWheelEvent *event)
{
    skalieren(std::pow(2.0, -event->angleDelta().y() / 240.0));
}

void Kegel::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Plus:
        skalieren(keyZoomStep);
        break;
    case Qt::Key_Minus:
        skalieren(1 / keyZoomStep);
        break;
    case Qt::Key_Space:
        zufallsposition();
        break;
    default:
        QGraphicsView::keyPressEvent(event);
    }
}

void Kegel::changeEvent(QEvent *event)
{
    QGraphicsView::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        labelDetectors();
        describeKeys();
    }
}

void Kegel::describeKeys()
{
    setAccessibleDescription(tr("Mit + und - wird der Ausschnitt vergrößert und verkleinert, mit "
                                "der Leertaste werden die Detektoren zufällig gesetzt."));
}

void Kegel::labelDetectors()
{
    at->setToolTip(tr("Alice Transmittiert"));
    ar->setToolTip(tr("Alice Reflektiert"));
    bt->setToolTip(tr("Bob Transmittiert"));
    br->setToolTip(tr("Bob Reflektiert"));
}

void Kegel::drawBackground(QPainter *painter, const QRectF &rect)
{
    // The background cache paints with a fresh painter that does not carry the view's hints.
    painter->setRenderHint(QPainter::Antialiasing);

    const QRectF s = sceneRect();
    const QRectF shadowRight(s.right(), s.top() + 5, 5, s.height());
    const QRectF shadowBelow(s.left() + 5, s.bottom(), s.width(), 5);
    if (shadowRight.intersects(rect) || shadowRight.contains(rect))
        painter->fillRect(shadowRight, Qt::darkGray);
    if (shadowBelow.intersects(rect) || shadowBelow.contains(rect))
        painter->fillRect(shadowBelow, Qt::darkGray);

    painter->fillRect(rect.intersected(s), Qt::lightGray);
    painter->setPen(QPen(Qt::black, 0));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(s);

    // The pump beam's spot on the axis.
    painter->setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(Qt::blue);
    painter->drawEllipse(QRectF(-40, -40, 80, 80));

    drawRing(painter);

    painter->setPen(QPen(Qt::red, 3));
    painter->drawLine(QPointF(s.left(), 0.5), QPointF(s.right(), 0.5));
    painter->drawLine(QPointF(0.5, s.top()), QPointF(0.5, s.bottom()));
}

// The plane model draws the cone's ring as a black band, radii 185 to 215. Under a ring's light
// the band is the light itself: black where the intensity is 1, fading to nothing where it is 0.
void Kegel::drawRing(QPainter *painter) const
{
    if (light.isUniform()) {
        painter->setPen(QPen(Qt::black, ConeGeometry::ringWidth));
        painter->setBrush(Qt::NoBrush);
        constexpr qreal radius = ConeGeometry::ringRadius;
        painter->drawEllipse(QRectF(-radius, -radius, 2 * radius, 2 * radius));
        return;
    }
    const bool annulus = light.shape() == LightProfile::Shape::Annulus;
    const qreal reach = annulus ? light.outer() : light.radius() + 3 * light.fwhm();
    QRadialGradient glow(QPointF(0, 0), reach);
    if (annulus) {
        // Hard edges, as the profile has them.
        const qreal in = light.inner() / reach;
        glow.setColorAt(0, Qt::transparent);
        glow.setColorAt(std::max<qreal>(in - 1e-6, 0), Qt::transparent);
        glow.setColorAt(in, Qt::black);
        glow.setColorAt(1, Qt::black);
    } else {
        constexpr int steps = 256;
        for (int i = 0; i <= steps; ++i) {
            const qreal f = qreal(i) / steps;
            glow.setColorAt(f, QColor(0, 0, 0, qRound(255 * light.intensity(f * reach))));
        }
    }
    painter->setPen(Qt::NoPen);
    painter->setBrush(glow);
    painter->drawEllipse(QPointF(0, 0), reach, reach);
}

// The keys act on the view only while it has the focus, so it shows the focus: a frame in the
// highlight colour along the viewport's edges, over the picture and not part of the scene.
void Kegel::paintEvent(QPaintEvent *event)
{
    QGraphicsView::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(viewport());
    const QColor colour = palette().color(QPalette::Highlight);
    for (const QRect &strip : focusFrame())
        painter.fillRect(strip, colour);
}

void Kegel::focusInEvent(QFocusEvent *event)
{
    QGraphicsView::focusInEvent(event);
    viewport()->update(focusFrame());
}

void Kegel::focusOutEvent(QFocusEvent *event)
{
    QGraphicsView::focusOutEvent(event);
    viewport()->update(focusFrame());
}

// Scrolling copies the viewport's pixels, the frame's with them; repainted whole, no stale frame
// lines stay behind in the picture.
void Kegel::scrollContentsBy(int dx, int dy)
{
    QGraphicsView::scrollContentsBy(dx, dy);
    if (hasFocus())
        viewport()->update();
}

QRegion Kegel::focusFrame() const
{
    const QRect outer = viewport()->rect();
    const int w = focusFrameWidth;
    return QRegion(outer).subtracted(QRegion(outer.adjusted(w, w, -w, -w)));
}
