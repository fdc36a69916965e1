#pragma once

#include <QHash>
#include <QList>
#include <QRectF>
#include <QWidget>

#include <array>

class FieldCommitter;
class QComboBox;
class QLineEdit;
class RefusalCue;
class ResendQueue;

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
    // The centre in x and y, and the size.
    void atnpos(QRectF centredArea);
    void arnpos(QRectF centredArea);
    void btnpos(QRectF centredArea);
    void brnpos(QRectF centredArea);
    /// Undo or redo pressed in a field that has no typing of its own to take back.
    void undoRequested();
    void redoRequested();

public Q_SLOTS:
    // The active area, x and y its top-left corner.
    void atpos(QRectF area);
    void arpos(QRectF area);
    void btpos(QRectF area);
    void brpos(QRectF area);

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
    /// One detector's widgets and the signal that sends it.
    struct Detector
    {
        QLineEdit *x;
        QLineEdit *y;
        QComboBox *size;
        void (legende::*send)(QRectF centredArea);
    };
    enum DetectorIndex { At, Ar, Bt, Br };

    void showDetector(DetectorIndex d, const QRectF &area);
    void showNumber(QLineEdit *field, double value);
    /// Sends the detector, unless the panel is writing its own widgets. origin is the widget
    /// whose change the user made.
    void sendDetector(DetectorIndex d, QWidget *origin);
    /// Gives the field the detector's value back: the user pressed Escape.
    void restoreShown(QLineEdit *field);
    /// What the detector's widgets hold: the centre from the two fields, the side from the size
    /// box.
    QRectF typedInput(const Detector &d) const;
    /// What the field contributes when its detector is sent.
    double coordinate(const QLineEdit *field) const;
    /// Why the field's text is refused, in the current language.
    QString refusalReason(const QLineEdit *field) const;
    /// Gives the detector groups and the swatches the names a screen reader announces.
    void nameForScreenReaders();
    /// The detector that owns the field.
    DetectorIndex detectorOf(const QLineEdit *field) const;
    QList<QLineEdit *> fields() const;
    /// Widens the fields, the boxes and the panel, where the font needs it, so that every text
    /// fits whole and the panel scrolls only up and down.
    void fitToFont();

    Ui::legende *ui;
    /// The sides a size box offers, in the order of its entries.
    QList<double> groessen;
    bool blockiert;
    /// at, ar, bt, br.
    std::array<Detector, 4> detectors;
    /// Each field's coordinate as the view last reported it.
    QHash<const QLineEdit *, double> shownCoordinates;
    /// Says when an edit of one of the eight fields is finished.
    FieldCommitter *committer;
    /// Marks the fields whose text is refused.
    RefusalCue *refusalCue;
    /// Sends again what the view dropped while its tick was pending.
    ResendQueue *resends;
};
