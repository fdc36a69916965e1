#include "calcprocess.h"

#include "core/detectorarea.h"
#include "core/kfactorcalculation.h"
#include "core/lightprofile.h"
#include "core/photonsimulation.h"

#include <QtTest>

#include <cmath>
#include <cstdint>

Q_DECLARE_METATYPE(LightProfile)

namespace {
const QStringList reference = {"at=-215,0", "ar=-215,20", "bt=215,0", "br=215,-20"};

/// Placements that reach the verdicts whose rows carry fewer numbers: out of range, Alice's
/// detectors apart with unequal light (equal areas, so not a failure under uniform light),
/// and Bob's detectors covering different parts.
const QByteArray batch = "at_x,at_y,ar_x,ar_y,bt_x,bt_y,br_x,br_y\n"
                         "-215,0,-215,20,215,0,215,-20\n"
                         "-215,0,-10,50,215,0,215,-20\n"
                         "-215,0,-215,40,215,0,215,-40\n"
                         "-200,10,-200,25,190,5,230,-20\n"
                         "-215,0,-215,20,215,0,215,-20\n";

double number(const QString &text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? v : std::nan("");
}

/// Both NaN, or the same double: the tool writes each number in a form that reads back to it.
bool same(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

/// The rows of a CSV table as maps from column name to field.
QList<QHash<QString, QString>> tableOf(const QByteArray &csv)
{
    const QList<QStringList> rows = CalcProcess::csvRows(csv);
    QList<QHash<QString, QString>> table;
    for (qsizetype r = 1; r < rows.size(); ++r) {
        QHash<QString, QString> row;
        for (qsizetype c = 0; c < rows[0].size(); ++c)
            row.insert(rows[0][c], rows[r].value(c));
        table << row;
    }
    return table;
}

/// The CSV text without the named columns, every other byte kept: the columns asked for are
/// numbers, so splitting at every comma and joining again leaves quoted fields as they were.
QByteArray withoutColumns(const QByteArray &csv, const QStringList &names)
{
    QList<QByteArray> lines = csv.split('\n');
    const QList<QByteArray> header = lines.value(0).split(',');
    QList<qsizetype> drop;
    for (const QString &name : names)
        drop << header.indexOf(name.toLatin1());
    if (drop.contains(-1))
        return QByteArray();
    std::sort(drop.begin(), drop.end(), std::greater<>());
    for (QByteArray &line : lines) {
        if (line.isEmpty())
            continue;
        QList<QByteArray> fields = line.split(',');
        for (const qsizetype c : std::as_const(drop))
            fields.removeAt(c);
        line = fields.join(',');
    }
    return lines.join('\n');
}

/// Checks a row against the core run on the row's own placement: under the light, with the
/// pairs drawn from the seed and the row's stream, every number left out that the verdict
/// leaves out.
void checkRow(const QHash<QString, QString> &row, const LightProfile &light, std::uint64_t pairs,
              std::uint64_t seed, std::uint64_t stream, double pairSpread = 0)
{
    const QByteArray where = "row " + QByteArray::number(stream);
    QRectF areas[4];
    bool outside = false;
    const char *const codes[] = {"at", "ar", "bt", "br"};
    for (int d = 0; d < 4; ++d) {
        const QString code = QLatin1String(codes[d]);
        const double x = number(row.value(code + "_x"));
        const double y = number(row.value(code + "_y"));
        const double side = number(row.value(code + "_side"));
        areas[d] = areaAroundCentre(QPointF(x, y), QSizeF(side, side));
        outside = outside || (d < 2 ? x + side / 2 > 0 : x - side / 2 < 0);
    }
    const QStringList numbers = {"uat",      "uar",      "uatar", "ubt", "ubr",   "ubtbr",
                                 "p00",      "p01",      "p10",   "p11", "k",     "light",
                                 "n00",      "n01",      "n10",   "n11", "k_sim", "k_sim_se",
                                 "k_sim_lo", "k_sim_hi", "yield"};
    QHash<QString, double> expected;
    for (const QString &name : numbers)
        expected.insert(name, std::nan(""));
    if (outside) {
        QCOMPARE(row.value("verdict"), QStringLiteral("out-of-range"));
    } else {
        const KFactorCalculation::Result r =
            KFactorCalculation::compute(areas[0], areas[1], areas[2], areas[3], light, pairSpread);
        const bool ok = r.verdict == KFactorCalculation::Verdict::Ok;
        expected["uat"] = r.uat;
        expected["uar"] = r.uar;
        expected["uatar"] = r.uatar;
        expected["ubt"] = r.ubt;
        expected["ubr"] = r.ubr;
        expected["ubtbr"] = r.ubtbr;
        expected["light"] = r.ta / r.area;
        if (r.jointComputed()) {
            expected["p00"] = r.p00;
            expected["p01"] = r.p01;
            expected["p10"] = r.p10;
            expected["p11"] = r.p11;
            const PhotonSimulation::Counts n =
                PhotonSimulation::run(areas[0], areas[1], areas[2], areas[3], light, r.sA, r.sB,
                                      pairs, seed, stream, pairSpread);
            expected["n00"] = double(n.n00);
            expected["n01"] = double(n.n01);
            expected["n10"] = double(n.n10);
            expected["n11"] = double(n.n11);
            expected["k_sim"] = n.k();
            expected["k_sim_se"] = n.standardError();
            expected["k_sim_lo"] = n.interval().low;
            expected["k_sim_hi"] = n.interval().high;
            expected["yield"] = n.yield();
        }
        if (ok)
            expected["k"] = r.k;
    }
    for (const QString &name : numbers) {
        QVERIFY2(row.contains(name), qPrintable(name));
        QVERIFY2(same(number(row.value(name)), expected.value(name)),
                 where + ' ' + name.toLatin1() + ": " + row.value(name).toLatin1() + " instead of "
                     + QByteArray::number(expected.value(name), 'g', 17));
    }
}
} // namespace

class TestCalcLight : public QObject
{
    Q_OBJECT

private slots:
    void rowsAreTheCoreRun_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<LightProfile>("light");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("verdicts");
        QTest::addColumn<int>("status");

        QTest::newRow("single, the Gaussian ring by default")
            << (QStringList{"--ring", "gauss"} + reference) << QByteArray()
            << LightProfile::gauss(200, 30) << 1 << QStringList{"ok"} << 0;
        QTest::newRow("sweep across the annulus's edge")
            << (QStringList{"--ring", "annulus", "--sweep", "bt.x=200:240:2.5"} + reference)
            << QByteArray() << LightProfile::annulus(185, 215) << 17
            << QStringList{"ok", "bob-scaling", "alice-scaling", "bob-no-overlap"} << 0;
        QTest::newRow("grid, streams in row-major order")
            << (QStringList{"--ring", "gauss:210:25", "--sweep", "bt.x=205:225:10", "--sweep",
                            "br.y=-30:-10:10"}
                + reference)
            << QByteArray() << LightProfile::gauss(210, 25) << 9 << QStringList{"ok"} << 0;
        QTest::newRow("batch") << QStringList{"--ring", "annulus:180.5:230", "--csv"} << batch
                               << LightProfile::annulus(180.5, 230) << 5
                               << QStringList{"ok", "out-of-range", "alice-no-overlap"} << 0;
        // A bad row keeps its number, so the rows after it draw as they would without it.
        QByteArray withBadRow = batch;
        withBadRow.insert(withBadRow.indexOf('\n') + 1, "-215,zero,-215,20,215,0,215,-20\n");
        QTest::newRow("batch going past a bad row")
            << QStringList{"--ring", "gauss", "--csv", "--keep-going"} << withBadRow
            << LightProfile::gauss(200, 30) << 6 << QStringList{"ok", "bad-row"} << 2;
    }

    /// Every number of every row, the light and the photon counts included, is what the core
    /// gives for that row's placement under the profile named, with the stream of the row's
    /// number; the counts are left out where the computation stopped before the joint
    /// probabilities.
    void rowsAreTheCoreRun()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(LightProfile, light);
        QFETCH(int, rows);
        QFETCH(QStringList, verdicts);
        QFETCH(int, status);
        constexpr std::uint64_t pairs = 3000, seed = 77;
        const CalcProcess::Run run =
            CalcProcess::run(arguments + QStringList{"--photons", "3e3", "--seed", "77"}, input);
        QVERIFY2(run.exitCode == status, run.err.constData());
        QCOMPARE(run.errorLines().size(), status == 0 ? 0 : 1);
        const QList<QHash<QString, QString>> table = tableOf(run.out);
        QCOMPARE(table.size(), rows);
        QSet<QString> reached;
        for (qsizetype i = 0; i < table.size(); ++i) {
            reached << table[i].value("verdict");
            if (table[i].value("verdict") == QLatin1String("bad-row"))
                continue;
            checkRow(table[i], light, pairs, seed, std::uint64_t(i));
            if (QTest::currentTestFailed())
                return;
        }
        for (const QString &verdict : verdicts)
            QVERIFY2(reached.contains(verdict), qPrintable(verdict));
    }

    void pairSpreadRowsAreTheCoreRun_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<LightProfile>("light");
        QTest::addColumn<double>("spread");
        QTest::addColumn<QString>("pairs");
        QTest::newRow("single, Gaussian ring")
            << (QStringList{"--ring", "gauss", "--pair-spread", "3"} + reference) << QByteArray()
            << LightProfile::gauss() << 3.0 << "3e3";
        // Pairs in several blocks, which the threads share.
        QTest::newRow("single, blocks on two threads")
            << (QStringList{"--ring", "gauss", "--pair-spread", "10", "--threads", "2"} + reference)
            << QByteArray() << LightProfile::gauss() << 10.0 << "2.5e6";
        QTest::newRow("sweep, uniform") << (QStringList{"--ring", "uniform", "--pair-spread", "1.5",
                                                        "--sweep", "bt.x=200:230:10"}
                                            + reference)
                                        << QByteArray() << LightProfile() << 1.5 << "3e3";
        QTest::newRow("batch, annulus")
            << QStringList{"--ring", "annulus", "--pair-spread=10", "--csv"} << batch
            << LightProfile::annulus() << 10.0 << "3e3";
    }

    /// With a pair spread every row is the core's run with it, K and photon pairs alike.
    void pairSpreadRowsAreTheCoreRun()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(LightProfile, light);
        QFETCH(double, spread);
        QFETCH(QString, pairs);
        const CalcProcess::Run run =
            CalcProcess::run(arguments + QStringList{"--photons", pairs, "--seed", "77"}, input);
        QVERIFY2(run.exitCode == 0, run.err.constData());
        const QList<QHash<QString, QString>> table = tableOf(run.out);
        QVERIFY(!table.isEmpty());
        for (qsizetype i = 0; i < table.size(); ++i) {
            checkRow(table[i], light, std::uint64_t(pairs.toDouble()), 77, std::uint64_t(i),
                     spread);
            if (QTest::currentTestFailed())
                return;
        }
    }

    /// A spread of 0 is the run without one, byte for byte.
    void noPairSpreadIsWithout()
    {
        const QStringList arguments =
            QStringList{"--ring", "gauss", "--photons", "2000", "--sweep", "bt.x=200:230:5"}
            + reference;
        const CalcProcess::Run without = CalcProcess::run(arguments);
        QCOMPARE(without.exitCode, 0);
        const CalcProcess::Run zero =
            CalcProcess::run(QStringList{"--pair-spread", "0"} + arguments);
        QCOMPARE(zero.exitCode, 0);
        QCOMPARE(zero.out, without.out);
        const CalcProcess::Run spread =
            CalcProcess::run(QStringList{"--pair-spread", "3"} + arguments);
        QCOMPARE(spread.exitCode, 0);
        QVERIFY(spread.out != without.out);
    }

    void uniformKeepsEveryColumn_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("single") << reference << QByteArray();
        QTest::newRow("sweep over every verdict")
            << (QStringList{"--sweep", "bt.x=-20:260:0.5"} + reference) << QByteArray();
        QTest::newRow("batch") << QStringList{"--csv"} << batch;
    }

    /// Under uniform light the table is the one without --ring, byte for byte, with the column
    /// light added and 1 wherever the computation ran; photon pairs add their columns and
    /// change no other.
    void uniformKeepsEveryColumn()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        const CalcProcess::Run plain = CalcProcess::run(arguments, input);
        QCOMPARE(plain.exitCode, 0);
        QVERIFY(!CalcProcess::csvRows(plain.out).value(0).contains(QStringLiteral("light")));

        const CalcProcess::Run uniform =
            CalcProcess::run(QStringList{"--ring", "uniform"} + arguments, input);
        QCOMPARE(uniform.exitCode, 0);
        QCOMPARE(withoutColumns(uniform.out, {"light"}), plain.out);
        for (const QHash<QString, QString> &row : tableOf(uniform.out))
            QCOMPARE(row.value("light"),
                     row.value("verdict") == QLatin1String("out-of-range") ? QString() : "1");

        const CalcProcess::Run photons =
            CalcProcess::run(QStringList{"--photons", "100"} + arguments, input);
        QCOMPARE(photons.exitCode, 0);
        QCOMPARE(withoutColumns(photons.out, {"n00", "n01", "n10", "n11", "k_sim", "k_sim_se",
                                              "k_sim_lo", "k_sim_hi", "yield"}),
                 plain.out);
    }

    /// The same seed gives the same counts, another seed other counts; without --seed the seed
    /// is 1. Equal placements in different rows draw from streams of their own.
    void seedRepeatsTheCounts()
    {
        const QStringList counts = {"n00", "n01", "n10", "n11"};
        const auto countsOf = [&counts](const QStringList &arguments) {
            const CalcProcess::Run run = CalcProcess::run(
                QStringList{"--csv", "--ring", "gauss", "--photons", "20000"} + arguments, batch);
            QList<QStringList> result;
            for (const QHash<QString, QString> &row : tableOf(run.out)) {
                QStringList values;
                for (const QString &name : counts)
                    values << row.value(name);
                result << values;
            }
            return result;
        };
        const QList<QStringList> first = countsOf({"--seed", "42"});
        QCOMPARE(first.size(), 5);
        QVERIFY(!first[0][0].isEmpty());
        QCOMPARE(countsOf({"--seed", "42"}), first);
        // Rows 0 and 4 hold the same placement.
        QVERIFY(first[0] != first[4]);
        const QList<QStringList> other = countsOf({"--seed", "43"});
        QVERIFY(other[0] != first[0]);
        QVERIFY(other[4] != first[4]);
        QCOMPARE(countsOf({}), countsOf({"--seed", "1"}));
    }

    /// --columns may ask for the light without --ring: the computation then runs under uniform
    /// light, whose share is 1.
    void lightColumnChosen()
    {
        const CalcProcess::Run run =
            CalcProcess::run(QStringList{"--columns", "light,verdict"} + reference);
        QCOMPARE(run.exitCode, 0);
        const QList<QStringList> rows = CalcProcess::csvRows(run.out);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].mid(12), (QStringList{"light", "verdict"}));
        QCOMPARE(rows[1].mid(12), (QStringList{"1", "ok"}));
    }
};

QTEST_GUILESS_MAIN(TestCalcLight)
#include "tst_calc_light.moc"
