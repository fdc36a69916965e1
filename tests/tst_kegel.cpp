/*
 * Runs the real view through its event loop and checks what it does with start placement, keys,
 * wheel, mouse, panel input, focus and language. Changes to a detector schedule a tick, and the
 * tick sends the positions and results, so the tests change something, wait until the view is idle
 * and then read signals and positions. Spies are mostly attached after the first idle wait, which
 * keeps the start placement's signals out of their counts. Detectors are addressed by index in the
 * order at, ar, bt, br, the first two on the negative side of the centre line.
 */
#include "catalogue.h"
#include "idle.h"
#include "signallog.h"
#include "window.h"

#include "core/detectorarea.h"
#include "view/detektor.h"
#include "view/kegel.h"
#include "view/randomsource.h"

#include <QAccessible>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTranslator>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

namespace {
// How often the text was sent, whole.
int countOf(const QSignalSpy &spy, const QString &text)
{
    // Compares the whole first argument of each signal, so a message that merely contains the text
    // is not counted.
    int n = 0;
    for (const auto &args : spy)
        n += args.at(0).toString() == text;
    return n;
}
} // namespace

class TestKegel : public QObject
{
    Q_OBJECT

private:
    // m11 is the horizontal factor of the view's transform, which equals the zoom as long as the
    // view is not rotated or sheared.
    static qreal currentScale(const Kegel &kegel) { return kegel.transform().m11(); }
    // Keeps the order of detectors(), so two lists can be compared index by index.
    static QList<QPointF> positions(const Kegel &kegel)
    {
        QList<QPointF> list;
        for (const detektor *d : kegel.detectors())
            list << d->pos();
        return list;
    }

private Q_SLOTS:
    void startPlacement_data();
    void startPlacement();
    void samePlacementsFromTheSameSeed();
    void spaceBarPlacesAnew();
    void idleWithoutChange();
    void panelInputWhilePendingIsDropped();
    void panelInputMovesAndResizes_data();
    void panelInputMovesAndResizes();
    void largerSizeOnTheSameCentreIsPushedBack_data();
    void largerSizeOnTheSameCentreIsPushedBack();
    void zoomLimits_data();
    void zoomLimits();
    void mouseDrag_data();
    void mouseDrag();
    void focusFrameShowsKeyboardFocus();
    void describesItsKeys();
};

void TestKegel::startPlacement_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {1u, 42u, 4711u, 12345u, 86399u})
        QTest::addRow("seed %u", seed) << seed;
}

// Whatever the seed, each detector starts within one unit of its end of the ring, 30 × 30, and
// the first tick runs once the event loop does: the four rectangles as the detectors lie, then
// one computation's texts in their order, and nothing after it. The values themselves are the
// placements table's.
void TestKegel::startPlacement()
{
    QFETCH(quint32, seed);

    // The view draws its start placement while it is constructed, so the seed has to be set
    // before.
    RandomSource::seed(seed);
    Kegel kegel;
    // Attached after construction but before the event loop runs, so the log still catches the
    // first tick from its first signal.
    SignalLog log(&kegel);
    QVERIFY(kegel.tickScheduled());
    QCOMPARE(currentScale(kegel), 0.8);

    const QList<detektor *> d = kegel.detectors();
    // Indices 0 and 1 belong near x = -200, 2 and 3 near x = 200, and all four near y = 0.
    for (int i = 0; i < 4; ++i) {
        QVERIFY(qAbs(d[i]->pos().x() - (i < 2 ? -200 : 200)) < 1);
        QVERIFY(qAbs(d[i]->pos().y()) < 1);
        QCOMPARE(d[i]->boundingRect().size(), QSizeF(30, 30));
    }

    QVERIFY(waitUntilIdle(kegel));
    // Gives an unwanted second tick time to run; its signals would make the list below too long.
    QTest::qWait(60);
    const QStringList names{"posat", "posar", "posbt", "posbr", "fehler", "uat", "uar", "uatar",
                            "ubt",   "ubr",   "ubtbr", "enn",   "ene",    "een", "eee", "kfaktor"};
    QStringList sent;
    for (const SignalLog::Entry &e : log.entries)
        sent << e.name;
    // Must come before the loop: it ends the test on a mismatch, so the first four entries are
    // known to be the position signals.
    QCOMPARE(sent, names);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(log.entries[i].value.toRectF(), d[i]->sceneBoundingRect());
}

void TestKegel::samePlacementsFromTheSameSeed()
{
    RandomSource::seed(4711);
    Kegel first;
    RandomSource::seed(4711);
    Kegel second;
    QCOMPARE(positions(first), positions(second));

    // Without a different seed giving a different result, a fixed placement would pass the check
    // above too.
    RandomSource::seed(4712);
    Kegel third;
    QVERIFY(positions(third) != positions(first));
}

void TestKegel::spaceBarPlacesAnew()
{
    RandomSource::seed(99);
    Kegel first;
    QVERIFY(waitUntilIdle(first));
    const QList<QPointF> before = positions(first);
    QSignalSpy posat(&first, &Kegel::posat);
    QTest::keyClick(&first, Qt::Key_Space);
    // Read without running the event loop: the key places the detectors at once, and only the
    // signals wait for the tick.
    const QList<QPointF> after = positions(first);
    for (int i = 0; i < 4; ++i)
        QVERIFY(after[i] != before[i]);
    QVERIFY(waitUntilIdle(first));
    // Four detectors moved, yet posat is sent once, because the moves share one tick.
    QCOMPARE(posat.count(), 1);

    // The same seed replays the same start placement and the same space-bar placement.
    RandomSource::seed(99);
    Kegel second;
    QCOMPARE(positions(second), before);
    // Here the key comes before the first tick, while the first view was idle by then. The
    // positions match only if a tick draws nothing from the random source.
    QTest::keyClick(&second, Qt::Key_Space);
    QCOMPARE(positions(second), after);
}

void TestKegel::idleWithoutChange()
{
    Kegel kegel;
    QVERIFY(waitUntilIdle(kegel));
    QSignalSpy posat(&kegel, &Kegel::posat);
    QSignalSpy fehler(&kegel, &Kegel::fehler);
    // Long enough for a view that keeps ticking without a change to give itself away through the
    // spies.
    QTest::qWait(150);
    QVERIFY(!kegel.tickScheduled());
    QCOMPARE(posat.count(), 0);
    QCOMPARE(fehler.count(), 0);

    // Moving a detector onto the place it has sends no change and schedules nothing.
    detektor *ar = kegel.detectors().at(1);
    ar->setPos(ar->pos());
    QVERIFY(!kegel.tickScheduled());
}

void TestKegel::panelInputWhilePendingIsDropped()
{
    Kegel kegel;
    QVERIFY(waitUntilIdle(kegel));
    detektor *at = kegel.detectors().at(0);
    detektor *br = kegel.detectors().at(3);
    // No event loop runs between this move and the panel input below, so the tick is still pending
    // when the input arrives.
    br->setPos(190, 5);
    QVERIFY(kegel.tickScheduled());

    const QPointF before = at->pos();
    // One input goes to a detector that did not move and one to the detector that did; the pending
    // tick makes the view drop both, position and size alike.
    kegel.nposat(QRectF(-100, 20, 40, 40));
    kegel.nposbr(QRectF(100, 20, 20, 20));
    QCOMPARE(at->pos(), before);
    QCOMPARE(at->boundingRect().size(), QSizeF(30, 30));
    QCOMPARE(br->pos(), QPointF(190, 5));
    QCOMPARE(br->boundingRect().size(), QSizeF(30, 30));
}

void TestKegel::panelInputMovesAndResizes_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QRectF>("input");
    QTest::addColumn<QRectF>("reported");

    // Panel input carries the centre in the rectangle's x and y, while the signal reports the top
    // left corner: -100 - 40 / 2 = -120 and 20 - 40 / 2 = 0.
    QTest::newRow("at resized") << 0 << QRectF(-100, 20, 40, 40) << QRectF(-120, 0, 40, 40);
    // The null rectangle stands for the detector's own current values, which are known only once
    // the view exists.
    QTest::newRow("ar unchanged") << 1 << QRectF() << QRectF();
}

void TestKegel::panelInputMovesAndResizes()
{
    QFETCH(int, index);
    QFETCH(QRectF, input);
    QFETCH(QRectF, reported);

    Kegel kegel;
    QVERIFY(waitUntilIdle(kegel));
    detektor *d = kegel.detectors().at(index);
    if (input.isNull()) {
        // The panel sending what the detector already has still schedules a tick.
        input = QRectF(d->pos(), d->boundingRect().size());
        reported = d->sceneBoundingRect();
    }
    // The spies are held by pointer because a QSignalSpy, being a QObject, cannot be copied into
    // the list.
    QList<std::shared_ptr<QSignalSpy>> spies;
    for (auto signal : {&Kegel::posat, &Kegel::posar, &Kegel::posbt, &Kegel::posbr})
        spies << std::make_shared<QSignalSpy>(&kegel, signal);
    QSignalSpy fehler(&kegel, &Kegel::fehler);

    // Builds the slot's name from the index: 0 takes "at" and calls nposat, 3 takes "br" and calls
    // nposbr. The slots have to keep these names, as a wrong one fails only at run time.
    QMetaObject::invokeMethod(
        &kegel, QByteArray("npos" + QByteArray("atarbtbr").mid(index * 2, 2)).constData(),
        Q_ARG(QRectF, input));
    // The call by name runs directly within the same thread, so the tick is already scheduled
    // here.
    QVERIFY(kegel.tickScheduled());
    QVERIFY(waitUntilIdle(kegel));

    QCOMPARE(spies[index]->count(), 1);
    const QRectF got = spies[index]->at(0).at(0).toRectF();
    // The corner is calculated from centre and size, so its position may be off by rounding.
    QVERIFY2(qAbs(got.x() - reported.x()) < 1e-9 && qAbs(got.y() - reported.y()) < 1e-9
                 && got.size() == reported.size(),
             qPrintable(QStringLiteral("%1 %2 %3 %4")
                            .arg(got.x())
                            .arg(got.y())
                            .arg(got.width())
                            .arg(got.height())));
    QCOMPARE(countOf(fehler, Catalogue::outOfRangeMessage(index, false)), 0);
}

// Each centre is valid at the start size of 30, so only the new size can push the detector back.
// At x = -16 the right edge lies at -1 with side 30, but at 4 with side 40.
void TestKegel::largerSizeOnTheSameCentreIsPushedBack_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QPointF>("centre");
    QTest::addColumn<qreal>("side");
    QTest::addColumn<QPointF>("endsAt");
    QTest::addColumn<bool>("outOfRange");

    // Where it ends is the side rule's (tst_detektor); that it applies to a grown size is this
    // test's.
    QTest::newRow("Alice grows across")
        << 0 << QPointF(-16, 4) << 40.0 << QPointF(centreXPutBack(Half::Alice, 40), 4) << true;
    // The right edge lands at -20 + 40 / 2 = 0: touching the centre line is allowed and gives no
    // message.
    QTest::newRow("Alice grows up to the line")
        << 1 << QPointF(-20, 0) << 40.0 << QPointF(-20, 0) << false;
    QTest::newRow("Bob shrinks") << 2 << QPointF(15.1, 0) << 20.0 << QPointF(15.1, 0) << false;
}

// The panel can change the size alone; a larger area must not stay across the centre line.
void TestKegel::largerSizeOnTheSameCentreIsPushedBack()
{
    QFETCH(int, index);
    QFETCH(QPointF, centre);
    QFETCH(qreal, side);
    QFETCH(QPointF, endsAt);
    QFETCH(bool, outOfRange);

    Kegel kegel;
    QVERIFY(waitUntilIdle(kegel));
    detektor *d = kegel.detectors().at(index);
    d->setPos(centre);
    QVERIFY(waitUntilIdle(kegel));
    // Confirms that the centre is accepted at the old size, so a later shift comes from the
    // growth.
    QCOMPARE(d->pos(), centre);

    // Created after the move above, so it counts only messages caused by the new size.
    QSignalSpy fehler(&kegel, &Kegel::fehler);
    // Has to list the slots in the order of detectors(), because the same index picks both.
    void (Kegel::*const panelInput[])(QRectF) = {&Kegel::nposat, &Kegel::nposar, &Kegel::nposbt,
                                                 &Kegel::nposbr};
    (kegel.*panelInput[index])(QRectF(centre, QSizeF(side, side)));
    QVERIFY(waitUntilIdle(kegel));

    QCOMPARE(d->pos(), endsAt);
    QCOMPARE(d->boundingRect().size(), QSizeF(side, side));
    QCOMPARE(countOf(fehler, Catalogue::outOfRangeMessage(index, false)), outOfRange ? 1 : 0);
}

// From the start scale of 0.8 there is a factor of 25 up to the limit of 20, but only a factor of
// 4 down to 0.2, hence fewer steps for minus.
void TestKegel::zoomLimits_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("acceptedSteps");

    QTest::newRow("plus key") << QStringLiteral("+") << 17;
    QTest::newRow("minus key") << QStringLiteral("-") << 7;
    QTest::newRow("wheel towards the user") << QStringLiteral("wheel-in") << 9;
}

void TestKegel::zoomLimits()
{
    QFETCH(QString, input);
    QFETCH(int, acceptedSteps);

    Kegel kegel;
    kegel.resize(600, 600);
    // A negative wheel delta means that the wheel turns towards the user; 120 is one notch of an
    // ordinary mouse.
    auto step = [&] {
        if (input == QLatin1String("+"))
            QTest::keyClick(&kegel, Qt::Key_Plus);
        else if (input == QLatin1String("-"))
            QTest::keyClick(&kegel, Qt::Key_Minus);
        else
            sendWheel(kegel, input == QLatin1String("wheel-in") ? -120 : 120);
    };

    int accepted = 0;
    // 40 is well above the largest expected count, so a missing limit ends in a wrong count and
    // not in an endless loop.
    for (int i = 0; i < 40; ++i) {
        const qreal before = currentScale(kegel);
        step();
        // A refused step leaves the scale exactly as it was, so comparing for equality finds the
        // limit.
        if (currentScale(kegel) == before)
            break;
        ++accepted;
    }
    QCOMPARE(accepted, acceptedSteps);
    QVERIFY(currentScale(kegel) >= 0.2 && currentScale(kegel) <= 20);
    const qreal atLimit = currentScale(kegel);
    // A further step at the limit must be refused as well.
    step();
    QCOMPARE(currentScale(kegel), atLimit);
}

void TestKegel::mouseDrag_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QPointF>("dropAt");
    QTest::addColumn<QPointF>("endsAt");

    QTest::newRow("within Alice's half") << 0 << QPointF(-120, 40) << QPointF(-120, 40);
    // The drop at x = 60 is across the line for Alice, so x comes from the side rule for side 30
    // while y stays at the drop.
    QTest::newRow("Alice across the line")
        << 1 << QPointF(60, -30) << QPointF(centreXPutBack(Half::Alice, 30), -30);
}

void TestKegel::mouseDrag()
{
    QFETCH(int, index);
    QFETCH(QPointF, dropAt);
    QFETCH(QPointF, endsAt);

    Kegel kegel;
    kegel.resize(700, 700);
    kegel.show();
    // The mouse positions below come from the view's mapping, which has to be settled in a shown
    // window.
    QVERIFY(QTest::qWaitForWindowExposed(&kegel));
    QVERIFY(waitUntilIdle(kegel));

    // Put the detector somewhere no other one lies, on a whole pixel.
    detektor *d = kegel.detectors().at(index);
    // Moves the detector to y = 100 or -100, while the others still lie within one unit of y = 0.
    const QPointF start(d->pos().x(), index % 2 == 0 ? 100 : -100);
    // Mapping to a pixel and back gives the scene point of a whole pixel, so the press below hits
    // the centre without a rounding offset.
    d->setPos(kegel.mapToScene(kegel.mapFromScene(start)));
    QVERIFY(waitUntilIdle(kegel));

    const QPointF startPos = d->pos();
    const QPoint from = kegel.mapFromScene(startPos);
    const QPoint to = kegel.mapFromScene(dropAt);
    QTest::mousePress(kegel.viewport(), Qt::LeftButton, Qt::NoModifier, from);
    // The last of the ten moves, i = 10, lands exactly on the target, so the release adds no
    // further distance.
    for (int i = 1; i <= 10; ++i)
        QTest::mouseMove(kegel.viewport(), from + (to - from) * i / 10);
    QTest::mouseRelease(kegel.viewport(), Qt::LeftButton, Qt::NoModifier, to);
    QVERIFY(waitUntilIdle(kegel));

    // The item moves by the scene distance the mouse travelled; a pushed-back one keeps its y.
    const QPointF dropped = startPos + kegel.mapToScene(to) - kegel.mapToScene(from);
    const QPointF expected = endsAt == dropAt ? dropped : QPointF(endsAt.x(), dropped.y());
    QVERIFY2(qAbs(d->pos().x() - expected.x()) < 1e-9 && qAbs(d->pos().y() - expected.y()) < 1e-9,
             qPrintable(QStringLiteral("%1, %2").arg(d->pos().x()).arg(d->pos().y())));
    // Ties the result back to the row: at scale 0.8 a pixel is 1 / 0.8 = 1.25 scene units, so
    // rounding stays below 2.
    QVERIFY(qAbs(d->pos().y() - endsAt.y()) < 2);
}

// "+", "-" and the space bar act only while the view has the focus, so it shows that it has.
void TestKegel::focusFrameShowsKeyboardFocus()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *kegel = new Kegel;
    // A second widget that takes the focus is needed to see the frame disappear.
    auto *other = new QLineEdit;
    layout->addWidget(kegel);
    layout->addWidget(other);
    window.resize(500, 560);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(waitUntilIdle(*kegel));

    // What the screen shows of the viewport, in pixels of the highlight colour: those along the
    // edges, and those further in.
    const QColor highlight = kegel->palette().color(QPalette::Highlight);
    QWidget *viewport = kegel->viewport();
    // Counts highlight pixels in a grab of the window as shown, after handling pending events so
    // that a due repaint is included.
    const auto highlighted = [&] {
        QCoreApplication::processEvents();
        const QRect where(viewport->mapTo(&window, QPoint(0, 0)), viewport->size());
        const QImage image = window.screen()->grabWindow(window.winId()).toImage().copy(where);
        int edge = 0, inside = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y) != highlight)
                    continue;
                // Distance to the nearest edge, 0 for the outermost pixels; 0 and 1 together make
                // a frame two pixels wide.
                const int distance =
                    qMin(qMin(x, y), qMin(image.width() - 1 - x, image.height() - 1 - y));
                // The condition selects which of the two counters goes up.
                ++(distance < 2 ? edge : inside);
            }
        }
        return QPair<int, int>(edge, inside);
    };
    const int w = viewport->width(), h = viewport->height();
    // The whole area less the part two pixels in from each side, and nothing further in. A
    // viewport of 100 × 80 would give 8000 - 96 * 76 = 704.
    const QPair<int, int> wholeFrame(w * h - (w - 4) * (h - 4), 0);

    kegel->setFocus();
    QVERIFY(kegel->hasFocus());
    QTRY_COMPARE(highlighted(), wholeFrame);

    // Scrolling moves the picture, not the frame.
    kegel->skalieren(3);
    // If there were nothing to scroll, the comparison after the scrolling would show nothing.
    QVERIFY(kegel->horizontalScrollBar()->isVisible());
    // Scrolling can shift pixels already painted on the viewport, and that would carry a stale
    // frame along with the picture.
    kegel->horizontalScrollBar()->setValue(kegel->horizontalScrollBar()->value() + 37);
    kegel->verticalScrollBar()->setValue(kegel->verticalScrollBar()->value() - 23);
    QTRY_COMPARE(highlighted(), wholeFrame);

    other->setFocus();
    QVERIFY(!kegel->hasFocus());
    // Without the focus no highlight pixel may remain, neither at the edges nor further in.
    QTRY_COMPARE(highlighted(), (QPair<int, int>(0, 0)));
    // Drawn on the viewport, not added to the scene: the detectors and their arrows alone.
    QCOMPARE(kegel->scene()->items().size(), 8);
}

// A screen reader user learns what "+", "-" and the space bar do, in the current language.
void TestKegel::describesItsKeys()
{
    Kegel kegel;
    // Asks the accessibility interface anew on each call, so the polling below sees a changed
    // text.
    const auto description = [&kegel] {
        return QAccessible::queryAccessibleInterface(&kegel)->text(QAccessible::Description);
    };
    QCOMPARE(description(), Catalogue::viewKeysDescription(false));

    // Has to outlive its installation, because the application keeps only a pointer to it.
    QTranslator catalogue;
    QVERIFY(catalogue.load(QStringLiteral(":/trans_en")));
    QCoreApplication::installTranslator(&catalogue);
    // Widgets learn of the new language through posted events, so the text changes only after the
    // event loop has run.
    QTRY_COMPARE(description(), Catalogue::viewKeysDescription(true));
    // Removing the translator must bring back the first text, not just stop further changes.
    QCoreApplication::removeTranslator(&catalogue);
    QTRY_COMPARE(description(), Catalogue::viewKeysDescription(false));
}

QTEST_MAIN(TestKegel)
#include "tst_kegel.moc"
