#pragma once

#include <QList>
#include <QObject>

class QLineEdit;

/// Decides when the user is done with one of the watched line edits: Return or Enter on
/// acceptable text, or leaving the field with acceptable text, changed or not. Each such end is
/// reported once, although Qt reports a changed field's focus loss a second time.
class FieldCommitter : public QObject
{
    Q_OBJECT

public:
    explicit FieldCommitter(QObject *parent = nullptr);

    void watch(QLineEdit *field);
    /// To be called for the field's editingFinished: a commit, unless it comes from a focus loss
    /// that has already committed.
    void finished(QLineEdit *field);

Q_SIGNALS:
    void committed(QLineEdit *field);
    /// Return or Enter on text that the field's validator does not accept.
    void rejected(QLineEdit *field);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QLineEdit *> fields;
    /// The field whose focus loss has just committed; the editingFinished that the same focus
    /// loss fires afterwards must not commit a second time.
    const QLineEdit *alreadyCommitted = nullptr;
};
