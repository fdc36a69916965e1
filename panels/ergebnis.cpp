#include "panels/ergebnis.h"
#include "ui_ergebnis.h"

#include <QEvent>

ergebnis::ergebnis(QWidget *parent) : QWidget(parent), ui(new Ui::ergebnis)
{
    ui->setupUi(this);
}

ergebnis::~ergebnis()
{
    delete ui;
}

void ergebnis::uat(QString wert)
{
    ui->at->setText(wert);
}

void ergebnis::uar(QString wert)
{
    ui->ar->setText(wert);
}

void ergebnis::uatar(QString wert)
{
    ui->atar->setText(wert);
}

void ergebnis::ubt(QString wert)
{
    ui->bt->setText(wert);
}

void ergebnis::ubr(QString wert)
{
    ui->br->setText(wert);
}

void ergebnis::ubtbr(QString wert)
{
    ui->btbr->setText(wert);
}

void ergebnis::nn(QString wert)
{
    ui->nn->setText(wert);
}

void ergebnis::ne(QString wert)
{
    ui->ne->setText(wert);
}

void ergebnis::en(QString wert)
{
    ui->en->setText(wert);
}

void ergebnis::ee(QString wert)
{
    ui->ee->setText(wert);
}

void ergebnis::kfaktor(QString wert)
{
    ui->k->setText(wert);
}

// Replaces the whole text: only the latest error is of interest.
void ergebnis::fehler(QString fehler)
{
    ui->fehler->setPlainText(fehler);
}

void ergebnis::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
}
