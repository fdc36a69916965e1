#include "panels/textfit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>

namespace TextFit {

void forgetSizeHints(QWidget *panel)
{
    for (QLayout *layout : panel->findChildren<QLayout *>())
        layout->invalidate();
    for (QGroupBox *kasten : panel->findChildren<QGroupBox *>())
        kasten->updateGeometry();
}

int lineEditWidth(const QLineEdit *feld, const QStringList &texte)
{
    const QFontMetrics fm = feld->fontMetrics();
    int text = 0;
    for (const QString &t : texte)
        text = qMax(text, fm.horizontalAdvance(t));

    // The same sum QLineEdit makes for its own size hint: two free pixels on either side and the
    // text margins; one pixel more for the cursor after the last character, or the edit scrolls.
    const QMargins raender = feld->textMargins();
    const QSize innen(text + 1 + 2 * 2 + raender.left() + raender.right(), fm.height());
    QStyleOptionFrame option;
    option.initFrom(feld);
    option.lineWidth = feld->hasFrame()
                           ? feld->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, feld)
                           : 0;
    return feld->style()->sizeFromContents(QStyle::CT_LineEdit, &option, innen, feld).width();
}

void fitLineEdit(QLineEdit *feld, const QStringList &texte, int minBreite, int maxBreite)
{
    const int noetig = lineEditWidth(feld, texte);
    feld->setMinimumWidth(qMax(minBreite, noetig));
    feld->setMaximumWidth(qMax(maxBreite, noetig));
}

void fitComboBox(QComboBox *box, int breite)
{
    // The widest entry, a free pixel either side of it, and whatever the style adds around the
    // text for the frame and the arrow. The box's own size hint asks for a good deal more.
    const QFontMetrics fm = box->fontMetrics();
    int text = 0;
    for (int i = 0; i < box->count(); ++i)
        text = qMax(text, fm.horizontalAdvance(box->itemText(i)));
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.frame = box->hasFrame();
    const QSize innen(text + 2, fm.height());
    const int noetig =
        box->style()->sizeFromContents(QStyle::CT_ComboBox, &option, innen, box).width();
    box->setFixedWidth(qMax(breite, noetig));
}

void fitBoxWidth(QWidget *w, int minBreite, int maxBreite)
{
    const int noetig = w->minimumSizeHint().width();
    w->setMinimumWidth(qMax(minBreite, noetig));
    w->setMaximumWidth(qMax(maxBreite, noetig));
}

} // namespace TextFit
