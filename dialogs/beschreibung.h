#pragma once

#include <QDialog>

namespace Ui {
class Beschreibung;
}

/// The description of the model and its handling: a page of rich text with a close button.
/// Every opening creates a new dialog, which is destroyed again when it is closed.
class Beschreibung : public QDialog
{
    Q_OBJECT

public:
    explicit Beschreibung(QWidget *parent = nullptr);
    ~Beschreibung() override;

protected:
    void changeEvent(QEvent *e) override;

private:
    void nameText();

    Ui::Beschreibung *ui;
};
