#include "app/mainwindow.h"
#include "ui_mainwindow.h"

#include "dialogs/beschreibung.h"
#include "view/kegel.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QTranslator>
#include <QVBoxLayout>

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent), ui(new Ui::MainWindow)
{
    ui->setupUi(this);
    showMaximized();

    auto *spalten = new QVBoxLayout;
    auto *zeile = new QHBoxLayout;
    kegel = new Kegel(this);
    zeile->addWidget(kegel);
    spalten->addLayout(zeile);
    ui->centralwidget->setLayout(spalten);

    connect(ui->actionDeutsch, &QAction::triggered, this, &MainWindow::deutsch);
    connect(ui->actionEnglisch, &QAction::triggered, this, &MainWindow::englisch);
    connect(ui->actionBeschreibung, &QAction::triggered, this, &MainWindow::beschreibung);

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
        ui->retranslateUi(this);
}

void MainWindow::deutsch()
{
    QCoreApplication::removeTranslator(translator);
    ui->retranslateUi(this);
}

void MainWindow::englisch()
{
    // A failed load leaves the translator empty and every text German; nothing to report.
    (void)translator->load(QStringLiteral(":/trans_en"));
    QCoreApplication::installTranslator(translator);
    ui->retranslateUi(this);
}

void MainWindow::beschreibung()
{
    // Parentless and self-deleting on close: the window keeps no reference to it.
    auto *dialog = new Beschreibung(nullptr);
    dialog->show();
}
