#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QTranslator>

/// A translator that translates nothing and notes every lookup that reaches it. Installed last,
/// it is asked first, so it sees every (context, source) the program looks up.
class LookupRecorder : public QTranslator
{
    Q_OBJECT

public:
    using Lookup = QPair<QString, QString>;

    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override;
    /// Not empty, so installing it sends every window a language change.
    bool isEmpty() const override { return false; }

    /// Lookups in the program's own contexts: Qt's classes (all named Q...) are left out,
    /// except the QObject context the program uses itself.
    QList<Lookup> programLookups() const;
    void clear() { recorded.clear(); }

private:
    mutable QList<Lookup> recorded;
};
