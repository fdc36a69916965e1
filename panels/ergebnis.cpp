#include "panels/ergebnis.h"
#include "ui_ergebnis.h"

#include "panels/textfit.h"

#include <QEvent>
#include <QStyle>

namespace {
// The strip's height is fixed, and so is each box's: at the style's margins and spacing, three
// rows at the default font would be squeezed below their size hint. So the overlap boxes give up
// as much of their margins and row spacing as the rows need, and no more.
void fitRows(QGroupBox *box, QLayout *frame, QFormLayout *rows)
{
    const QStyle *style = box->style();
    const int spacing = style->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, box);
    const int topMargin = style->pixelMetric(QStyle::PM_LayoutTopMargin, nullptr, box);
    const int bottomMargin = style->pixelMetric(QStyle::PM_LayoutBottomMargin, nullptr, box);

    int needed = 0;
    for (int row = 0; row < rows->rowCount(); ++row) {
        int height = 0;
        for (const auto role : {QFormLayout::LabelRole, QFormLayout::FieldRole}) {
            if (const QLayoutItem *item = rows->itemAt(row, role))
                height = qMax(height, item->sizeHint().height());
        }
        needed += height;
    }
    // What the title and the frame leave of the box's height.
    const QMargins title = box->contentsMargins();
    const int room = box->maximumHeight() - title.top() - title.bottom();
    const int gaps = qMax(0, rows->rowCount() - 1);
    const int spare = qMax(0, room - needed);

    const int gap = qMin(spacing, spare / (gaps + 2));
    const int rest = spare - gaps * gap;
    const int top = qMin(topMargin, rest / 2);
    const int bottom = qMin(bottomMargin, rest - top);
    rows->setVerticalSpacing(gap);
    QMargins margins = frame->contentsMargins();
    margins.setTop(top);
    margins.setBottom(bottom);
    frame->setContentsMargins(margins);
}
// Every tick sends every text, mostly unchanged. Setting the same text again would take away
// a selection the user is about to copy and have screen readers hear the box emptied and
// filled again.
void showText(QLineEdit *box, const QString &text)
{
    if (box->text() != text)
        box->setText(text);
}
} // namespace

ergebnis::ergebnis(QWidget *parent) : QWidget(parent), ui(new Ui::ergebnis)
{
    ui->setupUi(this);
    fitToFont();
}

ergebnis::~ergebnis()
{
    delete ui;
}

void ergebnis::uat(QString wert)
{
    showText(ui->at, wert);
}

void ergebnis::uar(QString wert)
{
    showText(ui->ar, wert);
}

void ergebnis::uatar(QString wert)
{
    showText(ui->atar, wert);
}

void ergebnis::ubt(QString wert)
{
    showText(ui->bt, wert);
}

void ergebnis::ubr(QString wert)
{
    showText(ui->br, wert);
}

void ergebnis::ubtbr(QString wert)
{
    showText(ui->btbr, wert);
}

void ergebnis::nn(QString wert)
{
    showText(ui->nn, wert);
}

void ergebnis::ne(QString wert)
{
    showText(ui->ne, wert);
}

void ergebnis::en(QString wert)
{
    showText(ui->en, wert);
}

void ergebnis::ee(QString wert)
{
    showText(ui->ee, wert);
}

void ergebnis::kfaktor(QString wert)
{
    showText(ui->k, wert);
}

// Replaces the whole text: only the latest error is of interest.
void ergebnis::fehler(QString fehler)
{
    if (ui->fehler->toPlainText() != fehler)
        ui->fehler->setPlainText(fehler);
}

void ergebnis::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        fitToFont();
    } else if (e->type() == QEvent::StyleChange) {
        // A style sheet set at run time brings its own fonts and padding; the widgets take them
        // on after this event.
        QMetaObject::invokeMethod(this, &ergebnis::fitToFont, Qt::QueuedConnection);
    }
}

// The form's pixel sizes suit a small font; with a larger one the widest value and the labels
// would be cut, so each box grows just as far as its texts need.
void ergebnis::fitToFont()
{
    TextFit::forgetSizeHints(ui->scrollAreaWidgetContents);
    const QStringList widest{QStringLiteral("-100.00%")};
    for (QLineEdit *field : {ui->at, ui->atar, ui->ar, ui->bt, ui->btbr, ui->br})
        TextFit::fitLineEdit(field, widest, 60, 60);
    for (QLineEdit *field : {ui->nn, ui->ne, ui->ee, ui->en})
        TextFit::fitLineEdit(field, widest, 0, 60);
    TextFit::fitLineEdit(ui->k, widest, 70, 70);

    // The boxes keep their height, since the strip's is fixed; the rows fit by tighter spacing.
    fitRows(ui->groupBox_2, ui->verticalLayout, ui->formLayout);
    fitRows(ui->groupBox_3, ui->verticalLayout_2, ui->formLayout_2);
    TextFit::fitBoxWidth(ui->groupBox_2, 0, 151);
    TextFit::fitBoxWidth(ui->groupBox_3, 151, 151);
    TextFit::fitBoxWidth(ui->groupBox_4, 175, 175);
    TextFit::fitBoxWidth(ui->groupBox_5, 83, 83);
    TextFit::fitBoxWidth(ui->groupBox, 200, 350);
}
