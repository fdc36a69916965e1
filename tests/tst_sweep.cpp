/*
 * Checks how a text such as bt.x=90:110:0.05 becomes a detector, an axis and a counted series of
 * values, and which texts are refused with which message. Accepted ranges are tested at their
 * first, second and last value, and one of them at each value. Both ends belong to the range when
 * the steps reach them, so the count is the number of whole steps plus one.
 */
#include "calc/sweep.h"
#include "core/placement.h"

#include <QtTest>

class TestSweep : public QObject
{
    Q_OBJECT

private slots:
    void steps_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<double>("second");
        QTest::addColumn<double>("last");
        // 20 / 0.05 is just below 400 in doubles; the range must still reach 110.
        QTest::newRow("90 to 110 by 0.05") << "bt.x=90:110:0.05" << qint64(401) << 90.05 << 110.0;
        QTest::newRow("downwards") << "at.y=10:-10:-2.5" << qint64(9) << 7.5 << -10.0;
        // The values are 0, 0.3, 0.6 and 0.9; the next would pass 1, so the series stops short of
        // the range's end.
        QTest::newRow("range not a whole number of steps")
            << "ar.x=0:1:0.3" << qint64(4) << 0.3 << 0.9;
        // Equal ends make a single value, so steps() has no second one to compare.
        QTest::newRow("one step") << "br.y=5:5:1" << qint64(1) << 5.0 << 5.0;
        QTest::newRow("tenths") << "bt.y=-1:1:0.1" << qint64(21) << -0.9 << 1.0;
        QTest::newRow("exponent step") << "bt.x=0:1e-3:1e-4" << qint64(11) << 1e-4 << 1e-3;
        QTest::newRow("at the limit")
            << "bt.x=0:9999999:1" << qint64(10'000'000) << 1.0 << 9999999.0;
    }

    /// Each step is the decimal number the range names, not from + i × step with its rounding.
    void steps()
    {
        QFETCH(QString, range);
        QFETCH(qint64, count);
        QFETCH(double, second);
        QFETCH(double, last);
        QString error;
        const std::optional<Sweep> sweep = Sweep::parse(range, error);
        QVERIFY2(sweep, qPrintable(error));
        QCOMPARE(sweep->count, count);
        QCOMPARE(sweep->value(0), sweep->from);
        if (count > 1)
            QCOMPARE(sweep->value(1), second);
        QCOMPARE(sweep->value(count - 1), last);
    }

    void everyStepIsItsDecimal()
    {
        QString error;
        const std::optional<Sweep> sweep = Sweep::parse(QStringLiteral("bt.x=90:110:0.05"), error);
        QVERIFY(sweep);
        QCOMPARE(sweep->detector, int(Placement::Bt));
        QCOMPARE(sweep->axis, 0);
        // The expected value comes from whole numbers and one division, 9005 / 100 for i = 1, so
        // no rounding error builds up over the 401 values.
        for (qint64 i = 0; i < sweep->count; ++i)
            QCOMPARE(sweep->value(i), double(9000 + 5 * i) / 100);
    }

    void refused_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown detector") << "xy.x=1:2:1"
                                          << "code.x=from:to:step";
        QTest::newRow("unknown axis") << "bt.z=1:2:1"
                                      << "code.x=from:to:step";
        QTest::newRow("no range") << "bt.x"
                                  << "code.x=from:to:step";
        QTest::newRow("two numbers") << "bt.x=1:2"
                                     << "three numbers";
        QTest::newRow("not a number") << "bt.x=a:2:1"
                                      << "from 'a' is not a number";
        // Unlike 'a', this is refused for not being finite, not for being unreadable.
        QTest::newRow("NaN") << "bt.x=1:nan:1"
                             << "to 'nan' is not a finite number";
        QTest::newRow("step 0") << "bt.x=1:2:0"
                                << "the step must not be 0";
        QTest::newRow("step the wrong way") << "bt.x=1:2:-1"
                                            << "the step must be positive";
        QTest::newRow("step the wrong way down") << "bt.x=2:1:1"
                                                 << "the step must be negative";
        // Both ends count, so 0 to 10000000 makes one value more than the limit, while 0 to
        // 9999999 is accepted in the table above.
        QTest::newRow("too many steps") << "bt.x=0:10000000:1"
                                        << "10000001 steps, more than 10000000";
        // The distance, 2e308, is beyond the largest double (about 1.8e308), so a count worked out
        // in doubles would be infinite; the test looks for the limit alone.
        QTest::newRow("endless") << "bt.x=-1e308:1e308:1e-300"
                                 << "more than 10000000";
    }

    void refused()
    {
        QFETCH(QString, range);
        QFETCH(QString, error);
        QString message;
        QVERIFY(!Sweep::parse(range, message));
        QVERIFY2(message.contains(error), qPrintable(message));
    }
};

QTEST_APPLESS_MAIN(TestSweep)
#include "tst_sweep.moc"
