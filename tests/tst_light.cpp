#include "idle.h"
#include "menudriver.h"

#include "app/mainwindow.h"
#include "core/kfactorcalculation.h"
#include "core/lightprofile.h"
#include "panels/ergebnis.h"
#include "view/kegel.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QtTest>

#include <cmath>

Q_DECLARE_METATYPE(LightProfile)

// The "Licht" menu: which light the results are weighted by, and how the ring is drawn.
class TestLight : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindow> window;

    Kegel *kegel() const { return window->findChild<Kegel *>(); }
    QString box(const char *name) const
    {
        return window->findChild<ergebnis *>()->findChild<QLineEdit *>(QLatin1String(name))->text();
    }
    QStringList boxes() const
    {
        QStringList texts;
        for (const char *name :
             {"at", "ar", "atar", "bt", "br", "btbr", "nn", "ne", "en", "ee", "k"})
            texts << box(name);
        return texts;
    }
    const QLabel *lightNote() const
    {
        return window->findChild<QLabel *>(QStringLiteral("lightNote"));
    }

    /// Each side's detectors overlap on the ring's outer edge, the reflected ones further out.
    void placeOnTheRing()
    {
        // The view takes panel input only while no tick is pending, so one detector a tick.
        Kegel *k = kegel();
        k->nposat(QRectF(-215, 0, 30, 30));
        QVERIFY(waitUntilIdle(*k));
        k->nposar(QRectF(-215, 20, 30, 30));
        QVERIFY(waitUntilIdle(*k));
        k->nposbt(QRectF(215, 0, 30, 30));
        QVERIFY(waitUntilIdle(*k));
        k->nposbr(QRectF(215, -20, 30, 30));
        QVERIFY(waitUntilIdle(*k));
    }

    /// The texts the computation gives this placement under the light, in the boxes' order.
    static QStringList expectedTexts(const LightProfile &light)
    {
        const KFactorCalculation::Result r =
            KFactorCalculation::compute(QRectF(-230, -15, 30, 30), QRectF(-230, 5, 30, 30),
                                        QRectF(200, -15, 30, 30), QRectF(200, -35, 30, 30), light);
        QStringList texts;
        for (double v :
             {r.uat, r.uar, r.uatar, r.ubt, r.ubr, r.ubtbr, r.p00, r.p01, r.p10, r.p11, r.k})
            texts << KFactorCalculation::prozent(v);
        return texts;
    }

    /// The grey level the view shows at a scene point.
    int greyAt(const QImage &picture, QPointF scenePoint) const
    {
        const QPoint p = kegel()->mapFromScene(scenePoint);
        return qGray(picture.pixel(kegel()->viewport()->mapTo(kegel(), p)));
    }

private Q_SLOTS:
    void init()
    {
        window = std::make_unique<MainWindow>();
        QVERIFY(waitUntilIdle(*kegel()));
        placeOnTheRing();
    }
    void cleanup() { window.reset(); }

    void startsUnderThePlaneModel()
    {
        const QMenu *menu = window->findChild<QMenu *>(QStringLiteral("menuLight"));
        QVERIFY(menu);
        QCOMPARE(menu->title(), QStringLiteral("Light"));
        // The three lights and a ring of one's own, then the pair spread's submenu.
        QList<QAction *> lights = menu->actions();
        QVERIFY(lights.takeLast()->menu());
        QVERIFY(lights.takeLast()->isSeparator());
        QCOMPARE(lights.size(), 4);
        for (const QAction *entry : lights)
            QVERIFY(entry->isCheckable());
        QVERIFY(menu->actions().first()->isChecked());
        QVERIFY(kegel()->currentLight().isUniform());
        QVERIFY(lightNote()->isHidden());
        // The hand-worked plane result of this kind of placement: 40/40/20 on both sides, K 80%.
        QCOMPARE(boxes(), (QStringList{"40.00%", "40.00%", "20.00%", "40.00%", "40.00%", "20.00%",
                                       "45.00%", "5.00%", "5.00%", "45.00%", "80.00%"}));
    }

    void everyBoxShowsTheWeightedValue_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<LightProfile>("light");
        QTest::newRow("ring as drawn") << "actionRingAsDrawn" << LightProfile::annulus();
        QTest::newRow("Gaussian ring") << "actionGaussianRing" << LightProfile::gauss();
    }

    void everyBoxShowsTheWeightedValue()
    {
        QFETCH(QString, action);
        QFETCH(LightProfile, light);
        const QStringList plane = boxes();

        MenuDriver::trigger(window.get(), action.toLatin1().constData());
        QVERIFY(waitUntilIdle(*kegel()));

        QCOMPARE(boxes(), expectedTexts(light));
        // The reflected detectors reach further out of the light, so K moves off the plane's.
        QVERIFY(box("k") != plane.last());
        QVERIFY(lightNote()->isVisible());
        QVERIFY(lightNote()->text().contains(window->findChild<QAction *>(action)->text()));

        MenuDriver::trigger(window.get(), "actionPlane");
        QVERIFY(waitUntilIdle(*kegel()));
        QCOMPARE(boxes(), plane);
        QVERIFY(lightNote()->isHidden());
    }

    void noteAndMenuFollowTheLanguage()
    {
        MenuDriver::trigger(window.get(), "actionGaussianRing");
        QCOMPARE(lightNote()->text(),
                 QStringLiteral(
                     "All values weighted by the light: Gaussian ring (radius 200, FWHM 30)"));
        MenuDriver::trigger(window.get(), "actionDeutsch");
        QTRY_COMPARE(lightNote()->text(),
                     QStringLiteral("Alle Werte gewichtet mit dem Licht: Gaußscher Ring (Radius "
                                    "200, Halbwertsbreite 30)"));
        QCOMPARE(window->findChild<QMenu *>(QStringLiteral("menuLight"))->title(),
                 QStringLiteral("Licht"));
        // The light stays what it was; only its words change.
        QVERIFY(window->findChild<QAction *>(QStringLiteral("actionGaussianRing"))->isChecked());
    }

    /// Under the ring as drawn: the common region far outside it, and Alice's overlap in its
    /// hole while the rest of her areas is lit. The error box says so; the shares of a region
    /// without light are 0.
    void messagesOfTheLight_data()
    {
        /// Each detector's centre and size, as the side panel sends them.
        QTest::addColumn<QList<QRectF>>("areas");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shares");
        QTest::newRow("no light") << QList<QRectF>{{-300, 0, 30, 30},
                                                   {-300, 20, 30, 30},
                                                   {300, 0, 30, 30},
                                                   {300, -20, 30, 30}}
                                  << "No light falls on the common region"
                                  << "0.00%";
        QTest::newRow("no light in the overlap")
            << QList<QRectF>{{-190, 0, 30, 30},
                             {-165, 0, 30, 30},
                             {190, 0, 30, 30},
                             {165, 0, 30, 30}}
            << "The beam splitting ratio on the site of Alice isn't adjustable (no light in the "
               "overlap)"
            << "100.00%";
    }
    void messagesOfTheLight()
    {
        QFETCH(QList<QRectF>, areas);
        QFETCH(QString, message);
        QFETCH(QString, shares);
        MenuDriver::trigger(window.get(), "actionRingAsDrawn");
        Kegel *k = kegel();
        QVERIFY(waitUntilIdle(*k));
        k->nposat(areas[0]);
        QVERIFY(waitUntilIdle(*k));
        k->nposar(areas[1]);
        QVERIFY(waitUntilIdle(*k));
        k->nposbt(areas[2]);
        QVERIFY(waitUntilIdle(*k));
        k->nposbr(areas[3]);
        QVERIFY(waitUntilIdle(*k));
        QCOMPARE(window->findChild<QPlainTextEdit *>(QStringLiteral("fehler"))->toPlainText(),
                 message);
        QCOMPARE(box("at"), shares);
        QCOMPARE(box("k"), QString());
    }

    void ringIsDrawnAsItsLight()
    {
        // Along the diagonal, clear of the detectors and the axes.
        const auto onDiagonal = [](double r) { return QPointF(r, r) / std::sqrt(2.0); };
        QImage plane = kegel()->grab().toImage();
        QCOMPARE(greyAt(plane, onDiagonal(200)), 0);
        QCOMPARE(greyAt(plane, onDiagonal(212)), 0);
        const int background = greyAt(plane, onDiagonal(240));
        QVERIFY(background > 150);

        MenuDriver::trigger(window.get(), "actionGaussianRing");
        QVERIFY(waitUntilIdle(*kegel()));
        const QImage gauss = kegel()->grab().toImage();
        // Black at the peak, half as dark at half the width, the plain background far outside.
        QVERIFY(greyAt(gauss, onDiagonal(200)) < 10);
        const int halfWidth = greyAt(gauss, onDiagonal(215));
        QVERIFY2(qAbs(halfWidth - background / 2) < 20, qPrintable(QString::number(halfWidth)));
        QVERIFY(qAbs(greyAt(gauss, onDiagonal(280)) - background) < 3);
    }
};

QTEST_MAIN(TestLight)
#include "tst_light.moc"
