#include "menudriver.h"

#include "app/mainwindow.h"
#include "dialogs/beschreibung.h"
#include "view/detektor.h"
#include "view/kegel.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QWheelEvent>
#include <QtTest>

#include <cmath>

// A seeded random run of user actions on the real main window; after every update tick the
// detectors, the panels and the results must agree with each other. Set KFAKTOR_STRESS_SEED
// and KFAKTOR_STRESS_STEPS to replay or lengthen a run.
class TestStress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void randomUserSession();

private:
    void act();
    void waitForTick();
    void checkInvariants();
    QString where() const { return QStringLiteral("seed %1, step %2").arg(seed).arg(step); }

    QLineEdit *field(const char *name) const
    {
        return window->findChild<QWidget *>(QStringLiteral("legende"))
            ->findChild<QLineEdit *>(QLatin1String(name));
    }
    QLineEdit *box(const char *name) const
    {
        return window->findChild<QWidget *>(QStringLiteral("ergebnis"))
            ->findChild<QLineEdit *>(QLatin1String(name));
    }
    static double percent(const QString &text) { return text.chopped(1).toDouble(); }

    quint32 seed = 20261216;
    int step = 0;
    QRandomGenerator random;
    MainWindow *window = nullptr;
    Kegel *kegel = nullptr;
};

void TestStress::randomUserSession()
{
    if (qEnvironmentVariableIsSet("KFAKTOR_STRESS_SEED"))
        seed = qEnvironmentVariableIntValue("KFAKTOR_STRESS_SEED");
    const int steps = qEnvironmentVariableIsSet("KFAKTOR_STRESS_STEPS")
                          ? qEnvironmentVariableIntValue("KFAKTOR_STRESS_STEPS")
                          : 2400;
    random.seed(seed);

    MainWindow mainWindow;
    window = &mainWindow;
    kegel = mainWindow.kegelView();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    QTRY_VERIFY(!kegel->tickScheduled());

    // Up to three actions fall into one tick, as when a user is quick.
    for (step = 0; step < steps; ++step) {
        act();
        if (QTest::currentTestFailed())
            return;
        if (kegel->tickScheduled() && random.bounded(3) == 0)
            continue;
        if (kegel->tickScheduled()) {
            waitForTick();
            checkInvariants();
            if (QTest::currentTestFailed())
                return;
        }
    }
}

void TestStress::waitForTick()
{
    QDeadlineTimer deadline(5000);
    while (kegel->tickScheduled() && !deadline.hasExpired())
        QTest::qWait(2);
    QVERIFY2(!kegel->tickScheduled(), qPrintable(where() + QStringLiteral(": no tick")));
}

void TestStress::act()
{
    const QList<detektor *> detectors = kegel->detektoren();
    static const char *const codes[] = {"at", "ar", "bt", "br"};
    const int which = random.bounded(4);
    QWidget *viewport = kegel->viewport();

    switch (random.bounded(12)) {
    case 0:
    case 1:
    case 2: { // a drag with the mouse, sometimes across the line or out of the view
        const QPoint from = kegel->mapFromScene(detectors[which]->pos());
        const QPoint to(random.bounded(-50, viewport->width() + 50),
                        random.bounded(-50, viewport->height() + 50));
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
        const int moves = random.bounded(1, 6);
        for (int i = 1; i <= moves; ++i)
            QTest::mouseMove(viewport, from + (to - from) * i / moves);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
        break;
    }
    case 3: { // wheel notches, often beyond the zoom limits
        const QPointF at(random.bounded(viewport->width()), random.bounded(viewport->height()));
        const int delta = random.bounded(2) ? 120 : -120;
        for (int i = random.bounded(1, 8); i > 0; --i) {
            QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(viewport, &event);
        }
        break;
    }
    case 4: { // zoom keys, and the space bar
        static const Qt::Key keys[] = {Qt::Key_Plus, Qt::Key_Minus, Qt::Key_Space};
        const Qt::Key key = keys[random.bounded(3)];
        for (int i = key == Qt::Key_Space ? 1 : random.bounded(1, 12); i > 0; --i)
            QTest::keyClick(kegel, key);
        break;
    }
    case 5:
    case 6:
    case 7: { // a typed centre: in range, out of range or malformed
        QLineEdit *edit = field(QByteArray(codes[which]).append(random.bounded(2) ? "x" : "y"));
        QString text;
        switch (random.bounded(4)) {
        case 0:
            text = QString::number(random.bounded(300.0) * (which < 2 ? -1 : 1), 'f',
                                   random.bounded(5));
            break;
        case 1:
            text = QString::number(random.bounded(-1200, 1200));
            break;
        case 2:
            text = QStringLiteral("1e2x,-");
            break;
        default:
            text = QString::number(random.bounded(40.0) - 20.0, 'f', 2);
        }
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        if (random.bounded(2))
            QTest::keyClick(edit, Qt::Key_Return);
        else
            kegel->setFocus(); // leaving the field
        break;
    }
    case 8:
    case 9: { // a size choice
        auto *sizes = window->findChild<QWidget *>(QStringLiteral("legende"))
                          ->findChild<QComboBox *>(QLatin1String(codes[which]) + QLatin1Char('s'));
        sizes->setCurrentIndex(random.bounded(sizes->count()));
        break;
    }
    case 10: // a language switch
        MenuDriver::trigger(window, random.bounded(2) ? "actionEnglisch" : "actionDeutsch");
        QCoreApplication::processEvents();
        break;
    default: { // the description dialog, opened and closed
        QDialog *dialog = MenuDriver::openDescription(window);
        QVERIFY2(dialog, qPrintable(where()));
        QCoreApplication::processEvents();
        dialog->close();
        QCoreApplication::processEvents();
        kegel->setFocus();
    }
    }
}

void TestStress::checkInvariants()
{
    const QList<detektor *> detectors = kegel->detektoren();
    static const char *const codes[] = {"at", "ar", "bt", "br"};
    for (int i = 0; i < 4; ++i) {
        const QRectF area = detectors[i]->sceneBoundingRect();
        if (i < 2)
            QVERIFY2(area.right() <= 0, qPrintable(where() + QStringLiteral(": Alice right")));
        else
            QVERIFY2(area.left() >= 0, qPrintable(where() + QStringLiteral(": Bob left")));

        const QByteArray code(codes[i]);
        QCOMPARE(field(code + "x")->text(), QString::number(detectors[i]->pos().x()));
        QCOMPARE(field(code + "y")->text(), QString::number(detectors[i]->pos().y()));
        auto *sizes = window->findChild<QWidget *>(QStringLiteral("legende"))
                          ->findChild<QComboBox *>(QLatin1String(code + "s"));
        QCOMPARE(sizes->currentText(), QStringLiteral("%1x%2")
                                           .arg(detectors[i]->areaSize().width())
                                           .arg(detectors[i]->areaSize().height()));
    }

    const QString error = window->findChild<QWidget *>(QStringLiteral("ergebnis"))
                              ->findChild<QPlainTextEdit *>(QStringLiteral("fehler"))
                              ->toPlainText();
    if (!error.isEmpty()) {
        static const char *const messages[] = {
            "Überdeckungs Flächen sind unterschiedlich groß",
            "Strahlteilerverhältnis bei Alice nicht einstellbar (Kein Überlapp)",
            "Strahlteilerverhältnis bei Bob nicht einstellbar (Kein Überlapp)",
            "Skalierunsfaktor bei Alice außerhalb des zulässigen Bereiches",
            "Skalierunsfaktor bei Bob außerhalb des zulässigen Bereiches",
            "Summe (0-0)+(0-1)+(1-0)+(1-1) ungleich Eins",
            "K-Faktor außderhalb [-1;1]",
        };
        QStringList known;
        for (const char *message : messages)
            known << QCoreApplication::translate("Kegel", message);
        // Translated with the catalogue that is active now: a message in the other language fails.
        QVERIFY2(known.contains(error), qPrintable(where() + QStringLiteral(": ") + error));
        for (const char *name : {"nn", "ne", "en", "ee", "k"})
            QVERIFY2(box(name)->text().isEmpty(), qPrintable(where()));
        return;
    }

    // Each text is rounded to 0.005%; sums of n texts may be off by n times that.
    const double tolerance = 0.005 + 1e-9;
    const double alice =
        percent(box("at")->text()) + percent(box("ar")->text()) + percent(box("atar")->text());
    const double bob =
        percent(box("bt")->text()) + percent(box("br")->text()) + percent(box("btbr")->text());
    QVERIFY2(std::abs(alice - 100) <= 3 * tolerance, qPrintable(where()));
    QVERIFY2(std::abs(bob - 100) <= 3 * tolerance, qPrintable(where()));

    const double nn = percent(box("nn")->text()), ne = percent(box("ne")->text());
    const double en = percent(box("en")->text()), ee = percent(box("ee")->text());
    const double k = percent(box("k")->text());
    QVERIFY2(std::abs(nn + ne + en + ee - 100) <= 4 * tolerance, qPrintable(where()));
    QVERIFY2(std::abs(k - ((nn + ee) - (ne + en))) <= 5 * tolerance, qPrintable(where()));
    QVERIFY2(k >= -100 && k <= 100, qPrintable(where()));
}

QTEST_MAIN(TestStress)
#include "tst_stress.moc"
