#include "calcprocess.h"

#include "calc/parallelrows.h"
#include "calc/progressline.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
const QStringList placement = {"at=-215,0", "ar=-215,20", "bt=215,0", "br=215,-20"};

/// A batch with all a table can hold: placements of every verdict, on and off the ring, an
/// extra column with quotes, blank lines, and two bad rows.
QByteArray batch()
{
    QByteArray text = "at_x,at_y,at_side,ar_x,ar_y,ar_side,note,bt_x,bt_y,bt_side,br_x,br_y,"
                      "br_side\n";
    for (int i = 0; i < 300; ++i) {
        const double jitter = (i * 37 % 17) - 8;
        text += QByteArray::number(-200 + jitter / 2) + ',' + QByteArray::number(jitter / 4)
                + ",30," + QByteArray::number(-205 + jitter) + ",20," + (i % 3 ? "30" : "")
                + ",\"n, " + QByteArray::number(i) + "\"," + QByteArray::number(200 - jitter)
                + ",0,30," + QByteArray::number(200 + jitter / 3) + ",-20,35\n";
        if (i == 40)
            text += "\n";
        if (i == 100 || i == 211)
            text += "-200,0,30,-200,x,30,bad,200,0,30,200,-20,30\n";
    }
    return text;
}

/// Photon pairs enough that one placement takes this build on two threads about four seconds,
/// well past the second after which the progress line shows: a sanitizer's build draws far
/// fewer pairs a second than a release. Found once, from a shorter run.
QString longRunPairs()
{
    static const QString pairs = [] {
        constexpr double probe = 5e7;
        QElapsedTimer timer;
        timer.start();
        CalcProcess::run(
            QStringList{"--threads", "2", "--ring", "gauss", "--photons", QString::number(probe)}
            + placement);
        const double seconds = std::max(1e-3, timer.nsecsElapsed() / 1e9);
        return QString::number(std::clamp(std::round(probe * 4 / seconds / 1e7) * 1e7, probe, 1e10),
                               'g', 12);
    }();
    return pairs;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

/// Runs the tool with standard error on a pseudo-terminal 100 columns wide and standard output
/// into outputPath, or on the terminal too when outputPath is empty; returns what reached the
/// terminal.
QByteArray onTerminal(const QStringList &arguments, const QString &outputPath, int &status)
{
    QList<QByteArray> strings{QByteArray(KFAKTOR_CALC)};
    for (const QString &a : arguments)
        strings << a.toUtf8();
    std::vector<char *> argv;
    for (QByteArray &s : strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    const QByteArray output = QFile::encodeName(outputPath);
    winsize size{};
    size.ws_col = 100;
    size.ws_row = 24;
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, &size);
    if (child == 0) {
        const int out =
            output.isEmpty() ? 1 : ::open(output.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || dup2(out, 1) < 0)
            _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    QByteArray seen;
    if (child < 0)
        return seen;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(terminal, buffer, sizeof buffer);
        if (got > 0)
            seen.append(buffer, got);
        else if (got < 0 && errno == EINTR)
            continue;
        else
            break; // EIO once the child has gone
    }
    int wstatus = 0;
    waitpid(child, &wstatus, 0);
    ::close(terminal);
    status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    return seen;
}
} // namespace

class TestCalcParallel : public QObject
{
    Q_OBJECT

    QTemporaryDir scratch;
    QString path(const QString &name) const { return scratch.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(scratch.isValid());
        QVERIFY(writeFile(path("batch.csv"), batch()));
        const QList<QByteArray> lines = batch().split('\n');
        QVERIFY(writeFile(path("three.csv"), lines.mid(0, 4).join('\n') + '\n'));
        QVERIFY(writeFile(path("header.csv"), lines[0] + '\n'));
    }

    void sameBytesForAnyThreadCount_data()
    {
        QTest::addColumn<QStringList>("arguments");
        const QString input = path("batch.csv");
        QTest::newRow("batch") << QStringList{"--csv", "--ring", "gauss", "--keep-going", input};
        QTest::newRow("batch, JSON")
            << QStringList{"--csv", "--json", "--ring", "annulus", "--keep-going", input};
        QTest::newRow("batch, plane") << QStringList{"--csv", "--keep-going", input};
        QTest::newRow("batch, photons")
            << QStringList{"--csv", "--ring", "gauss", "--photons", "2e4", "--keep-going", input};
        QTest::newRow("sweep") << QStringList{"--ring", "gauss", "--sweep", "bt.x=190:240:0.25"}
                                      + placement;
        QTest::newRow("grid, JSON")
            << QStringList{"--json", "--sweep", "bt.x=200:230:1", "--sweep", "br.y=-30:0:1"}
                   + placement;
        QTest::newRow("sweep, photons")
            << QStringList{"--ring", "gauss", "--photons", "3e5",
                           "--seed", "5",     "--sweep",   "br.y=-30:0:1"}
                   + placement;
        // More pairs than a block: each placement is spread over the threads.
        QTest::newRow("photons in blocks")
            << QStringList{"--ring", "gauss", "--photons", "2.5e6", "--sweep", "br.y=-22:-18:1"}
                   + placement;
        QTest::newRow("one placement in blocks")
            << QStringList{"--ring", "annulus", "--photons", "3.5e6"} + placement;
        // One placement's error budget shares its draws among the threads, a sweep's rows
        // spread over them.
        QTest::newRow("one placement's budget")
            << QStringList{"--ring",  "gauss", "--tolerance", "1",
                           "--draws", "3000",  "--target",    "0.7"}
                   + placement;
        QTest::newRow("sweep with budgets")
            << QStringList{"--tolerance", "0.5", "--draws", "500", "--sweep", "bt.x=205:225:2"}
                   + placement;
    }

    /// The table is the same byte for byte on one thread, two and more threads than cores.
    void sameBytesForAnyThreadCount()
    {
        QFETCH(QStringList, arguments);
        const CalcProcess::Run one = CalcProcess::run(QStringList{"--threads", "1"} + arguments);
        QCOMPARE(one.exitCode, arguments.contains("--keep-going") ? 2 : 0);
        QVERIFY(one.out.count('\n') > 1);
        for (const char *threads : {"2", "5"}) {
            const CalcProcess::Run more =
                CalcProcess::run(QStringList{"--threads", threads} + arguments);
            QCOMPARE(more.exitCode, one.exitCode);
            QCOMPARE(more.err, one.err);
            QVERIFY2(more.out == one.out, threads);
        }
    }

    /// Rows before a bad row are written whole, in order, on any number of threads, and
    /// nothing after it.
    void badRowStopsInOrder()
    {
        const CalcProcess::Run one =
            CalcProcess::run({"--threads", "1", "--csv", "--ring", "gauss", path("batch.csv")});
        const CalcProcess::Run two =
            CalcProcess::run({"--threads", "2", "--csv", "--ring", "gauss", path("batch.csv")});
        QCOMPARE(one.exitCode, 2);
        QCOMPARE(two.exitCode, 2);
        QCOMPARE(two.out, one.out);
        // The header and the hundred and one rows before the bad one.
        QCOMPARE(one.out.count('\n'), 102);
        QCOMPARE(two.errorLines().size(), 1);
    }

    void joinedPartsAreTheWhole_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("parts");
        const QString input = path("batch.csv");
        QTest::newRow("sweep in 3") << QStringList{"--sweep", "bt.x=190:240:0.5"} + placement << 3;
        QTest::newRow("grid in 7") << QStringList{"--ring",         "gauss",   "--sweep",
                                                  "bt.x=200:230:1", "--sweep", "br.y=-30:0:2"}
                                          + placement
                                   << 7;
        QTest::newRow("grid, JSON, in 4")
            << QStringList{"--json", "--sweep", "bt.x=200:230:1", "--sweep", "br.y=-30:0:2"}
                   + placement
            << 4;
        QTest::newRow("photons in 5")
            << QStringList{"--ring", "gauss", "--photons", "1.5e6", "--sweep", "br.y=-30:0:3"}
                   + placement
            << 5;
        QTest::newRow("budgets in 3")
            << QStringList{"--tolerance", "0.5", "--draws", "300",
                           "--target",    "0.7", "--sweep", "bt.x=205:225:2"}
                   + placement
            << 3;
        QTest::newRow("batch in 4")
            << QStringList{"--csv", "--ring", "gauss", "--photons", "1e4", "--keep-going", input}
            << 4;
        QTest::newRow("batch, JSON, in 3")
            << QStringList{"--csv", "--json", "--keep-going", input} << 3;
        // More parts than rows: some parts are empty, the first still has the header and the
        // last the JSON array's end.
        QTest::newRow("more parts than rows, JSON")
            << QStringList{"--json", "--sweep", "bt.x=200:202:1"} + placement << 5;
        QTest::newRow("more parts than rows")
            << QStringList{"--sweep", "bt.x=200:202:1"} + placement << 5;
        QTest::newRow("one part") << QStringList{"--sweep", "bt.x=200:230:1"} + placement << 1;
        QTest::newRow("batch, more parts than rows, JSON")
            << QStringList{"--csv", "--json", path("three.csv")} << 5;
        QTest::newRow("batch without rows, JSON")
            << QStringList{"--csv", "--json", path("header.csv")} << 3;
    }

    /// The parts put end to end in order are the whole run's table, byte for byte, the photon
    /// pairs' counts included.
    void joinedPartsAreTheWhole()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, parts);
        const CalcProcess::Run whole = CalcProcess::run(arguments);
        QVERIFY(!whole.out.isEmpty());
        QByteArray joined;
        // The parts fail where the whole run does: with --keep-going those with bad rows.
        int worst = 0;
        for (int part = 1; part <= parts; ++part) {
            const QString shard = QStringLiteral("%1/%2").arg(part).arg(parts);
            const CalcProcess::Run run =
                CalcProcess::run(QStringList{"--shard", shard} + arguments);
            worst = std::max(worst, run.exitCode);
            joined += run.out;
        }
        QCOMPARE(worst, whole.exitCode);
        QCOMPARE(joined, whole.out);
    }

    /// A bad row counts in the part it lies in: the part reports it, the others do not. The
    /// batch's 302 rows in four parts: the bad rows 102 and 214 lie in the second and third.
    void badRowsInTheirPart()
    {
        const QStringList arguments{"--csv", "--keep-going", path("batch.csv")};
        for (const int part : {1, 2, 3, 4}) {
            const CalcProcess::Run run = CalcProcess::run(
                QStringList{"--shard", QStringLiteral("%1/4").arg(part)} + arguments);
            const bool bad = part == 2 || part == 3;
            QCOMPARE(run.exitCode, bad ? 2 : 0);
            QCOMPARE(run.errorLines().size(), bad ? 1 : 0);
            if (bad)
                QVERIFY2(run.err.contains(": 1 bad row"), run.err);
        }
        // Without --keep-going the second part stops at its bad row, the third at its own.
        const CalcProcess::Run second =
            CalcProcess::run({"--shard", "2/4", "--csv", path("batch.csv")});
        QCOMPARE(second.exitCode, 2);
        QVERIFY2(second.err.contains("row 102 "), second.err);
        QCOMPARE(second.out.count('\n'), 101 - 75);
    }

    void refused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("option");
        const QStringList sweep = QStringList{"--sweep", "bt.x=200:230:1"} + placement;
        QTest::newRow("no threads") << QStringList{"--threads", "0"} + sweep << "--threads 0";
        QTest::newRow("threads not a number")
            << QStringList{"--threads", "two"} + sweep << "--threads two";
        QTest::newRow("threads negative")
            << QStringList{"--threads", "-2"} + sweep << "--threads -2";
        QTest::newRow("too many threads")
            << QStringList{"--threads", "1025"} + sweep << "--threads 1025";
        QTest::newRow("threads twice")
            << QStringList{"--threads", "1", "--threads", "2"} + sweep << "--threads";
        QTest::newRow("shard without a count")
            << QStringList{"--shard", "2"} + sweep << "--shard 2";
        QTest::newRow("shard zero") << QStringList{"--shard", "0/4"} + sweep << "--shard 0/4";
        QTest::newRow("shard past the last")
            << QStringList{"--shard", "5/4"} + sweep << "--shard 5/4";
        QTest::newRow("shard twice")
            << QStringList{"--shard", "1/4", "--shard", "2/4"} + sweep << "--shard";
        QTest::newRow("shard of one placement")
            << QStringList{"--shard", "1/2"} + placement << "--shard";
        QTest::newRow("shard of standard input")
            << QStringList{"--shard", "1/2", "--csv"} << "--shard";
        QTest::newRow("shard of standard input by name")
            << QStringList{"--shard", "1/2", "--csv", "-"} << "--shard";
        QTest::newRow("shard with a plot")
            << QStringList{"--shard", "1/2", "--plot", path("k.svg")} + sweep << "--shard";
    }

    /// A wrong option ends the run with status 2 and one line that names it, before anything
    /// is written.
    void refused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, option);
        const CalcProcess::Run run =
            CalcProcess::run(arguments, "at_x,at_y,ar_x,ar_y,bt_x,bt_y,br_x,br_y\n");
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        const QStringList lines = run.errorLines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith("kfaktor-calc: " + option), qPrintable(lines[0]));
        QVERIFY(!QFile::exists(path("k.svg")));
    }

    /// A named pipe's rows cannot be counted first either; it is refused without waiting for
    /// a writer.
    void shardOfPipeRefused()
    {
        const QString pipe = path("rows.fifo");
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        const CalcProcess::Run run = CalcProcess::run({"--shard", "1/2", "--csv", pipe});
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.errorLines().size(), 1);
        QVERIFY2(run.err.contains("--shard") && run.err.contains("rows.fifo"), run.err);
    }

    /// On a terminal a long run draws one line that counts the pairs and wipes it at the end.
    void progressOnATerminal()
    {
        const QString pairs = longRunPairs();
        const QStringList arguments =
            QStringList{"--ring", "gauss", "--photons", pairs, "--threads", "2"} + placement;
        int status = -1;
        const QByteArray terminal = onTerminal(arguments, path("terminal.csv"), status);
        QCOMPARE(status, 0);
        QVERIFY2(terminal.startsWith("\rkfaktor-calc: "), terminal);
        QVERIFY2(terminal.contains(" of "
                                   + QByteArray::fromStdString(
                                       ProgressLine::count(std::uint64_t(pairs.toDouble())))
                                   + " pairs ("),
                 terminal);
        QVERIFY2(terminal.contains(" pairs/s, "), terminal);
        QVERIFY2(terminal.contains(" left"), terminal);
        // Wiped: the last thing written is blanks back to the start of the line.
        const qsizetype wipe = terminal.lastIndexOf('\r', terminal.size() - 2);
        QVERIFY(wipe >= 0);
        QVERIFY2(terminal.endsWith('\r'), terminal.right(20));
        QVERIFY(terminal.mid(wipe + 1).chopped(1).trimmed().isEmpty());
        QVERIFY(!terminal.contains('\n'));
        // The table went its own way, whole: the header and the one row.
        QFile table(path("terminal.csv"));
        QVERIFY(table.open(QIODevice::ReadOnly));
        const QList<QStringList> rows = CalcProcess::csvRows(table.readAll());
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1].size(), rows[0].size());
    }

    /// --no-progress keeps a terminal quiet, and a short run draws nothing on its own.
    void noProgressOnATerminal_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("--no-progress")
            << QStringList{"--no-progress", "--ring", "gauss", "--photons", longRunPairs()}
                   + placement;
        QTest::newRow("short run") << QStringList{"--sweep", "bt.x=200:230:1"} + placement;
    }

    void noProgressOnATerminal()
    {
        QFETCH(QStringList, arguments);
        int status = -1;
        QCOMPARE(onTerminal(arguments, path("quiet.csv"), status), QByteArray());
        QCOMPARE(status, 0);
    }

    /// Of --progress and --no-progress the last one counts.
    void lastProgressOptionCounts()
    {
        const QStringList sweep = QStringList{"--sweep", "bt.x=200:230:1"} + placement;
        const CalcProcess::Run on =
            CalcProcess::run(QStringList{"--no-progress", "--progress"} + sweep);
        QVERIFY2(on.err.startsWith("kfaktor-calc: 31 of 31 rows in "), on.err);
        const CalcProcess::Run off =
            CalcProcess::run(QStringList{"--progress", "--no-progress"} + sweep);
        QCOMPARE(off.err, QByteArray());
        QCOMPARE(off.out, on.out);
    }

    /// A table that scrolls by on the terminal itself gets no line among its rows, unless
    /// asked for.
    void noProgressAmongTheRows()
    {
        int status = -1;
        const QByteArray terminal =
            onTerminal(QStringList{"--ring", "gauss", "--photons", longRunPairs()} + placement,
                       QString(), status);
        QCOMPARE(status, 0);
        QVERIFY2(terminal.startsWith("at_x,"), terminal);
        QVERIFY2(!terminal.contains("kfaktor-calc"), terminal);
        QCOMPARE(terminal.count('\n'), 2);
    }

    /// Nothing reaches a standard error that is no terminal, however long the run.
    void noProgressOnAPipe()
    {
        const CalcProcess::Run run = CalcProcess::run(
            QStringList{"--ring", "gauss", "--photons", longRunPairs()} + placement);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QByteArray());
    }

    /// --progress writes to a pipe too, a whole line at a time, the last one with the totals.
    void forcedProgressOnAPipe()
    {
        const QStringList arguments =
            QStringList{"--json", "--sweep", "bt.x=200:230:0.5", "--sweep", "br.y=-30:0:1"}
            + placement;
        const CalcProcess::Run run = CalcProcess::run(QStringList{"--progress"} + arguments);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, CalcProcess::run(arguments).out);
        const QStringList lines = run.errorLines();
        QVERIFY(!lines.isEmpty());
        QVERIFY2(lines.last().startsWith("kfaktor-calc: 1,891 of 1,891 rows in "),
                 qPrintable(lines.last()));
        QVERIFY(!run.err.contains('\r'));
    }

    /// Progress ends before an error is reported, so that the error stands on a line of its own.
    void progressMakesWayForErrors()
    {
        const CalcProcess::Run run =
            CalcProcess::run({"--progress", "--csv", "--ring", "gauss", path("batch.csv")});
        QCOMPARE(run.exitCode, 2);
        const QStringList lines = run.errorLines();
        QVERIFY(lines.size() >= 2);
        QVERIFY2(lines.last().contains("row 102"), qPrintable(lines.last()));
        QVERIFY2(lines[lines.size() - 2].contains(" rows in "), qPrintable(lines[0]));
    }

    /// A row keeps its fields whether they lie in its line or elsewhere, and after the reader
    /// has moved on and overwritten both.
    void rowKeepsItsFields_data()
    {
        QTest::addColumn<bool>("oneOutside");
        QTest::newRow("all in the line") << false;
        QTest::newRow("one elsewhere") << true;
    }

    void rowKeepsItsFields()
    {
        QFETCH(bool, oneOutside);
        std::string line = "-100,0,,\"a, b\",100,5";
        std::string elsewhere = "quo\"ted";
        const std::string_view l(line);
        std::array<std::string_view, 12> fields{l.substr(0, 4), l.substr(5, 1)};
        fields[3] = l.substr(15, 3);
        fields[4] = l.substr(19, 1);
        std::vector<std::string_view> extras{l.substr(8, 6)};
        if (oneOutside)
            extras.push_back(elsewhere);
        std::array<std::string, 12> expected;
        for (std::size_t i = 0; i < 12; ++i)
            expected[i] = std::string(fields[i]);
        const std::vector<std::string> expectedExtras(extras.begin(), extras.end());
        ParallelRows::Row row;
        row.keepFields(l, fields, extras);
        line.assign(line.size(), '#');
        elsewhere.assign(elsewhere.size(), '#');
        QVERIFY(row.hasFields());
        for (std::size_t i = 0; i < 12; ++i)
            QCOMPARE(std::string(row.placementFields()[i]), expected[i]);
        QCOMPARE(row.extras().size(), expectedExtras.size());
        for (std::size_t i = 0; i < expectedExtras.size(); ++i)
            QCOMPARE(std::string(row.extras()[i]), expectedExtras[i]);
    }

    void counts_data()
    {
        QTest::addColumn<quint64>("n");
        QTest::addColumn<QString>("text");
        QTest::newRow("small") << quint64(7) << "7";
        QTest::newRow("thousands") << quint64(1891) << "1,891";
        QTest::newRow("millions") << quint64(9'999'999) << "9,999,999";
        QTest::newRow("ten million") << quint64(10'000'000) << "10.0M";
        QTest::newRow("rounded up to the next unit") << quint64(999'600'000) << "1.00G";
        QTest::newRow("billions") << quint64(12'345'678'901) << "12.3G";
    }

    void counts()
    {
        QFETCH(quint64, n);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(ProgressLine::count(n)), text);
    }

    void durations_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("seconds") << 6.2 << "7 s";
        QTest::newRow("minutes") << 185.0 << "3 min 05 s";
        QTest::newRow("hours") << 7620.0 << "2 h 07 min";
    }

    void durations()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(ProgressLine::duration(seconds)), text);
    }
};

QTEST_GUILESS_MAIN(TestCalcParallel)
#include "tst_calc_parallel.moc"
