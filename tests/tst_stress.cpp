#include "catalogue.h"
#include "idle.h"
#include "menudriver.h"
#include "window.h"

#include "app/mainwindow.h"
#include "core/detectorarea.h"
#include "core/kfactorcalculation.h"
#include "core/lightprofile.h"
#include "dialogs/beschreibung.h"
#include "view/detektor.h"
#include "view/kegel.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QWheelEvent>
#include <QtTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <iterator>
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

/// What the menus are set to, as the session expects it. Every run starts in English under the
/// plane model.
struct Settings
{
    bool english = true;
    const char *lightEntry = "actionPlane";
    LightProfile light = LightProfile::uniform();
    double pairSpread = 0;
};

/// A menu entry the session chooses at random, and what choosing it sets.
struct MenuChoice
{
    const char *action;
    std::function<void(Settings &)> apply;
};

// A new menu entry goes here, with what it sets, or below among the entries with an action of
// their own; the session fails until it is in one of the two.
const MenuChoice menuChoices[] = {
    {"actionEnglisch", [](Settings &s) { s.english = true; }},
    {"actionDeutsch", [](Settings &s) { s.english = false; }},
    {"actionPlane",
     [](Settings &s) {
         s.lightEntry = "actionPlane";
         s.light = LightProfile::uniform();
     }},
    {"actionRingAsDrawn",
     [](Settings &s) {
         s.lightEntry = "actionRingAsDrawn";
         s.light = LightProfile::annulus();
     }},
    {"actionGaussianRing",
     [](Settings &s) {
         s.lightEntry = "actionGaussianRing";
         s.light = LightProfile::gauss();
     }},
    // A tolerance adds its own line below the light's and leaves every result box as it is, so
    // the results must still match the computation under each.
    {"actionToleranceNone", [](Settings &) {}},
    {"actionTolerance01", [](Settings &) {}},
    {"actionTolerance05", [](Settings &) {}},
    {"actionTolerance1", [](Settings &) {}},
    {"actionTolerance2", [](Settings &) {}},
    {"actionPairSpread0", [](Settings &s) { s.pairSpread = 0; }},
    {"actionPairSpread1", [](Settings &s) { s.pairSpread = 1; }},
    {"actionPairSpread3", [](Settings &s) { s.pairSpread = 3; }},
    {"actionPairSpread10", [](Settings &s) { s.pairSpread = 10; }},
    // Copying puts the placement on the clipboard and changes nothing on screen.
    {"actionCopyPlacement", [](Settings &) {}},
};
// Quitting would end the session; the description dialog is opened and closed by its own action.
// Undo, redo and paste set the light to whatever an earlier step or the clipboard held, and the
// custom light waits in its dialog: tst_planning drives them.
const char *const entriesWithActionsOfTheirOwn[] = {"actionBeenden",        "actionBeschreibung",
                                                    "actionUndo",           "actionRedo",
                                                    "actionPastePlacement", "actionCustomLight"};
constexpr int choiceCount = int(std::size(menuChoices));

/// The names of every entry in the window's menus, submenus' entries included.
QStringList menuEntries(const QWidget *window)
{
    QStringList names;
    std::function<void(const QMenu *)> collect = [&](const QMenu *menu) {
        for (const QAction *a : menu->actions()) {
            if (a->menu())
                collect(a->menu());
            else if (!a->isSeparator())
                names << a->objectName();
        }
    };
    for (const QAction *a : window->findChild<QMenuBar *>()->actions())
        collect(a->menu());
    return names;
}
} // namespace

// A seeded random run of user actions on the real main window; after every update tick the
// detectors, the panels and the results must agree with each other and with the menus' choices,
// the light above all. Set KFAKTOR_STRESS_SEED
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
    Settings settings;
    /// How many ticks were checked after each menu choice, in menuChoices' order.
    std::array<int, choiceCount> checkedAfter{};
    int lastChoice = -1;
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
    for (const QString &entry : menuEntries(&session.main)) {
        const auto named = [&entry](const char *name) { return entry == QLatin1String(name); };
        QVERIFY2(std::any_of(std::begin(menuChoices), std::end(menuChoices),
                             [&named](const MenuChoice &c) { return named(c.action); })
                     || std::any_of(std::begin(entriesWithActionsOfTheirOwn),
                                    std::end(entriesWithActionsOfTheirOwn), named),
                 qPrintable(entry + QStringLiteral(": a menu entry the session never chooses")));
    }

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
        if (lastChoice >= 0)
            ++checkedAfter[lastChoice];
    }

    // A full run must have been checked after every menu choice, each light among them.
    if (steps >= defaultSteps) {
        for (int i = 0; i < choiceCount; ++i)
            QVERIFY2(checkedAfter[i] > 0, menuChoices[i].action);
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
    case 10: { // a menu entry: the language or the light
        lastChoice = random.bounded(choiceCount);
        const MenuChoice &choice = menuChoices[lastChoice];
        choice.apply(settings);
        MenuDriver::trigger(&window->main, choice.action);
        QCoreApplication::processEvents();
        break;
    }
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

    // The light and pair spread chosen last are checked in their menus and named above the
    // results.
    QVERIFY2(window->main.findChild<QAction *>(QLatin1String(settings.lightEntry))->isChecked(),
             qPrintable(where() + QStringLiteral(": ") + QLatin1String(settings.lightEntry)));
    const auto *lightNote = window->main.findChild<QLabel *>(QStringLiteral("lightNote"));
    QVERIFY2(lightNote->isVisible() == (!settings.light.isUniform() || settings.pairSpread != 0),
             qPrintable(where()));
    if (!settings.light.isUniform())
        QVERIFY2(lightNote->text().contains(
                     window->main.findChild<QAction *>(QLatin1String(settings.lightEntry))->text()),
                 qPrintable(where() + QStringLiteral(": ") + lightNote->text()));

    // The results are the computation's for the detectors as they lie, under that light.
    using Verdict = KFactorCalculation::Verdict;
    const KFactorCalculation::Result r = KFactorCalculation::compute(
        detectors[0]->sceneBoundingRect(), detectors[1]->sceneBoundingRect(),
        detectors[2]->sceneBoundingRect(), detectors[3]->sceneBoundingRect(), settings.light,
        settings.pairSpread);
    const bool answered = r.verdict == Verdict::Ok;
    const auto shown = [&](double value) {
        return answered ? KFactorCalculation::prozent(value) : QString();
    };
    const std::pair<const char *, QString> expected[] = {
        {"at", KFactorCalculation::prozent(r.uat)},
        {"ar", KFactorCalculation::prozent(r.uar)},
        {"atar", KFactorCalculation::prozent(r.uatar)},
        {"bt", KFactorCalculation::prozent(r.ubt)},
        {"br", KFactorCalculation::prozent(r.ubr)},
        {"btbr", KFactorCalculation::prozent(r.ubtbr)},
        {"nn", shown(r.p00)},
        {"ne", shown(r.p01)},
        {"en", shown(r.p10)},
        {"ee", shown(r.p11)},
        {"k", shown(r.k)}};
    QStringList mismatches;
    for (const auto &[name, text] : expected) {
        if (box(name)->text() != text)
            mismatches << mismatch(QLatin1String(name), box(name)->text(), text);
    }
    // A detector's own message never survives a tick: the computation clears the box first.
    // The message must be in the language that is active now.
    const QString error =
        window->resultsPanel->findChild<QPlainTextEdit *>(QStringLiteral("fehler"))->toPlainText();
    const QString message =
        answered ? QString()
        : r.unlitOverlap
            ? Catalogue::unlitOverlapMessage(r.verdict == Verdict::BobNoOverlap, settings.english)
            : Catalogue::checkMessage(r.verdict, settings.english);
    if (error != message)
        mismatches << mismatch(QStringLiteral("fehler"), error, message);
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join(QLatin1Char('\n'))));
    if (!answered)
        return;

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
