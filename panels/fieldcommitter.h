#pragma once

#include <QList>
#include <QObject>
#include <QSet>

class QLineEdit;

/// Decides when the user is done with one of the watched line edits: Return or Enter on
/// acceptable text, or leaving the field with acceptable text, changed or not. Each such end is
/// reported once, although Qt reports a changed field's focus loss a second time. It also knows
/// which field the user is typing into, so that nothing else overwrites it meanwhile.
class FieldCommitter : public QObject
{
    Q_OBJECT

public:
    explicit FieldCommitter(QObject *parent = nullptr);

    void watch(QLineEdit *field);
    /// To be called for the field's editingFinished: a commit, unless it comes from a focus loss
    /// that has already committed.
    void finished(QLineEdit *field);
    /// True while the user has changed the field's text since it got the focus, and has neither
    /// committed it, nor left it, nor pressed Escape.
    bool isBeingEdited(const QLineEdit *field) const;

Q_SIGNALS:
    void committed(QLineEdit *field);
    /// Return or Enter on text that the field's validator does not accept.
    void rejected(QLineEdit *field);
    /// Escape: the user gives the edit up.
    void abandoned(QLineEdit *field);
    /// Ctrl+Z or Ctrl+Shift+Z in a field that has no typing of its own to take back or bring
    /// back: the window's undo or redo is meant.
    void undoRequested();
    void redoRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QLineEdit *> fields;
    QSet<const QLineEdit *> beingEdited;
    /// The field whose focus loss has just committed; the editingFinished that the same focus
    /// loss fires afterwards must not commit a second time.
    const QLineEdit *alreadyCommitted = nullptr;
};
