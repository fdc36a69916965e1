#include "panels/legende.h"
#include "ui_legende.h"

#include "core/detectorarea.h"
#include "panels/fieldcommitter.h"
#include "panels/lenientdoublevalidator.h"
#include "panels/textfit.h"
#include "view/farben.h"

#include <QEvent>
#include <QGraphicsScene>
#include <QScrollBar>

#include <array>

namespace {

// printf's "%g": six significant digits and a point, whatever the user's locale.
QString numberText(double value)
{
    return QString::number(value);
}

void paintSwatch(QGraphicsView *swatch, const QColor &colour)
{
    swatch->setBackgroundBrush(QBrush(colour, Qt::SolidPattern));
    swatch->setScene(new QGraphicsScene(swatch));
}

// A red that stays readable on the fields' background, in a light and in a dark colour scheme.
QColor errorTextColour(const QPalette &palette)
{
    return palette.color(QPalette::Base).lightness() >= 128 ? QColor(0xc0, 0x00, 0x00)
                                                            : QColor(0xff, 0x80, 0x80);
}
} // namespace

legende::legende(QWidget *parent) : QWidget(parent), ui(new Ui::legende)
{
    groessen << QStringLiteral("20x20") << QStringLiteral("25x25") << QStringLiteral("30x30")
             << QStringLiteral("35x35") << QStringLiteral("40x40");
    // Nothing is sent before the cone view has reported the detectors for the first time.
    blockiert = true;
    ui->setupUi(this);

    paintSwatch(ui->fat, farbeAt);
    paintSwatch(ui->far, farbeAr);
    paintSwatch(ui->fbt, farbeBt);
    paintSwatch(ui->fbr, farbeBr);

    auto *validator = new LenientDoubleValidator(-1000, 1000, 4, this);
    committer = new FieldCommitter(this);
    for (QLineEdit *field : fields()) {
        field->setValidator(validator);
        committer->watch(field);
        connect(field, &QLineEdit::textEdited, this,
                [this, field] { markRefused(field, isRefused(field)); });
    }
    // Return, or leaving a field with acceptable text whether changed or not, sends its detector.
    connect(committer, &FieldCommitter::committed, this, [this](QLineEdit *field) {
        if (!blockiert)
            sendDetectorOf(field);
    });
    // Return with a refused text sends nothing; the field says so, even where the text is still
    // the one the panel showed.
    connect(committer, &FieldCommitter::rejected, this, [this](QLineEdit *field) {
        if (isRefused(field))
            markRefused(field, true);
    });

    for (QComboBox *box : {ui->ats, ui->ars, ui->bts, ui->brs})
        box->addItems(groessen);
    nameForScreenReaders();
    fitToFont();
}

legende::~legende()
{
    delete ui;
}

QList<QLineEdit *> legende::fields() const
{
    return {ui->atx, ui->aty, ui->arx, ui->ary, ui->btx, ui->bty, ui->brx, ui->bry};
}

void legende::atpos(QRectF rect)
{
    showDetector(rect, ui->atx, ui->aty, ui->ats);
}

void legende::arpos(QRectF rect)
{
    showDetector(rect, ui->arx, ui->ary, ui->ars);
}

void legende::btpos(QRectF rect)
{
    showDetector(rect, ui->btx, ui->bty, ui->bts);
}

void legende::brpos(QRectF rect)
{
    showDetector(rect, ui->brx, ui->bry, ui->brs);
}

// The view reports the area's top-left corner; the panel shows its centre.
void legende::showDetector(const QRectF &rect, QLineEdit *x, QLineEdit *y, QComboBox *sizeBox)
{
    blockiert = true;
    const QPointF centre = centreOfArea(rect);
    showNumber(x, centre.x());
    showNumber(y, centre.y());
    sizeBox->setCurrentIndex(groessen.indexOf(groessenText(rect.width(), rect.height())));
    blockiert = false;
}

// Every tick reports all four detectors, mostly unchanged. A field whose text stays is left
// alone, so that a selection made by Tab a moment ago, the cursor and the undo history survive
// the tick.
void legende::showNumber(QLineEdit *field, double value)
{
    shownCoordinates[field] = value;
    const QString text = numberText(value);
    if (field->text() == text)
        return;
    field->setText(text);
    markRefused(field, false);
}

QString legende::groessenText(qreal breite, qreal hoehe)
{
    return QStringLiteral("%1x%2").arg(numberText(breite), numberText(hoehe));
}

QRectF legende::typedInput(const QLineEdit *x, const QLineEdit *y, const QComboBox *sizeBox) const
{
    const int index = sizeBox->currentIndex();
    const qreal side = index >= 0 && index < int(detectorSides.size()) ? detectorSides[index]
                                                                       : defaultDetectorSide;
    return QRectF(coordinate(x), coordinate(y), side, side);
}

// A refused text (out of range, incomplete, or more decimals than allowed) is not sent by its
// own field, so its neighbour must not send it either: it keeps the detector where the view last
// reported it. An empty field counts as 0.
double legende::coordinate(const QLineEdit *field) const
{
    if (field->text().isEmpty())
        return 0;
    if (field->hasAcceptableInput())
        return LenientDoubleValidator::toDouble(field->text());
    return shownCoordinates.value(field);
}

bool legende::isRefused(const QLineEdit *field)
{
    return !field->text().isEmpty() && !field->hasAcceptableInput();
}

// Only the text's colour changes, so the field keeps the style's look otherwise.
void legende::markRefused(QLineEdit *field, bool refused)
{
    if (refused) {
        markedFields.insert(field);
        QPalette colours;
        colours.setColor(QPalette::Text, errorTextColour(palette()));
        field->setPalette(colours);
    } else if (markedFields.remove(field)) {
        field->setPalette(QPalette());
    }
}

void legende::sendeAt()
{
    Q_EMIT atnpos(typedInput(ui->atx, ui->aty, ui->ats));
}

void legende::sendeAr()
{
    Q_EMIT arnpos(typedInput(ui->arx, ui->ary, ui->ars));
}

void legende::sendeBt()
{
    Q_EMIT btnpos(typedInput(ui->btx, ui->bty, ui->bts));
}

void legende::sendeBr()
{
    Q_EMIT brnpos(typedInput(ui->brx, ui->bry, ui->brs));
}

void legende::sendDetectorOf(const QObject *field)
{
    if (field == ui->atx || field == ui->aty)
        sendeAt();
    else if (field == ui->arx || field == ui->ary)
        sendeAr();
    else if (field == ui->btx || field == ui->bty)
        sendeBt();
    else if (field == ui->brx || field == ui->bry)
        sendeBr();
}

void legende::on_brs_currentIndexChanged(int)
{
    if (!blockiert)
        sendeBr();
}

void legende::on_bts_currentIndexChanged(int)
{
    if (!blockiert)
        sendeBt();
}

void legende::on_ars_currentIndexChanged(int)
{
    if (!blockiert)
        sendeAr();
}

void legende::on_ats_currentIndexChanged(int)
{
    if (!blockiert)
        sendeAt();
}

void legende::on_bry_editingFinished()
{
    committer->finished(ui->bry);
}

void legende::on_brx_editingFinished()
{
    committer->finished(ui->brx);
}

void legende::on_bty_editingFinished()
{
    committer->finished(ui->bty);
}

void legende::on_btx_editingFinished()
{
    committer->finished(ui->btx);
}

void legende::on_ary_editingFinished()
{
    committer->finished(ui->ary);
}

void legende::on_arx_editingFinished()
{
    committer->finished(ui->arx);
}

void legende::on_aty_editingFinished()
{
    committer->finished(ui->aty);
}

void legende::on_atx_editingFinished()
{
    committer->finished(ui->atx);
}

void legende::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        nameForScreenReaders();
        fitToFont();
    } else if (e->type() == QEvent::PaletteChange) {
        // A new colour scheme may have turned the fields' background from light to dark.
        for (QLineEdit *field : fields()) {
            if (markedFields.contains(field))
                markRefused(field, true);
        }
    }
}

// Qt names a widget without a label of its own after the enclosing group box: every detector's
// group would be announced as "Position" and every swatch as "Legende". The names come from the
// texts just set, so they follow the language.
void legende::nameForScreenReaders()
{
    for (QGroupBox *group : {ui->groupBox_2, ui->groupBox_3, ui->groupBox_6, ui->groupBox_5})
        group->setAccessibleName(group->title());
    ui->fat->setAccessibleName(ui->label->text());
    ui->far->setAccessibleName(ui->label_2->text());
    ui->fbt->setAccessibleName(ui->label_3->text());
    ui->fbr->setAccessibleName(ui->label_4->text());
}

// The form's pixel sizes suit a small font; with a larger one coordinates, size entries and
// names would be cut, so each widget grows just as far as its texts need.
void legende::fitToFont()
{
    TextFit::forgetSizeHints(ui->scrollAreaWidgetContents);
    const QStringList coordinates{QStringLiteral("-187.346"), QStringLiteral("-1000")};
    for (QLineEdit *field : fields())
        TextFit::fitLineEdit(field, coordinates, 0, 60);
    for (QComboBox *box : {ui->ats, ui->ars, ui->bts, ui->brs})
        TextFit::fitComboBox(box, 60);
    // The box, too, keeps the width that the German names gave it.
    ui->groupBox->setMinimumSize(
        ui->groupBox->minimumSize().expandedTo(ui->groupBox->minimumSizeHint()));
    ui->groupBox_4->setMaximumHeight(qMax(134, ui->groupBox_4->sizeHint().height()));

    // Wide enough for the contents beside a vertical scroll bar, so that a short window never
    // brings a horizontal one as well. Never narrower than before: the panel starts with the
    // longer German names, and a language switch should not shift the cone view.
    const int contents = ui->scrollAreaWidgetContents->minimumSizeHint().width();
    const int panelWidth =
        qMax(minimumWidth(), contents + 2 * ui->scrollArea->frameWidth()
                                 + ui->scrollArea->verticalScrollBar()->sizeHint().width());
    setMinimumWidth(panelWidth);
    setMaximumWidth(panelWidth);
}
