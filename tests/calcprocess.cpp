/*
 * Starts a program as a child process, feeds it its whole input, waits for its end and returns
 * exit code, output and error text in one Run. run() starts the tool directly and runInShell()
 * through a shell script; both go through runProgram(). csvRows() and errorLines() split collected
 * text into parts a test can compare.
 */
#include "calcprocess.h"

#include <QProcess>
#include <QtTest>

// Chops one line break only, so "a\n\n" gives "a" and an empty line, while empty text or a lone
// line break gives no lines.
QStringList CalcProcess::Run::errorLines() const
{
    QString text = QString::fromUtf8(err);
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

QProcessEnvironment CalcProcess::environment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    return env;
}

namespace {
CalcProcess::Run runProgram(const QString &program, const QStringList &arguments,
                            const QByteArray &input, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    CalcProcess::Run run;
    // After a failed start, a crash or a timeout the Run goes back as built, with exit code -1 and
    // no output, even if the program had written some.
    if (!process.waitForStarted()) {
        qWarning("kfaktor-calc did not start: %s", qPrintable(process.errorString()));
        return run;
    }
    process.write(input);
    // Ends the program's standard input once the data is written; one that reads to the end would
    // otherwise wait until the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        qWarning("kfaktor-calc did not end normally");
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}
} // namespace

CalcProcess::Run CalcProcess::run(const QStringList &arguments, const QByteArray &input,
                                  const QProcessEnvironment &environment)
{
    return runProgram(QStringLiteral(KFAKTOR_CALC), arguments, input, environment);
}

// exec puts the tool in the shell's place, so the exit code is the tool's own and limits set by
// before apply to it.
CalcProcess::Run CalcProcess::runInShell(const QString &before, const QStringList &arguments,
                                         const QString &redirections, const QByteArray &input)
{
    // The tool's path and arguments reach the script as "$0" and "$@", never as script text.
    const QString script = (before.isEmpty() ? QString() : before + QStringLiteral("; "))
                           + QStringLiteral("exec \"$0\" \"$@\" ") + redirections;
    return runProgram(QStringLiteral("/bin/sh"),
                      QStringList{QStringLiteral("-c"), script, QStringLiteral(KFAKTOR_CALC)}
                          + arguments,
                      input, environment());
}

QList<QStringList> CalcProcess::csvRows(const QByteArray &csv)
{
    QList<QStringList> rows;
    const QString text = QString::fromUtf8(csv);
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one: "a""b" yields a"b. The second is
            // skipped, or it would end the quoted part.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            row << field;
            field.clear();
        } else if (c == QLatin1Char('\n')) {
            row << field;
            rows << row;
            row.clear();
            field.clear();
        } else {
            field += c;
        }
    }
    // A last line without its line break is a cut-off row; keep it so tests see it.
    if (!field.isEmpty() || !row.isEmpty())
        rows << (row << field);
    return rows;
}
