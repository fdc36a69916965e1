/*
 * Runs the kfaktor-calc command through CalcProcess and checks its exit status, its table in CSV
 * or JSON, and its error lines. Numbers in result rows are checked by checkRow(), which reads the
 * placement back from the row and calls KFactorCalculation::compute() on it directly, while
 * verdict texts, messages and number formats are mostly compared with literals. Larger inputs come
 * from seeded random placements written as CSV, smaller ones are spelled out in the tests. The
 * tests share nothing but constant tables, so they can run alone or in any order. Several test
 * slots take their cases from a partner slot whose name ends in _data.
 */
#include "calcprocess.h"

#include "core/detectorarea.h"
#include "core/kfactorcalculation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <array>
#include <cmath>

namespace {
// The position of a name here is the index used throughout the tests: 0 to 11 are the placement,
// three per detector, 12 to 22 the numeric results with k last, 23 the verdict and 24 the message.
// A column added or moved shifts the literal indices in checkRow() and in the tests.
const QStringList columns =
    QStringLiteral("at_x,at_y,at_side,ar_x,ar_y,ar_side,bt_x,bt_y,bt_side,br_x,br_y,br_side,uat,"
                   "uar,uatar,ubt,ubr,ubtbr,p00,p01,p10,p11,k,verdict,message")
        .split(QLatin1Char(','));

// Indexed by the integer value of KFactorCalculation::Verdict, so the order must follow that
// enumeration. The code out-of-range has no entry, because checkRow() settles it from the
// coordinates before it calls compute().
const QStringList verdictCodes = {"ok",
                                  "no-light",
                                  "areas-differ",
                                  "alice-no-overlap",
                                  "bob-no-overlap",
                                  "alice-scaling",
                                  "bob-scaling",
                                  "sum-not-one",
                                  "k-out-of-range"};

using Placement = std::array<double, 12>;

double number(const QString &text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? v : std::nan("");
}

/// What a row must say for its placement: the computation's own result, shown as the tool's
/// manual describes; for a detector on the wrong side only the verdict.
void checkRow(const QStringList &row, int rowNumber)
{
    // Callers count from 1 without the header, so the number in a failure message is that of the
    // data row.
    const QByteArray where = "row " + QByteArray::number(rowNumber);
    // The size is checked before the fields are indexed. The 25 also means that checkRow() suits
    // tables without passed-through columns, which would shift the verdict away from index 23.
    QVERIFY2(row.size() == 25, where);
    Placement p;
    for (int i = 0; i < 12; ++i) {
        p[std::size_t(i)] = number(row[i]);
        QVERIFY2(!std::isnan(p[std::size_t(i)]), where);
    }
    // Detector d owns three neighbouring numbers, x, y and side: for d = 2 these are p[6], p[7]
    // and p[8], Bob's first detector. One side serves as both width and height, so the areas are
    // squares.
    const auto area = [&p](int d) {
        const auto i = std::size_t(d * 3);
        return areaAroundCentre(QPointF(p[i], p[i + 1]), QSizeF(p[i + 2], p[i + 2]));
    };
    // The first two detectors must end at or left of x = 0, the last two start at or right of it.
    // Touching the line is allowed: with side 30, bt_x = 15 gives 15 - 15 = 0 and is inside, bt_x
    // = 14 gives -1 and is outside.
    const bool outside =
        p[0] + p[2] / 2 > 0 || p[3] + p[5] / 2 > 0 || p[6] - p[8] / 2 < 0 || p[9] - p[11] / 2 < 0;
    if (outside) {
        QCOMPARE(row[23], QStringLiteral("out-of-range"));
        // Columns 12 to 22 are all the numeric results, k included. The message in column 24 is
        // left to the tests that care about its wording.
        for (int c = 12; c < 23; ++c)
            QVERIFY2(row[c].isEmpty(), where + ' ' + columns[c].toLatin1());
        return;
    }
    // The expected values come from the coordinates printed in the row, not from the input. This
    // proves that a row agrees with itself; that it belongs to its input line is for the caller to
    // compare.
    const KFactorCalculation::Result r =
        KFactorCalculation::compute(area(0), area(1), area(2), area(3));
    QCOMPARE(row[23], verdictCodes[int(r.verdict)]);
    using V = KFactorCalculation::Verdict;
    // The four p values are expected for these three verdicts, and k for Ok alone. A
    // k-out-of-range row therefore shows its p values but leaves k empty.
    const bool joint =
        r.verdict == V::Ok || r.verdict == V::SumNotOne || r.verdict == V::KOutOfRange;
    // NaN stands for a field that must be empty. The finite check in the loop gives a NaN or
    // infinity returned by compute() the same meaning.
    const double none = std::nan("");
    const double expected[11] = {r.uat,
                                 r.uar,
                                 r.uatar,
                                 r.ubt,
                                 r.ubr,
                                 r.ubtbr,
                                 joint ? r.p00 : none,
                                 joint ? r.p01 : none,
                                 joint ? r.p10 : none,
                                 joint ? r.p11 : none,
                                 r.verdict == V::Ok ? r.k : none};
    // The comparison uses == and no tolerance, so the printed text must read back as exactly the
    // double that compute() returned. A result written with too few digits fails here even if it
    // looks right.
    for (int i = 0; i < 11; ++i) {
        const QString &text = row[12 + i];
        const QByteArray what = where + ' ' + columns[12 + i].toLatin1() + " = " + text.toLatin1();
        if (std::isfinite(expected[i]))
            QVERIFY2(number(text) == expected[i], what);
        else
            QVERIFY2(text.isEmpty(), what);
    }
}

/// Seeded placements around the usual spot, most overlapping, some across the centre line,
/// sides from the panel's and others.
QList<Placement> randomPlacements(int count)
{
    // The fixed seed yields the same placements on each run. batchRowsAreTheComputation() relies
    // on it when it demands that certain verdicts occur, and a failing row number can be
    // reproduced. Adding, removing or reordering draws below changes all later placements.
    QRandomGenerator random(2024);
    const double sides[] = {20, 25, 30, 35, 40, 12.5};
    QList<Placement> list;
    for (int n = 0; n < count; ++n) {
        Placement p;
        for (int d = 0; d < 4; ++d) {
            // The bound equals the length of sides and must change with it. Each detector draws
            // its own side, so one placement can mix sizes.
            const double side = sides[random.bounded(6)];
            const double centre = d < 2 ? -100 : 100;
            // Now and then a detector strays to the middle.
            const double spread = random.bounded(50) == 0 ? 110 : 6;
            // The draw lies in [0, 2 * spread), so the offset lies in [-spread, spread). With 6 a
            // left detector stays between -106 and -94, far from the middle; with 110 it may reach
            // x = 10 and cross the centre line.
            const double offset = random.bounded(2 * spread) - spread;
            // Rounds to quarters, which binary doubles hold exactly: an offset of 3.3 becomes
            // 13.2, then 13, then 3.25.
            p[std::size_t(d * 3)] = centre + std::round(offset * 4) / 4;
            // Sometimes far up or down, so that Alice's and Bob's areas miss each other.
            const double height = random.bounded(20) == 0 ? 400 : 80;
            // Halving after the rounding gives steps of 0.5 and half the drawn range: 80 leads to
            // heights from -20 to 20, 400 to heights from -100 to 100.
            p[std::size_t(d * 3 + 1)] = std::round(random.bounded(height) - height / 2) / 2;
            p[std::size_t(d * 3 + 2)] = side;
        }
        list << p;
    }
    return list;
}

// Writes the placements as CSV with the columns in the given order. The order holds indices from 0
// to 11, as a Placement has twelve numbers; header and fields walk the same list, so each value
// stays under its name. Seventeen significant digits are enough for a double to be read back
// unchanged.
QByteArray csvOf(const QList<Placement> &placements, const QList<int> &order)
{
    QStringList header;
    for (int c : order)
        header << columns[c];
    QByteArray csv = header.join(QLatin1Char(',')).toUtf8() + '\n';
    for (const Placement &p : placements) {
        QStringList fields;
        for (int c : order)
            fields << QString::number(p[std::size_t(c)], 'g', 17);
        csv += fields.join(QLatin1Char(',')).toUtf8() + '\n';
    }
    return csv;
}

// The placement's indices 0 to 11 in the table's own order, a start for callers that want to
// shuffle them.
QList<int> naturalOrder()
{
    QList<int> order;
    for (int c = 0; c < 12; ++c)
        order << c;
    return order;
}

// A plain placement as command line arguments, without sides. The tool then takes 30 for each, as
// the rows expected in sweepRowsAreTheComputation() show. Its verdict is ok, and its k is the
// 0.7999999999999999 that two tests quote.
const QStringList base = {"at=-100,0", "ar=-100,20", "bt=100,0", "br=100,-20"};
} // namespace

// Qt Test calls each private slot as a test of its own. A slot ending in _data fills a table
// first, and its partner then runs once per table row and reads that row with QFETCH, so the
// column names and types in both must agree.
class TestCalcRows : public QObject
{
    Q_OBJECT

private slots:
    /// Every row of a batch is the computation's result for its input row, and JSON says the
    /// same as CSV.
    void batchRowsAreTheComputation()
    {
        const QList<Placement> placements = randomPlacements(3000);
        // Columns in another order than the output's.
        QList<int> order = naturalOrder();
        // Reversing and then rotating by five gives 6, 5, 4, 3, 2, 1, 0, 11, 10, 9, 8, 7, so the
        // header starts with bt_x, ar_side, ar_y. A tool that read fields by position would mix up
        // the coordinates, while the output must still come in the fixed order.
        std::reverse(order.begin(), order.end());
        std::rotate(order.begin(), order.begin() + 5, order.end());
        const CalcProcess::Run run = CalcProcess::run({"--csv"}, csvOf(placements, order));
        // The tool's own error output serves as the failure text, so a refused input explains
        // itself in the test log.
        QVERIFY2(run.exitCode == 0, run.err.constData());
        const QList<QStringList> rows = CalcProcess::csvRows(run.out);
        // One row more than the placements, for the header; data row i is therefore rows[i + 1].
        QCOMPARE(rows.size(), placements.size() + 1);
        QCOMPARE(rows[0], columns);
        QSet<QString> verdicts;
        for (int i = 0; i < placements.size(); ++i) {
            const QStringList &row = rows[i + 1];
            // Ties the row to its input line. Without this, rows that were swapped or computed
            // from wrong coordinates could still satisfy checkRow().
            for (int c = 0; c < 12; ++c)
                QCOMPARE(number(row[c]), placements[i][std::size_t(c)]);
            checkRow(row, i + 1);
            // A failed check inside checkRow() returns from that function alone, not from this
            // test. Asking here stops the loop at the first bad row, before thousands of further
            // rows are tried.
            if (QTest::currentTestFailed())
                return;
            verdicts << row[23];
        }
        // The placements reach every verdict a placement can reach.
        const QStringList reached = {
            "ok",          "alice-no-overlap", "bob-no-overlap", "alice-scaling",
            "bob-scaling", "sum-not-one",      "out-of-range"};
        // Guards the test data: if a change to randomPlacements() no longer produced one of these
        // verdicts, the loop above would still pass but cover less.
        for (const QString &verdict : reached)
            QVERIFY2(verdicts.contains(verdict), qPrintable(verdict));

        const CalcProcess::Run json =
            CalcProcess::run({"--csv", "--json"}, csvOf(placements, order));
        QCOMPARE(json.exitCode, 0);
        const QJsonArray objects = QJsonDocument::fromJson(json.out).array();
        QCOMPARE(objects.size(), placements.size());
        for (int i = 0; i < objects.size(); ++i) {
            const QJsonObject object = objects[i].toObject();
            for (int c = 0; c < 25; ++c) {
                const QJsonValue value = object.value(columns[c]);
                const QString &field = rows[i + 1][c];
                // Verdict and message are always compared as strings, even when empty. An empty
                // numeric field must be an explicit null: a key absent from the object gives an
                // undefined value, for which isNull() is false, so leaving the key out fails too.
                if (c >= 23)
                    QCOMPARE(value.toString(), field);
                else if (field.isEmpty())
                    QVERIFY(value.isNull());
                else
                    QCOMPARE(value.toDouble(), number(field));
            }
        }
    }

    /// Each step of a sweep is its own decimal coordinate with the rest of the placement kept,
    /// and its result the computation's.
    void sweepRowsAreTheComputation()
    {
        const CalcProcess::Run run =
            CalcProcess::run(QStringList{"--sweep", "bt.x=90:110:0.05"} + base);
        QVERIFY2(run.exitCode == 0, run.err.constData());
        const QList<QStringList> rows = CalcProcess::csvRows(run.out);
        // From 90 to 110 in steps of 0.05 makes 20 / 0.05 = 400 steps, and both ends count, hence
        // 401 rows and the header.
        QCOMPARE(rows.size(), 401 + 1);
        for (int i = 0; i < 401; ++i) {
            const QStringList &row = rows[i + 1];
            // The expected value is built from whole hundredths and divided once, so no error adds
            // up over the steps: i = 1 gives 9005 / 100 = 90.05.
            QCOMPARE(number(row[6]), double(9000 + 5 * i) / 100);
            // The fixed coordinates are compared as text, which also pins how they are written: 30
            // and not 30.0. Index 6, the swept bt_x, is left out of both slices.
            QCOMPARE(row.mid(0, 6), QStringList({"-100", "0", "30", "-100", "20", "30"}));
            QCOMPARE(row.mid(7, 5), QStringList({"0", "30", "100", "-20", "30"}));
            checkRow(row, i + 1);
            if (QTest::currentTestFailed())
                return;
        }
        // Step 200 is 10000 / 100 = 100, the unswept base placement. Its k is pinned to a literal
        // because checkRow() calls compute() itself and so cannot notice a change in what
        // compute() returns.
        QCOMPARE(rows[201][6], QStringLiteral("100"));
        QCOMPARE(rows[201][22].toDouble(), 0.7999999999999999);
    }

    /// A grid runs the first sweep slowest: rows × columns rows, each pair of coordinates once.
    void gridShape()
    {
        const CalcProcess::Run run = CalcProcess::run(
            QStringList{"--sweep", "bt.x=95:105:0.5", "--sweep", "br.y=-15:-25:-0.25"} + base);
        QVERIFY2(run.exitCode == 0, run.err.constData());
        const QList<QStringList> rows = CalcProcess::csvRows(run.out);
        // From 95 to 105 by 0.5 makes 21 values, from -15 to -25 by -0.25 makes 41, together 861
        // rows.
        const int across = 21, up = 41;
        QCOMPARE(rows.size(), across * up + 1);
        for (int r = 0; r < across * up; ++r) {
            const QStringList &row = rows[r + 1];
            // The quotient r / up moves the first sweep on once per 41 rows, the remainder r % up
            // moves the second on with each row. Row r = 42 has quotient 1 and remainder 1, so
            // bt_x = 955 / 10 = 95.5 and br_y = -1525 / 100 = -15.25.
            QCOMPARE(number(row[6]), double(950 + 5 * (r / up)) / 10);
            QCOMPARE(number(row[10]), double(-1500 - 25 * (r % up)) / 100);
            checkRow(row, r + 1);
            if (QTest::currentTestFailed())
                return;
        }
        // The last row must hit both end values exactly as typed, also for the sweep that runs
        // downwards.
        QCOMPARE(rows.last()[6], QStringLiteral("105"));
        QCOMPARE(rows.last()[10], QStringLiteral("-25"));
    }

    /// A sweep across the centre line gives out-of-range rows, the detector left where it was.
    void sweepAcrossTheCentreLine()
    {
        const CalcProcess::Run run =
            CalcProcess::run(QStringList{"--sweep", "bt.x=10:20:1"} + base);
        // A placement that is out of range is a result and not an input error, so the status stays
        // 0.
        QCOMPARE(run.exitCode, 0);
        const QList<QStringList> rows = CalcProcess::csvRows(run.out);
        QCOMPARE(rows.size(), 12);
        for (int i = 0; i < 11; ++i) {
            QCOMPARE(number(rows[i + 1][6]), 10.0 + i);
            // The side is 30, so the left edge lies at 10 + i - 15. It is negative for i = 0 to 4
            // and exactly 0 at i = 5, where bt.x = 15 is accepted again.
            QCOMPARE(rows[i + 1][23] == QLatin1String("out-of-range"), i < 5);
            checkRow(rows[i + 1], i + 1);
        }
        // checkRow() does not look at the message, so its wording, which names the detector at
        // fault, is checked here for bt.x = 10.
        QCOMPARE(rows[1][24], QStringLiteral("Bob transmitted is out of range"));
    }

    /// What the input may look like beyond the plain form: side columns left out or empty,
    /// quoted fields, blanks, CRLF line ends, a byte order mark, blank lines.
    void lenientInput()
    {
        // The byte order mark is a literal of its own because a hex escape takes in all hex digits
        // that follow: joined to at_x, the a would become part of the last escape. The first data
        // row ends in a comma and so has an empty bt_side; the last has no line end.
        const QByteArray input = "\xEF\xBB\xBF"
                                 "at_x, at_y ,ar_x,ar_y,bt_x,bt_y,br_x,br_y,bt_side\r\n"
                                 "-100,0,-100,20,100,0,100,-20,\r\n"
                                 "\r\n"
                                 "\"-100\", 0 ,-100,20,100,0,100,-20,40\r\n"
                                 "-100,0,-100,20,100,0,100,-20,30";
        const CalcProcess::Run run = CalcProcess::run({"--csv", "-"}, input);
        QVERIFY2(run.exitCode == 0, run.err.constData());
        const QList<QStringList> rows = CalcProcess::csvRows(run.out);
        // The header and three rows: the blank line in the middle yields no row.
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[1].mid(0, 12), QStringList({"-100", "0", "30", "-100", "20", "30", "100", "0",
                                                  "30", "100", "-20", "30"}));
        QCOMPARE(rows[2][8], QStringLiteral("40"));
        // The first row leaves bt_side empty and the third spells out 30, so equal rows show that
        // an empty side means 30, just as a missing side column does.
        QCOMPARE(rows[3], rows[1]);
        for (int i = 1; i < 4; ++i)
            checkRow(rows[i], i);
    }

    // Each row here is placed by malformedRow() as the fourth data row on the sixth line of the
    // input, and the messages depend on that. Wrong field counts and unclosed quotes are faults of
    // the whole line, so those messages name no column.
    void malformedRow_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a number") << QByteArray("-100,abc,30,-100,20,30,100,0,30,100,-20,30")
                                      << "row 4 (line 6), column at_y: 'abc' is not a number";
        QTest::newRow("empty coordinate") << QByteArray("-100,0,30,-100,20,30,,0,30,100,-20,30")
                                          << "row 4 (line 6), column bt_x: the field is empty";
        QTest::newRow("side 0") << QByteArray("-100,0,30,-100,20,30,100,0,30,100,-20,0")
                                << "row 4 (line 6), column br_side: the side must be greater "
                                   "than 0";
        // The text nan does parse as a floating point number, hence a wording different from that
        // for abc.
        QTest::newRow("NaN") << QByteArray("-100,0,30,nan,20,30,100,0,30,100,-20,30")
                             << "row 4 (line 6), column ar_x: 'nan' is not a finite number";
        QTest::newRow("too many fields") << QByteArray("-100,0,30,-100,20,30,100,0,30,100,-20,30,7")
                                         << "row 4 (line 6): 13 fields, the header has 12";
        // A comma used as decimal point splits 1,5 into two fields, which shows up as 13 fields
        // instead of 12.
        QTest::newRow("decimal comma") << QByteArray("-100,1,5,30,-100,20,30,100,0,30,100,-20,30")
                                       << "row 4 (line 6): 13 fields, the header has 12";
        // The open quote swallows the rest of the line and leaves two fields. The expected message
        // names the quote, not the field count that follows from it.
        QTest::newRow("quote not closed")
            << QByteArray("-100,\"0,30,-100,20,30,100,0,30,100,-20,30")
            << "row 4 (line 6): a quote is not closed";
        QTest::newRow("too few fields") << QByteArray("-100,0,30,-100,20,30,100,0,30,100")
                                        << "row 4 (line 6): 10 fields, the header has 12";
    }

    /// A bad row ends the run with status 2 and names row and column; every row before it is
    /// written whole, in CSV as in JSON.
    void malformedRow()
    {
        QFETCH(QByteArray, row);
        QFETCH(QString, message);
        const QByteArray good = "-100,0,30,-100,20,30,100,0,30,100,-20,30\n";
        const QByteArray input = columns.mid(0, 12).join(QLatin1Char(',')).toUtf8() + "\n" + good
                                 + good + "\n" + good + row + "\n" + good;
        const CalcProcess::Run run = CalcProcess::run({"--csv"}, input);
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.endsWith('\n'));
        const QList<QStringList> rows = CalcProcess::csvRows(run.out);
        // The header and the three rows before the bad one. A fifth entry would mean that the tool
        // had gone on to the good row after it.
        QCOMPARE(rows.size(), 4);
        for (int i = 1; i < 4; ++i)
            checkRow(rows[i], i);
        QCOMPARE(run.errorLines(), QStringList(QStringLiteral("kfaktor-calc: input: ") + message));

        const CalcProcess::Run json = CalcProcess::run({"--csv", "--json"}, input);
        QCOMPARE(json.exitCode, 2);
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(json.out, &error);
        // The array must be closed even though the run broke off, or a reader of the JSON would
        // lose the good rows as well.
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(document.array().size(), 3);
        QCOMPARE(json.errorLines(), run.errorLines());
    }

    void keepGoing_data()
    {
        QTest::addColumn<bool>("json");
        QTest::newRow("CSV") << false;
        QTest::newRow("JSON") << true;
    }

    /// With --keep-going a bad row becomes a bad-row row holding its fields as read and the
    /// reason; the rows after it are computed, and the run ends with status 2 and the count.
    void keepGoing()
    {
        QFETCH(bool, json);
        const QByteArray good = "-100,0,-100,20,100,0,100,-20,first\n";
        // The second row fails on one field. The third has a decimal comma and so ten fields under
        // nine names: from the left they fill at_x = -100, at_y = 1, ar_x = 5 and so on up to note
        // = -20, and the text third finds no column.
        const QByteArray input = "at_x,at_y,ar_x,ar_y,bt_x,bt_y,br_x,br_y,note\n" + good
                                 + "-100,abc,-100,20,100,0,100,-20,second\n"
                                 + "-100,1,5,-100,20,100,0,100,-20,third\n" + good;
        QStringList arguments = {"--csv", "--keep-going"};
        if (json)
            arguments << "--json";
        const CalcProcess::Run run = CalcProcess::run(arguments, input);
        QCOMPARE(run.exitCode, 2);
        // A single summary line is expected on the error output; the reason for each bad row
        // stands in that row's message column.
        QCOMPARE(run.errorLines(), QStringList("kfaktor-calc: input: 2 bad rows"));
        // Both formats are reduced to the same six fields, at_x, at_y, ar_x, note, verdict and
        // message, so one set of comparisons at the end serves CSV and JSON. The picks in the two
        // branches must keep the same order.
        QList<QStringList> rows;
        if (json) {
            // JSON keeps what reads as a number a number, the rest a string.
            const QJsonArray array = QJsonDocument::fromJson(run.out).array();
            QCOMPARE(array.size(), 4);
            QCOMPARE(array[1].toObject().value("at_y").toString(), QStringLiteral("abc"));
            QCOMPARE(array[1].toObject().value("ar_y").toDouble(), 20.0);
            QVERIFY(array[1].toObject().value("k").isNull());
            // A bad row gets no default side: the header has no side column, so the field stays
            // null instead of becoming 30.
            QVERIFY(array[1].toObject().value("at_side").isNull());
            for (const QJsonValue &value : array) {
                QStringList row;
                for (const char *name : {"at_x", "at_y", "ar_x", "note", "verdict", "message"}) {
                    const QJsonValue v = value.toObject().value(QLatin1String(name));
                    row << (v.isDouble() ? QString::number(v.toDouble()) : v.toString());
                }
                rows << row;
            }
        } else {
            const QList<QStringList> table = CalcProcess::csvRows(run.out);
            QCOMPARE(table.size(), 5);
            // The passed-through note sits at index 12 and moves all results up by one, so in this
            // table the verdict is at 24 and the message at 25.
            QCOMPARE(table[0].mid(12, 2), QStringList({"note", "uat"}));
            for (const QStringList &row : table.mid(1))
                rows << QStringList{row[0], row[1], row[3], row[12], row[24], row[25]};
            // Indices 13 to 23 are the eleven numeric results, and QStringList(11) is a list of
            // eleven empty strings to match them.
            QCOMPARE(table[2].mid(13, 11), QStringList(11));
        }
        QCOMPARE(rows[0], QStringList({"-100", "0", "-100", "first", "ok", ""}));
        QCOMPARE(rows[1], QStringList({"-100", "abc", "-100", "second", "bad-row",
                                       "column at_y: 'abc' is not a number"}));
        // The fields as they stand in the line, one by one, whatever the header meant them for.
        QCOMPARE(rows[2],
                 QStringList({"-100", "1", "5", "-20", "bad-row", "10 fields, the header has 9"}));
        // The first and last input lines are identical, so equal rows show that the two bad rows
        // between them left nothing behind.
        QCOMPARE(rows[3], rows[0]);
    }

    void badRowKeepsTheTableWhole_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("atY");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("verdict");
        // With no closing quote the field runs to the end of its line, and its text keeps the
        // opening quote, which shows the user what was typed.
        QTest::newRow("quote left open at the end")
            << QByteArray("-100,0,-100,20,100,0,100,-20,\"open") << "0"
            << "\"open"
            << "bad-row";
        // The same fault earlier in the line: at_y takes in all that follows, commas included, and
        // no text is left for note.
        QTest::newRow("quote left open in a number")
            << QByteArray("-100,\"0,-100,20,100,0,100,-20,note") << "\"0,-100,20,100,0,100,-20,note"
            << ""
            << "bad-row";
        // A quote opens a quoted field when it is the field's first character. Further inside it
        // is plain text, so this row is computed as usual.
        QTest::newRow("quote inside a field")
            << QByteArray("-100,0,-100,20,100,0,100,-20,say \"hi") << "0"
            << "say \"hi"
            << "ok";
        // The quoting is correct here, so 1,5 is one field without its quotes; the row is bad
        // because that is not a number.
        QTest::newRow("bad number with a comma in quotes")
            << QByteArray("-100,\"1,5\",-100,20,100,0,100,-20,x") << "1,5"
            << "x"
            << "bad-row";
    }

    /// A row whose quoting is broken, bad or not, is written through the table's own quoting:
    /// any CSV reader finds every later row, and the JSON stays one valid array.
    void badRowKeepsTheTableWhole()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, atY);
        QFETCH(QString, note);
        QFETCH(QString, verdict);
        const QByteArray input = "at_x,at_y,ar_x,ar_y,bt_x,bt_y,br_x,br_y,note\n" + line
                                 + "\n-100,0,-100,20,100,0,100,-20,second\n";
        const CalcProcess::Run csv = CalcProcess::run({"--csv", "--keep-going"}, input);
        // Of these cases, the one with a good verdict must end with 0, as --keep-going alone does
        // not change the status.
        QCOMPARE(csv.exitCode, verdict == QLatin1String("ok") ? 0 : 2);
        const QList<QStringList> rows = CalcProcess::csvRows(csv.out);
        QCOMPARE(rows.size(), 3);
        // The 25 columns and the note. A field written without proper quoting would split at its
        // commas or swallow its neighbours and change this count.
        for (const QStringList &row : rows)
            QCOMPARE(row.size(), 26);
        QCOMPARE(rows[1][1], atY);
        QCOMPARE(rows[1][12], note);
        QCOMPARE(rows[1][24], verdict);
        QCOMPARE(rows[2][12], QStringLiteral("second"));
        QCOMPARE(rows[2][24], QStringLiteral("ok"));

        const CalcProcess::Run json = CalcProcess::run({"--csv", "--keep-going", "--json"}, input);
        QJsonParseError error;
        const QJsonArray array = QJsonDocument::fromJson(json.out, &error).array();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(array.size(), 2);
        const QJsonObject first = array[0].toObject();
        // A bad row's field is a JSON number where it reads as one, so at_y can be 0 in one case
        // and a string in another. Both are brought to text before the comparison.
        QCOMPARE(first.value("at_y").isDouble() ? QString::number(first.value("at_y").toDouble())
                                                : first.value("at_y").toString(),
                 atY);
        QCOMPARE(first.value("note").toString(), note);
        QCOMPARE(first.value("verdict").toString(), verdict);
        QCOMPARE(array[1].toObject().value("note").toString(), QStringLiteral("second"));
    }

    void jsonIsUtf8_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QString>("text");
        const QString bad(QChar(0xfffd));
        QTest::newRow("Latin-1") << QByteArray("caf\xe9") << "caf" + bad;
        // The first two bytes begin a three-byte character that never ends. Each of them becomes
        // its own U+FFFD, and the x after them survives.
        QTest::newRow("sequence cut short") << QByteArray("\xe2\x82x") << bad + bad + "x";
        QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << bad + bad;
        // These three bytes would spell U+D800, a surrogate, which UTF-8 does not allow; one
        // replacement is expected per byte.
        QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << bad + bad + bad;
        QTest::newRow("UTF-8 kept")
            << QByteArray("caf\xc3\xa9 \xe2\x82\xac") << QString::fromUtf16(u"caf\u00e9 \u20ac");
    }

    /// JSON is UTF-8 whatever the input's bytes: a byte that is not UTF-8 becomes U+FFFD in a
    /// passed-through field and in a bad row's field alike, just as the row's message shows it.
    void jsonIsUtf8()
    {
        QFETCH(QByteArray, field);
        QFETCH(QString, text);
        // The field stands in three places: as at_y, where it makes the first row bad, as that
        // row's note, and as the note of a good row. This covers the message, the bad row's fields
        // and the passed-through column in one run.
        const QByteArray input = "at_x,at_y,ar_x,ar_y,bt_x,bt_y,br_x,br_y,note\n-100," + field
                                 + ",-100,20,100,0,100,-20," + field
                                 + "\n-100,0,-100,20,100,0,100,-20," + field + "\n";
        const CalcProcess::Run run = CalcProcess::run({"--csv", "--keep-going", "--json"}, input);
        QCOMPARE(run.exitCode, 2);
        // The raw bytes are decoded separately from the JSON parser, so invalid UTF-8 in the
        // output is caught by itself. Storing the result as a QString carries out the decoding,
        // and hasError() has to be asked after that.
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString decoded = utf8(run.out);
        QVERIFY(!utf8.hasError());
        QVERIFY(!decoded.isEmpty());
        QJsonParseError error;
        const QJsonArray rows = QJsonDocument::fromJson(run.out, &error).array();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(rows.size(), 2);
        const QJsonObject bad = rows[0].toObject();
        QCOMPARE(bad.value("verdict").toString(), QStringLiteral("bad-row"));
        QCOMPARE(bad.value("at_y").toString(), text);
        QCOMPARE(bad.value("note").toString(), text);
        QCOMPARE(bad.value("message").toString(),
                 QStringLiteral("column at_y: '%1' is not a number").arg(text));
        QCOMPARE(rows[1].toObject().value("note").toString(), text);
    }

    /// A long field is shortened in its message between two characters, not inside one.
    void longFieldCutBetweenCharacters()
    {
        // Byte 40 is the first half of the two-byte é, so a cut by bytes at that place would leave
        // a broken character. The expected message stops after the 39 letters, while the at_y
        // field keeps the whole text. The b is a separate literal because it would otherwise count
        // as a hex digit of the escape.
        const QByteArray field = QByteArray(39, 'a')
                                 + "\xc3\xa9"
                                   "b";
        const QByteArray input =
            "at_x,at_y,ar_x,ar_y,bt_x,bt_y,br_x,br_y\n-100," + field + ",-100,20,100,0,100,-20\n";
        const CalcProcess::Run run = CalcProcess::run({"--csv", "--keep-going", "--json"}, input);
        QCOMPARE(run.exitCode, 2);
        const QJsonObject row = QJsonDocument::fromJson(run.out).array()[0].toObject();
        QCOMPARE(row.value("at_y").toString(), QString::fromUtf8(field));
        QCOMPARE(row.value("message").toString(),
                 QStringLiteral("column at_y: '%1…' is not a number").arg(QString(39, 'a')));
    }

    /// --keep-going writes -o FILE whole, bad rows included, and still ends with status 2.
    void keepGoingWritesTheFile()
    {
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QString table = scratch.filePath(QStringLiteral("table.csv"));
        // The bad row, with side 0, comes first, so the good one reaches the file only if writing
        // continues after it.
        const QByteArray input = columns.mid(0, 12).join(QLatin1Char(',')).toUtf8() + "\n"
                                 + "-100,0,30,-100,20,30,100,0,30,100,-20,0\n"
                                 + "-100,0,30,-100,20,30,100,0,30,100,-20,30\n";
        const CalcProcess::Run run =
            CalcProcess::run({"--csv", "--keep-going", "-o", table}, input);
        QCOMPARE(run.exitCode, 2);
        QFile file(table);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QStringList> rows = CalcProcess::csvRows(file.readAll());
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[1][23], QStringLiteral("bad-row"));
        QCOMPARE(rows[1][24], QStringLiteral("column br_side: the side must be greater than 0"));
        checkRow(rows[2], 2);
    }

    /// Columns of other names pass through, their texts unchanged, in their order, between the
    /// placement and the results; a quoted field keeps its commas and quotes.
    void extraColumnsPassThrough()
    {
        // The first column has an empty name, as tables saved with a row index often do, and the
        // second extra name is quoted.
        const QByteArray input = ",at_x,at_y,ar_x,ar_y,bt_x,bt_y,br_x,br_y,\"the note\"\n"
                                 "0,-100,0,-100,20,100,0,100,-20,\"one, \"\"two\"\"\"\n"
                                 "1,-100,0,-100,20,100,0,100,-20, plain \n";
        const CalcProcess::Run run = CalcProcess::run({"--csv"}, input);
        QVERIFY2(run.exitCode == 0, run.err.constData());
        // The raw lines are examined here, not the parsed rows, since parsing would hide whether
        // the commas and quotes were escaped again.
        const QList<QByteArray> lines = run.out.split('\n');
        QVERIFY(lines[0].startsWith("at_x,at_y,at_side,ar_x,ar_y,ar_side,bt_x,bt_y,bt_side,br_x,"
                                    "br_y,br_side,,the note,uat,"));
        QVERIFY2(lines[1].contains(",0,\"one, \"\"two\"\"\",0.4,"), lines[1].constData());
        // Blanks around a field are no part of it, as in every field the tool reads.
        QVERIFY2(lines[2].contains(",1,plain,0.4,"), lines[2].constData());

        const CalcProcess::Run json = CalcProcess::run({"--csv", "--json"}, input);
        QCOMPARE(json.exitCode, 0);
        const QJsonObject first = QJsonDocument::fromJson(json.out).array()[0].toObject();
        // toString() returns an empty text for a JSON number, so the passed-through 0 has to be a
        // string. Its key is the empty column name.
        QCOMPARE(first.value("").toString(), QStringLiteral("0"));
        QCOMPARE(first.value("the note").toString(), QStringLiteral("one, \"two\""));
        QCOMPARE(first.value("k").toDouble(), 0.7999999999999999);
    }

    // The options list is empty in these cases, so the table has its default result columns and k
    // is taken.
    void refusedColumns_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("message");
        QTest::newRow("one letter too many")
            << "at_xx" << QStringList() << "unknown column 'at_xx'; did you mean at_x?";
        QTest::newRow("letter case")
            << "BR_Y" << QStringList() << "unknown column 'BR_Y'; did you mean br_y?";
        QTest::newRow("side cut short")
            << "ar_sid" << QStringList() << "unknown column 'ar_sid'; did you mean ar_side?";
        QTest::newRow("a result column")
            << "k" << QStringList()
            << "column k is one the tool writes; rename it, leave it out or choose other "
               "columns with --columns";
    }

    /// A near miss of a placement column is a slip, not a column of its own; a column the
    /// table writes itself cannot come from the input.
    void refusedColumns()
    {
        QFETCH(QString, column);
        QFETCH(QStringList, options);
        QFETCH(QString, message);
        const QByteArray input = "at_x,at_y,ar_x,ar_y,bt_x,bt_y,br_x,br_y," + column.toUtf8() + "\n"
                                 + "-100,0,-100,20,100,0,100,-20,1\n";
        const CalcProcess::Run run = CalcProcess::run(QStringList{"--csv"} + options, input);
        QCOMPARE(run.exitCode, 2);
        // The header is judged before anything is written; even the output's own header line must
        // not appear.
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(run.errorLines(),
                 QStringList(QStringLiteral("kfaktor-calc: input: header (line 1): ") + message));
    }

    /// A column named like a result column passes through when --columns leaves that result
    /// out.
    void resultNameFreeWithColumns()
    {
        const QByteArray input = "at_x,at_y,ar_x,ar_y,bt_x,bt_y,br_x,br_y,k\n"
                                 "-100,0,-100,20,100,0,100,-20,mine\n";
        const CalcProcess::Run run = CalcProcess::run({"--csv", "--columns", "verdict"}, input);
        QVERIFY2(run.exitCode == 0, run.err.constData());
        const QList<QStringList> rows = CalcProcess::csvRows(run.out);
        // The k from the input stands with the passed-through columns, ahead of the chosen result
        // column.
        QCOMPARE(rows[0].mid(12), QStringList({"k", "verdict"}));
        QCOMPARE(rows[1].mid(12), QStringList({"mine", "ok"}));
    }

    void chosenColumns_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("written");
        QTest::newRow("K and verdict")
            << QStringList{"--columns", "k,verdict"} << QStringList{"k", "verdict"};
        QTest::newRow("own order, blanks")
            << QStringList{"--columns", "message, p11,uat"} << QStringList{"message", "p11", "uat"};
        // A second --columns adds to the first instead of replacing it.
        QTest::newRow("given twice")
            << QStringList{"--columns", "k", "--columns", "p00"} << QStringList{"k", "p00"};
    }

    /// --columns writes the named result columns in the order named, in CSV and JSON, after
    /// the placement's.
    void chosenColumns()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, written);
        const QStringList single = options + base;
        const CalcProcess::Run csv = CalcProcess::run(single);
        QVERIFY2(csv.exitCode == 0, csv.err.constData());
        const QList<QStringList> rows = CalcProcess::csvRows(csv.out);
        QCOMPARE(rows[0], columns.mid(0, 12) + written);
        // A run without --columns gives the reference row. The chosen fields are looked up in it
        // by name, so a value written under the wrong heading is noticed.
        const CalcProcess::Run all = CalcProcess::run(base);
        const QStringList full = CalcProcess::csvRows(all.out)[1];
        for (int i = 0; i < written.size(); ++i)
            QCOMPARE(rows[1][12 + i], full[columns.indexOf(written[i])]);
        const CalcProcess::Run json = CalcProcess::run(single + QStringList{"--json"});
        const QJsonObject object = QJsonDocument::fromJson(json.out).array()[0].toObject();
        // The count shows that columns not chosen are left out of the object, not set to null.
        // QJsonObject keeps its keys sorted, so the order in the JSON text is not tested here.
        QCOMPARE(object.keys().size(), 12 + written.size());
    }

    void tooLongLine_data()
    {
        QTest::addColumn<int>("line");
        QTest::newRow("header") << 1;
        QTest::newRow("row") << 3;
    }

    /// A line longer than 1 MiB ends the run with status 2, after the rows before it.
    void tooLongLine()
    {
        QFETCH(int, line);
        const QByteArray row = "-100,0,-100,20,100,0,100,-20\n";
        // 3 << 20 is 3 MiB, well above the limit, so the test does not depend on the exact byte at
        // which a line becomes too long.
        const QByteArray huge = QByteArray(3 << 20, '1') + "\n";
        const QByteArray header = "at_x,at_y,ar_x,ar_y,bt_x,bt_y,br_x,br_y\n";
        // The long line is either the header itself or the third line, after one good row, and
        // matches the number given in the data table.
        const QByteArray input = line == 1 ? huge + row : header + row + huge + row;
        // Even with --keep-going the run must stop here: an overlong line does not become a
        // bad-row entry.
        const CalcProcess::Run run = CalcProcess::run({"--csv", "--keep-going"}, input);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.errorLines(),
                 QStringList(QStringLiteral("kfaktor-calc: input: line %1 is longer than 1 MiB; "
                                            "that is no placement")
                                 .arg(line)));
        // A refused header leaves no output at all; otherwise the header and the one row before
        // the long line remain, and the good row after it is missing.
        QCOMPARE(CalcProcess::csvRows(run.out).size(), line == 1 ? 0 : 2);
    }

    void controlCharactersEscaped_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QString>("shown");
        // The length 3 is needed because the constructor would otherwise stop at the NUL. An octal
        // escape takes at most three digits, so the bytes are 1, NUL, 2, and \x002 in the expected
        // text is the escape \x00 followed by the digit 2.
        QTest::newRow("NUL") << QByteArray("1\0002", 3) << "'1\\x002'";
        QTest::newRow("escape sequence") << QByteArray("\x1b[31mred") << "'\\x1b[31mred'";
        // A carriage return in the middle of a line does not end the line; it belongs to the field
        // and is shown as an escape.
        QTest::newRow("carriage return inside") << QByteArray("4\r5") << "'4\\r5'";
        // Leading tabs are blanks around the field and are dropped before the message is built, so
        // no escape appears for them.
        QTest::newRow("tab") << QByteArray("\t\t7x") << "'7x'";
    }

    /// A field's control characters are shown as escapes: the message stays one whole line.
    void controlCharactersEscaped()
    {
        QFETCH(QByteArray, field);
        QFETCH(QString, shown);
        const QByteArray input =
            "at_x,at_y,ar_x,ar_y,bt_x,bt_y,br_x,br_y\n-100," + field + ",-100,20,100,0,100,-20\n";
        const CalcProcess::Run run = CalcProcess::run({"--csv"}, input);
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.err.endsWith('\n'));
        // Comparing with a list of one entry catches a control character that would break the
        // message into two lines.
        QCOMPARE(run.errorLines(),
                 QStringList(QStringLiteral("kfaktor-calc: input: row 1 (line 2), column at_y: ")
                             + shown + QStringLiteral(" is not a number")));
    }

    void largeSides_data()
    {
        QTest::addColumn<double>("side");
        for (double side : {0.001, 1.0, 30.0, 1000.0, 12345.5, 1e5})
            QTest::newRow(QByteArray::number(side).constData()) << side;
    }

    /// Sides up to 1e5 compute as small ones, and a placement reads and writes the same
    /// numbers given as arguments and as a CSV row.
    void largeSides()
    {
        QFETCH(double, side);
        const QString s = QString::number(side, 'g', 17);
        const QString half = QString::number(side / 2, 'g', 17);
        // Each centre lies one side away from the middle, so the near edge keeps a distance of
        // half a side at any scale. The second detector of each pair is shifted by half a side:
        // for side 30 the areas span -15 to 15 and 0 to 30 and share half their height.
        const QStringList detectors = {"at=-" + s + ",0," + s, "ar=-" + s + "," + half + "," + s,
                                       "bt=" + s + ",0," + s, "br=" + s + ",-" + half + "," + s};
        const CalcProcess::Run single = CalcProcess::run(detectors);
        QVERIFY2(single.exitCode == 0, single.err.constData());
        const QStringList row = CalcProcess::csvRows(single.out)[1];
        checkRow(row, 1);
        QCOMPARE(row[23], QStringLiteral("ok"));
        // The written coordinates go back in as a CSV row. Since the whole rows must match as
        // text, a loss of digits in writing or reading a number would show up here.
        QByteArray csv = columns.mid(0, 12).join(QLatin1Char(',')).toUtf8() + '\n';
        csv += row.mid(0, 12).join(QLatin1Char(',')).toUtf8() + '\n';
        const CalcProcess::Run batch = CalcProcess::run({"--csv"}, csv);
        QCOMPARE(batch.exitCode, 0);
        QCOMPARE(CalcProcess::csvRows(batch.out)[1], row);
    }

    void numbersWrittenOneWay_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("ten thousandth") << "0.0001"
                                        << "0.0001";
        QTest::newRow("with exponent") << "1e-4"
                                       << "0.0001";
        QTest::newRow("trailing zeros") << "2.50"
                                        << "2.5";
        QTest::newRow("millionth") << "0.000001"
                                   << "0.000001";
        // The switch to exponent form lies between this case and the one before: a millionth is
        // still written out, smaller numbers are not.
        QTest::newRow("below a millionth") << "0.00000025"
                                           << "2.5e-07";
        QTest::newRow("plus sign") << "+3"
                                   << "3";
    }

    /// A coordinate is written one way, whether it came as an argument or from a CSV row.
    void numbersWrittenOneWay()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        // The typed number is at_y, which is field 1 of the row, so the other coordinates stay
        // plain in both runs.
        const CalcProcess::Run single =
            CalcProcess::run({"at=-100," + typed, "ar=-100,20", "bt=100,0", "br=100,-20"});
        QVERIFY2(single.exitCode == 0, single.err.constData());
        QCOMPARE(CalcProcess::csvRows(single.out)[1][1], written);
        const CalcProcess::Run batch =
            CalcProcess::run({"--csv"}, "at_x,at_y,ar_x,ar_y,bt_x,bt_y,br_x,br_y\n-100,"
                                            + typed.toUtf8() + ",-100,20,100,0,100,-20\n");
        QVERIFY2(batch.exitCode == 0, batch.err.constData());
        QCOMPARE(CalcProcess::csvRows(batch.out)[1], CalcProcess::csvRows(single.out)[1]);
    }

    // These messages are beginnings, not whole lines: for at_sid the tool may go on with a
    // suggestion of a similar column.
    void malformedHeader_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QByteArray() << "input: empty; expected a header line";
        QTest::newRow("unknown column")
            << QByteArray("at_x,at_y,ar_x,ar_y,bt_x,bt_y,br_x,br_y,at_sid\n")
            << "input: header (line 1): unknown column 'at_sid'";
        QTest::newRow("column twice")
            << QByteArray("at_x,at_y,ar_x,ar_y,bt_x,bt_y,br_x,br_y,at_x\n")
            << "input: header (line 1): column at_x appears twice";
        QTest::newRow("column missing") << QByteArray("at_x,at_y,ar_x,ar_y,bt_x,bt_y,br_x\n")
                                        << "input: header (line 1): column br_y is missing";
    }

    // A header that cannot be used ends the run with status 2, one error line and no output. The
    // line is compared by its beginning, as the exact suggestions are covered by refusedColumns().
    void malformedHeader()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, message);
        const CalcProcess::Run run = CalcProcess::run({"--csv"}, input);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(run.errorLines().size(), 1);
        QVERIFY2(run.errorLines()[0].startsWith(QStringLiteral("kfaktor-calc: ") + message),
                 run.err.constData());
    }
};

// Starts the tests with a QCoreApplication, so no display is needed. The moc include that follows
// is required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCalcRows)
#include "tst_calc_rows.moc"
