/*
 * Checks how a run of rows is cut into numbered parts and how the text naming one part is read.
 * Each test function has a partner ending in _data that fills a table, and QtTest runs the
 * function once for each row of it. The cutting is judged by its properties, not by stored bounds:
 * neighbouring parts are compared with each other and the outermost two with the run's ends, so it
 * stays open which parts take the surplus rows.
 */
#include "calc/shard.h"

#include <QtTest>

class TestShard : public QObject
{
    Q_OBJECT

private slots:
    void partsMakeTheWhole_data()
    {
        QTest::addColumn<quint64>("rows");
        QTest::addColumn<quint64>("count");
        QTest::newRow("even") << quint64(100) << quint64(4);
        QTest::newRow("uneven") << quint64(101) << quint64(7);
        QTest::newRow("more parts than rows") << quint64(3) << quint64(5);
        QTest::newRow("no rows") << quint64(0) << quint64(3);
        QTest::newRow("one part") << quint64(17) << quint64(1);
        // 18 × 10^18 still fits 64 bits unsigned (about 18.4 × 10^18) but not signed, and twice as
        // much overflows, so a bound worked out as rows × index / count would wrap.
        QTest::newRow("huge") << quint64(18'000'000'000'000'000'000u) << quint64(999'983);
    }

    /// Part 1 starts at row 0, each part starts where the one before ended, the last ends at
    /// the run's end, and parts differ by a row at most. Of a huge count, parts at its ends and
    /// in its middle.
    void partsMakeTheWhole()
    {
        QFETCH(quint64, rows);
        QFETCH(quint64, count);
        std::vector<std::uint64_t> indices;
        for (std::uint64_t i = 1; i <= count; ++i) {
            // Below 1000 parts all are tried. For 999983 it is 1 to 9, 499987 to 499995 and 999974
            // to 999983, each but the last also compared with its successor's start.
            if (count < 1000 || i < 10 || i > count - 10
                || (i > count / 2 - 5 && i < count / 2 + 5))
                indices.push_back(i);
        }
        // 101 rows in 7 parts give 14, so three parts must take 15; 3 rows in 5 parts give 0, so
        // parts may be empty.
        const std::uint64_t small = rows / count;
        for (const std::uint64_t i : indices) {
            const Shard::Rows part = Shard{i, count}.rowsOf(rows);
            QVERIFY(part.size() == small || part.size() == small + 1);
            if (i < count) {
                const Shard next{i + 1, count};
                QCOMPARE(next.rowsOf(rows).begin, part.end);
            }
        }
        const Shard first{1, count}, last{count, count};
        QCOMPARE(first.rowsOf(rows).begin, std::uint64_t(0));
        QCOMPARE(last.rowsOf(rows).end, std::uint64_t(rows));
    }

    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint64>("index");
        QTest::addColumn<quint64>("count");
        QTest::addColumn<QString>("error");
        QTest::newRow("first") << "1/4" << quint64(1) << quint64(4) << "";
        QTest::newRow("last") << "4/4" << quint64(4) << quint64(4) << "";
        QTest::newRow("whole") << "1/1" << quint64(1) << quint64(1) << "";
        QTest::newRow("leading zeros") << "03/010" << quint64(3) << quint64(10) << "";
        QTest::newRow("at the limit") << "7/1000000" << quint64(7) << quint64(1000000) << "";
        // From here on the texts are refused. The error column holds just a piece of the message,
        // and the zeros for index and count are not compared.
        QTest::newRow("no slash") << "3" << quint64(0) << quint64(0) << "I/N";
        QTest::newRow("empty") << "" << quint64(0) << quint64(0) << "I/N";
        QTest::newRow("blank") << "1/ 4" << quint64(0) << quint64(0) << "I/N";
        QTest::newRow("sign") << "+1/4" << quint64(0) << quint64(0) << "I/N";
        QTest::newRow("fraction") << "1.5/4" << quint64(0) << quint64(0) << "I/N";
        QTest::newRow("two slashes") << "1/2/4" << quint64(0) << quint64(0) << "I/N";
        QTest::newRow("zero parts") << "0/0" << quint64(0) << quint64(0) << "from 1 to 1000000";
        QTest::newRow("too many parts")
            << "1/1000001" << quint64(0) << quint64(0) << "from 1 to 1000000";
        QTest::newRow("part zero") << "0/4" << quint64(0) << quint64(0) << "from 1 to 4";
        QTest::newRow("part past the last") << "5/4" << quint64(0) << quint64(0) << "from 1 to 4";
        // A count too long for 64 bits is refused as malformed, not as out of range.
        QTest::newRow("overflow") << "1/99999999999999999999999" << quint64(0) << quint64(0)
                                  << "I/N";
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(quint64, index);
        QFETCH(quint64, count);
        QFETCH(QString, error);
        QString problem;
        const std::optional<Shard> shard = Shard::parse(text, problem);
        if (error.isEmpty()) {
            QVERIFY2(shard, qPrintable(problem));
            QCOMPARE(shard->index, std::uint64_t(index));
            QCOMPARE(shard->count, std::uint64_t(count));
        } else {
            QVERIFY(!shard);
            QVERIFY2(problem.contains(error), qPrintable(problem));
        }
    }
};

QTEST_APPLESS_MAIN(TestShard)
#include "tst_shard.moc"
