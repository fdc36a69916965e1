#include "app/mainwindow.h"
#include "ui_mainwindow.h"

#include "core/lightprofile.h"
#include "dialogs/beschreibung.h"
#include "panels/ergebnis.h"
#include "panels/legende.h"
#include "view/kegel.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QTranslator>
#include <QVBoxLayout>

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
    auto *resultsPanel = new ergebnis(this);
    column->addWidget(resultsPanel);
    ui->centralwidget->setLayout(column);
    // Shown only now: the layout's minimum height exceeds the form's 600 pixels, and the resize
    // it forces on a window that is already shown takes it out of the maximized state again.
    showMaximized();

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

void MainWindow::beschreibung()
{
    // Parentless and self-deleting on close: the window keeps no reference to it.
    auto *dialog = new Beschreibung(nullptr);
    dialog->show();
}
