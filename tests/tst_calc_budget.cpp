/*
 * Runs the command-line calculator through CalcProcess and holds its error budget columns against
 * ErrorBudget called directly in this process. A run's output goes through csvTable or jsonTable
 * into maps from column name to text, and checkRow rebuilds each placement from the row itself
 * before asking the core for the same figures. A row's position in the output is also its random
 * stream, so rows must be checked in the order they were written. The remaining tests compare runs
 * with one another or with fixed texts: repeated seeds, thread counts, messages and the choice of
 * columns.
 */
#include "calcprocess.h"

#include "core/detectorarea.h"
#include "core/errorbudget.h"
#include "core/kfactorcalculation.h"
#include "core/lightprofile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <cmath>
#include <cstdint>
#include <optional>

// QTest::addColumn and QFETCH need a metatype for the column type, and LightProfile is used as one
// below.
Q_DECLARE_METATYPE(LightProfile)

namespace {
// Centres only, without a side; targetAlone expects the tool to fill in 30 by 30. The first two
// detectors lie at negative x, the last two at positive x.
const QStringList pairs = {"at=-100,0", "ar=-100,20", "bt=100,0", "br=100,-20"};
const QStringList onRing = {"at=-200,0", "ar=-200,20", "bt=200,0", "br=200,-20"};

/// A placement with K, one without (Bob's detectors cover different parts), one out of range.
const QByteArray batch = "at_x,at_y,ar_x,ar_y,bt_x,bt_y,br_x,br_y\n"
                         "-100.5,0.25,-99,19,100.75,0,101,-20.5\n"
                         "-100,0,-100,20,100,0,120,-20\n"
                         "-100,0,-10,50,100,0,100,-20\n";

// The order matters at the front: checkRow pairs these names by index with the components of
// KFactorGradient, so the slopes must come first and in the core's order.
const QStringList budgetColumns = {"dk_at_x",     "dk_at_y",  "dk_ar_x", "dk_ar_y",   "dk_bt_x",
                                   "dk_bt_y",     "dk_br_x",  "dk_br_y", "dk_axis_x", "dk_axis_y",
                                   "k_sd_linear", "k_mean",   "k_sd",    "k_q025",    "k_q50",
                                   "k_q975",      "no_answer"};

using Table = QList<QHash<QString, QString>>;

// An empty or unreadable field becomes NaN, which is also how checkRow marks a figure that has no
// value.
double number(const QString &text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? v : std::nan("");
}

/// Both NaN, or the same double: the tool writes each number in a form that reads back to it.
bool same(double a, double b)
{
    // NaN differs from itself, so that case needs its own test. Otherwise there is no margin: a
    // figure that lost a digit on its way through the text fails.
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

/// The rows of a CSV table as maps from column name to field.
Table csvTable(const QByteArray &csv)
{
    const QList<QStringList> rows = CalcProcess::csvRows(csv);
    Table table;
    // Row 0 holds the names. With no output at all the loop never starts, so rows[0] is not
    // touched and the caller's size check reports the empty table. A short row yields empty
    // fields.
    for (qsizetype r = 1; r < rows.size(); ++r) {
        QHash<QString, QString> row;
        for (qsizetype c = 0; c < rows[0].size(); ++c)
            row.insert(rows[0][c], rows[r].value(c));
        table << row;
    }
    return table;
}

/// The rows of a JSON table the same way: numbers in a form that reads back to them, null as
/// an empty field.
Table jsonTable(const QByteArray &json)
{
    Table table;
    for (const QJsonValue &row : QJsonDocument::fromJson(json).array()) {
        QHash<QString, QString> fields;
        const QJsonObject object = row.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            // Seventeen significant digits are enough for any double to read back as itself, so
            // the detour through text doesn't disturb the exact comparison in same().
            if (it->isDouble())
                fields.insert(it.key(), QString::number(it->toDouble(), 'g', 17));
            else if (it->isString())
                fields.insert(it.key(), it->toString());
            else
                fields.insert(it.key(), QString());
        }
        table << fields;
    }
    return table;
}

/// What a run asked of the error budget.
struct Asked
{
    // rowsAreTheCoreBudget fills this struct by position, so a field moved or inserted here must
    // be moved there as well.
    LightProfile light;
    double sigma = 0, axis = 0;
    int draws = ErrorBudget::defaultDraws;
    std::uint64_t seed = 1;
    // Empty means that the run had no --target, and then the tolerance_needed column must be
    // absent, not just blank.
    std::optional<double> target;
    double confidence = ErrorBudget::defaultConfidence;
};

/// Checks a row against the core's budget of the row's own placement, drawn from the seed and
/// the row's stream.
void checkRow(const QHash<QString, QString> &row, const Asked &asked, std::uint64_t stream)
{
    const QByteArray where = "row " + QByteArray::number(stream);
    // The placement is read back from the row, so sweeps and batches need no second list of
    // positions. The order at, ar, bt, br is the one ErrorBudget receives.
    std::array<QRectF, 4> areas;
    bool outside = false;
    const char *const codes[] = {"at", "ar", "bt", "br"};
    for (int d = 0; d < 4; ++d) {
        const QString code = QLatin1String(codes[d]);
        const double x = number(row.value(code + "_x"));
        const double y = number(row.value(code + "_y"));
        const double side = number(row.value(code + "_side"));
        areas[std::size_t(d)] = areaAroundCentre(QPointF(x, y), QSizeF(side, side));
        // A detector is outside once its inner edge crosses x = 0; touching it still counts as
        // inside. The last batch row has ar at x = -10, so with a side of 30 its edge lies at -10
        // + 15 = 5 and the row is out of range.
        outside = outside || (d < 2 ? x + side / 2 > 0 : x - side / 2 < 0);
    }
    // Every figure starts as NaN, so whatever the branches below leave alone is expected as an
    // empty field. For an out-of-range row that is all of them.
    QHash<QString, double> expected;
    for (const QString &name : budgetColumns + QStringList{"tolerance_needed"})
        expected.insert(name, std::nan(""));
    if (outside) {
        QCOMPARE(row.value("verdict"), QStringLiteral("out-of-range"));
    } else {
        const ErrorBudget budget(areas, asked.light, {asked.draws, asked.seed, stream, 1});
        const ErrorBudget::Result r = budget.compute(asked.sigma, asked.axis);
        // Without sensitivities the slopes keep their NaN and the row must leave them empty.
        if (r.sensitivities) {
            for (int c = 0; c < KFactorGradient::Count; ++c)
                expected[budgetColumns[c]] = (*r.sensitivities)[std::size_t(c)];
        }
        expected["k_sd_linear"] = r.linearSd;
        expected["k_mean"] = r.mean;
        expected["k_sd"] = r.sd;
        expected["k_q025"] = r.q025;
        expected["k_q50"] = r.q50;
        expected["k_q975"] = r.q975;
        expected["no_answer"] = r.noAnswer;
        // The core takes the axis as a ratio to sigma: "0.5:2" gives 2 / 0.5 = 4. A sigma of zero
        // passes 0 instead of dividing by it.
        if (asked.target) {
            const ErrorBudget::Needed n = budget.toleranceNeeded(
                *asked.target, asked.confidence, asked.sigma > 0 ? asked.axis / asked.sigma : 0);
            expected["tolerance_needed"] = n.sigma;
        }
    }
    // Presence is tested before the value, because a missing column would read as NaN and pass
    // wherever NaN is expected. A failed check leaves only this function, so the caller still goes
    // on to the next row.
    for (const QString &name : budgetColumns) {
        QVERIFY2(row.contains(name), qPrintable(name));
        QVERIFY2(same(number(row.value(name)), expected.value(name)),
                 where + ' ' + name.toLatin1() + ": " + row.value(name).toLatin1() + " instead of "
                     + QByteArray::number(expected.value(name), 'g', 17));
    }
    QCOMPARE(row.contains("tolerance_needed"), asked.target.has_value());
    if (asked.target)
        QVERIFY2(same(number(row.value("tolerance_needed")), expected.value("tolerance_needed")),
                 where + " tolerance_needed: " + row.value("tolerance_needed").toLatin1());
}
} // namespace

// The slots share no members, so each can run alone. A slot ending in _data supplies the rows for
// the slot of the same name without that ending.
class TestCalcBudget : public QObject
{
    Q_OBJECT

private slots:
    void rowsAreTheCoreBudget_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<LightProfile>("light");
        QTest::addColumn<double>("sigma");
        QTest::addColumn<double>("axis");
        QTest::addColumn<int>("rows");

        // A default LightProfile stands for runs without --ring.
        const LightProfile plane, ring = LightProfile::gauss();
        QTest::newRow("single placement") << (QStringList{"--tolerance", "0.5"} + pairs)
                                          << QByteArray() << plane << 0.5 << 0.0 << 1;
        // The number after the colon is the axis tolerance; where the colon is left out, 0 is
        // expected.
        QTest::newRow("single placement on the Gaussian ring, with the axis")
            << (QStringList{"--ring", "gauss", "--tolerance", "0.5:2"} + onRing) << QByteArray()
            << ring << 0.5 << 2.0 << 1;
        // Three rows are expected for three placements: one that can't be computed still keeps its
        // row, and with it the numbering of the streams.
        QTest::newRow("batch") << QStringList{"--tolerance", "1", "--csv"} << batch << plane << 1.0
                               << 0.0 << 3;
        QTest::newRow("batch under the annulus")
            << QStringList{"--ring", "annulus", "--tolerance", "0.25:0.5", "--csv"} << batch
            << LightProfile::annulus() << 0.25 << 0.5 << 3;
        // From 99 to 101 in steps of 1 gives 99, 100 and 101, hence three rows.
        QTest::newRow("sweep") << (QStringList{"--tolerance", "0.5", "--sweep", "bt.x=99:101:1"}
                                   + pairs)
                               << QByteArray() << plane << 0.5 << 0.0 << 3;
        // Two values of bt.x times two of br.y make four rows, numbered through as streams 0 to 3.
        QTest::newRow("grid") << (QStringList{"--ring", "gauss", "--tolerance", "2", "--sweep",
                                              "bt.x=199:201:2", "--sweep", "br.y=-21:-19:2"}
                                  + onRing)
                              << QByteArray() << ring << 2.0 << 0.0 << 4;
    }

    /// Every row's budget is the core's for the row's placement, drawn from the row's own
    /// stream, in CSV and in JSON alike; with --target the tolerance needed too.
    void rowsAreTheCoreBudget()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(LightProfile, light);
        QFETCH(double, sigma);
        QFETCH(double, axis);
        QFETCH(int, rows);

        // The 300 draws and the seed 5 repeat the options in the next line; change them together
        // or no drawn figure will match.
        Asked asked{light, sigma, axis, 300, 5, std::nullopt, 0.95};
        const QStringList draws = {"--draws", "300", "--seed", "5"};
        const CalcProcess::Run csv = CalcProcess::run(draws + arguments, input);
        QCOMPARE(csv.exitCode, 0);
        QVERIFY2(csv.err.isEmpty(), csv.err.constData());
        const Table table = csvTable(csv.out);
        QCOMPARE(table.size(), rows);
        // The header is already gone, so the first placement is stream 0.
        for (qsizetype i = 0; i < table.size(); ++i)
            checkRow(table[i], asked, std::uint64_t(i));

        // Only the target and its confidence are new. Draws and seed stay, so the budget columns
        // are held to the same figures as in the CSV run.
        asked.target = 0.5;
        asked.confidence = 0.9;
        const CalcProcess::Run json = CalcProcess::run(
            draws + QStringList{"--json", "--target", "0.5:0.9"} + arguments, input);
        QCOMPARE(json.exitCode, 0);
        const Table objects = jsonTable(json.out);
        QCOMPARE(objects.size(), rows);
        for (qsizetype i = 0; i < objects.size(); ++i)
            checkRow(objects[i], asked, std::uint64_t(i));
    }

    void targetAlone()
    {
        // Without --tolerance only the target's column comes, and the axis stays put.
        const CalcProcess::Run run =
            CalcProcess::run(QStringList{"--target", "0.75", "--draws", "400"} + pairs);
        QCOMPARE(run.exitCode, 0);
        const Table table = csvTable(run.out);
        QCOMPARE(table.size(), 1);
        QVERIFY(!table[0].contains("k_mean"));
        QVERIFY(number(table[0].value("tolerance_needed")) > 0);
        // The expected value spells out the defaults the run relies on: sides of 30, seed 1 and
        // stream 0 for the only row. Confidence and axis ratio are left to the core's own
        // defaults.
        QVERIFY2(
            same(number(table[0].value("tolerance_needed")),
                 ErrorBudget(
                     {areaAroundCentre({-100, 0}, {30, 30}), areaAroundCentre({-100, 20}, {30, 30}),
                      areaAroundCentre({100, 0}, {30, 30}), areaAroundCentre({100, -20}, {30, 30})},
                     LightProfile(), {400, 1, 0, 1})
                     .toleranceNeeded(0.75)
                     .sigma),
            qPrintable(table[0].value("tolerance_needed")));
    }

    void targetSaysWhy_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("needed");
        QTest::addColumn<QString>("message");
        const QStringList missed = QStringList{"--target", "0.9"} + pairs;
        // Large detectors keep K however far the search moves them.
        const QStringList large = {"--target",       "-1:0.5",       "at=-150,0,200",
                                   "ar=-150,20,200", "bt=150,0,200", "br=150,-20,200"};
        // No tolerance can be given here, so the field is empty and the message carries the
        // reason.
        QTest::newRow("missed") << missed << "en"
                                << ""
                                << "K is below the target even without a tolerance";
        QTest::newRow("missed, German") << missed << "de"
                                        << ""
                                        << "K liegt schon ohne Toleranz unter dem Ziel";
        // With a side of 200 around x = -150 a detector ends at -50, well short of the centre
        // line. The field then holds the bound 10, and the message marks it as a lower bound.
        QTest::newRow("at least") << large << "en"
                                  << "10"
                                  << "The tolerance needed is at least 10";
        QTest::newRow("at least, German")
            << large << "de"
            << "10" << QString::fromUtf8("Die nötige Toleranz ist mindestens 10");
        // Without K the verdict's own message says why.
        QTest::newRow("no K") << (QStringList{"--target", "0.5", "at=-100,0", "ar=-100,20",
                                              "bt=100,0", "br=120,-20"})
                              << "en"
                              << ""
                              << "Scaling factor on the site of Alice is out of range";
    }

    /// Where the tolerance needed is none or only a bound, the message column says why.
    void targetSaysWhy()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, language);
        QFETCH(QString, needed);
        QFETCH(QString, message);
        // The language is named in every run, so the expected texts don't depend on a default.
        const CalcProcess::Run run =
            CalcProcess::run(arguments + QStringList{"--draws", "200", "--lang", language});
        QCOMPARE(run.exitCode, 0);
        const Table table = csvTable(run.out);
        QCOMPARE(table.size(), 1);
        // Compared as text, so the bound must be written exactly as "10". The exit code above is 0
        // even when there is no tolerance to report.
        QCOMPARE(table[0].value("tolerance_needed"), needed);
        QCOMPARE(table[0].value("message"), message);
    }

    /// The same seed gives the same bytes, another seed other draws; the default seed is 1,
    /// and the photon pairs draw from streams of their own.
    void seedRepeatsTheFigures()
    {
        const QStringList arguments =
            QStringList{"--tolerance", "0.5", "--draws", "500", "--sweep", "bt.x=99:101:1"} + pairs;
        // This run names no seed and is the reference for the repeat, for the explicit seed 1 and
        // for seed 2.
        const CalcProcess::Run first = CalcProcess::run(arguments);
        QCOMPARE(first.exitCode, 0);
        QCOMPARE(CalcProcess::run(arguments).out, first.out);
        QCOMPARE(CalcProcess::run(arguments + QStringList{"--seed", "1"}).out, first.out);
        const Table other = csvTable(CalcProcess::run(arguments + QStringList{"--seed", "2"}).out);
        const Table table = csvTable(first.out);
        QCOMPARE(other.size(), table.size());
        for (qsizetype i = 0; i < table.size(); ++i) {
            QVERIFY(table[i].value("k_mean") != other[i].value("k_mean"));
            // The slopes draw nothing.
            QCOMPARE(table[i].value("dk_bt_y"), other[i].value("dk_bt_y"));
        }
        // Each row its own stream: the steps' means differ although two of them are mirror
        // images of each other.
        QVERIFY(table[0].value("k_mean") != table[2].value("k_mean"));

        // Compared column by column, not as whole output, which leaves room for columns that
        // --photons may add. The fields are matched as text, so even a last digit changed by the
        // extra draws would show.
        const Table withPhotons =
            csvTable(CalcProcess::run(arguments + QStringList{"--photons", "1000"}).out);
        for (qsizetype i = 0; i < table.size(); ++i) {
            for (const QString &name : budgetColumns)
                QCOMPARE(withPhotons[i].value(name), table[i].value(name));
        }
    }

    void threadsGiveTheSameTable_data()
    {
        QTest::addColumn<QStringList>("arguments");
        const QStringList budget = {"--tolerance", "0.5:1", "--target", "0.7", "--draws", "500"};
        // The two cases cover both ways of dividing the work: a single row, and the 13 rows of a
        // sweep from -3 to 3 in steps of 0.5.
        QTest::newRow("one placement, its draws shared")
            << (budget + onRing + QStringList{"--ring", "gauss"});
        QTest::newRow("sweep, rows side by side")
            << (budget + pairs + QStringList{"--sweep", "bt.y=-3:3:0.5"});
    }

    /// The table is the same byte for byte on one thread and on several.
    void threadsGiveTheSameTable()
    {
        QFETCH(QStringList, arguments);
        const CalcProcess::Run one = CalcProcess::run(arguments + QStringList{"--threads", "1"});
        QCOMPARE(one.exitCode, 0);
        // Makes sure there are figures to compare; outputs without any would agree on every thread
        // count and prove nothing.
        QVERIFY(one.out.contains("0."));
        for (const char *threads : {"2", "3"})
            QCOMPARE(CalcProcess::run(arguments + QStringList{"--threads", threads}).out, one.out);
    }

    void columnsChooseAmongThem()
    {
        const CalcProcess::Run run =
            CalcProcess::run(QStringList{"--tolerance", "0.5", "--target", "0.7", "--draws", "200",
                                         "--columns", "tolerance_needed,k_q975,dk_axis_y"}
                             + pairs);
        QCOMPARE(run.exitCode, 0);
        const QList<QStringList> rows = CalcProcess::csvRows(run.out);
        // A header and one placement; this also guards the access to rows[0].
        QCOMPARE(rows.size(), 2);
        // The first twelve columns stay although --columns doesn't name them, as many as four
        // detectors with x, y and side each. After them the order is the requested one, not that
        // of budgetColumns, where dk_axis_y comes before k_q975.
        QCOMPARE(rows[0].mid(12), (QStringList{"tolerance_needed", "k_q975", "dk_axis_y"}));
    }
};

// This main creates no application object, so code called from the tests has to do without one.
// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_APPLESS_MAIN(TestCalcBudget)
#include "tst_calc_budget.moc"
