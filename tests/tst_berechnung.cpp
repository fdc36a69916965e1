/*
 * Checks which signals the cone view sends when detectors move, and in what order. Each test lets
 * a new Kegel settle, attaches a SignalLog, moves the detectors, waits until the view is idle
 * again and compares the whole log with tickEntries(). The comparison is exact, so a missing,
 * extra or reordered signal fails just as a wrong value does. The placements and their expected
 * results come from the shared catalogue of cases.
 */
#include "catalogue.h"
#include "idle.h"
#include "placementcase.h"
#include "signallog.h"

#include "view/detektor.h"
#include "view/kegel.h"

#include <QtTest>

using Verdict = KFactorCalculation::Verdict;

namespace {

/// What one update tick sends: the four rectangles, the cleared error text, the overlap shares,
/// then the joint probabilities and the K-factor, or a message and the cleared results.
QStringList tickEntries(const QList<QRectF> &rects, const QStringList &shares,
                        const QStringList &joint, const QString &k, Verdict verdict)
{
    QStringList list;
    const QStringList posNames{"posat", "posar", "posbt", "posbr"};
    for (int i = 0; i < 4; ++i)
        list << SignalLog::line(posNames[i], rects[i]);
    list << SignalLog::line(QStringLiteral("fehler"), QString());
    const QStringList shareNames{"uat", "uar", "uatar", "ubt", "ubr", "ubtbr"};
    for (int i = 0; i < 6; ++i)
        list << SignalLog::line(shareNames[i], shares[i]);
    // The loop runs over as many values as the case supplies, so a placement without joint
    // probabilities adds no lines here.
    const QStringList jointNames{"enn", "ene", "een", "eee"};
    for (int i = 0; i < joint.size(); ++i)
        list << SignalLog::line(jointNames[i], joint[i]);
    if (verdict == Verdict::Ok) {
        list << QStringLiteral("kfaktor=") + k;
    } else {
        // After a failed verdict come the message and then five empty results, "enn=" to "eee="
        // and "kfaktor=", which follow any joint values already sent above.
        list << SignalLog::line(QStringLiteral("fehler"), Catalogue::checkMessage(verdict, false));
        for (const QString &name : jointNames)
            list << name + QLatin1Char('=');
        list << QStringLiteral("kfaktor=");
    }
    return list;
}

} // namespace

// The computation as the cone view runs it at every update tick.
class TestBerechnung : public QObject
{
    Q_OBJECT

private:
    // Expects four centres, in the order in which detectors() returns the detectors.
    static void place(Kegel &kegel, const QList<QPointF> &centres, qreal side)
    {
        const QList<detektor *> d = kegel.detectors();
        for (int i = 0; i < 4; ++i) {
            d[i]->setGroesse(side, side);
            d[i]->setPos(centres[i]);
        }
    }

private Q_SLOTS:
    void placements_data();
    void placements();
    void passingRunClearsTheDetectorsMessage();
    void burstOfMovesRunsOneComputation();
};

void TestBerechnung::placements_data()
{
    addPlacementRows();
}

void TestBerechnung::placements()
{
    QFETCH(PlacementCase, placement);
    const PlacementCase &c = placement;

    Kegel kegel;
    QVERIFY(waitUntilIdle(kegel));
    // The log is attached only after the view has settled, so signals from its start-up do not
    // show up in the comparison.
    SignalLog log(&kegel);
    place(kegel, c.centres(), c.side);
    QVERIFY(waitUntilIdle(kegel));

    const QList<QRectF> rects = c.areas();
    QCOMPARE(log.lines(), tickEntries(rects, c.shares, c.joint, c.k, c.verdict));
}

void TestBerechnung::passingRunClearsTheDetectorsMessage()
{
    const PlacementCase c = placementCases().at(0);
    Kegel kegel;
    QVERIFY(waitUntilIdle(kegel));
    SignalLog log(&kegel);

    // Pushed across the centre line, then put back before the tick.
    detektor *at = kegel.detectors().at(0);
    // This move is reported at once, before any tick, which is why the expected list begins with
    // one out-of-range message for detector 0. The empty "fehler=" of the tick then clears it.
    at->setPos(50, 0);
    place(kegel, c.centres(), c.side);
    QVERIFY(waitUntilIdle(kegel));

    const QList<QRectF> rects = c.areas();
    const QStringList expected =
        QStringList{
            SignalLog::line(QStringLiteral("fehler"), Catalogue::outOfRangeMessage(0, false))}
        + tickEntries(rects, c.shares, c.joint, c.k, c.verdict);
    QCOMPARE(log.lines(), expected);
}

void TestBerechnung::burstOfMovesRunsOneComputation()
{
    const PlacementCase c = placementCases().at(2);
    Kegel kegel;
    QVERIFY(waitUntilIdle(kegel));
    SignalLog log(&kegel);

    const QList<detektor *> d = kegel.detectors();
    // The 25 rounds make 100 moves and shift each detector by 12.5 in x and 6.25 up or down in y.
    // No event loop runs in between, so they must all end up in the same tick, together with the
    // two placements below.
    for (int step = 0; step < 25; ++step) {
        for (int i = 0; i < 4; ++i)
            d[i]->setPos(d[i]->pos() + QPointF(0.5, i % 2 ? -0.25 : 0.25));
    }
    kegel.zufallsposition();
    place(kegel, c.centres(), c.side);
    // Nothing may be sent while the moves are being made; the results have to wait for the tick.
    QVERIFY(log.entries.isEmpty());
    QVERIFY(waitUntilIdle(kegel));
    // Nothing else may follow the one run.
    QTest::qWait(120);

    const QList<QRectF> rects = c.areas();
    QCOMPARE(log.lines(), tickEntries(rects, c.shares, c.joint, c.k, c.verdict));
}

QTEST_MAIN(TestBerechnung)
#include "tst_berechnung.moc"
