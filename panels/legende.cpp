#include "panels/legende.h"
#include "ui_legende.h"

#include "panels/lenientdoublevalidator.h"
#include "panels/textfit.h"
#include "view/farben.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QGraphicsScene>
#include <QScrollBar>

#include <array>

namespace {
// Side lengths of the size boxes' entries, by index.
constexpr std::array<qreal, 5> seitenlaengen{20, 25, 30, 35, 40};
// What a detector gets when its size box shows no entry.
constexpr qreal standardSeite = 30;

// printf's "%g": six significant digits and a point, whatever the user's locale.
QString zahlText(double wert)
{
    return QString::number(wert);
}

void faerbe(QGraphicsView *feld, const QColor &farbe)
{
    feld->setBackgroundBrush(QBrush(farbe, Qt::SolidPattern));
    feld->setScene(new QGraphicsScene(feld));
}
} // namespace

legende::legende(QWidget *parent) : QWidget(parent), ui(new Ui::legende)
{
    groessen << QStringLiteral("20x20") << QStringLiteral("25x25") << QStringLiteral("30x30")
             << QStringLiteral("35x35") << QStringLiteral("40x40");
    // Nothing is sent before the cone view has reported the detectors for the first time.
    blockiert = true;
    ui->setupUi(this);

    faerbe(ui->fat, farbeAt);
    faerbe(ui->far, farbeAr);
    faerbe(ui->fbt, farbeBt);
    faerbe(ui->fbr, farbeBr);

    auto *pruefer = new LenientDoubleValidator(-1000, 1000, 4, this);
    for (QLineEdit *feld : felder()) {
        feld->setValidator(pruefer);
        feld->installEventFilter(this);
    }

    for (QComboBox *box : {ui->ats, ui->ars, ui->bts, ui->brs})
        box->addItems(groessen);
    fitToFont();
}

legende::~legende()
{
    delete ui;
}

QList<QLineEdit *> legende::felder() const
{
    return {ui->atx, ui->aty, ui->arx, ui->ary, ui->btx, ui->bty, ui->brx, ui->bry};
}

void legende::atpos(QRectF rect)
{
    zeige(rect, ui->atx, ui->aty, ui->ats);
}

void legende::arpos(QRectF rect)
{
    zeige(rect, ui->arx, ui->ary, ui->ars);
}

void legende::btpos(QRectF rect)
{
    zeige(rect, ui->btx, ui->bty, ui->bts);
}

void legende::brpos(QRectF rect)
{
    zeige(rect, ui->brx, ui->bry, ui->brs);
}

// The view reports the area's top-left corner; the panel shows its centre.
void legende::zeige(const QRectF &rect, QLineEdit *x, QLineEdit *y, QComboBox *groesse)
{
    blockiert = true;
    x->setText(zahlText(rect.x() + rect.width() * 0.5));
    y->setText(zahlText(rect.y() + rect.height() * 0.5));
    groesse->setCurrentIndex(groessen.indexOf(groessenText(rect.width(), rect.height())));
    blockiert = false;
}

QString legende::groessenText(qreal breite, qreal hoehe)
{
    return QStringLiteral("%1x%2").arg(zahlText(breite), zahlText(hoehe));
}

QRectF legende::eingabe(const QLineEdit *x, const QLineEdit *y, const QComboBox *groesse) const
{
    const int index = groesse->currentIndex();
    const qreal seite =
        index >= 0 && index < int(seitenlaengen.size()) ? seitenlaengen[index] : standardSeite;
    return QRectF(LenientDoubleValidator::toDouble(x->text()),
                  LenientDoubleValidator::toDouble(y->text()), seite, seite);
}

void legende::sendeAt()
{
    Q_EMIT atnpos(eingabe(ui->atx, ui->aty, ui->ats));
}

void legende::sendeAr()
{
    Q_EMIT arnpos(eingabe(ui->arx, ui->ary, ui->ars));
}

void legende::sendeBt()
{
    Q_EMIT btnpos(eingabe(ui->btx, ui->bty, ui->bts));
}

void legende::sendeBr()
{
    Q_EMIT brnpos(eingabe(ui->brx, ui->bry, ui->brs));
}

void legende::sendeFuer(const QObject *feld)
{
    if (feld == ui->atx || feld == ui->aty)
        sendeAt();
    else if (feld == ui->arx || feld == ui->ary)
        sendeAr();
    else if (feld == ui->btx || feld == ui->bty)
        sendeBt();
    else if (feld == ui->brx || feld == ui->bry)
        sendeBr();
}

bool legende::schonGesendetVon(const QObject *feld)
{
    if (schonGesendet != feld)
        return false;
    schonGesendet = nullptr;
    return true;
}

// Leaving a field with acceptable text sends its detector, changed or not. QLineEdit fires
// editingFinished on focus loss only when the text changed since it last fired, so the panel
// watches the focus itself.
bool legende::eventFilter(QObject *watched, QEvent *event)
{
    auto *feld = qobject_cast<QLineEdit *>(watched);
    if (!feld || !felder().contains(feld))
        return QWidget::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
        // A new edit begins; whatever finishes it is a send of its own.
        if (schonGesendet == feld)
            schonGesendet = nullptr;
        break;
    case QEvent::FocusOut: {
        schonGesendet = nullptr;
        // The field's own context menu takes the focus without ending the edit.
        const QWidget *popup = QApplication::activePopupWidget();
        const bool eigenesMenue =
            static_cast<QFocusEvent *>(event)->reason() == Qt::PopupFocusReason && popup
            && popup->parentWidget() == feld;
        if (!blockiert && !eigenesMenue && feld->hasAcceptableInput()) {
            sendeFuer(feld);
            schonGesendet = feld;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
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
    if (!schonGesendetVon(ui->bry) && !blockiert)
        sendeBr();
}

void legende::on_brx_editingFinished()
{
    if (!schonGesendetVon(ui->brx) && !blockiert)
        sendeBr();
}

void legende::on_bty_editingFinished()
{
    if (!schonGesendetVon(ui->bty) && !blockiert)
        sendeBt();
}

void legende::on_btx_editingFinished()
{
    if (!schonGesendetVon(ui->btx) && !blockiert)
        sendeBt();
}

void legende::on_ary_editingFinished()
{
    if (!schonGesendetVon(ui->ary) && !blockiert)
        sendeAr();
}

void legende::on_arx_editingFinished()
{
    if (!schonGesendetVon(ui->arx) && !blockiert)
        sendeAr();
}

void legende::on_aty_editingFinished()
{
    if (!schonGesendetVon(ui->aty) && !blockiert)
        sendeAt();
}

void legende::on_atx_editingFinished()
{
    if (!schonGesendetVon(ui->atx) && !blockiert)
        sendeAt();
}

void legende::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        fitToFont();
    }
}

// The form's pixel sizes suit a small font; with a larger one coordinates, size entries and
// names would be cut, so each widget grows just as far as its texts need.
void legende::fitToFont()
{
    TextFit::forgetSizeHints(ui->scrollAreaWidgetContents);
    const QStringList koordinaten{QStringLiteral("-187.346"), QStringLiteral("-1000")};
    for (QLineEdit *feld : felder())
        TextFit::fitLineEdit(feld, koordinaten, 0, 60);
    for (QComboBox *box : {ui->ats, ui->ars, ui->bts, ui->brs})
        TextFit::fitComboBox(box, 60);
    // The box, too, keeps the width that the German names gave it.
    ui->groupBox->setMinimumSize(
        ui->groupBox->minimumSize().expandedTo(ui->groupBox->minimumSizeHint()));
    ui->groupBox_4->setMaximumHeight(qMax(134, ui->groupBox_4->sizeHint().height()));

    // Wide enough for the contents beside a vertical scroll bar, so that a short window never
    // brings a horizontal one as well. Never narrower than before: the panel starts with the
    // longer German names, and a language switch should not shift the cone view.
    const int inhalt = ui->scrollAreaWidgetContents->minimumSizeHint().width();
    const int breite =
        qMax(minimumWidth(), inhalt + 2 * ui->scrollArea->frameWidth()
                                 + ui->scrollArea->verticalScrollBar()->sizeHint().width());
    setMinimumWidth(breite);
    setMaximumWidth(breite);
}
