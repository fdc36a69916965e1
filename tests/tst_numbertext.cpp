/*
 * Checks the conversion between doubles and their text, and the test of whether a text is already
 * in the form that formatting would give. The table-driven tests take each row's text or value
 * through NumberText and compare the outcome with the row's, while the round-trip test feeds
 * thousands of generated doubles through format and parse in turn. formatted() wraps the raw
 * buffer call for these tests, and sameBits() and significantDigits() judge the round trip. The
 * tests share no state, so they can run in any order.
 */
#include "core/numbertext.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>

using Parse = NumberText::Parse;
// Lets Parse travel in a QVariant-backed test column, which addColumn and QFETCH need for a type
// of our own.
Q_DECLARE_METATYPE(Parse)

namespace {
QByteArray formatted(double v)
{
    // format() returns the end of what it wrote, so the length is that pointer minus the start; no
    // terminating zero is relied on.
    char text[NumberText::maxLength];
    return QByteArray(text, NumberText::format(v, text) - text);
}

bool sameBits(double a, double b)
{
    // == would take -0.0 for 0.0, and their bits differ; comparing bytes makes a lost sign show.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

/// Significant digits of a number's text: the mantissa's digits without leading zeros and,
/// where there is no point, without trailing ones either.
int significantDigits(const QString &text)
{
    // The exponent goes first, or its digits would be counted: "1.5e+20" leaves "1.5".
    QString mantissa = text.section(QRegularExpression(QStringLiteral("[eE]")), 0, 0);
    mantissa.remove(QLatin1Char('-'));
    const bool hasPoint = mantissa.contains(QLatin1Char('.'));
    mantissa.remove(QLatin1Char('.'));
    // With the point gone, zeros before and after it are alike: "0.00012" has become "000012" and
    // now counts as 2 digits.
    while (mantissa.startsWith(QLatin1Char('0')))
        mantissa.remove(0, 1);
    // Without a point, trailing zeros merely scale the number, so "1200" counts 2. With one they
    // were written for no gain and stay counted: "1.50" counts 3. A zero ends up with no digits.
    if (!hasPoint) {
        while (mantissa.endsWith(QLatin1Char('0')))
            mantissa.chop(1);
    }
    return int(mantissa.size());
}
} // namespace

class TestNumberText : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds parse_data() by its name and runs parse() once for each row it adds.
    void parse_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<Parse>("result");
        QTest::addColumn<double>("value");
        // Fills the value column where parsing fails; parse() compares the value for Ok rows
        // alone.
        const double none = 0;
        QTest::newRow("integer") << QByteArray("-100") << Parse::Ok << -100.0;
        QTest::newRow("decimal") << QByteArray("0.05") << Parse::Ok << 0.05;
        QTest::newRow("exponent") << QByteArray("1.5e2") << Parse::Ok << 150.0;
        QTest::newRow("blanks and plus") << QByteArray(" +7.25\t") << Parse::Ok << 7.25;
        // The two ends of the range differ: a number too small for a double is Ok and gives 0, one
        // too large is NotFinite.
        QTest::newRow("below the smallest double") << QByteArray("1e-400") << Parse::Ok << 0.0;
        QTest::newRow("empty") << QByteArray("") << Parse::NotANumber << none;
        QTest::newRow("word") << QByteArray("abc") << Parse::NotANumber << none;
        QTest::newRow("trailing garbage") << QByteArray("12x") << Parse::NotANumber << none;
        QTest::newRow("two signs") << QByteArray("+-1") << Parse::NotANumber << none;
        QTest::newRow("decimal comma") << QByteArray("1,5") << Parse::NotANumber << none;
        QTest::newRow("nan") << QByteArray("nan") << Parse::NotFinite << none;
        QTest::newRow("infinity") << QByteArray("-inf") << Parse::NotFinite << none;
        QTest::newRow("beyond the largest double")
            << QByteArray("1e999") << Parse::NotFinite << none;
    }

    void parse()
    {
        QFETCH(QByteArray, text);
        QFETCH(Parse, result);
        QFETCH(double, value);
        double parsed = 0;
        QCOMPARE(NumberText::parse(std::string_view(text.constData(), text.size()), parsed),
                 result);
        if (result == Parse::Ok)
            QCOMPARE(parsed, value);
    }

    /// Every double comes back bit for bit, in as few digits or characters as the shortest exact
    /// form has (a whole number may be written out where that is no longer).
    void formatIsShortestExact()
    {
        // The fixed seed repeats the same values on every run, so a failure can be reproduced.
        QRandomGenerator random(12);
        QList<double> values = {0.0,
                                -0.0,
                                1.0,
                                -100.0,
                                0.1,
                                1.0 / 3,
                                0.7999999999999999,
                                1e15,
                                1e16,
                                123456789012345678.0,
                                5e-324,
                                std::numeric_limits<double>::max()};
        for (int i = 0; i < 20000; ++i) {
            // Random bits spread over the whole range of exponents, subnormals included; the
            // infinities and NaNs among them are dropped.
            quint64 bits = random.generate64();
            double v;
            std::memcpy(&v, &bits, sizeof v);
            if (std::isfinite(v))
                values << v;
            // Random exponents seldom land near everyday magnitudes, so each round also adds a
            // value from [-200, 200) and one from [0, 1).
            values << random.bounded(400.0) - 200 << random.bounded(1.0);
        }
        for (double v : values) {
            const QByteArray text = formatted(v);
            // Starts as NaN, so that a parse() reporting Ok without storing a value fails the bit
            // comparison.
            double back = std::nan("");
            QCOMPARE(NumberText::parse(std::string_view(text.constData(), text.size()), back),
                     Parse::Ok);
            QVERIFY2(sameBits(back, v), text.constData());
            const QString shortest = QString::number(v, 'g', QLocale::FloatingPointShortest);
            // Either bound will do. 2^60 written out as 1152921504606846976 has 19 significant
            // digits against 16 in 1.152921504606847e+18, but passes with 19 characters against
            // 21.
            QVERIFY2(significantDigits(QString::fromLatin1(text)) <= significantDigits(shortest)
                         || text.size() <= shortest.size(),
                     qPrintable(QString::fromLatin1(text) + QLatin1String(" vs ") + shortest));
        }
    }

    void plainOrExponent_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QByteArray>("text");
        // The first three rows fix the lower limit of the plain form: a millionth is still written
        // out, a tenth of it gets an exponent, and that has at least two digits.
        QTest::newRow("ten thousandth") << 0.0001 << QByteArray("0.0001");
        QTest::newRow("negative millionth") << -0.000001 << QByteArray("-0.000001");
        QTest::newRow("below a millionth") << 1e-7 << QByteArray("1e-07");
        QTest::newRow("fraction") << 123.5 << QByteArray("123.5");
        QTest::newRow("large fraction") << 123456789.125 << QByteArray("123456789.125");
        QTest::newRow("beyond 1e15") << 1e16 << QByteArray("1e+16");
    }

    /// The range people type is written as plain decimals, as they would copy it from the
    /// input; only numbers far outside it get an exponent.
    void plainOrExponent()
    {
        QFETCH(double, value);
        QFETCH(QByteArray, text);
        QCOMPARE(formatted(value), text);
    }

    void canonical_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("canonical");
        QTest::newRow("integer") << QByteArray("-100") << true;
        QTest::newRow("zero") << QByteArray("0") << true;
        QTest::newRow("decimal") << QByteArray("103.456") << true;
        QTest::newRow("small") << QByteArray("0.000123") << true;
        QTest::newRow("smallest plain") << QByteArray("0.000001") << true;
        QTest::newRow("below the plain range") << QByteArray("0.0000001") << false;
        // A decimal of up to 15 significant digits always survives the way to a double and back;
        // with 16 that is no longer certain, so the text is turned down whatever its own value
        // would do.
        QTest::newRow("15 digits") << QByteArray("1.23456789012345") << true;
        QTest::newRow("16 digits") << QByteArray("1.234567890123456") << false;
        QTest::newRow("trailing zero") << QByteArray("1.50") << false;
        QTest::newRow("leading zero") << QByteArray("007") << false;
        QTest::newRow("no digit before the point") << QByteArray(".5") << false;
        QTest::newRow("point at the end") << QByteArray("5.") << false;
        QTest::newRow("plus") << QByteArray("+5") << false;
        QTest::newRow("exponent") << QByteArray("1e5") << false;
        QTest::newRow("long run of zeros")
            << QByteArray("0.00000000000000000000000000001") << false;
    }

    /// A text called canonical is exactly what formatting its value gives.
    void canonical()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, canonical);
        const std::string_view view(text.constData(), text.size());
        QCOMPARE(NumberText::isCanonical(view), canonical);
        double v = 0;
        // The round trip is asked of the true rows alone: a false answer doesn't claim that
        // formatting would give another text.
        if (canonical) {
            QCOMPARE(NumberText::parse(view, v), Parse::Ok);
            QCOMPARE(formatted(v), text);
        }
    }
};

QTEST_APPLESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
