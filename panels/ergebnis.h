#pragma once

#include <QString>
#include <QWidget>

namespace Ui {
class ergebnis;
}

/// The strip of read-only boxes below the cone view: the overlap shares, the joint
/// probabilities, the K-factor and the error text, each shown exactly as the computation sent it.
class ergebnis : public QWidget
{
    Q_OBJECT

public:
    explicit ergebnis(QWidget *parent = nullptr);
    ~ergebnis() override;

public Q_SLOTS:
    void uat(QString wert);
    void uar(QString wert);
    void uatar(QString wert);
    void ubt(QString wert);
    void ubr(QString wert);
    void ubtbr(QString wert);
    void nn(QString wert);
    void ne(QString wert);
    void en(QString wert);
    void ee(QString wert);
    void kfaktor(QString wert);
    void fehler(QString fehler);

protected:
    void changeEvent(QEvent *e) override;

private:
    /// Widens the boxes, where the font needs it, so that every text fits whole.
    void fitToFont();

    Ui::ergebnis *ui;
};
