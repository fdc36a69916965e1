#include "panels/legende.h"
#include "ui_legende.h"

#include "core/detectorarea.h"
#include "panels/fieldcommitter.h"
#include "panels/lenientdoublevalidator.h"
#include "panels/refusalcue.h"
#include "panels/resendqueue.h"
#include "panels/textfit.h"
#include "view/detectorcolours.h"

#include <QEvent>
#include <QGraphicsScene>
#include <QLocale>
#include <QScrollBar>

#include <algorithm>

namespace {

// printf's "%g": six significant digits and a point, whatever the user's locale.
QString numberText(double value)
{
    return QString::number(value);
}

// "20x20" for a side of 20.
QString sizeText(double side)
{
    return QStringLiteral("%1x%1").arg(numberText(side));
}

void paintSwatch(QGraphicsView *swatch, const QColor &colour)
{
    swatch->setBackgroundBrush(QBrush(colour, Qt::SolidPattern));
    swatch->setScene(new QGraphicsScene(swatch));
}
} // namespace

legende::legende(QWidget *parent) : QWidget(parent), ui(new Ui::legende)
{
    groessen = QList<double>(detectorSides.begin(), detectorSides.end());
    // Nothing is sent before the cone view has reported the detectors for the first time.
    blockiert = true;
    ui->setupUi(this);
    detectors = {Detector{ui->atx, ui->aty, ui->ats, &legende::atnpos},
                 Detector{ui->arx, ui->ary, ui->ars, &legende::arnpos},
                 Detector{ui->btx, ui->bty, ui->bts, &legende::btnpos},
                 Detector{ui->brx, ui->bry, ui->brs, &legende::brnpos}};

    paintSwatch(ui->fat, farbeAt);
    paintSwatch(ui->far, farbeAr);
    paintSwatch(ui->fbt, farbeBt);
    paintSwatch(ui->fbr, farbeBr);

    auto *validator = new LenientDoubleValidator(-centreLimit, centreLimit, 4, this);
    committer = new FieldCommitter(this);
    refusalCue =
        new RefusalCue([this](const QLineEdit *field) { return refusalReason(field); }, this);
    resends = new ResendQueue(
        [this](int detector) { sendDetector(DetectorIndex(detector), nullptr); }, this);
    for (QLineEdit *field : fields()) {
        field->setValidator(validator);
        committer->watch(field);
        refusalCue->watch(field);
    }
    // Return, or leaving a field with acceptable text whether changed or not, sends its detector.
    connect(committer, &FieldCommitter::committed, this,
            [this](QLineEdit *field) { sendDetector(detectorOf(field), field); });
    connect(committer, &FieldCommitter::abandoned, this, &legende::restoreShown);
    connect(committer, &FieldCommitter::undoRequested, this, &legende::undoRequested);
    connect(committer, &FieldCommitter::redoRequested, this, &legende::redoRequested);
    // Return with a refused text sends nothing; the field says so, even where the text is still
    // the one the panel showed, and a screen reader tells the reason again.
    connect(committer, &FieldCommitter::rejected, this, [this](QLineEdit *field) {
        if (RefusalCue::isRefused(field))
            refusalCue->mark(field, true);
    });

    for (const Detector &d : detectors) {
        for (double side : groessen)
            d.size->addItem(sizeText(side));
    }
    nameForScreenReaders();
    fitToFont();
}

legende::~legende()
{
    delete ui;
}

QList<QLineEdit *> legende::fields() const
{
    QList<QLineEdit *> list;
    for (const Detector &d : detectors)
        list << d.x << d.y;
    return list;
}

legende::DetectorIndex legende::detectorOf(const QLineEdit *field) const
{
    for (int i = 0; i < int(detectors.size()); ++i) {
        if (detectors[i].x == field || detectors[i].y == field)
            return DetectorIndex(i);
    }
    Q_UNREACHABLE();
}

void legende::atpos(QRectF area)
{
    showDetector(At, area);
}

void legende::arpos(QRectF area)
{
    showDetector(Ar, area);
}

void legende::btpos(QRectF area)
{
    showDetector(Bt, area);
}

void legende::brpos(QRectF area)
{
    showDetector(Br, area);
}

void legende::showDetector(DetectorIndex index, const QRectF &area)
{
    const Detector &d = detectors[index];
    blockiert = true;
    const QPointF centre = centreOfArea(area);
    showNumber(d.x, centre.x());
    showNumber(d.y, centre.y());
    // A size that is none of the box's entries, or no square, leaves the box empty.
    if (!resends->isHeld(d.size))
        d.size->setCurrentIndex(area.width() == area.height() ? groessen.indexOf(area.width())
                                                              : -1);
    blockiert = false;
    resends->reported(index);
}

// Every tick reports all four detectors, mostly unchanged. A field whose text stays is left
// alone, so that a selection made by Tab a moment ago, the cursor and the undo history survive
// the tick. So is a field the user is typing into, or one whose value waits to be sent again:
// a tick can come at any keystroke.
void legende::showNumber(QLineEdit *field, double value)
{
    shownCoordinates[field] = value;
    if (resends->isHeld(field) || committer->isBeingEdited(field))
        return;
    const QString text = numberText(value);
    if (field->text() == text)
        return;
    // The field the focus is in, not yet typed into, keeps its selection: Tab selected it all,
    // and the first key must replace the new value, not go onto its end.
    const bool allSelected = field->hasSelectedText() && field->selectedText() == field->text();
    const int cursor = field->cursorPosition();
    field->setText(text);
    if (field->hasFocus()) {
        if (allSelected)
            field->selectAll();
        else
            field->setCursorPosition(std::min<int>(cursor, int(text.size())));
    }
    refusalCue->mark(field, false);
}

void legende::sendDetector(DetectorIndex index, QWidget *origin)
{
    if (blockiert)
        return;
    resends->sending(index, origin);
    const Detector &d = detectors[index];
    Q_EMIT(this->*d.send)(typedInput(d));
}

void legende::restoreShown(QLineEdit *field)
{
    resends->release(field);
    if (!shownCoordinates.contains(field))
        return;
    const QString text = numberText(shownCoordinates.value(field));
    if (field->text() != text)
        field->setText(text);
    refusalCue->mark(field, false);
}

QRectF legende::typedInput(const Detector &d) const
{
    const int index = d.size->currentIndex();
    const qreal side = index >= 0 ? groessen.at(index) : defaultDetectorSide;
    return QRectF(coordinate(d.x), coordinate(d.y), side, side);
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

QString legende::refusalReason(const QLineEdit *field) const
{
    const auto *validator = static_cast<const QDoubleValidator *>(field->validator());
    const QString range = tr("Erlaubt sind Zahlen von %1 bis %2 mit höchstens %3 Nachkommastellen.")
                              .arg(numberText(validator->bottom()), numberText(validator->top()))
                              .arg(validator->decimals());
    if (!LenientDoubleValidator::isAmbiguous(field->text()))
        return range;
    return tr("Mehrdeutig: „%1“ vor drei Ziffern kann Tausender trennen. Tausender ohne "
              "Trennzeichen schreiben.")
               .arg(QLocale().groupSeparator())
           + QLatin1Char(' ') + range;
}

void legende::on_brs_currentIndexChanged(int)
{
    sendDetector(Br, ui->brs);
}

void legende::on_bts_currentIndexChanged(int)
{
    sendDetector(Bt, ui->bts);
}

void legende::on_ars_currentIndexChanged(int)
{
    sendDetector(Ar, ui->ars);
}

void legende::on_ats_currentIndexChanged(int)
{
    sendDetector(At, ui->ats);
}

// The fields' ends reach the committer, which decides what counts as a commit.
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
    if (e->type() == QEvent::LanguageChange || e->type() == QEvent::PaletteChange) {
        if (e->type() == QEvent::LanguageChange) {
            ui->retranslateUi(this);
            nameForScreenReaders();
            fitToFont();
        }
        // The reason follows the language; a new colour scheme may have turned the fields'
        // background from light to dark.
        refusalCue->refresh();
    } else if (e->type() == QEvent::StyleChange) {
        // A style sheet set at run time brings its own fonts and padding; the widgets take them
        // on after this event.
        QMetaObject::invokeMethod(this, &legende::fitToFont, Qt::QueuedConnection);
    }
}

// Qt names a widget without a label of its own after the enclosing group box: every detector's
// group would be announced as "Position" and every swatch as "Legende". The names come from the
// texts just set, so they follow the language.
void legende::nameForScreenReaders()
{
    QGroupBox *const groups[] = {ui->groupBox_2, ui->groupBox_3, ui->groupBox_6, ui->groupBox_5};
    for (QGroupBox *group : groups)
        group->setAccessibleName(group->title());
    // Each field and box named with its detector: a screen reader that reads one out of its
    // group, as in a list of form fields, still says whose it is.
    static const char *const names[4][3] = {
        {QT_TR_NOOP("Alice Transmittiert X"), QT_TR_NOOP("Alice Transmittiert Y"),
         QT_TR_NOOP("Alice Transmittiert Größe")},
        {QT_TR_NOOP("Alice Reflektiert X"), QT_TR_NOOP("Alice Reflektiert Y"),
         QT_TR_NOOP("Alice Reflektiert Größe")},
        {QT_TR_NOOP("Bob Transmittiert X"), QT_TR_NOOP("Bob Transmittiert Y"),
         QT_TR_NOOP("Bob Transmittiert Größe")},
        {QT_TR_NOOP("Bob Reflektiert X"), QT_TR_NOOP("Bob Reflektiert Y"),
         QT_TR_NOOP("Bob Reflektiert Größe")}};
    for (int i = 0; i < int(detectors.size()); ++i) {
        const Detector &d = detectors[i];
        d.x->setAccessibleName(tr(names[i][0]));
        d.y->setAccessibleName(tr(names[i][1]));
        // Qt announces a combo box by its current entry and takes its name from the label it is
        // labelled by: both carry the detector.
        const QString size = tr(names[i][2]);
        d.size->setAccessibleName(size);
        for (QLabel *label : findChildren<QLabel *>()) {
            if (label->buddy() == d.size)
                label->setAccessibleName(size);
        }
    }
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
    // A refused text shows beside the warning sign.
    const QStringList refused{QStringLiteral("-1000.5"), QStringLiteral("1,000")};
    for (QLineEdit *field : fields())
        TextFit::fitLineEdit(field, coordinates, 0, 60, refused);
    for (const Detector &d : detectors)
        TextFit::fitComboBox(d.size, 60);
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
