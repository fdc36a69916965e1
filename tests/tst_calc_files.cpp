/*
 * Checks how kfaktor-calc treats files and standard streams: a table is replaced whole or left
 * alone, it is refused where it would overwrite its own input, and a failed run says why on
 * standard error. init() rebuilds input.csv and table.csv in the shared scratch folder before each
 * data row, so a row may link or overwrite them freely. The _data functions supply arguments and
 * shell snippets; the tests run them through CalcProcess, then compare the exit code, the error
 * lines and the bytes left on disk.
 */
#include "calcprocess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {
const QStringList placement = {"at=-100,0", "ar=-100,20", "bt=100,0", "br=100,-20"};
const QByteArray header = "at_x,at_y,ar_x,ar_y,bt_x,bt_y,br_x,br_y\n";
const QByteArray good = "-100,0,-100,20,100,0,100,-20\n";
// A table starts with its column names, so finding this text in table.csv shows that the file was
// not written.
const QByteArray oldTable = "an old table that must survive\n";

QByteArray contents(const QString &path)
{
    QFile file(path);
    // The placeholder differs from oldTable and from the start of an SVG, so a file that is gone
    // cannot pass for an untouched or a drawn one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString shellQuoted(const QString &path)
{
    // Single quotes keep spaces and $ in the path from the shell; the path itself must hold no
    // single quote, which would end the quoting.
    return QLatin1Char('\'') + path + QLatin1Char('\'');
}
} // namespace

class TestCalcFiles : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir scratch;

    QString path(const char *name) const { return scratch.filePath(QLatin1String(name)); }

private slots:
    void init()
    {
        // When a check in init() fails, Qt Test skips the test function for that row, so no run
        // starts in a half-prepared folder. QDir::System makes the listing below include dangling
        // symbolic links too.
        QVERIFY(scratch.isValid());
        // Every test starts from an input, a table from an earlier run and nothing else.
        for (const QString &name : QDir(scratch.path()).entryList(QDir::Files | QDir::System))
            QVERIFY(QFile::remove(scratch.filePath(name)));
        QVERIFY(writeFile(path("input.csv"), header + good + good));
        QVERIFY(writeFile(path("table.csv"), oldTable));
    }

    // Qt Test calls a _data function once, before init() runs for its first row. It may therefore
    // only work out names and must not rely on the files behind them.
    void failedRunKeepsTheTable_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        const QString table = path("table.csv");
        const QByteArray none;
        QTest::newRow("missing input")
            << QString() << QStringList{"--csv", path("absent.csv"), "-o", table} << none << 1
            << path("absent.csv") + ": No such file or directory";
        QTest::newRow("bad row 2") << QString() << QStringList{"--csv", "-", "-o", table}
                                   << header + good + "-100,x,-100,20,100,0,100,-20\n" + good << 2
                                   << "input: row 2 (line 3), column at_y: 'x' is not a number";
        QTest::newRow("bad header")
            << QString() << QStringList{"--csv", "-o", table} << QByteArray("at_x,at_y\n") + good
            << 2 << "input: header (line 1): column ar_x is missing";
        QTest::newRow("input is a folder")
            << QString() << QStringList{"--csv", scratch.path(), "-o", table} << none << 1
            << scratch.path() + ": Is a directory";
        // The limit counts blocks of 512 or 1024 bytes, depending on the shell, so 8 means 4 or 8
        // KiB. The sweep gives 20 / 0.001 + 1 = 20001 rows, far more than that. The expected
        // message needs the write to return EFBIG; SIGXFSZ with its default action would kill the
        // process before it could report anything.
        QTest::newRow("file size limit reached")
            << QStringLiteral("ulimit -f 8")
            << QStringList{"--sweep", "bt.x=90:110:0.001", "-o", table} + placement << none << 1
            << table + ": File too large";
    }

    /// A run that fails, whatever the reason, leaves the table's file as it was and no
    /// temporary file beside it.
    void failedRunKeepsTheTable()
    {
        QFETCH(QString, before);
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const CalcProcess::Run run = CalcProcess::runInShell(before, arguments, QString(), input);
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.errorLines(), QStringList(QStringLiteral("kfaktor-calc: ") + message));
        QCOMPARE(contents(path("table.csv")), oldTable);
        QCOMPARE(QDir(scratch.path()).entryList(QDir::Files),
                 QStringList({"input.csv", "table.csv"}));
    }

    /// The same run that succeeds replaces the table whole.
    void successfulRunReplacesTheTable()
    {
        const CalcProcess::Run run =
            CalcProcess::run({"--csv", path("input.csv"), "-o", path("table.csv")});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QByteArray());
        const QList<QStringList> rows = CalcProcess::csvRows(contents(path("table.csv")));
        // The header and the two good rows that init() wrote make 3.
        QCOMPARE(rows.size(), 3);
        // Row 2 is the last data row and column 23 the verdict, so ok here shows that the table
        // was written to its end.
        QCOMPARE(rows[2][23], QStringLiteral("ok"));
    }

    void tableOverItsInputIsRefused_data()
    {
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("redirections");
        QTest::addColumn<bool>("pipeInput");
        const QString input = path("input.csv");
        QTest::newRow("hard link")
            << "link.csv" << QStringList{"--csv", input, "-o", path("link.csv")} << QString()
            << false;
        QTest::newRow("symbolic link")
            << "symlink.csv" << QStringList{"--csv", input, "-o", path("symlink.csv")} << QString()
            << false;
        QTest::newRow("another spelling")
            << QString() << QStringList{"--csv", input, "-o", scratch.path() + "/./input.csv"}
            << QString() << false;
        QTest::newRow("/dev/stdin, the input file on standard input")
            << QString() << QStringList{"--csv", "-o", "/dev/stdin"} << "< " + shellQuoted(input)
            << false;
        QTest::newRow("/dev/stdin, the input through a pipe")
            << QString() << QStringList{"--csv", "-o", "/dev/stdin"} << QString() << true;
        // The >> matters: with > the shell would empty the input before the tool starts, and
        // nothing would be left to compare.
        QTest::newRow("standard output appended to the input")
            << QString() << QStringList{"--csv", input} << ">> " + shellQuoted(input) << false;
    }

    /// Input and table are compared as files, not as names: a table over its own input is
    /// refused before a row is written, and the input stays whole.
    void tableOverItsInputIsRefused()
    {
        QFETCH(QString, alias);
        QFETCH(QStringList, arguments);
        QFETCH(QString, redirections);
        QFETCH(bool, pipeInput);
        const QString input = path("input.csv");
        // ::link makes a hard link, a second name for the same inode, while QFile::link makes a
        // symbolic one on Unix. Rows without an alias need neither.
        if (alias == QLatin1String("link.csv"))
            QCOMPARE(::link(QFile::encodeName(input).constData(),
                            QFile::encodeName(path("link.csv")).constData()),
                     0);
        else if (!alias.isEmpty())
            QVERIFY(QFile::link(input, path("symlink.csv")));
        const QByteArray before = contents(input);
        const CalcProcess::Run run = CalcProcess::runInShell(QString(), arguments, redirections,
                                                             pipeInput ? before : QByteArray());
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(run.errorLines().size(), 1);
        // Only the ending is compared, as the rows name the output in different ways. The size
        // check has to come first, since [0] needs an element.
        QVERIFY2(run.errorLines()[0].endsWith(
                     QStringLiteral(": is the input file; write the table elsewhere")),
                 run.err.constData());
        QCOMPARE(contents(input), before);
    }

    void closedStandardStreams_data()
    {
        QTest::addColumn<QString>("redirections");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        // Counts the header as well: 2 is a single placement, 3 the two rows of input.csv. With -1
        // table.csv must still hold the old table.
        QTest::addColumn<int>("tableLines");
        QTest::addColumn<bool>("plotDrawn");
        const QStringList sweep = QStringList{"--sweep", "bt.x=90:110:10"} + placement;
        const QString plot = path("plot.svg");
        const QString table = path("table.csv");
        const QString outputClosed =
            QStringLiteral("standard output is closed; give the table a file with --output");
        // A newly opened file takes the lowest free descriptor. With 0 and 1 closed, the plot
        // could become descriptor 1 and receive the table meant for standard output.
        QTest::newRow("both closed, table to standard output and a plot")
            << "<&- >&-" << sweep + QStringList{"--plot", plot, "-o", "-"} << 1 << outputClosed
            << -1 << false;
        // A plot alone needs neither stream, so the run succeeds and leaves table.csv as it was.
        QTest::newRow("both closed, a plot alone")
            << "<&- >&-" << sweep + QStringList{"--plot", plot} << 0 << QString() << -1 << true;
        QTest::newRow("output closed, table to standard output")
            << ">&-" << placement << 1 << outputClosed << -1 << false;
        QTest::newRow("output closed, table to a file")
            << ">&-" << QStringList{"-o", table} + placement << 0 << QString() << 2 << false;
        QTest::newRow("input closed, batch from standard input")
            << "<&-" << QStringList{"--csv"} << 1
            << "standard input is closed; name the input file after --csv" << -1 << false;
        QTest::newRow("input closed, batch from a file")
            << "<&-" << QStringList{"--csv", path("input.csv"), "-o", table} << 0 << QString() << 3
            << false;
    }

    /// A closed standard stream is reported as such where the run needs it, and never lets the
    /// table land in another file; where the run does not need it, the run goes on.
    void closedStandardStreams()
    {
        QFETCH(QString, redirections);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QFETCH(int, tableLines);
        QFETCH(bool, plotDrawn);
        const CalcProcess::Run run = CalcProcess::runInShell(QString(), arguments, redirections);
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.errorLines(), message.isEmpty()
                                       ? QStringList()
                                       : QStringList(QStringLiteral("kfaktor-calc: ") + message));
        const QByteArray table = contents(path("table.csv"));
        if (tableLines < 0)
            QCOMPARE(table, oldTable);
        else
            QCOMPARE(CalcProcess::csvRows(table).size(), tableLines);
        const QByteArray plot = contents(path("plot.svg"));
        QCOMPARE(plot.startsWith("<?xml") && plot.contains("<svg"), plotDrawn);
        // at_x belongs to the table's header, so finding it here would mean that the table had
        // been written into the plot's file.
        QVERIFY(!plot.contains("at_x"));
    }

    /// A stream that fails partway (a full device) is reported with the system's reason.
    void writeFailsOnTheWay()
    {
        // /dev/full opens normally and answers each write with ENOSPC, so the failure shows while
        // writing and not when the stream is opened.
        const CalcProcess::Run run = CalcProcess::runInShell(
            QString(), QStringList{"--sweep", "bt.x=90:110:0.001"} + placement, "> /dev/full");
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.errorLines(),
                 QStringList("kfaktor-calc: standard output: No space left on device"));
    }
};

QTEST_GUILESS_MAIN(TestCalcFiles)
#include "tst_calc_files.moc"
