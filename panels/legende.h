#pragma once

#include <QHash>
#include <QRectF>
#include <QSet>
#include <QStringList>
#include <QWidget>

class FieldCommitter;
class QComboBox;
class QLineEdit;

namespace Ui {
class legende;
}

/// The column beside the cone view: the detectors' colours, and for each detector its centre and
/// size, shown after every update tick and sent back to the view when the user changes them.
class legende : public QWidget
{
    Q_OBJECT

public:
    explicit legende(QWidget *parent = nullptr);
    ~legende() override;

Q_SIGNALS:
    void atnpos(QRectF rect);
    void arnpos(QRectF rect);
    void btnpos(QRectF rect);
    void brnpos(QRectF rect);

public Q_SLOTS:
    void atpos(QRectF rect);
    void arpos(QRectF rect);
    void btpos(QRectF rect);
    void brpos(QRectF rect);

protected:
    void changeEvent(QEvent *e) override;

private Q_SLOTS:
    void on_brs_currentIndexChanged(int);
    void on_bts_currentIndexChanged(int);
    void on_ars_currentIndexChanged(int);
    void on_ats_currentIndexChanged(int);
    void on_bry_editingFinished();
    void on_brx_editingFinished();
    void on_bty_editingFinished();
    void on_btx_editingFinished();
    void on_ary_editingFinished();
    void on_arx_editingFinished();
    void on_aty_editingFinished();
    void on_atx_editingFinished();

private:
    void sendeAt();
    void sendeAr();
    void sendeBt();
    void sendeBr();
    QString groessenText(qreal breite, qreal hoehe);

    void showDetector(const QRectF &rect, QLineEdit *x, QLineEdit *y, QComboBox *sizeBox);
    void showNumber(QLineEdit *field, double value);
    /// The rectangle a send carries: the centre from the two fields, the side from the size box.
    QRectF typedInput(const QLineEdit *x, const QLineEdit *y, const QComboBox *sizeBox) const;
    /// What the field contributes when its detector is sent.
    double coordinate(const QLineEdit *field) const;
    /// True when the field holds text that it would not send.
    static bool isRefused(const QLineEdit *field);
    /// Draws the field's text in the error colour, or takes that colour away again.
    void markRefused(QLineEdit *field, bool refused);
    /// Gives the detector groups and the swatches the names a screen reader announces.
    void nameForScreenReaders();
    /// Runs the sending operation of the detector that owns the field.
    void sendDetectorOf(const QObject *field);
    QList<QLineEdit *> fields() const;
    /// Widens the fields, the boxes and the panel, where the font needs it, so that every text
    /// fits whole and the panel scrolls only up and down.
    void fitToFont();

    Ui::legende *ui;
    QStringList groessen;
    bool blockiert;
    /// Each field's coordinate as the view last reported it.
    QHash<const QLineEdit *, double> shownCoordinates;
    /// The fields drawn in the error colour.
    QSet<const QLineEdit *> markedFields;
    /// Says when an edit of one of the eight fields is finished.
    FieldCommitter *committer;
};
