#include "dialogs/beschreibung.h"
#include "ui_beschreibung.h"

#include <QEvent>

Beschreibung::Beschreibung(QWidget *parent) : QDialog(parent), ui(new Ui::Beschreibung)
{
    ui->setupUi(this);
    // The text stays editable, yet Tab leaves it for "Schließen", as in any dialog.
    ui->textEdit->setTabChangesFocus(true);
    nameText();
    // Nobody keeps a closed dialog, so it must not linger until the end of the run.
    setAttribute(Qt::WA_DeleteOnClose);
}

Beschreibung::~Beschreibung()
{
    delete ui;
}

void Beschreibung::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    // Replaces the whole text, edits included, with the description in the new language.
    if (e->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        nameText();
    }
}

// The page has no label of its own; a screen reader announces it by the dialog's title.
void Beschreibung::nameText()
{
    ui->textEdit->setAccessibleName(windowTitle());
}
