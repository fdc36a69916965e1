#include "panels/fieldcommitter.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

FieldCommitter::FieldCommitter(QObject *parent) : QObject(parent)
{}

void FieldCommitter::watch(QLineEdit *field)
{
    fields.append(field);
    field->installEventFilter(this);
    // Only a field with the focus is typed into; text changed from elsewhere (an assistive tool
    // setting it) is no edit in progress.
    connect(field, &QLineEdit::textEdited, this, [this, field] {
        if (field->hasFocus())
            beingEdited.insert(field);
    });
}

void FieldCommitter::finished(QLineEdit *field)
{
    if (alreadyCommitted == field) {
        alreadyCommitted = nullptr;
        return;
    }
    beingEdited.remove(field);
    Q_EMIT committed(field);
}

bool FieldCommitter::isBeingEdited(const QLineEdit *field) const
{
    return beingEdited.contains(field);
}

// QLineEdit fires editingFinished on focus loss only when the text changed since it last fired,
// so the committer watches the focus itself.
bool FieldCommitter::eventFilter(QObject *watched, QEvent *event)
{
    auto *field = qobject_cast<QLineEdit *>(watched);
    if (!field || !fields.contains(field))
        return QObject::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::KeyPress: {
        // Undo and redo belong to the field only while it is typed into and has typing to take
        // back; otherwise they are the window's, which undo placement changes.
        auto *press = static_cast<QKeyEvent *>(event);
        const bool undo = press->matches(QKeySequence::Undo);
        const bool redo = press->matches(QKeySequence::Redo);
        if ((undo || redo)
            && !(beingEdited.contains(field)
                 && (undo ? field->isUndoAvailable() : field->isRedoAvailable()))) {
            Q_EMIT undo ? undoRequested() : redoRequested();
            return true;
        }
        const int key = press->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !field->hasAcceptableInput())
            Q_EMIT rejected(field);
        if (key == Qt::Key_Escape) {
            beingEdited.remove(field);
            Q_EMIT abandoned(field);
        }
        // A new edit begins; whatever finishes it is a commit of its own.
        if (alreadyCommitted == field)
            alreadyCommitted = nullptr;
        break;
    }
    case QEvent::ShortcutOverride:
        if (alreadyCommitted == field)
            alreadyCommitted = nullptr;
        break;
    case QEvent::FocusIn:
        if (alreadyCommitted == field)
            alreadyCommitted = nullptr;
        break;
    case QEvent::FocusOut: {
        alreadyCommitted = nullptr;
        // The field's own context menu takes the focus without ending the edit.
        const QWidget *popup = QApplication::activePopupWidget();
        const bool ownMenu = static_cast<QFocusEvent *>(event)->reason() == Qt::PopupFocusReason
                             && popup && popup->parentWidget() == field;
        if (ownMenu)
            break;
        beingEdited.remove(field);
        if (field->hasAcceptableInput()) {
            alreadyCommitted = field;
            Q_EMIT committed(field);
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
