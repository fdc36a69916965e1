#pragma once

#include <QStringList>

class QComboBox;
class QLineEdit;
class QWidget;

/// Sizes that grow from the form's pixel values to what the current font needs, so that numbers,
/// size entries, labels and box titles are never cut.
namespace TextFit {

/// Drops the size hints that the widget's layouts and group boxes keep, so that texts set a
/// moment ago count at once rather than after the next layout pass.
void forgetSizeHints(QWidget *panel);

/// The width at which the line edit shows the widest of the texts whole, with room for the cursor.
int lineEditWidth(const QLineEdit *field, const QStringList &texts);

/// Gives the line edit the form's minimum and maximum width, each raised to what the texts need.
/// A field that may show an icon in it needs room for the texts it shows beside the icon too.
void fitLineEdit(QLineEdit *field, const QStringList &texts, int minWidth, int maxWidth,
                 const QStringList &textsBesideIcon = {});

/// Gives the combo box the form's fixed width, raised to what its widest entry needs.
void fitComboBox(QComboBox *box, int width);

/// Gives the widget the form's minimum and maximum width, each raised to its minimum size hint
/// (for a group box that covers both its title and its contents).
void fitBoxWidth(QWidget *w, int minWidth, int maxWidth);

} // namespace TextFit
