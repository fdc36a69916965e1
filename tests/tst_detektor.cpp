/*
 * Moves one detector of a cone view and checks where it comes to rest and what the view's fehler
 * signal says. A move takes effect at once, while the return to the detector's own side of x = 0
 * waits for a scheduled tick or a direct call of uebernehmen. Each test therefore lets the new
 * view become idle before it touches a detector. Index 0 is Alice's, left of the line; 2 and 3 are
 * Bob's, right of it.
 */
#include "catalogue.h"
#include "idle.h"

#include "core/detectorarea.h"
#include "view/detektor.h"
#include "view/kegel.h"

#include <QSignalSpy>
#include <QtTest>

// The side rule of a detector, exercised through the cone view that applies its corrections.
class TestDetektor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rangeRule_data();
    void rangeRule();
    void sizeChangeAloneRunsNoCheck();
    void uebernehmenReportsWhetherItMoved();
    void itemFollowsItsSize();
};

// The edge facing x = 0 may touch the line but not pass it. Otherwise the centre is put back to
// half the side plus 0.1 from the line and y is kept: side 30 gives -15.1 for Alice, side 40 gives
// 20.1 for Bob.
void TestDetektor::rangeRule_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<qreal>("side");
    QTest::addColumn<QPointF>("moveTo");
    QTest::addColumn<QPointF>("endsAt");
    QTest::addColumn<QString>("message");

    const QString aliceOut = Catalogue::outOfRangeMessage(0, false);
    const QString bobOut = Catalogue::outOfRangeMessage(2, false);
    QTest::newRow("Alice across the line")
        << 0 << 30.0 << QPointF(50, 7) << QPointF(-15.1, 7) << aliceOut;
    QTest::newRow("Alice edge on the line")
        << 0 << 30.0 << QPointF(-15, 7) << QPointF(-15, 7) << QString();
    QTest::newRow("Alice just over the line")
        << 0 << 30.0 << QPointF(-14.99, -3) << QPointF(-15.1, -3) << aliceOut;
    QTest::newRow("Bob across the line")
        << 2 << 40.0 << QPointF(10, -3) << QPointF(20.1, -3) << bobOut;
    QTest::newRow("Bob edge on the line")
        << 2 << 40.0 << QPointF(20, -3) << QPointF(20, -3) << QString();
    QTest::newRow("Bob far left") << 2 << 20.0 << QPointF(-300, 120) << QPointF(10.1, 120)
                                  << bobOut;
}

void TestDetektor::rangeRule()
{
    QFETCH(int, index);
    QFETCH(qreal, side);
    QFETCH(QPointF, moveTo);
    QFETCH(QPointF, endsAt);
    QFETCH(QString, message);

    Kegel kegel;
    QVERIFY(waitUntilIdle(kegel));
    detektor *d = kegel.detectors().at(index);
    // Set before the move, since a new size alone starts no check.
    d->setGroesse(side, side);
    QSignalSpy fehler(&kegel, &Kegel::fehler);

    d->setPos(moveTo);
    QVERIFY(kegel.tickScheduled());
    QVERIFY(waitUntilIdle(kegel));

    QCOMPARE(d->pos(), endsAt);
    // The correction is applied: nothing is left pending.
    QVERIFY(!d->uebernehmen());
    // Only the detector's own text: the tick's computation may add a message of its own.
    const QStringList texts = [&] {
        QStringList list;
        for (const auto &args : fehler)
            if (args.at(0).toString().endsWith(QLatin1String("des erlaubten Bereiches")))
                list << args.at(0).toString();
        return list;
    }();
    if (message.isEmpty())
        QVERIFY2(texts.isEmpty(), qPrintable(texts.join(QLatin1Char('|'))));
    else
        QCOMPARE(texts, QStringList{message});
}

void TestDetektor::sizeChangeAloneRunsNoCheck()
{
    Kegel kegel;
    QVERIFY(waitUntilIdle(kegel));
    detektor *d = kegel.detectors().at(0);
    d->setPos(-15, 0);
    QVERIFY(waitUntilIdle(kegel));

    QSignalSpy fehler(&kegel, &Kegel::fehler);
    // The right edge is now at -15 + 20 = 5, across the line, yet the detector stays put.
    d->setGroesse(40, 40);
    QVERIFY(!kegel.tickScheduled());
    QCOMPARE(d->pos(), QPointF(-15, 0));
    QCOMPARE(fehler.count(), 0);

    // The next move checks with the larger area.
    d->setPos(-16, 0);
    // At -16 the right edge would be at 4, so the centre goes back to -20.1.
    QVERIFY(waitUntilIdle(kegel));
    QCOMPARE(d->pos(), QPointF(centreXPutBack(Half::Alice, 40), 0));
    QVERIFY(fehler.count() >= 1);
}

void TestDetektor::uebernehmenReportsWhetherItMoved()
{
    Kegel kegel;
    QVERIFY(waitUntilIdle(kegel));
    detektor *d = kegel.detectors().at(3);
    QVERIFY(!d->uebernehmen());

    // No event loop runs from here on, so the position stays across the line until uebernehmen
    // itself corrects it.
    d->setPos(-40, 25);
    QCOMPARE(d->pos(), QPointF(-40, 25));
    QVERIFY(d->uebernehmen());
    QCOMPARE(d->pos(), QPointF(centreXPutBack(Half::Bob, 30), 25));
    QVERIFY(!d->uebernehmen());
}

void TestDetektor::itemFollowsItsSize()
{
    Kegel kegel;
    QVERIFY(waitUntilIdle(kegel));
    detektor *d = kegel.detectors().at(1);
    d->setPos(-100, 20);
    d->setGroesse(25, 25);
    // The position is the centre: -100 - 12.5 = -112.5 and 20 - 12.5 = 7.5. In item coordinates
    // the area reaches 12.5 from the origin.
    QCOMPARE(d->sceneBoundingRect(), QRectF(-112.5, 7.5, 25, 25));
    QVERIFY(d->contains(QPointF(12, -12)));
    QVERIFY(!d->contains(QPointF(13, 0)));
}

QTEST_MAIN(TestDetektor)
#include "tst_detektor.moc"
