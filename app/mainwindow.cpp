#include "app/mainwindow.h"
#include "ui_mainwindow.h"

#include "dialogs/beschreibung.h"
#include "panels/ergebnis.h"
#include "panels/legende.h"
#include "view/kegel.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QTranslator>
#include <QVBoxLayout>

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent), ui(new Ui::MainWindow)
{
    ui->setupUi(this);

    auto *spalten = new QVBoxLayout;
    auto *zeile = new QHBoxLayout;
    kegel = new Kegel(this);
    zeile->addWidget(kegel);
    seitenleiste = new legende(this);
    zeile->addWidget(seitenleiste);
    spalten->addLayout(zeile);
    ergebnisleiste = new ergebnis(this);
    spalten->addWidget(ergebnisleiste);
    ui->centralwidget->setLayout(spalten);
    // Shown only now: the layout's minimum height exceeds the form's 600 pixels, and the resize
    // it forces on a window that is already shown takes it out of the maximized state again.
    showMaximized();

    connect(kegel, &Kegel::posat, seitenleiste, &legende::atpos);
    connect(kegel, &Kegel::posar, seitenleiste, &legende::arpos);
    connect(kegel, &Kegel::posbt, seitenleiste, &legende::btpos);
    connect(kegel, &Kegel::posbr, seitenleiste, &legende::brpos);
    connect(kegel, &Kegel::uat, ergebnisleiste, &ergebnis::uat);
    connect(kegel, &Kegel::uar, ergebnisleiste, &ergebnis::uar);
    connect(kegel, &Kegel::uatar, ergebnisleiste, &ergebnis::uatar);
    connect(kegel, &Kegel::ubt, ergebnisleiste, &ergebnis::ubt);
    connect(kegel, &Kegel::ubr, ergebnisleiste, &ergebnis::ubr);
    connect(kegel, &Kegel::ubtbr, ergebnisleiste, &ergebnis::ubtbr);
    connect(kegel, &Kegel::enn, ergebnisleiste, &ergebnis::nn);
    connect(kegel, &Kegel::ene, ergebnisleiste, &ergebnis::ne);
    connect(kegel, &Kegel::een, ergebnisleiste, &ergebnis::en);
    connect(kegel, &Kegel::eee, ergebnisleiste, &ergebnis::ee);
    connect(kegel, &Kegel::kfaktor, ergebnisleiste, &ergebnis::kfaktor);
    connect(kegel, &Kegel::fehler, ergebnisleiste, &ergebnis::fehler);

    connect(ui->actionDeutsch, &QAction::triggered, this, &MainWindow::deutsch);
    connect(ui->actionEnglisch, &QAction::triggered, this, &MainWindow::englisch);
    connect(ui->actionBeschreibung, &QAction::triggered, this, &MainWindow::beschreibung);

    connect(seitenleiste, &legende::atnpos, kegel, &Kegel::nposat);
    connect(seitenleiste, &legende::arnpos, kegel, &Kegel::nposar);
    connect(seitenleiste, &legende::btnpos, kegel, &Kegel::nposbt);
    connect(seitenleiste, &legende::brnpos, kegel, &Kegel::nposbr);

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
}

void MainWindow::beschreibung()
{
    // Parentless and self-deleting on close: the window keeps no reference to it.
    auto *dialog = new Beschreibung(nullptr);
    dialog->show();
}
