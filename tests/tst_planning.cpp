/*
 * Drives a real window through its menu, fields, keys and mouse, then reads back the placement,
 * the light, the undo stack, the clipboard and the shown texts. Each test builds its own Window
 * and calls waitUntilIdle after changing the view, because the results settle on later ticks and
 * not within the call. The clipboard outlives a window, so the tests that paste put their own text
 * there first. Menu entries that open a modal box block the test, so the handler that will close
 * the box is set up before the entry is triggered.
 */
#include "calcprocess.h"
#include "idle.h"
#include "menudriver.h"
#include "window.h"

#include "core/kfactorcalculation.h"
#include "core/placementtext.h"
#include "dialogs/customlightdialog.h"
#include "panels/refusalcue.h"
#include "view/detektor.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

#include <functional>

// Planning a set-up: handing a placement on through the clipboard and taking one back, undo and
// redo, a light of one's own, and typing right after the space bar.
class TestPlanning : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void copyWritesTheCalcLine();
    void copiedLineGivesTheSameK();
    void pasteSetsPlacementAndLight();
    void pastedLightIsNamedAsWritten();
    // Qt Test does not run a slot ending in _data as a test of its own. It calls it before the
    // slot of the same name, which then runs once for each row.
    void pasteRefusesNoPlacement_data();
    void pasteRefusesNoPlacement();
    void pasteMessageFollowsLanguage();
    void dragIsOneUndoStepAndCopiesExactly();
    void spaceBarAndTypedCentreAreUndone();
    void ctrlZInAFieldBeingTypedUndoesTyping();
    void sizeAndLightAreUndone();
    void pairSpreadIsCopiedPastedAndUndone();
    void customLightDialogChecks();
    void customLightDialogCancelKeepsLight();
    void typingRightAfterSpaceBar();
    void screenReaderNames();
    void refusedFieldForScreenReaders();
};

namespace {

/// Calls handle with the next modal widget once it shows: a message box or a dialog that blocks
/// the test until it is closed.
void onNextModal(std::function<void(QWidget *)> handle)
{
    // The timer must be running before the modal opens: the call that opens it blocks, and only
    // the modal's own event loop then delivers the ticks. It has no parent and deletes itself once
    // it has found a modal; until then it keeps polling.
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, handle] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            // Stopped before handle runs, because handle may spin the event loop itself, and
            // another tick would then call it a second time for the same modal. deleteLater, not
            // delete, keeps the timer and the lambda alive while the lambda is still running.
            timer->stop();
            timer->deleteLater();
            handle(w);
        }
    });
    timer->start();
}

// Finds the stack by type alone, so it relies on the main window holding a single QUndoStack; with
// a second one the result would depend on the order of the children.
QUndoStack *history(const Window &w)
{
    return w.main.findChild<QUndoStack *>();
}

// The order of the array is at, ar, bt, br, the same order in which the copied line lists them.
Placement placementOf(std::array<Detector, 4> detectors)
{
    Placement p;
    p.detectors = detectors;
    return p;
}

/// The placement as text with every bit: two placements compare equal only when identical.
QString exact(const Placement &p)
{
    // The light is fixed to the uniform one, so this text speaks of the detectors alone. Tests
    // that care about the light or the pair spread compare those separately.
    return PlacementText::write(p, LightProfile::uniform());
}

// Object names are the detector's code followed by the axis, such as "atx" or "bry". The boxes for
// the size end in s and are combo boxes, so they are not found here.
QLineEdit *field(const Window &w, const char *name)
{
    return w.sidePanel->findChild<QLineEdit *>(QLatin1String(name));
}

// Needed by tests that rely on focus, shortcuts or the mouse: a window that is not active does not
// give its widgets the keyboard focus.
void activate(Window &w)
{
    w.main.show();
    w.main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.main));
}

// The fractions -212.5, 0.25 and -3.125 are exact in binary, so the expected lines can be written
// out in short. The sides differ between the detectors of Bob, so mixing those two up would show.
const Placement start = placementOf({Detector{-190, 0, 30}, Detector{-212.5, 0.25, 30},
                                     Detector{190, 0, 20}, Detector{212, -3.125, 40}});

} // namespace

void TestPlanning::copyWritesTheCalcLine()
{
    Window w;
    QVERIFY(w.idle);
    // The plane light adds no --ring option, so the first copied line goes straight from the
    // program name to the detectors. Choosing the Gaussian ring only inserts "--ring
    // gauss:200:30"; the detectors stay as they were.
    w.kegel->setPlacement(start);
    QVERIFY(waitUntilIdle(*w.kegel));
    MenuDriver::trigger(&w.main, "actionCopyPlacement");
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("kfaktor-calc at=-190,0,30 ar=-212.5,0.25,30 bt=190,0,20 "
                            "br=212,-3.125,40"));
    MenuDriver::trigger(&w.main, "actionGaussianRing");
    QVERIFY(waitUntilIdle(*w.kegel));
    MenuDriver::trigger(&w.main, "actionCopyPlacement");
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("kfaktor-calc --ring gauss:200:30 at=-190,0,30 ar=-212.5,0.25,30 "
                            "bt=190,0,20 br=212,-3.125,40"));
}

// kfaktor-calc run with the copied words computes exactly the K of the placement on screen,
// centres that a drag left at odd fractions included.
void TestPlanning::copiedLineGivesTheSameK()
{
    Window w;
    QVERIFY(w.idle);
    activate(w);
    w.kegel->setPlacement(placementOf({Detector{-215, 0, 30}, Detector{-215, 20, 30},
                                       Detector{215, 0, 30}, Detector{215, -20, 30}}));
    MenuDriver::trigger(&w.main, "actionGaussianRing");
    QVERIFY(waitUntilIdle(*w.kegel));
    detektor *at = w.kegel->detectors().first();
    QWidget *viewport = w.kegel->viewport();
    // mapFromScene answers in coordinates of the viewport, and the viewport is the widget that
    // receives a graphics view's mouse events, so the clicks go there and not to the view.
    const QPoint from = w.kegel->mapFromScene(at->pos());
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    QTest::mouseMove(viewport, from + QPoint(3, 1));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, from + QPoint(3, 1));
    QVERIFY(waitUntilIdle(*w.kegel));
    const Placement p = w.kegel->placement();
    // Guards the test itself: if the mouse had not moved the detector, the round -215 would still
    // be copied and the comparison below would say nothing about odd fractions.
    QVERIFY(p.detectors[0].x != -215);

    MenuDriver::trigger(&w.main, "actionCopyPlacement");
    // The first word is the program's name; what is left after takeFirst is just the list of
    // arguments to run it with.
    QStringList words = QGuiApplication::clipboard()->text().split(QLatin1Char(' '));
    QCOMPARE(words.takeFirst(), QStringLiteral("kfaktor-calc"));
    const CalcProcess::Run run = CalcProcess::run(words);
    QCOMPARE(run.exitCode, 0);
    const QList<QStringList> rows = CalcProcess::csvRows(run.out);
    // A header and one line of results. The column is looked up by its heading, so the order of
    // the columns is free to change.
    QCOMPARE(rows.size(), 2);
    const qsizetype k = rows[0].indexOf(QStringLiteral("k"));
    QVERIFY(k >= 0);
    const KFactorCalculation::Result onScreen = KFactorCalculation::compute(
        p.area(Placement::At), p.area(Placement::Ar), p.area(Placement::Bt), p.area(Placement::Br),
        w.kegel->currentLight());
    QVERIFY(onScreen.verdict == KFactorCalculation::Verdict::Ok);
    // To the last bit, not merely fuzzily.
    QCOMPARE(QString::number(rows[1][k].toDouble(), 'g', 17), QString::number(onScreen.k, 'g', 17));
    // The panel holds formatted text, so the tool's value goes through the same prozent before it
    // is compared. The comparison above is the strict one: 17 significant digits tell two
    // different doubles apart.
    QCOMPARE(w.resultsPanel->findChild<QLineEdit *>(QStringLiteral("k"))->text(),
             KFactorCalculation::prozent(rows[1][k].toDouble()));
}

void TestPlanning::pasteSetsPlacementAndLight()
{
    Window w;
    QVERIFY(w.idle);
    w.kegel->setPlacement(start);
    QVERIFY(waitUntilIdle(*w.kegel));
    // Taken after the set-up, so that whatever the set-up recorded does not count as a step of the
    // paste.
    const int steps = history(w)->count();

    // Loose input on purpose: no program name, detectors out of order, the option in the middle, a
    // line break at the end, and two sides left out. "bt=190,0" gets defaultDetectorSide, while
    // "ar=-212,0,35" keeps its 35.
    QGuiApplication::clipboard()->setText(
        QStringLiteral("br=212,5 at=-190.125,0,30 --ring annulus:185:215 bt=190,0 "
                       "ar=-212,0,35\n"));
    MenuDriver::trigger(&w.main, "actionPastePlacement");
    QVERIFY(waitUntilIdle(*w.kegel));
    const Placement pasted =
        placementOf({Detector{-190.125, 0, 30}, Detector{-212, 0, 35},
                     Detector{190, 0, defaultDetectorSide}, Detector{212, 5, defaultDetectorSide}});
    QCOMPARE(exact(w.kegel->placement()), exact(pasted));
    // Radii 185 and 215 are what annulus() gives without arguments, so the menu checks its
    // ready-made entry for that ring and not the one for a custom light.
    QCOMPARE(w.kegel->currentLight(), LightProfile::annulus());
    QVERIFY(w.main.findChild<QAction *>(QStringLiteral("actionRingAsDrawn"))->isChecked());
    QCOMPARE(field(w, "atx")->text(), QStringLiteral("-190.125"));
    QCOMPARE(field(w, "bry")->text(), QStringLiteral("5"));

    // One step, placement and light together.
    QCOMPARE(history(w)->count(), steps + 1);
    // A single undo has to bring back both the old centres and the plane. Were they recorded as
    // two steps, one of the checks below would still find the pasted state.
    MenuDriver::trigger(&w.main, "actionUndo");
    QVERIFY(waitUntilIdle(*w.kegel));
    QCOMPARE(exact(w.kegel->placement()), exact(start));
    QCOMPARE(w.kegel->currentLight(), LightProfile::uniform());
    QVERIFY(w.main.findChild<QAction *>(QStringLiteral("actionPlane"))->isChecked());
    QCOMPARE(field(w, "atx")->text(), QStringLiteral("-190"));
    MenuDriver::trigger(&w.main, "actionRedo");
    QVERIFY(waitUntilIdle(*w.kegel));
    QCOMPARE(exact(w.kegel->placement()), exact(pasted));
    QCOMPARE(w.kegel->currentLight(), LightProfile::annulus());
}

void TestPlanning::pastedLightIsNamedAsWritten()
{
    Window w;
    QVERIFY(w.idle);
    // None of these numbers is exact in binary; the line above the results must not show
    // 12.100000000000001.
    QGuiApplication::clipboard()->setText(
        QStringLiteral("kfaktor-calc --ring gauss:150.1:12.1 --pair-spread 0.1 at=-150,0 "
                       "ar=-150,20 bt=150,0 br=150,-20"));
    MenuDriver::trigger(&w.main, "actionPastePlacement");
    QVERIFY(waitUntilIdle(*w.kegel));
    // No ready-made entry has these numbers, so the custom one is checked. The pasted spread is
    // not part of the profile; the note appends it after a semicolon.
    QCOMPARE(w.kegel->currentLight(), LightProfile::gauss(150.1, 12.1));
    QVERIFY(w.main.findChild<QAction *>(QStringLiteral("actionCustomLight"))->isChecked());
    const auto *note = w.main.findChild<QLabel *>(QStringLiteral("lightNote"));
    QCOMPARE(note->text(), QStringLiteral("All values weighted by the light: Gaussian ring (radius "
                                          "150.1, FWHM 12.1); Pair spread: 0.1"));
}

void TestPlanning::pasteRefusesNoPlacement_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");

    // Three good detectors, with a leading space so that the row's own words can go in front. Only
    // the part before it is at fault, which ties the expected reason to that part.
    const QString rest = QStringLiteral(" ar=-212,0 bt=190,0 br=212,0");
    QTest::newRow("empty") << QString() << QStringLiteral("The clipboard holds no text.");
    QTest::newRow("prose") << QStringLiteral("Dear colleague")
                           << QStringLiteral(
                                  "“Dear” is neither a detector nor an option of kfaktor-calc.");
    // Just past the limit, by half a unit. The reason names the detector and the axis, then the
    // value and the range.
    QTest::newRow("out of range") << QStringLiteral("at=-1000.5,0") + rest
                                  << QStringLiteral(
                                         "at: x = -1000.5 is not between -1000 and 1000.");
    // The exponent form is read as a number, so the refusal is about the range and quotes the
    // value as 10000, not as it was typed.
    QTest::newRow("y out of range")
        << QStringLiteral("at=-190,1e4") + rest
        << QStringLiteral("at: y = 10000 is not between -1000 and 1000.");
    QTest::newRow("no such size")
        << QStringLiteral("at=-190,0,50") + rest
        << QStringLiteral("at: the side 50 is none of the sizes 20, 25, 30, 35, 40.");
    // The character after the 1 is the capital letter O, not a zero. The reason quotes both the
    // whole word and the part that failed.
    QTest::newRow("not a number") << QStringLiteral("at=-190,1O") + rest
                                  << QStringLiteral("at=-190,1O: y “1O” is not a number.");
    // Does not use rest, which would supply the br that this row must lack.
    QTest::newRow("missing") << QStringLiteral("kfaktor-calc at=-190,0 ar=-212,0 bt=190,0")
                             << QStringLiteral("The detector br is missing; all four are needed, "
                                               "at, ar, bt and br, as code=x,y[,side].");
    // The profile's own rule on its numbers is reported too, with the option and its value in
    // front of it.
    QTest::newRow("ring's rule") << QStringLiteral("--ring gauss:200:0 at=-190,0") + rest
                                 << QStringLiteral(
                                        "--ring gauss:200:0: FWHM must be greater than 0");
}

// A text that is no placement changes nothing and records no step; the box says why.
void TestPlanning::pasteRefusesNoPlacement()
{
    QFETCH(QString, text);
    QFETCH(QString, reason);
    Window w;
    QVERIFY(w.idle);
    w.kegel->setPlacement(start);
    QVERIFY(waitUntilIdle(*w.kegel));
    const int steps = history(w)->count();

    QGuiApplication::clipboard()->setText(text);
    // Filled by the handler, which runs while the trigger below is blocked; both strings must
    // therefore outlive that call. If no box appears they stay empty and the comparisons fail.
    QString shown;
    QString main;
    onNextModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        shown = box->informativeText();
        main = box->text();
        box->close();
    });
    MenuDriver::trigger(&w.main, "actionPastePlacement");
    QCOMPARE(main, QStringLiteral("The clipboard holds no placement."));
    QCOMPARE(shown, reason);
    QVERIFY(waitUntilIdle(*w.kegel));
    // Nothing may be taken over in part. In the out of range row, for example, ar=-212 is a good
    // word, yet the view must keep the -212.5 it started with.
    QCOMPARE(exact(w.kegel->placement()), exact(start));
    QCOMPARE(w.kegel->currentLight(), LightProfile::uniform());
    QCOMPARE(history(w)->count(), steps);
}

void TestPlanning::pasteMessageFollowsLanguage()
{
    Window w;
    QVERIFY(w.idle);
    // The language is switched in a window that already exists, so the message has to be
    // translated when it is shown and not when the window was built.
    MenuDriver::trigger(&w.main, "actionDeutsch");
    QGuiApplication::clipboard()->setText(
        QStringLiteral("at=-190,0,50 ar=-212,0 bt=190,0 br=212,0"));
    QString shown;
    onNextModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        // Joined with a bar so that one comparison covers both the heading and the reason.
        shown = box->text() + QLatin1Char('|') + box->informativeText();
        box->close();
    });
    MenuDriver::trigger(&w.main, "actionPastePlacement");
    QCOMPARE(shown, QStringLiteral("Die Zwischenablage enthält keine Platzierung.|at: Die Seite 50 "
                                   "ist keine der Größen 20, 25, 30, 35, 40."));
}

// A drag passes many ticks; undo takes it back whole, redo brings it back whole. The copied line
// carries the dragged centres to the last bit, so pasting it restores them exactly.
void TestPlanning::dragIsOneUndoStepAndCopiesExactly()
{
    Window w;
    QVERIFY(w.idle);
    activate(w);
    w.kegel->setPlacement(start);
    QVERIFY(waitUntilIdle(*w.kegel));
    const int steps = history(w)->count();

    detektor *at = w.kegel->detectors().first();
    QWidget *viewport = w.kegel->viewport();
    const QPoint from = w.kegel->mapFromScene(at->pos());
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    // The offsets grow to (-42, 18) at i = 6, which is also where the button is released, so the
    // release adds no movement of its own.
    for (int i = 1; i <= 6; ++i) {
        QTest::mouseMove(viewport, from + QPoint(-7 * i, 3 * i));
        // Longer than a tick: each move is reported on its own.
        QTest::qWait(50);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, from + QPoint(-42, 18));
    QVERIFY(waitUntilIdle(*w.kegel));
    const Placement dragged = w.kegel->placement();
    // Makes sure the detector really travelled; otherwise the single step counted next could come
    // from a drag that hardly began.
    QVERIFY(dragged.detectors[0].x < start.detectors[0].x - 20);
    QCOMPARE(history(w)->count(), steps + 1);

    // Copied before the undo, and the clipboard is not written again, so the dragged placement is
    // still there for the paste at the end.
    MenuDriver::trigger(&w.main, "actionCopyPlacement");
    MenuDriver::trigger(&w.main, "actionUndo");
    QVERIFY(waitUntilIdle(*w.kegel));
    QCOMPARE(exact(w.kegel->placement()), exact(start));
    MenuDriver::trigger(&w.main, "actionRedo");
    QVERIFY(waitUntilIdle(*w.kegel));
    QCOMPARE(exact(w.kegel->placement()), exact(dragged));

    // Moves the detectors elsewhere first. Without this the paste would meet the placement it
    // carries and prove nothing.
    QTest::keyClick(w.kegel, Qt::Key_Space);
    QVERIFY(waitUntilIdle(*w.kegel));
    QVERIFY(exact(w.kegel->placement()) != exact(dragged));
    MenuDriver::trigger(&w.main, "actionPastePlacement");
    QVERIFY(waitUntilIdle(*w.kegel));
    QCOMPARE(exact(w.kegel->placement()), exact(dragged));
}

void TestPlanning::spaceBarAndTypedCentreAreUndone()
{
    Window w;
    QVERIFY(w.idle);
    activate(w);
    w.kegel->setPlacement(start);
    QVERIFY(waitUntilIdle(*w.kegel));

    // Shortcuts are matched against the active window and the focus, so the view takes the focus
    // before Ctrl+Z is sent from it.
    w.kegel->setFocus();
    QTest::keyClick(w.kegel, Qt::Key_Space);
    QVERIFY(waitUntilIdle(*w.kegel));
    // The space bar's result cannot be written down in advance, so it is kept here for the redo
    // and for the later undo of the typed centre to be measured against.
    const Placement random = w.kegel->placement();
    QVERIFY(exact(random) != exact(start));
    // Ctrl+Z from the view reaches the menu's entry.
    QTest::keyClick(w.kegel, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(waitUntilIdle(*w.kegel));
    QCOMPARE(exact(w.kegel->placement()), exact(start));
    QTest::keyClick(w.kegel, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(waitUntilIdle(*w.kegel));
    QCOMPARE(exact(w.kegel->placement()), exact(random));

    QLineEdit *aty = field(w, "aty");
    aty->setFocus();
    replaceText(aty, QStringLiteral("-12.5"));
    QTest::keyClick(aty, Qt::Key_Return);
    QVERIFY(waitUntilIdle(*w.kegel));
    QCOMPARE(w.kegel->placement().detectors[0].y, -12.5);
    // The field is done with: Ctrl+Z in it undoes the typed centre.
    QTest::keyClick(aty, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(waitUntilIdle(*w.kegel));
    QCOMPARE(exact(w.kegel->placement()), exact(random));
    // The field is expected to show the default six significant digits of QString::number, while
    // the placement just above is compared with every bit.
    QCOMPARE(aty->text(), QString::number(random.detectors[0].y));
}

void TestPlanning::ctrlZInAFieldBeingTypedUndoesTyping()
{
    Window w;
    QVERIFY(w.idle);
    activate(w);
    w.kegel->setPlacement(start);
    QVERIFY(waitUntilIdle(*w.kegel));
    QTest::keyClick(w.kegel, Qt::Key_Space);
    QVERIFY(waitUntilIdle(*w.kegel));
    const Placement before = w.kegel->placement();
    // The index and not the count: an undo moves the index but leaves the steps on the stack, so a
    // count would not notice that the window had undone something.
    const int index = history(w)->index();

    QLineEdit *btx = field(w, "btx");
    btx->setFocus();
    const QString shown = btx->text();
    replaceText(btx, QStringLiteral("123"));
    QTest::keyClick(btx, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(waitUntilIdle(*w.kegel));
    // Only asks that the text changed, since how much one undo takes back is the line edit's
    // affair. The loop below takes back whatever remains, which may be nothing.
    QVERIFY(btx->text() != QLatin1String("123"));
    QCOMPARE(history(w)->index(), index);
    QCOMPARE(exact(w.kegel->placement()), exact(before));
    // All the typing taken back, the next Ctrl+Z is the window's again.
    while (btx->isUndoAvailable())
        QTest::keyClick(btx, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(btx->text(), shown);
    // With no typing left to undo, the same key now reverses the space bar, which brings the view
    // back to start.
    QTest::keyClick(btx, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(waitUntilIdle(*w.kegel));
    QCOMPARE(exact(w.kegel->placement()), exact(start));
}

void TestPlanning::sizeAndLightAreUndone()
{
    Window w;
    QVERIFY(w.idle);
    w.kegel->setPlacement(start);
    QVERIFY(waitUntilIdle(*w.kegel));

    auto *brs = w.sidePanel->findChild<QComboBox *>(QStringLiteral("brs"));
    // The first entry is side 20, while start gives br a side of 40, so this is a real change and
    // records a step of its own.
    brs->setCurrentIndex(0);
    QVERIFY(waitUntilIdle(*w.kegel));
    QCOMPARE(w.kegel->placement().detectors[3].side, 20.0);
    MenuDriver::trigger(&w.main, "actionGaussianRing");
    QVERIFY(waitUntilIdle(*w.kegel));

    MenuDriver::trigger(&w.main, "actionUndo");
    QVERIFY(waitUntilIdle(*w.kegel));
    QCOMPARE(w.kegel->currentLight(), LightProfile::uniform());
    QVERIFY(w.main.findChild<QAction *>(QStringLiteral("actionPlane"))->isChecked());
    QVERIFY(w.main.findChild<QLabel *>(QStringLiteral("lightNote"))->isHidden());
    // Steps come back in reverse order: the first undo removes the light alone and must leave the
    // side at 20. The second one restores the 40.
    QCOMPARE(w.kegel->placement().detectors[3].side, 20.0);
    MenuDriver::trigger(&w.main, "actionUndo");
    QVERIFY(waitUntilIdle(*w.kegel));
    QCOMPARE(exact(w.kegel->placement()), exact(start));
    // The box must follow the undo as well, not just the placement behind it.
    QCOMPARE(brs->currentText(), QStringLiteral("40x40"));
    MenuDriver::trigger(&w.main, "actionRedo");
    MenuDriver::trigger(&w.main, "actionRedo");
    QVERIFY(waitUntilIdle(*w.kegel));
    QCOMPARE(w.kegel->currentLight(), LightProfile::gauss());
    QVERIFY(w.main.findChild<QAction *>(QStringLiteral("actionGaussianRing"))->isChecked());
}

void TestPlanning::pairSpreadIsCopiedPastedAndUndone()
{
    Window w;
    QVERIFY(w.idle);
    w.kegel->setPlacement(start);
    QVERIFY(waitUntilIdle(*w.kegel));
    const QLabel *note = w.main.findChild<QLabel *>(QStringLiteral("lightNote"));
    QVERIFY(w.main.findChild<QAction *>(QStringLiteral("actionPairSpread0"))->isChecked());
    // With the plane and no spread there is nothing to tell, so the note is hidden. Either of the
    // two is enough to bring it back, as the next steps show for the spread alone.
    QVERIFY(note->isHidden());

    MenuDriver::trigger(&w.main, "actionPairSpread3");
    QVERIFY(waitUntilIdle(*w.kegel));
    QCOMPARE(w.kegel->currentPairSpread(), 3.0);
    QVERIFY(note->isVisible());
    QCOMPARE(note->text(), QStringLiteral("Pair spread: 3"));
    MenuDriver::trigger(&w.main, "actionCopyPlacement");
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("kfaktor-calc --pair-spread 3 at=-190,0,30 ar=-212.5,0.25,30 "
                            "bt=190,0,20 br=212,-3.125,40"));

    // Copying recorded nothing, so this undo reaches the spread directly.
    MenuDriver::trigger(&w.main, "actionUndo");
    QVERIFY(waitUntilIdle(*w.kegel));
    QCOMPARE(w.kegel->currentPairSpread(), 0.0);
    QVERIFY(w.main.findChild<QAction *>(QStringLiteral("actionPairSpread0"))->isChecked());
    QVERIFY(note->isHidden());

    // An amount the menu does not offer is taken too, and named; no entry is checked.
    QGuiApplication::clipboard()->setText(
        QStringLiteral("kfaktor-calc --ring gauss:200:30 --pair-spread 2.5 at=-215,0,30 "
                       "ar=-215,20,30 bt=215,0,30 br=215,-20,30"));
    MenuDriver::trigger(&w.main, "actionPastePlacement");
    QVERIFY(waitUntilIdle(*w.kegel));
    QCOMPARE(w.kegel->currentPairSpread(), 2.5);
    for (const char *entry :
         {"actionPairSpread0", "actionPairSpread1", "actionPairSpread3", "actionPairSpread10"})
        QVERIFY(!w.main.findChild<QAction *>(QLatin1String(entry))->isChecked());
    QCOMPARE(note->text(), QStringLiteral("All values weighted by the light: Gaussian ring (radius "
                                          "200, FWHM 30); Pair spread: 2.5"));
    // The results are the computation's under that spread, which moves K.
    const Placement p = w.kegel->placement();
    // gauss() without arguments is the pasted ring of radius 200 and FWHM 30, so only the spread
    // differs between two calls.
    const auto k = [&p](double spread) {
        return KFactorCalculation::compute(p.area(Placement::At), p.area(Placement::Ar),
                                           p.area(Placement::Bt), p.area(Placement::Br),
                                           LightProfile::gauss(), spread)
            .k;
    };
    // Guards the comparison after it: if both spreads gave the same shown text, the panel could
    // ignore the spread and still pass.
    QVERIFY(KFactorCalculation::prozent(k(2.5)) != KFactorCalculation::prozent(k(0)));
    QCOMPARE(w.resultsPanel->findChild<QLineEdit *>(QStringLiteral("k"))->text(),
             KFactorCalculation::prozent(k(2.5)));
    MenuDriver::trigger(&w.main, "actionPairSpread10");
    QVERIFY(waitUntilIdle(*w.kegel));
    QCOMPARE(w.kegel->currentPairSpread(), 10.0);
    // The undo returns to the pasted 2.5, although the menu has no entry for it, so the step must
    // hold the amount itself and not a menu choice.
    MenuDriver::trigger(&w.main, "actionUndo");
    QVERIFY(waitUntilIdle(*w.kegel));
    QCOMPARE(w.kegel->currentPairSpread(), 2.5);
}

void TestPlanning::customLightDialogChecks()
{
    Window w;
    QVERIFY(w.idle);
    w.kegel->setPlacement(start);
    QVERIFY(waitUntilIdle(*w.kegel));

    // One entry for each call of note in the handler, five in all. They are compared after the
    // dialog has closed, in the order in which the fields were changed.
    QStringList problems;
    QList<bool> okEnabled;
    onNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<CustomLightDialog *>(modal);
        QVERIFY(dialog);
        auto *profile = dialog->findChild<QComboBox *>(QStringLiteral("profile"));
        auto *first = dialog->findChild<QLineEdit *>(QStringLiteral("first"));
        auto *second = dialog->findChild<QLineEdit *>(QStringLiteral("second"));
        auto *problem = dialog->findChild<QLabel *>(QStringLiteral("problem"));
        QPushButton *ok = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
        const auto note = [&] {
            // A hidden label counts as no problem, even if it still holds an earlier text.
            problems << (problem->isVisible() ? problem->text() : QString());
            okEnabled << ok->isEnabled();
        };
        // From the plane, the Gaussian ring's numbers are offered.
        QCOMPARE(profile->currentIndex(), 1);
        QCOMPARE(first->text(), QStringLiteral("200"));
        QCOMPARE(second->text(), QStringLiteral("30"));
        note();
        // Index 0 is the ring with hard edges. The numbers stay in the fields, so the inner radius
        // is now 200 and the outer 30, which is refused for their order.
        profile->setCurrentIndex(0);
        note();
        second->setText(QStringLiteral("abc"));
        note();
        // With 215 as the outer radius the order is right, -1 being less than 215, so the sign is
        // the only thing left to complain about.
        first->setText(QStringLiteral("-1"));
        second->setText(QStringLiteral("215"));
        note();
        first->setText(QStringLiteral("185.5"));
        note();
        // Accepts the dialog, which ends the blocked trigger below and applies 185.5 to 215.
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    MenuDriver::trigger(&w.main, "actionCustomLight");
    QCOMPARE(problems, QStringList({QString(), QStringLiteral("INNER must be less than OUTER"),
                                    QStringLiteral("OUTER 'abc' is not a number"),
                                    QStringLiteral("INNER must not be negative"), QString()}));
    QCOMPARE(okEnabled, QList<bool>({true, false, false, false, true}));
    QVERIFY(waitUntilIdle(*w.kegel));
    QCOMPARE(w.kegel->currentLight(), LightProfile::annulus(185.5, 215));
    QVERIFY(w.main.findChild<QAction *>(QStringLiteral("actionCustomLight"))->isChecked());
    QCOMPARE(w.main.findChild<QLabel *>(QStringLiteral("lightNote"))->text(),
             QStringLiteral("All values weighted by the light: Ring with hard edges (radius "
                            "185.5 to 215)"));
    MenuDriver::trigger(&w.main, "actionCopyPlacement");
    QVERIFY(QGuiApplication::clipboard()->text().startsWith(
        QStringLiteral("kfaktor-calc --ring annulus:185.5:215 at=")));
    MenuDriver::trigger(&w.main, "actionUndo");
    QVERIFY(waitUntilIdle(*w.kegel));
    QCOMPARE(w.kegel->currentLight(), LightProfile::uniform());
    QVERIFY(w.main.findChild<QAction *>(QStringLiteral("actionPlane"))->isChecked());
}

void TestPlanning::customLightDialogCancelKeepsLight()
{
    Window w;
    QVERIFY(w.idle);
    MenuDriver::trigger(&w.main, "actionGaussianRing");
    QVERIFY(waitUntilIdle(*w.kegel));
    const int steps = history(w)->count();
    onNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<CustomLightDialog *>(modal);
        QVERIFY(dialog);
        // A number that differs from the 200 in use, so a dialog that applied its fields in spite
        // of being cancelled would change the light.
        dialog->findChild<QLineEdit *>(QStringLiteral("first"))->setText(QStringLiteral("150"));
        dialog->reject();
    });
    MenuDriver::trigger(&w.main, "actionCustomLight");
    QVERIFY(waitUntilIdle(*w.kegel));
    QCOMPARE(w.kegel->currentLight(), LightProfile::gauss());
    QVERIFY(w.main.findChild<QAction *>(QStringLiteral("actionGaussianRing"))->isChecked());
    QCOMPARE(history(w)->count(), steps);
}

// "space Tab Tab -6 Return" at 10 ms a key: the tick after the space bar comes between the keys,
// and must leave the field Tab selected all selected, so that the typed value replaces it.
void TestPlanning::typingRightAfterSpaceBar()
{
    Window w;
    QVERIFY(w.idle);
    activate(w);
    // Where the tick falls among the keys depends on timing, so one round would try only one such
    // case.
    for (int round = 0; round < 12; ++round) {
        w.kegel->setFocus();
        QVERIFY(waitUntilIdle(*w.kegel));
        // Asks for the focus anew at each key, because Tab moves it to another widget.
        const auto key = [](int k) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), {}, 10);
        };
        key(Qt::Key_Space);
        key(Qt::Key_Tab);
        key(Qt::Key_Tab);
        auto *typedInto = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY2(typedInto, qPrintable(QApplication::focusWidget()->objectName()));
        QTest::keyClick(typedInto, Qt::Key_Minus, {}, 10);
        QTest::keyClick(typedInto, Qt::Key_6, {}, 10);
        // Had the tick dropped the selection, the typed characters would stand beside the old
        // digits. The text is checked again after Return, once the view is idle, so that no later
        // tick puts something else in the field.
        QCOMPARE(typedInto->text(), QStringLiteral("-6"));
        QTest::keyClick(typedInto, Qt::Key_Return, {}, 10);
        QVERIFY(waitUntilIdle(*w.kegel));
        QCOMPARE(typedInto->text(), QStringLiteral("-6"));
    }
}

void TestPlanning::screenReaderNames()
{
    Window w;
    QVERIFY(w.idle);
    const auto name = [](QObject *o) {
        return QAccessible::queryAccessibleInterface(o)->text(QAccessible::Name);
    };
    auto *atx = field(w, "atx");
    auto *bry = field(w, "bry");
    auto *ars = w.sidePanel->findChild<QComboBox *>(QStringLiteral("ars"));
    // Follows the relation from the box to the label that names it and reads that label's name; an
    // empty string means that there is no such label.
    const auto labelOf = [](QObject *box) {
        const auto labels =
            QAccessible::queryAccessibleInterface(box)->relations(QAccessible::Label);
        return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
    };
    QCOMPARE(name(atx), QStringLiteral("Alice transmitted X"));
    QCOMPARE(name(bry), QStringLiteral("Bob reflected Y"));
    // Qt announces the box by its current entry; the label it is labelled by names it.
    QCOMPARE(labelOf(ars), QStringLiteral("Alice reflected size"));
    MenuDriver::trigger(&w.main, "actionDeutsch");
    // Retries, because the names need not change within the trigger itself. The later comparisons
    // do not retry: they expect to have changed along with the first.
    QTRY_COMPARE(name(atx), QStringLiteral("Alice Transmittiert X"));
    QCOMPARE(name(bry), QStringLiteral("Bob Reflektiert Y"));
    QCOMPARE(labelOf(ars), QStringLiteral("Alice Reflektiert Größe"));
}

void TestPlanning::refusedFieldForScreenReaders()
{
    Window w;
    QVERIFY(w.idle);
    activate(w);
    QLineEdit *btx = field(w, "btx");
    btx->setFocus();
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(btx);
    QVERIFY(face->text(QAccessible::Description).isEmpty());
    // No Return is sent, so the refusal has to come from the typing alone; 5000 is beyond the
    // limit of 1000.
    replaceText(btx, QStringLiteral("5000"));
    QVERIFY(RefusalCue::isRefused(btx));
    // The sign is named by the reason.
    QToolButton *sign = nullptr;
    // The sign is found by being visible, since a line edit may own other tool buttons that are
    // hidden at the time.
    for (QToolButton *b : btx->findChildren<QToolButton *>()) {
        if (b->isVisible())
            sign = b;
    }
    QVERIFY(sign);
    const QString reason = btx->accessibleDescription();
    // Only the beginning is fixed here; the two comparisons after it require the sign and the
    // field to give the same full text.
    QVERIFY(reason.startsWith(QStringLiteral("Numbers from -1000 to 1000")));
    QCOMPARE(QAccessible::queryAccessibleInterface(sign)->text(QAccessible::Name), reason);
    QCOMPARE(face->text(QAccessible::Description), reason);
    // Escape ends the refusal, and the description must go with it, or a screen reader would go on
    // reading out a reason that no longer holds.
    QTest::keyClick(btx, Qt::Key_Escape);
    QVERIFY(face->text(QAccessible::Description).isEmpty());
}

// Creates the QApplication that the widgets need before the tests run. The moc output is included
// below because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestPlanning)
#include "tst_planning.moc"
