/*
 * Builds the window around the cone view and keeps menus, panels, notes and undo history in step
 * with it. The view holds the current placement, light, pair spread and tolerance: the menu slots
 * write to it, and the notes and check marks are worked out again from it. Its settled() signal
 * leads to record(), which pushes an undo step where the setup differs from the last recorded one;
 * applySetup() goes the opposite way, from a stored setup to the view. Error budgets arrive by
 * signal, so the tolerance note shows a waiting text until takeBudget() stores one. The source
 * texts are German, and each language change passes through retranslate().
 */
#include "app/mainwindow.h"

#include "app/setupchange.h"
#include "ui_mainwindow.h"

#include "core/detectorarea.h"
#include "core/kfactorcalculation.h"
#include "core/lightprofile.h"
#include "core/placementtext.h"
#include "dialogs/beschreibung.h"
#include "dialogs/customlightdialog.h"
#include "panels/ergebnis.h"
#include "panels/legende.h"
#include "view/kegel.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QTranslator>
#include <QUndoStack>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
/// A number as the user typed it: 12.1, not 12.100000000000001.
QString shortest(double v)
{
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// The comparison is exact, without a tolerance: even the smallest move makes a different detector
// and so, through Setup's operator==, an undo step.
bool sameDetector(const Detector &a, const Detector &b)
{
    return a.x == b.x && a.y == b.y && a.side == b.side;
}
} // namespace

bool MainWindow::Setup::operator==(const Setup &other) const
{
    // std::equal gets no end for the other range, so both placements must hold the same number of
    // detectors. They are compared place by place: two detectors that swap places make a different
    // setup.
    return light == other.light && pairSpread == other.pairSpread
           && std::equal(placement.detectors.begin(), placement.detectors.end(),
                         other.placement.detectors.begin(), sameDetector);
}

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent), ui(new Ui::MainWindow)
{
    // Has to come first: the central widget and the menu actions used below exist only after it.
    ui->setupUi(this);

    auto *column = new QVBoxLayout;
    auto *row = new QHBoxLayout;
    kegel = new Kegel(this);
    row->addWidget(kegel);
    auto *sidePanel = new legende(this);
    row->addWidget(sidePanel);
    column->addLayout(row);
    lightNote = new QLabel(this);
    lightNote->setObjectName(QStringLiteral("lightNote"));
    lightNote->setWordWrap(true);
    QFont noteFont = lightNote->font();
    noteFont.setBold(true);
    lightNote->setFont(noteFont);
    lightNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Both notes start hidden and take no room in the layout; showLight() and showTolerance()
    // decide from then on whether they show.
    lightNote->hide();
    column->addWidget(lightNote);
    toleranceNote = new QLabel(this);
    toleranceNote->setObjectName(QStringLiteral("toleranceNote"));
    toleranceNote->setWordWrap(true);
    toleranceNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    toleranceNote->hide();
    column->addWidget(toleranceNote);
    auto *resultsPanel = new ergebnis(this);
    column->addWidget(resultsPanel);
    // Installing the layout makes the central widget the parent of the view, the notes and the
    // panels, which were created as children of the window. They therefore move along when that
    // widget goes into the scroll area.
    ui->centralwidget->setLayout(column);
    // The central area scrolls where the screen is too small for it, as on a laptop at 200 %;
    // on any larger screen it keeps its full minimum and never shows a scroll bar.
    auto *scroller = new QScrollArea;
    scroller->setFrameShape(QFrame::NoFrame);
    // Lets the content grow with the window; it scrolls only where the window is smaller than the
    // content's minimum.
    scroller->setWidgetResizable(true);
    scroller->setFocusPolicy(Qt::NoFocus);
    // Taking the widget out first hands over its ownership. Setting a new central widget while the
    // old one is still in place would delete it, and with it the view and the panels. The
    // ui->centralwidget pointer stays valid and now means the scrolled content.
    scroller->setWidget(takeCentralWidget());
    setCentralWidget(scroller);
    fitToScreen();
    // Whatever gets the focus, by Tab, a click or a screen reader, is scrolled into view. After
    // the focus change is through: the scroll area's own Tab handling would scroll back to the
    // widget that had the focus.
    connect(qApp, &QApplication::focusChanged, scroller, [scroller](QWidget *, QWidget *now) {
        // There is no new widget when the application loses the focus, and widgets outside the
        // content, such as those of a dialog, have no position in it to scroll to.
        if (!now || !scroller->widget()->isAncestorOf(now))
            return;
        QMetaObject::invokeMethod(
            scroller,
            [scroller, focus = QPointer<QWidget>(now)] {
                // The call is queued, so the widget can be deleted before it runs; the QPointer is
                // null then.
                if (!focus)
                    return;
                // The whole widget, not just its text cursor as ensureWidgetVisible() does.
                const QRect area(focus->mapTo(scroller->widget(), QPoint(0, 0)), focus->size());
                // Centre and margins together span the widget with about 8 pixels to spare. A
                // widget 100 wide at x = 40 has its centre at 89 and a margin of 58, so 31 to 147
                // is brought into view around its 40 to 139.
                scroller->ensureVisible(area.center().x(), area.center().y(), area.width() / 2 + 8,
                                        area.height() / 2 + 8);
            },
            Qt::QueuedConnection);
    });
    // Shown only now: the layout's minimum height exceeds the form's 600 pixels, and the resize
    // it forces on a window that is already shown takes it out of the maximized state again.
    showMaximized();
    // The window handle exists only once the native window is created, which showing it does; made
    // earlier, this connection would have no sender.
    connect(windowHandle(), &QWindow::screenChanged, this, &MainWindow::fitToScreen);

    // From here the view reports outwards: positions go to the side panel, computed texts to the
    // results panel. The opposite direction, positions entered in the side panel, is connected
    // further down.
    connect(kegel, &Kegel::posat, sidePanel, &legende::atpos);
    connect(kegel, &Kegel::posar, sidePanel, &legende::arpos);
    connect(kegel, &Kegel::posbt, sidePanel, &legende::btpos);
    connect(kegel, &Kegel::posbr, sidePanel, &legende::brpos);
    connect(kegel, &Kegel::uat, resultsPanel, &ergebnis::uat);
    connect(kegel, &Kegel::uar, resultsPanel, &ergebnis::uar);
    connect(kegel, &Kegel::uatar, resultsPanel, &ergebnis::uatar);
    connect(kegel, &Kegel::ubt, resultsPanel, &ergebnis::ubt);
    connect(kegel, &Kegel::ubr, resultsPanel, &ergebnis::ubr);
    connect(kegel, &Kegel::ubtbr, resultsPanel, &ergebnis::ubtbr);
    connect(kegel, &Kegel::enn, resultsPanel, &ergebnis::nn);
    connect(kegel, &Kegel::ene, resultsPanel, &ergebnis::ne);
    connect(kegel, &Kegel::een, resultsPanel, &ergebnis::en);
    connect(kegel, &Kegel::eee, resultsPanel, &ergebnis::ee);
    connect(kegel, &Kegel::kfaktor, resultsPanel, &ergebnis::kfaktor);
    connect(kegel, &Kegel::fehler, resultsPanel, &ergebnis::fehler);

    connect(ui->actionDeutsch, &QAction::triggered, this, &MainWindow::deutsch);
    connect(ui->actionEnglisch, &QAction::triggered, this, &MainWindow::englisch);
    connect(ui->actionBeschreibung, &QAction::triggered, this, &MainWindow::beschreibung);

    // One light at a time; the plane model is checked in the form, so a run starts as it always
    // did.
    auto *lights = new QActionGroup(this);
    for (QAction *entry :
         {ui->actionPlane, ui->actionRingAsDrawn, ui->actionGaussianRing, ui->actionCustomLight})
        lights->addAction(entry);
    // triggered() follows a user's choice but not setChecked(). That is why checkLightEntry() can
    // move the check mark without running chooseLight() again.
    connect(lights, &QActionGroup::triggered, this, &MainWindow::chooseLight);

    // One tolerance at a time, none checked in the form: a run starts without a budget.
    auto *tolerances = new QActionGroup(this);
    const std::pair<QAction *, double> toleranceEntries[] = {{ui->actionToleranceNone, 0},
                                                             {ui->actionTolerance01, 0.1},
                                                             {ui->actionTolerance05, 0.5},
                                                             {ui->actionTolerance1, 1},
                                                             {ui->actionTolerance2, 2}};
    for (const auto &[entry, sigma] : toleranceEntries) {
        // The amount travels with the action: chooseTolerance() reads it back from data(), so a
        // new entry needs only a row in the table. 0 stands for no tolerance.
        entry->setData(sigma);
        tolerances->addAction(entry);
    }
    connect(tolerances, &QActionGroup::triggered, this, &MainWindow::chooseTolerance);

    // One pair spread at a time; none at start, as the program has always computed.
    auto *spreads = new QActionGroup(this);
    const std::pair<QAction *, double> spreadEntries[] = {{ui->actionPairSpread0, 0},
                                                          {ui->actionPairSpread1, 1},
                                                          {ui->actionPairSpread3, 3},
                                                          {ui->actionPairSpread10, 10}};
    for (const auto &[entry, sigma] : spreadEntries) {
        // Read back in two places: choosePairSpread() sends it to the view, and
        // checkPairSpreadEntry() compares it with the view's amount.
        entry->setData(sigma);
        spreads->addAction(entry);
    }
    connect(spreads, &QActionGroup::triggered, this, &MainWindow::choosePairSpread);
    connect(kegel, &Kegel::budgetReady, this, &MainWindow::takeBudget);
    connect(kegel, &Kegel::budgetRequested, this, &MainWindow::awaitBudget);

    connect(sidePanel, &legende::atnpos, kegel, &Kegel::nposat);
    connect(sidePanel, &legende::arnpos, kegel, &Kegel::nposar);
    connect(sidePanel, &legende::btnpos, kegel, &Kegel::nposbt);
    connect(sidePanel, &legende::brnpos, kegel, &Kegel::nposbr);

    // The platform's own keys for undo and redo: Ctrl+Z, and Ctrl+Shift+Z or Ctrl+Y.
    ui->actionUndo->setShortcuts(QKeySequence::Undo);
    ui->actionRedo->setShortcuts(QKeySequence::Redo);
    ui->actionCopyPlacement->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    ui->actionPastePlacement->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
    history = new QUndoStack(this);
    // Enough for a long session; the oldest steps give way.
    history->setUndoLimit(1000);
    connect(history, &QUndoStack::canUndoChanged, ui->actionUndo, &QAction::setEnabled);
    connect(history, &QUndoStack::canRedoChanged, ui->actionRedo, &QAction::setEnabled);
    // The stack signals only changes, and an empty stack has none to signal, so the starting state
    // is set by hand.
    ui->actionUndo->setEnabled(false);
    ui->actionRedo->setEnabled(false);
    connect(ui->actionUndo, &QAction::triggered, history, &QUndoStack::undo);
    connect(ui->actionRedo, &QAction::triggered, history, &QUndoStack::redo);
    connect(kegel, &Kegel::settled, this, &MainWindow::record);
    // A field takes Ctrl+Z for its own typing; with none left it hands the key on.
    connect(sidePanel, &legende::undoRequested, ui->actionUndo, &QAction::trigger);
    connect(sidePanel, &legende::redoRequested, ui->actionRedo, &QAction::trigger);
    connect(ui->actionCopyPlacement, &QAction::triggered, this, &MainWindow::copyPlacement);
    connect(ui->actionPastePlacement, &QAction::triggered, this, &MainWindow::pastePlacement);

    // The space bar and the zoom keys act on the cone view from the start.
    kegel->setFocus();

    // Has to exist before englisch() loads into it. It has no parent, so the destructor deletes
    // it.
    translator = new QTranslator;
    englisch();
}

MainWindow::~MainWindow()
{
    // Deleting an installed translator also takes it out of the application. The form object is no
    // QObject and needs its own delete, while the widgets it points to go with the window as its
    // children.
    delete translator;
    delete ui;
}

void MainWindow::changeEvent(QEvent *e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::LanguageChange)
        retranslate();
}

void MainWindow::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    // The window manager's frame is known once the window shows.
    fitToScreen();
}

void MainWindow::fitToScreen()
{
    // The cast relies on the constructor having made the scroll area the central widget; this must
    // not be called before that.
    auto *scroller = static_cast<QScrollArea *>(centralWidget());
    // Asked of the content, not of the scroll area, whose own minimum says nothing about the room
    // the content needs.
    const QSize content = ui->centralwidget->minimumSizeHint();
    // Without a native window, as in the constructor's first call, the frame counts as zero. The
    // call from showEvent() corrects that.
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const QSize room = screen()->availableGeometry().size()
                       - QSize(frame.left() + frame.right(),
                               frame.top() + frame.bottom() + menuBar()->sizeHint().height()
                                   + statusBar()->sizeHint().height());
    // Where the content scrolls one way, its scroll bar needs room the other way.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroller);
    // Example: content of 1000 x 800 in a room of 1200 x 700 with a bar of 15 is too high, so the
    // width becomes 1015 and the final bound cuts the height to 700. In a room of 1920 x 1000 the
    // minimum stays 1000 x 800.
    QSize minimum = content;
    if (content.height() > room.height())
        minimum.rwidth() += bar;
    if (content.width() > room.width())
        minimum.rheight() += bar;
    scroller->setMinimumSize(minimum.boundedTo(room));
}

void MainWindow::deutsch()
{
    // Without the translator tr() returns the source texts, which are the German ones. Removing it
    // a second time changes nothing.
    QCoreApplication::removeTranslator(translator);
    retranslate();
}

void MainWindow::englisch()
{
    // A failed load leaves the translator empty and every text German; nothing to report.
    (void)translator->load(QStringLiteral(":/trans_en"));
    // Qt announces a new translator by a LanguageChange event, which brings changeEvent() to the
    // same retranslate(). The direct call below sets the texts at once and also covers an empty
    // translator, for which no event comes.
    QCoreApplication::installTranslator(translator);
    retranslate();
}

// The cone view is the window's picture: a screen reader announces it by the window's title.
void MainWindow::retranslate()
{
    // Has to run first: it sets the window title that the next line copies, and the menu texts
    // from which showLight() takes the name of a preset light.
    ui->retranslateUi(this);
    kegel->setAccessibleName(windowTitle());
    showLight();
    showTolerance();
}

void MainWindow::chooseLight(QAction *entry)
{
    // The click has already moved the check mark to this entry. If the dialog is cancelled,
    // checkLightEntry() puts it back on the light still in use; if the light entered equals a
    // preset, the preset's entry gets the mark.
    if (entry == ui->actionCustomLight) {
        CustomLightDialog dialog(kegel->currentLight(), this);
        if (dialog.exec() == QDialog::Accepted && dialog.light())
            kegel->setLight(*dialog.light());
        checkLightEntry();
        showLight();
        return;
    }
    if (entry == ui->actionRingAsDrawn)
        kegel->setLight(LightProfile::annulus());
    else if (entry == ui->actionGaussianRing)
        kegel->setLight(LightProfile::gauss());
    else
        kegel->setLight(LightProfile::uniform());
    showLight();
}

void MainWindow::checkLightEntry()
{
    // Works from the view's light, not from what was clicked, so it also serves undo and paste. A
    // light that equals none of the presets counts as custom.
    const LightProfile &light = kegel->currentLight();
    QAction *entry = ui->actionCustomLight;
    if (light.isUniform())
        entry = ui->actionPlane;
    else if (light == LightProfile::annulus())
        entry = ui->actionRingAsDrawn;
    else if (light == LightProfile::gauss())
        entry = ui->actionGaussianRing;
    // The group is exclusive, so checking this entry unchecks the one before.
    entry->setChecked(true);
}

void MainWindow::showLight()
{
    // The kind of light is read from the menu, not from the view. After a change that did not come
    // from the menu, checkLightEntry() must therefore run before this method.
    const QActionGroup *lights = ui->actionPlane->actionGroup();
    const QAction *checked = lights ? lights->checkedAction() : nullptr;
    const bool plane = !checked || checked == ui->actionPlane;
    QStringList parts;
    if (checked == ui->actionCustomLight) {
        const LightProfile &light = kegel->currentLight();
        const QString name = light.shape() == LightProfile::Shape::Annulus
                                 ? tr("Ring mit harten Kanten (Radius %1 bis %2)")
                                       .arg(shortest(light.inner()), shortest(light.outer()))
                                 : tr("Gaußscher Ring (Radius %1, Halbwertsbreite %2)")
                                       .arg(shortest(light.radius()), shortest(light.fwhm()));
        parts << tr("Alle Werte gewichtet mit dem Licht: %1").arg(name);
    } else if (!plane) {
        parts << tr("Alle Werte gewichtet mit dem Licht: %1").arg(checked->text());
    }
    const double spread = kegel->currentPairSpread();
    // Stands on its own under the plane light: a spread of 3 there gives a note with this part
    // alone. With both parts present they are joined by a semicolon, and with neither the note is
    // hidden.
    if (spread != 0)
        parts << tr("Paarstreuung: %1").arg(shortest(spread));
    lightNote->setText(parts.join(QStringLiteral("; ")));
    lightNote->setVisible(!parts.isEmpty());
}

void MainWindow::choosePairSpread(QAction *entry)
{
    kegel->setPairSpread(entry->data().toDouble());
    showLight();
}

void MainWindow::checkPairSpreadEntry()
{
    QActionGroup *spreads = ui->actionPairSpread0->actionGroup();
    if (!spreads)
        return;
    // A pasted amount the menu does not offer leaves every entry unchecked.
    spreads->setExclusive(false);
    // Exact comparison is enough, because the menu's amounts are whole numbers that a double holds
    // exactly. A spread of 3 checks the third entry, 2.5 checks none.
    for (QAction *entry : spreads->actions())
        entry->setChecked(entry->data().toDouble() == kegel->currentPairSpread());
    spreads->setExclusive(true);
}

void MainWindow::applySetup(const Setup &setup)
{
    // Set before the view is touched: when the view settles in this setup, record() finds it equal
    // and pushes nothing. Otherwise an undo would be recorded as a new step, and pushing that
    // would discard the steps left to redo.
    recorded = setup;
    kegel->setPlacement(setup.placement);
    if (kegel->currentLight() != setup.light)
        kegel->setLight(setup.light);
    if (kegel->currentPairSpread() != setup.pairSpread)
        kegel->setPairSpread(setup.pairSpread);
    // The menus follow only after the view has the new values, since both checks read them from
    // it; the note comes last because it reads the menu.
    checkLightEntry();
    checkPairSpreadEntry();
    showLight();
}

void MainWindow::record()
{
    // Until the drag ends, the recorded setup stays the one from before it, so the whole drag
    // becomes a single step.
    if (kegel->isDragging())
        return;
    const Setup now{kegel->placement(), kegel->currentLight(), kegel->currentPairSpread()};
    // The first settled setup is only the starting point; there is nothing before it to go back
    // to.
    if (!recorded) {
        recorded = now;
        return;
    }
    if (*recorded == now)
        return;
    const Setup before = *recorded;
    // Updated before the push, which calls the step's redo() at once. The stack takes ownership of
    // the step.
    recorded = now;
    history->push(new SetupChange(this, before, now));
}

void MainWindow::copyPlacement()
{
    // A correction the pending tick would make is part of the placement on screen.
    if (kegel->tickScheduled())
        kegel->tick();
    // The tolerance is not written; it is no part of an undo step either.
    QGuiApplication::clipboard()->setText(PlacementText::write(
        kegel->placement(), kegel->currentLight(), kegel->currentPairSpread()));
}

// Returns the first problem found, in the order of the detectors and with x before y; an empty
// string means that the placement is accepted.
QString MainWindow::placementProblem(const Placement &placement) const
{
    for (int i = 0; i < Placement::Count; ++i) {
        const Detector &d = placement.detectors[i];
        const QString code = QLatin1String(Placement::code(i));
        for (const auto &[axis, value] : {std::pair{"x", d.x}, std::pair{"y", d.y}}) {
            // The limits themselves are allowed: with a limit of 1000, 1000 passes and 1000.5 is
            // refused. The message spells the numbers out, so it has to change along with
            // centreLimit.
            if (value < -centreLimit || value > centreLimit)
                return tr("%1: %2 = %3 liegt nicht zwischen -1000 und 1000.")
                    .arg(code, QLatin1String(axis), shortest(value));
        }
        // The side must equal one of the listed sizes exactly; a value between two of them is
        // refused, not rounded.
        if (std::find(detectorSides.begin(), detectorSides.end(), d.side) == detectorSides.end()) {
            QStringList sides;
            for (double side : detectorSides)
                sides << QString::number(side);
            return tr("%1: Die Seite %2 ist keine der Größen %3.")
                .arg(code, shortest(d.side), sides.join(QStringLiteral(", ")));
        }
    }
    return QString();
}

void MainWindow::pastePlacement()
{
    using Kind = PlacementText::Problem::Kind;
    PlacementText::Problem problem;
    const std::optional<PlacementText::Reading> reading =
        PlacementText::read(QGuiApplication::clipboard()->text(), &problem);
    QString why;
    if (!reading) {
        // Each kind has to set a text. An empty one counts as success below, where the reading is
        // then used although it holds no value.
        switch (problem.kind) {
        case Kind::Empty:
            why = tr("Die Zwischenablage enthält keinen Text.");
            break;
        case Kind::UnknownWord:
            why = tr("„%1“ ist weder ein Detektor noch eine Option von kfaktor-calc.")
                      .arg(problem.word);
            break;
        case Kind::DetectorFormat:
            why = tr("%1: Erwartet wird x,y oder x,y,Seite.").arg(problem.word);
            break;
        case Kind::NotANumber:
            // One call fills all three places in a single pass. With chained calls, a %2 inside
            // the pasted text would itself be taken for a place to fill.
            why = tr("%1: %2 „%3“ ist keine Zahl.").arg(problem.word, problem.number, problem.text);
            break;
        case Kind::NotFinite:
            why = tr("%1: %2 „%3“ ist keine endliche Zahl.")
                      .arg(problem.word, problem.number, problem.text);
            break;
        case Kind::SideNotPositive:
            why = tr("%1: Die Seite muss größer als 0 sein.").arg(problem.word);
            break;
        case Kind::DetectorTwice:
            why = tr("%1: Der Detektor ist doppelt angegeben.").arg(problem.word);
            break;
        case Kind::DetectorMissing:
            why = tr("Der Detektor %1 fehlt; nötig sind alle vier, at, ar, bt und br, als "
                     "code=x,y[,Seite].")
                      .arg(problem.word);
            break;
        case Kind::ValueMissing:
            why = tr("%1: Der Wert fehlt.").arg(problem.word);
            break;
        case Kind::Light:
            why = QStringLiteral("--ring %1: %2").arg(problem.word, problem.light.message());
            break;
        case Kind::PairSpread:
            why = tr("--pair-spread %1: Erwartet wird eine Zahl ab 0.").arg(problem.word);
            break;
        }
    } else {
        // Text that can be read may still hold positions or sides that the panel does not allow.
        why = placementProblem(reading->placement);
    }
    // All checks are through before the first setter runs, so a refused text leaves view, menus
    // and history as they were.
    if (!why.isEmpty()) {
        QMessageBox box(QMessageBox::Warning, tr("Platzierung einfügen"),
                        tr("Die Zwischenablage enthält keine Platzierung."), QMessageBox::Ok, this);
        box.setInformativeText(why);
        box.exec();
        return;
    }
    // Unlike applySetup(), this leaves the recorded setup alone. When the view settles, record()
    // sees the difference, and the paste can be undone.
    kegel->setPlacement(reading->placement);
    if (kegel->currentLight() != reading->light)
        kegel->setLight(reading->light);
    if (kegel->currentPairSpread() != reading->pairSpread)
        kegel->setPairSpread(reading->pairSpread);
    checkLightEntry();
    checkPairSpreadEntry();
    showLight();
}

void MainWindow::chooseTolerance(QAction *entry)
{
    // The view gets the tolerance first, because the note written by awaitBudget() reads it from
    // there. The old budget belongs to the old tolerance and is dropped.
    kegel->setTolerance(entry->data().toDouble());
    awaitBudget();
}

void MainWindow::takeBudget(const ErrorBudget::Result &result)
{
    budget = result;
    showTolerance();
}

void MainWindow::awaitBudget()
{
    budget.reset();
    showTolerance();
}

namespace {
/// A share as a percent with two decimals, rounded as the results strip rounds it.
QString percent(double v)
{
    // Relies on the text ending in its percent sign: the space goes in before the last character,
    // so "12.34%" becomes "12.34 %".
    QString text = KFactorCalculation::prozent(v);
    text.insert(text.size() - 1, QLatin1Char(' '));
    return text;
}
} // namespace

void MainWindow::showTolerance()
{
    const double sigma = kegel->currentTolerance();
    toleranceNote->setVisible(sigma > 0);
    // Written as a negation so that a value that is not a number also ends here. The hidden note
    // keeps its old text until a tolerance is chosen.
    if (!(sigma > 0))
        return;
    const QString value = QString::number(sigma);
    // Three states: no budget yet, a budget whose mean is not a number because no setup gave a
    // result, and a full one. The second must be caught before any figure is formatted. The two
    // quantiles, 0.025 and 0.975, enclose the middle 95 %.
    if (!budget)
        toleranceNote->setText(tr("Toleranz ±%1: wird berechnet …").arg(value));
    else if (std::isnan(budget->mean))
        toleranceNote->setText(tr("Toleranz ±%1: kein Aufbau mit Ergebnis").arg(value));
    else
        toleranceNote->setText(
            tr("Toleranz ±%1: K %2, 95 % der Aufbauten zwischen %3 und %4, %5 ohne Ergebnis")
                .arg(value, percent(budget->mean), percent(budget->q025), percent(budget->q975),
                     percent(budget->noAnswer)));
}

void MainWindow::beschreibung()
{
    // Parentless and self-deleting on close: the window keeps no reference to it.
    auto *dialog = new Beschreibung(nullptr);
    // Not modal, so the main window stays usable; each call opens a further dialog.
    dialog->show();
}
