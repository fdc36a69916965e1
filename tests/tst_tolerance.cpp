#include "menudriver.h"
#include "window.h"

#include "core/errorbudget.h"
#include "core/kfactorgradient.h"
#include "view/detektor.h"
#include "view/sensitivityarrow.h"

#include <QAccessible>
#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

#include <array>
#include <cmath>
#include <memory>

// The "Toleranz" menu: the error budget's line below the light's, and the arrows that show
// which way each detector raises K.
class TestTolerance : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Window> window;

    Kegel *kegel() const { return window->kegel; }
    const QLabel *note() const
    {
        return window->main.findChild<QLabel *>(QStringLiteral("toleranceNote"));
    }
    void trigger(const char *action) { MenuDriver::trigger(&window->main, action); }

    /// Alice's detectors at (−d, 0) and (−d, 20), Bob's their mirror images.
    void placePairs(double d)
    {
        QVERIFY(waitUntilIdle(*kegel()));
        // The view takes panel input only while no tick is pending, so one detector a tick.
        const QRectF centred[] = {
            {-d, 0, 30, 30}, {-d, 20, 30, 30}, {d, 0, 30, 30}, {d, -20, 30, 30}};
        void (Kegel::*inputs[])(QRectF) = {&Kegel::nposat, &Kegel::nposar, &Kegel::nposbt,
                                           &Kegel::nposbr};
        for (int i = 0; i < 4; ++i) {
            (kegel()->*inputs[i])(centred[i]);
            QVERIFY(waitUntilIdle(*kegel()));
        }
    }

    std::array<QRectF, 4> areas() const
    {
        const QList<detektor *> d = kegel()->detectors();
        return {d[0]->sceneBoundingRect(), d[1]->sceneBoundingRect(), d[2]->sceneBoundingRect(),
                d[3]->sceneBoundingRect()};
    }

    /// The budget of the view's placement as the core gives it.
    ErrorBudget::Result expected(double sigma) const
    {
        return ErrorBudget(areas(), kegel()->currentLight(), {}).compute(sigma, sigma);
    }

    static QString percent(double v)
    {
        return QString::number(std::floor(v * 10000 + 0.5) / 100, 'f', 2) + QStringLiteral(" %");
    }

    static QString englishLine(const QString &sigma, const ErrorBudget::Result &r)
    {
        return QStringLiteral("Tolerance ±%1: K %2, 95 % of set-ups between %3 and %4, %5 without "
                              "a result")
            .arg(sigma, percent(r.mean), percent(r.q025), percent(r.q975), percent(r.noAnswer));
    }

    QList<QPointF> arrowVectors() const
    {
        QList<QPointF> vectors;
        for (const SensitivityArrow *arrow : kegel()->sensitivityArrows())
            vectors << (arrow->isVisible() ? arrow->vector() : QPointF());
        return vectors;
    }

private Q_SLOTS:
    void init()
    {
        window = std::make_unique<Window>();
        QVERIFY(window->idle);
    }
    void cleanup() { window.reset(); }

    void startsWithoutATolerance()
    {
        QStringList titles;
        for (const QAction *a : window->main.menuBar()->actions())
            titles << a->text();
        QCOMPARE(titles.indexOf(QStringLiteral("Tolerance")),
                 titles.indexOf(QStringLiteral("Light")) + 1);
        const QMenu *menu = window->main.findChild<QMenu *>(QStringLiteral("menuTolerance"));
        QVERIFY(menu);
        QStringList entries;
        for (const QAction *entry : menu->actions()) {
            entries << entry->text();
            QVERIFY(entry->isCheckable());
            QVERIFY(entry->actionGroup() && entry->actionGroup()->isExclusive());
            QCOMPARE(entry->actionGroup(), menu->actions().first()->actionGroup());
        }
        QCOMPARE(entries, (QStringList{"None", "±0.1", "±0.5", "±1", "±2"}));
        QVERIFY(menu->actions().first()->isChecked());

        QCOMPARE(kegel()->currentTolerance(), 0.0);
        QVERIFY(note()->isHidden());
        QCOMPARE(arrowVectors(), QList<QPointF>(4));
    }

    void lineGivesTheBudget_data()
    {
        QTest::addColumn<QString>("light");
        QTest::addColumn<double>("distance");
        QTest::addColumn<QString>("action");
        QTest::addColumn<double>("sigma");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plane, 0.5")
            << "actionPlane" << 100.0 << "actionTolerance05" << 0.5 << "0.5";
        QTest::newRow("plane, 2") << "actionPlane" << 100.0 << "actionTolerance2" << 2.0 << "2";
        QTest::newRow("Gaussian ring, 0.1")
            << "actionGaussianRing" << 200.0 << "actionTolerance01" << 0.1 << "0.1";
        QTest::newRow("ring as drawn, 1")
            << "actionRingAsDrawn" << 201.0 << "actionTolerance1" << 1.0 << "1";
    }

    void lineGivesTheBudget()
    {
        QFETCH(QString, light);
        QFETCH(double, distance);
        QFETCH(QString, action);
        QFETCH(double, sigma);
        QFETCH(QString, shown);

        trigger(light.toLatin1().constData());
        placePairs(distance);
        trigger(action.toLatin1().constData());
        QCOMPARE(kegel()->currentTolerance(), sigma);
        QVERIFY(note()->isVisible());
        QCOMPARE(note()->text(), QStringLiteral("Tolerance ±%1: computing …").arg(shown));

        const ErrorBudget::Result r = expected(sigma);
        QVERIFY(!std::isnan(r.mean));
        QTRY_COMPARE(note()->text(), englishLine(shown, r));
        // A screen reader reads the line as it is shown.
        QCOMPARE(QAccessible::queryAccessibleInterface(const_cast<QLabel *>(note()))
                     ->text(QAccessible::Name),
                 note()->text());
    }

    // Each arrow points along its detector's (∂K/∂x, ∂K/∂y), the longest 40 scene units long.
    void arrowsPointUpTheGradient()
    {
        trigger("actionGaussianRing");
        QVERIFY(waitUntilIdle(*kegel()));
        // Clear of every kink: no edges in line.
        const QRectF centred[] = {{-200.3, 1.7, 30, 30},
                                  {-197.1, 18.2, 30, 30},
                                  {201.2, -2.4, 30, 30},
                                  {199.3, -17.6, 35, 35}};
        kegel()->nposat(centred[0]);
        QVERIFY(waitUntilIdle(*kegel()));
        kegel()->nposar(centred[1]);
        QVERIFY(waitUntilIdle(*kegel()));
        kegel()->nposbt(centred[2]);
        QVERIFY(waitUntilIdle(*kegel()));
        kegel()->nposbr(centred[3]);
        QVERIFY(waitUntilIdle(*kegel()));
        trigger("actionTolerance05");
        QTRY_VERIFY(!note()->text().contains(QStringLiteral("computing")));

        const std::array<QRectF, 4> a = areas();
        const auto dk = KFactorGradient::compute(a[0], a[1], a[2], a[3], LightProfile::gauss());
        QVERIFY(dk);
        double steepest = 0;
        for (int i = 0; i < 4; ++i)
            steepest = std::max(steepest, std::hypot((*dk)[2 * i], (*dk)[2 * i + 1]));
        QVERIFY(steepest > 0);
        const QList<QPointF> vectors = arrowVectors();
        for (int i = 0; i < 4; ++i) {
            const QPointF scaled = QPointF((*dk)[2 * i], (*dk)[2 * i + 1]) * (40 / steepest);
            QVERIFY2(std::hypot(vectors[i].x() - scaled.x(), vectors[i].y() - scaled.y()) < 1e-9,
                     qPrintable(QStringLiteral("detector %1").arg(i)));
        }
        // The arrows hang on their detectors and take no mouse button.
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(kegel()->sensitivityArrows()[i]->parentItem(), kegel()->detectors()[i]);
            QCOMPARE(kegel()->sensitivityArrows()[i]->acceptedMouseButtons(), Qt::NoButton);
        }
    }

    void noArrowsWithoutK()
    {
        // Near the axis the Gaussian ring leaves Alice no scaling factor; a few draws have K.
        trigger("actionGaussianRing");
        placePairs(100);
        trigger("actionTolerance05");
        const ErrorBudget::Result r = expected(0.5);
        QVERIFY(std::isnan(r.k));
        QTRY_VERIFY(!note()->text().contains(QStringLiteral("computing")));
        QCOMPARE(arrowVectors(), QList<QPointF>(4));
        const QString line = std::isnan(r.mean)
                                 ? QStringLiteral("Tolerance ±0.5: no set-up with a result")
                                 : englishLine(QStringLiteral("0.5"), r);
        QCOMPARE(note()->text(), line);
    }

    // Only the budget of the latest placement is shown, however often it changed meanwhile: once
    // the placement moves, the line of the one before gives way to "computing" until the new
    // answer is there.
    void latestChangeWins()
    {
        trigger("actionGaussianRing");
        placePairs(200);
        trigger("actionTolerance1");
        QTRY_COMPARE(note()->text(), englishLine(QStringLiteral("1"), expected(1)));
        const QString computing = QStringLiteral("Tolerance ±1: computing …");
        for (double y : {3.0, 6.0, 9.0}) {
            const QString before = note()->text();
            kegel()->nposat(QRectF(-200, y, 30, 30));
            QVERIFY(waitUntilIdle(*kegel()));
            const QString now = englishLine(QStringLiteral("1"), expected(1));
            QVERIFY(now != before);
            // On a busy machine the new answer may be there already; an old one never.
            QVERIFY2(note()->text() == computing || note()->text() == now,
                     qPrintable(note()->text()));
        }
        QTRY_COMPARE(note()->text(), englishLine(QStringLiteral("1"), expected(1)));
        // And it stays: no answer to an earlier question arrives late.
        QTest::qWait(400);
        QCOMPARE(note()->text(), englishLine(QStringLiteral("1"), expected(1)));
    }

    // A tick that leaves the placement as it was, a centre typed again say, asks nothing new: the
    // answer stands.
    void unchangedPlacementKeepsItsLine()
    {
        placePairs(100);
        trigger("actionTolerance05");
        const QString line = englishLine(QStringLiteral("0.5"), expected(0.5));
        QTRY_COMPARE(note()->text(), line);
        kegel()->nposat(QRectF(-100, 0, 30, 30));
        QVERIFY(kegel()->tickScheduled());
        QVERIFY(waitUntilIdle(*kegel()));
        QCOMPARE(note()->text(), line);
    }

    void lineFollowsTheLanguage()
    {
        placePairs(100);
        trigger("actionTolerance05");
        const ErrorBudget::Result r = expected(0.5);
        QTRY_COMPARE(note()->text(), englishLine(QStringLiteral("0.5"), r));
        trigger("actionDeutsch");
        QCOMPARE(note()->text(),
                 QStringLiteral("Toleranz ±0.5: K %1, 95 % der Aufbauten zwischen %2 und %3, %4 "
                                "ohne Ergebnis")
                     .arg(percent(r.mean), percent(r.q025), percent(r.q975), percent(r.noAnswer)));
        QCOMPARE(window->main.findChild<QMenu *>(QStringLiteral("menuTolerance"))->title(),
                 QStringLiteral("Toleranz"));
        QCOMPARE(window->main.findChild<QAction *>(QStringLiteral("actionToleranceNone"))->text(),
                 QStringLiteral("Keine"));
    }

    void noneClearsEverything()
    {
        placePairs(100);
        trigger("actionTolerance2");
        QTRY_VERIFY(arrowVectors() != QList<QPointF>(4));
        trigger("actionToleranceNone");
        QVERIFY(note()->isHidden());
        QVERIFY(waitUntilIdle(*kegel()));
        QCOMPARE(arrowVectors(), QList<QPointF>(4));
        // Nor does a budget still being worked out come back.
        QTest::qWait(300);
        QVERIFY(note()->isHidden());
        QCOMPARE(arrowVectors(), QList<QPointF>(4));
    }
};

QTEST_MAIN(TestTolerance)
#include "tst_tolerance.moc"
