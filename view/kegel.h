#pragma once

#include "core/errorbudget.h"
#include "core/kfactorcalculation.h"
#include "core/lightprofile.h"
#include "core/placement.h"

#include <QGraphicsView>
#include <QList>
#include <QRectF>
#include <QRegion>
#include <QString>

class BudgetWorker;
class SensitivityArrow;
class detektor;

/// The cross-section of the down-conversion cone with the four detectors. Every change is
/// gathered into one 40 ms update tick that reports the detectors and runs the computation.
class Kegel : public QGraphicsView
{
    Q_OBJECT

public:
    explicit Kegel(QWidget *parent = nullptr);

    /// Passes a detector's error text on to the results.
    void meldung(const QString &text);
    /// Schedules the next update tick unless one is already scheduled.
    void aktualisieren();
    void zufallsposition();
    void skalieren(qreal faktor);
    /// Computes the overlaps, joint probabilities and K-factor of the current placement and
    /// sends them as percent texts, or the first failed check's message.
    void berechnung();
    /// Clears the joint probabilities and the K-factor.
    void loescheErgebnis();
    /// The update tick's work: apply pending corrections, report the detectors, compute.
    void tick();

    static QString prozent(double v);

    /// The light the computation weights every area by, and the ring is drawn as. A change is
    /// gathered into the next update tick like any other.
    void setLight(const LightProfile &profile);
    const LightProfile &currentLight() const { return light; }

    /// How far a pair's two photons scatter about their ideal opposite points, in scene units;
    /// 0 for none. Gathered into the next update tick like any other change.
    void setPairSpread(double sigma);
    double currentPairSpread() const { return pairSpread; }

    /// The tolerance of the detectors' centres and of the axis the error budget is computed
    /// for; 0 for none. A change is gathered into the next update tick, after which the budget
    /// is worked out off this thread.
    void setTolerance(double sigma);
    double currentTolerance() const { return tolerance; }
    /// The arrows at the detectors' centres, at, ar, bt, br: the way to move each to raise K.
    QList<SensitivityArrow *> sensitivityArrows() const { return arrows; }

    /// at, ar, bt, br, in this order.
    QList<detektor *> detectors() const;
    bool tickScheduled() const { return timerId != 0; }

    /// The detectors' centres and sides as they stand.
    Placement placement() const;
    /// Puts the detectors where the placement says, through the side rule, whether or not a
    /// tick is pending; the next tick reports them.
    void setPlacement(const Placement &placement);
    /// True while the user drags a detector: the placement is still on its way.
    bool isDragging() const { return dragging; }
    /// Called by a detector when the mouse takes it and lets it go again.
    void setDragging(bool on);

Q_SIGNALS:
    // The active area, x and y its top-left corner.
    void posat(QRectF area);
    void posar(QRectF area);
    void posbt(QRectF area);
    void posbr(QRectF area);
    void uat(QString wert);
    void uar(QString wert);
    void uatar(QString wert);
    void ubt(QString wert);
    void ubr(QString wert);
    void ubtbr(QString wert);
    void enn(QString wert);
    void ene(QString wert);
    void een(QString wert);
    void eee(QString wert);
    void kfaktor(QString wert);
    void fehler(QString fehler);
    /// The error budget of the placement the last update tick saw, once it is ready.
    void budgetReady(const ErrorBudget::Result &result);
    /// An update tick asked for the budget of a placement, light or tolerance other than the
    /// last: what budgetReady gave before no longer holds.
    void budgetRequested();
    /// An update tick has applied its corrections and reported the detectors.
    void settled();

public Q_SLOTS:
    // The centre in x and y, and the size.
    void nposat(QRectF centredArea);
    void nposar(QRectF centredArea);
    void nposbt(QRectF centredArea);
    void nposbr(QRectF centredArea);

protected:
    void timerEvent(QTimerEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void applyPanelInput(detektor *d, const QRectF &centredArea);
    void labelDetectors();
    /// Tells screen reader users what the keys do in the view.
    void describeKeys();
    void scheduleTick();
    /// The strip along the viewport's edges where the focus frame is drawn.
    QRegion focusFrame() const;
    void drawRing(QPainter *painter) const;
    /// Asks for the budget of the current placement under a tolerance.
    void requestBudget();
    void clearSensitivities();
    /// Turns the arrows along the sensitivities, the longest at a fixed length.
    void showSensitivities(const ErrorBudget::Result &result);

    int timerId = 0;
    detektor *at = nullptr;
    detektor *ar = nullptr;
    detektor *bt = nullptr;
    detektor *br = nullptr;
    bool ausstehend = false;
    bool dragging = false;
    LightProfile light;
    double pairSpread = 0;
    double tolerance = 0;
    BudgetWorker *budgetWorker = nullptr;
    QList<SensitivityArrow *> arrows;
};
