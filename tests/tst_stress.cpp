#include "catalogue.h"
#include "idle.h"
#include "menudriver.h"
#include "window.h"

#include "app/mainwindow.h"
#include "core/detectorarea.h"
#include "dialogs/beschreibung.h"
#include "view/detektor.h"
#include "view/kegel.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QWheelEvent>
#include <QtTest>

#include <cmath>
#include <limits>
#include <optional>

namespace {
constexpr quint32 defaultSeed = 20261216;
constexpr int defaultSteps = 2400;

// The variable's value as a whole number from 1 (0 for a seed) to the most it can hold; the
// fallback when it is not set; nothing when it is set to anything else, which the test refuses
// rather than running something the user did not ask for.
std::optional<quint32> fromEnvironment(const char *name, quint32 fallback, quint32 least,
                                       quint32 most)
{
    if (!qEnvironmentVariableIsSet(name))
        return fallback;
    bool ok = false;
    const qulonglong value = qEnvironmentVariable(name).trimmed().toULongLong(&ok);
    if (!ok || value < least || value > most)
        return std::nullopt;
    return quint32(value);
}

std::optional<quint32> stepsToRun()
{
    return fromEnvironment("KFAKTOR_STRESS_STEPS", defaultSteps, 1,
                           std::numeric_limits<int>::max());
}

std::optional<quint32> seedToRun()
{
    return fromEnvironment("KFAKTOR_STRESS_SEED", defaultSeed, 0,
                           std::numeric_limits<quint32>::max());
}
} // namespace

// A seeded random run of user actions on the real main window; after every update tick the
// detectors, the panels and the results must agree with each other. Set KFAKTOR_STRESS_SEED
// and KFAKTOR_STRESS_STEPS to replay or lengthen a run: every random draw is made whatever the
// program's state, so the same seed gives the same actions, and a longer run begins like a
// shorter one.
class TestStress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void randomUserSession();

private:
    void act();
    void checkInvariants();
    QString where() const { return QStringLiteral("seed %1, step %2").arg(seed).arg(step); }
    QString mismatch(const QString &what, const QString &shown, const QString &expected) const
    {
        return QStringLiteral("%1: %2 shows \"%3\", expected \"%4\"")
            .arg(where(), what, shown, expected);
    }

    QLineEdit *field(const char *name) const
    {
        return window->sidePanel->findChild<QLineEdit *>(QLatin1String(name));
    }
    QLineEdit *box(const char *name) const
    {
        return window->resultsPanel->findChild<QLineEdit *>(QLatin1String(name));
    }
    static double percent(const QString &text) { return text.chopped(1).toDouble(); }

    quint32 seed = defaultSeed;
    bool english = true; // every run starts in English
    int step = 0;
    QRandomGenerator random;
    Window *window = nullptr;
    Kegel *kegel = nullptr;
};

void TestStress::randomUserSession()
{
    const std::optional<quint32> seedValue = seedToRun();
    const std::optional<quint32> stepsValue = stepsToRun();
    if (!seedValue)
        QFAIL(qPrintable(QStringLiteral("KFAKTOR_STRESS_SEED must be a whole number from 0 to "
                                        "4294967295, not \"%1\"")
                             .arg(qEnvironmentVariable("KFAKTOR_STRESS_SEED"))));
    if (!stepsValue)
        QFAIL(qPrintable(QStringLiteral("KFAKTOR_STRESS_STEPS must be a whole number from 1 to "
                                        "2147483647, not \"%1\"")
                             .arg(qEnvironmentVariable("KFAKTOR_STRESS_STEPS"))));
    seed = *seedValue;
    const int steps = int(*stepsValue);
    random.seed(seed);

    Window session;
    window = &session;
    kegel = session.kegel;
    QVERIFY(QTest::qWaitForWindowExposed(&session.main));
    QVERIFY(session.idle);

    // Up to three actions fall into one tick, as when a user is quick.
    for (step = 0; step < steps; ++step) {
        act();
        if (QTest::currentTestFailed())
            return;
        const bool nextActionJoinsThisTick = random.bounded(3) == 0;
        if (!kegel->tickScheduled() || nextActionJoinsThisTick)
            continue;
        QVERIFY2(waitUntilIdle(*kegel), qPrintable(where() + QStringLiteral(": no tick")));
        checkInvariants();
        if (QTest::currentTestFailed())
            return;
    }
}

void TestStress::act()
{
    const QList<detektor *> detectors = kegel->detectors();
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
        for (int i = random.bounded(1, 8); i > 0; --i)
            sendWheel(*kegel, delta, at);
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
        auto *sizes = window->sidePanel->findChild<QComboBox *>(QLatin1String(codes[which])
                                                                + QLatin1Char('s'));
        sizes->setCurrentIndex(random.bounded(sizes->count()));
        break;
    }
    case 10: // a language switch
        english = random.bounded(2);
        MenuDriver::trigger(&window->main, english ? "actionEnglisch" : "actionDeutsch");
        QCoreApplication::processEvents();
        break;
    default: { // the description dialog, opened and closed
        QDialog *dialog = MenuDriver::openDescription(&window->main);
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
    const QList<detektor *> detectors = kegel->detectors();
    static const char *const codes[] = {"at", "ar", "bt", "br"};
    for (int i = 0; i < 4; ++i) {
        const QRectF area = detectors[i]->sceneBoundingRect();
        if (i < 2)
            QVERIFY2(area.right() <= 0, qPrintable(where() + QStringLiteral(": Alice right")));
        else
            QVERIFY2(area.left() >= 0, qPrintable(where() + QStringLiteral(": Bob left")));

        // The panel shows the centre of the reported area, not the item's own position: the
        // two can differ in the last bit, and then in the sixth digit shown.
        const QByteArray code(codes[i]);
        const QPointF centre = centreOfArea(area);
        // Except the field the user is still at: Return on refused text keeps what was typed.
        for (const auto &[axis, value] : {std::pair{"x", centre.x()}, std::pair{"y", centre.y()}}) {
            const QLineEdit *f = field(code + axis);
            if (f->hasFocus() && !f->hasAcceptableInput())
                continue;
            QVERIFY2(f->text() == QString::number(value),
                     qPrintable(
                         mismatch(QLatin1String(code + axis), f->text(), QString::number(value))));
        }
        auto *sizes = window->sidePanel->findChild<QComboBox *>(QLatin1String(code + "s"));
        const QString size = QStringLiteral("%1x%2").arg(area.width()).arg(area.height());
        QVERIFY2(sizes->currentText() == size,
                 qPrintable(mismatch(QLatin1String(code + "s"), sizes->currentText(), size)));
    }

    const QString error =
        window->resultsPanel->findChild<QPlainTextEdit *>(QStringLiteral("fehler"))->toPlainText();
    if (!error.isEmpty()) {
        // A detector's own message never survives a tick: the computation clears the box first.
        // The message must be in the language that is active now.
        using Verdict = KFactorCalculation::Verdict;
        QStringList known;
        for (Verdict v :
             {Verdict::AreasDiffer, Verdict::AliceNoOverlap, Verdict::BobNoOverlap,
              Verdict::AliceScaling, Verdict::BobScaling, Verdict::SumNotOne, Verdict::KOutOfRange})
            known << Catalogue::checkMessage(v, english);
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

// Like QTEST_MAIN, but a long run gets the time it needs: QtTest otherwise stops any one test
// function after five minutes.
int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT")) {
        const qint64 milliseconds =
            std::max<qint64>(300000, qint64(stepsToRun().value_or(defaultSteps)) * 100);
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(milliseconds));
    }
    QApplication app(argc, argv);
    TestStress test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_stress.moc"
