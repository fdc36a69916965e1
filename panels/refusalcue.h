#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QLineEdit;
class QWidget;

/// Shows that a line edit's text is refused, and why, three ways that need no colour alone: the
/// text in the error colour, a warning sign in the field whose tool tip gives the reason, and the
/// reason as the field's description, which a screen reader announces when it changes.
class RefusalCue : public QObject
{
    Q_OBJECT

public:
    /// Why a field's text is refused, in the current language.
    using Reason = std::function<QString(const QLineEdit *field)>;

    /// The error colour is chosen against the panel's colours, the sign from its style.
    RefusalCue(Reason reason, QWidget *panel);

    /// Gives the field its sign, hidden, and marks or clears it at every keystroke.
    void watch(QLineEdit *field);
    /// Shows the cue on the field, or takes it away again.
    void mark(QLineEdit *field, bool refused);
    /// Shows the cue on every marked field again: the language or the colour scheme changed.
    void refresh();
    /// True when the field holds text that it would not send.
    static bool isRefused(const QLineEdit *field);

private:
    Reason reason;
    QWidget *panel;
    /// Each watched field's warning sign, visible while the field is marked.
    QHash<QLineEdit *, QAction *> signs;
};
