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
    for (QGroupBox *group : panel->findChildren<QGroupBox *>())
        group->updateGeometry();
}

int lineEditWidth(const QLineEdit *field, const QStringList &texts)
{
    const QFontMetrics fm = field->fontMetrics();
    int text = 0;
    for (const QString &t : texts)
        text = qMax(text, fm.horizontalAdvance(t));

    // The same sum QLineEdit makes for its own size hint: two free pixels on either side and the
    // text margins; one pixel more for the cursor after the last character, or the edit scrolls.
    const QMargins margins = field->textMargins();
    const QSize inner(text + 1 + 2 * 2 + margins.left() + margins.right(), fm.height());
    QStyleOptionFrame option;
    option.initFrom(field);
    option.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth,
                                                                       &option, field)
                                         : 0;
    return field->style()->sizeFromContents(QStyle::CT_LineEdit, &option, inner, field).width();
}

void fitLineEdit(QLineEdit *field, const QStringList &texts, int minWidth, int maxWidth,
                 const QStringList &textsBesideIcon)
{
    int needed = lineEditWidth(field, texts);
    if (!textsBesideIcon.isEmpty()) {
        // What QLineEdit takes from the text for an action shown in it: the small icon size,
        // six pixels around the icon and a quarter of its size as a gap.
        const int icon = field->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, field);
        needed = qMax(needed, lineEditWidth(field, textsBesideIcon) + icon + 6 + icon / 4);
    }
    field->setMinimumWidth(qMax(minWidth, needed));
    field->setMaximumWidth(qMax(maxWidth, needed));
}

void fitComboBox(QComboBox *box, int width)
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
    const QSize inner(text + 2, fm.height());
    const int needed =
        box->style()->sizeFromContents(QStyle::CT_ComboBox, &option, inner, box).width();
    box->setFixedWidth(qMax(width, needed));
}

void fitBoxWidth(QWidget *w, int minWidth, int maxWidth)
{
    const int needed = w->minimumSizeHint().width();
    w->setMinimumWidth(qMax(minWidth, needed));
    w->setMaximumWidth(qMax(maxWidth, needed));
}

} // namespace TextFit
