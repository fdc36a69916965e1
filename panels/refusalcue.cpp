#include "panels/refusalcue.h"

#include <QAction>
#include <QIcon>
#include <QLineEdit>
#include <QStyle>

#include <utility>

namespace {
// A red that stays readable on the fields' background, in a light and in a dark colour scheme.
QColor errorTextColour(const QPalette &palette)
{
    return palette.color(QPalette::Base).lightness() >= 128 ? QColor(0xc0, 0x00, 0x00)
                                                            : QColor(0xff, 0x80, 0x80);
}
} // namespace

RefusalCue::RefusalCue(Reason reason, QWidget *panel)
    : QObject(panel), reason(std::move(reason)), panel(panel)
{}

void RefusalCue::watch(QLineEdit *field)
{
    const QIcon warning =
        QIcon::fromTheme(QStringLiteral("dialog-warning"),
                         panel->style()->standardIcon(QStyle::SP_MessageBoxWarning));
    QAction *sign = field->addAction(warning, QLineEdit::TrailingPosition);
    sign->setVisible(false);
    signs.insert(field, sign);
    connect(field, &QLineEdit::textEdited, this, [this, field] { mark(field, isRefused(field)); });
}

bool RefusalCue::isRefused(const QLineEdit *field)
{
    return !field->text().isEmpty() && !field->hasAcceptableInput();
}

// The colour alone does not do: a style sheet may set the fields' colours, and not everybody
// tells red from black. The sign and the description need no colour.
void RefusalCue::mark(QLineEdit *field, bool refused)
{
    QAction *sign = signs.value(field);
    if (refused) {
        QPalette colours;
        colours.setColor(QPalette::Text, errorTextColour(panel->palette()));
        field->setPalette(colours);
        const QString why = reason(field);
        sign->setToolTip(why);
        // The sign is a tool button of the field's; a screen reader names it by its text.
        sign->setText(why);
        sign->setVisible(true);
        // Qt tells assistive tools of the change, so a screen reader announces it.
        field->setAccessibleDescription(why);
    } else if (sign->isVisible()) {
        field->setPalette(QPalette());
        sign->setVisible(false);
        field->setAccessibleDescription(QString());
    }
}

void RefusalCue::refresh()
{
    for (auto it = signs.cbegin(); it != signs.cend(); ++it) {
        if (it.value()->isVisible())
            mark(it.key(), true);
    }
}
