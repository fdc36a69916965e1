#pragma once

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QStringList>

/// Runs the real kfaktor-calc and takes its output apart.
class CalcProcess
{
public:
    struct Run
    {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
        /// stderr's lines without the final line break.
        QStringList errorLines() const;
    };

    /// The environment the tool runs in by default: the test's own, without a display.
    static QProcessEnvironment environment();

    static Run run(const QStringList &arguments, const QByteArray &input = QByteArray(),
                   const QProcessEnvironment &environment = CalcProcess::environment());

    /// Runs the tool through /bin/sh: before runs first in the same shell (a ulimit, say), and
    /// redirections apply to the tool itself ("<&- >&-" closes its standard input and output).
    static Run runInShell(const QString &before, const QStringList &arguments,
                          const QString &redirections, const QByteArray &input = QByteArray());

    /// The rows of CSV text, fields split at commas outside quotes, quotes removed.
    static QList<QStringList> csvRows(const QByteArray &csv);
};
