#include "app/mainwindow.h"
#include "ui_mainwindow.h"

#include "core/kfactorcalculation.h"
#include "core/lightprofile.h"
#include "dialogs/beschreibung.h"
#include "panels/ergebnis.h"
#include "panels/legende.h"
#include "view/kegel.h"

#include <QActionGroup>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QTranslator>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>
#include <utility>

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent), ui(new Ui::MainWindow)
{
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
    ui->centralwidget->setLayout(column);
    // The central area scrolls where the screen is too small for it, as on a laptop at 200 %;
    // on any larger screen it keeps its full minimum and never shows a scroll bar.
    auto *scroller = new QScrollArea;
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->setWidget(takeCentralWidget());
    setCentralWidget(scroller);
    fitToScreen();
    // Whatever gets the focus, by Tab, a click or a screen reader, is scrolled into view. After
    // the focus change is through: the scroll area's own Tab handling would scroll back to the
    // widget that had the focus.
    connect(qApp, &QApplication::focusChanged, scroller, [scroller](QWidget *, QWidget *now) {
        if (!now || !scroller->widget()->isAncestorOf(now))
            return;
        QMetaObject::invokeMethod(
            scroller,
            [scroller, focus = QPointer<QWidget>(now)] {
                if (!focus)
                    return;
                // The whole widget, not just its text cursor as ensureWidgetVisible() does.
                const QRect area(focus->mapTo(scroller->widget(), QPoint(0, 0)), focus->size());
                scroller->ensureVisible(area.center().x(), area.center().y(), area.width() / 2 + 8,
                                        area.height() / 2 + 8);
            },
            Qt::QueuedConnection);
    });
    // Shown only now: the layout's minimum height exceeds the form's 600 pixels, and the resize
    // it forces on a window that is already shown takes it out of the maximized state again.
    showMaximized();
    connect(windowHandle(), &QWindow::screenChanged, this, &MainWindow::fitToScreen);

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
    for (QAction *entry : {ui->actionPlane, ui->actionRingAsDrawn, ui->actionGaussianRing})
        lights->addAction(entry);
    connect(lights, &QActionGroup::triggered, this, &MainWindow::chooseLight);

    // One tolerance at a time, none checked in the form: a run starts without a budget.
    auto *tolerances = new QActionGroup(this);
    const std::pair<QAction *, double> toleranceEntries[] = {{ui->actionToleranceNone, 0},
                                                             {ui->actionTolerance01, 0.1},
                                                             {ui->actionTolerance05, 0.5},
                                                             {ui->actionTolerance1, 1},
                                                             {ui->actionTolerance2, 2}};
    for (const auto &[entry, sigma] : toleranceEntries) {
        entry->setData(sigma);
        tolerances->addAction(entry);
    }
    connect(tolerances, &QActionGroup::triggered, this, &MainWindow::chooseTolerance);
    connect(kegel, &Kegel::budgetReady, this, &MainWindow::takeBudget);

    connect(sidePanel, &legende::atnpos, kegel, &Kegel::nposat);
    connect(sidePanel, &legende::arnpos, kegel, &Kegel::nposar);
    connect(sidePanel, &legende::btnpos, kegel, &Kegel::nposbt);
    connect(sidePanel, &legende::brnpos, kegel, &Kegel::nposbr);

    // The space bar and the zoom keys act on the cone view from the start.
    kegel->setFocus();

    translator = new QTranslator;
    englisch();
}

MainWindow::~MainWindow()
{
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
    auto *scroller = static_cast<QScrollArea *>(centralWidget());
    const QSize content = ui->centralwidget->minimumSizeHint();
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const QSize room = screen()->availableGeometry().size()
                       - QSize(frame.left() + frame.right(),
                               frame.top() + frame.bottom() + menuBar()->sizeHint().height()
                                   + statusBar()->sizeHint().height());
    // Where the content scrolls one way, its scroll bar needs room the other way.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroller);
    QSize minimum = content;
    if (content.height() > room.height())
        minimum.rwidth() += bar;
    if (content.width() > room.width())
        minimum.rheight() += bar;
    scroller->setMinimumSize(minimum.boundedTo(room));
}

void MainWindow::deutsch()
{
    QCoreApplication::removeTranslator(translator);
    retranslate();
}

void MainWindow::englisch()
{
    // A failed load leaves the translator empty and every text German; nothing to report.
    (void)translator->load(QStringLiteral(":/trans_en"));
    QCoreApplication::installTranslator(translator);
    retranslate();
}

// The cone view is the window's picture: a screen reader announces it by the window's title.
void MainWindow::retranslate()
{
    ui->retranslateUi(this);
    kegel->setAccessibleName(windowTitle());
    showLight();
    showTolerance();
}

void MainWindow::chooseLight(QAction *entry)
{
    if (entry == ui->actionRingAsDrawn)
        kegel->setLight(LightProfile::annulus());
    else if (entry == ui->actionGaussianRing)
        kegel->setLight(LightProfile::gauss());
    else
        kegel->setLight(LightProfile::uniform());
    showLight();
}

void MainWindow::showLight()
{
    const QActionGroup *lights = ui->actionPlane->actionGroup();
    const QAction *checked = lights ? lights->checkedAction() : nullptr;
    const bool plane = !checked || checked == ui->actionPlane;
    if (!plane)
        lightNote->setText(tr("Alle Werte gewichtet mit dem Licht: %1").arg(checked->text()));
    lightNote->setVisible(!plane);
}

void MainWindow::chooseTolerance(QAction *entry)
{
    budget.reset();
    kegel->setTolerance(entry->data().toDouble());
    showTolerance();
}

void MainWindow::takeBudget(const ErrorBudget::Result &result)
{
    budget = result;
    showTolerance();
}

namespace {
/// A share as a percent with two decimals, rounded as the results strip rounds it.
QString percent(double v)
{
    QString text = KFactorCalculation::prozent(v);
    text.insert(text.size() - 1, QLatin1Char(' '));
    return text;
}
} // namespace

void MainWindow::showTolerance()
{
    const double sigma = kegel->currentTolerance();
    toleranceNote->setVisible(sigma > 0);
    if (!(sigma > 0))
        return;
    const QString value = QString::number(sigma);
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
    dialog->show();
}
