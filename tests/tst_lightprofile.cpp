/*
 * Compares the light of a rectangle under uniform, annulus and Gaussian profiles with given
 * figures or brute-force integrals, then checks how profiles are written as text, read back and
 * refused. Rows built in a _data slot feed the slot of the same name, which fetches the columns by
 * name. Brute-force comparisons share one relative error limit, so a faint rectangle is judged as
 * strictly as a bright one. The parsing half checks accepted spellings first, then the rule and
 * message of refusals, and finally the number rules applied to values that were never text.
 */
#include "core/lightprofile.h"
#include "tests/ringbruteforce.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <limits>

// Declaring the metatypes lets Qt Test keep these values in data columns and hand them back
// through QFETCH.
Q_DECLARE_METATYPE(LightProfile)
Q_DECLARE_METATYPE(LightProfile::ParseError::Rule)
Q_DECLARE_METATYPE(LightProfile::Shape)

namespace {

using RingBruteForce::annulusBruteForce;
using RingBruteForce::GaussBruteForce;

// Converts a centre into the corner QRectF expects: around(-200, 0, 30, 30) spans x from -215 to
// -185 and y from -15 to 15.
QRectF around(double cx, double cy, double w, double h)
{
    return QRectF(cx - w / 2, cy - h / 2, w, h);
}

/// Empty when the light got lies within 1e-12 of the brute-force value, relatively; otherwise
/// what to report, the rectangle included.
QString mismatch(const QRectF &rect, double got, long double expected)
{
    // The subtraction and division run in long double, and only the finished ratio is narrowed.
    // Callers must rule out an expected value of 0 first, since it is the divisor.
    const double error = static_cast<double>(std::abs(got - expected) / expected);
    // A NaN fails this comparison, so a NaN light is reported as a mismatch instead of slipping
    // through.
    if (error <= 1e-12)
        return QString();
    // Seventeen significant digits identify a double exactly, so a failing rectangle can be
    // rebuilt from the message.
    return QStringLiteral("(%1, %2, %3, %4): %5 against %6, relative %7")
        .arg(rect.x(), 0, 'g', 17)
        .arg(rect.y(), 0, 'g', 17)
        .arg(rect.width(), 0, 'g', 17)
        .arg(rect.height(), 0, 'g', 17)
        .arg(got, 0, 'g', 17)
        .arg(static_cast<double>(expected), 0, 'g', 17)
        .arg(error);
}

} // namespace

// Qt Test runs the private slots, calling a _data slot before its namesake and the namesake once
// per row. The class has no fields, so nothing carries over from one test to the next.
class TestLightProfile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void quotedValues_data();
    void quotedValues();
    void gaussAgainstBruteForce_data();
    void gaussAgainstBruteForce();
    void annulusAgainstBruteForce_data();
    void annulusAgainstBruteForce();
    void randomRectangles_data();
    void randomRectangles();
    void uniformIsThePlainArea();
    void text_data();
    void text();
    void parse_data();
    void parse();
    void parseRefuses_data();
    void parseRefuses();
    void checkRefusesNonFinite_data();
    void checkRefusesNonFinite();
};

void TestLightProfile::quotedValues_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<double>("light");
    QTest::addColumn<double>("tolerance");

    // The figures given with the model, to the digits given.
    QTest::newRow("30 x 30 on the ring") << around(-200, 0, 30, 30) << 729.19670181033 << 1e-13;
    // The figure has eight digits, so its own rounding can reach about 5e-8 relatively; the
    // tolerance of 1e-7 leaves room for that. The row above has fourteen digits and can be held to
    // 1e-13.
    QTest::newRow("10 x 10 at the origin") << around(0, 0, 10, 10) << 1.0230156e-49 << 1e-7;
}

void TestLightProfile::quotedValues()
{
    QFETCH(QRectF, rect);
    QFETCH(double, light);
    QFETCH(double, tolerance);

    const double got = LightProfile::gauss().light(rect);
    // Scaling the tolerance by the figure matters at the origin: 1e-7 taken absolutely would
    // accept even a light of 0 in place of 1e-49.
    QVERIFY2(std::abs(got - light) <= tolerance * light, qPrintable(QString::number(got, 'g', 17)));
}

void TestLightProfile::gaussAgainstBruteForce_data()
{
    QTest::addColumn<LightProfile>("profile");
    QTest::addColumn<QRectF>("rect");

    const LightProfile ring = LightProfile::gauss();
    QTest::newRow("inside the ring") << ring << around(-200, 0, 30, 30);
    QTest::newRow("straddling the ring") << ring << around(-141, -150, 40, 25);
    QTest::newRow("at the origin") << ring << around(0, 0, 10, 10);
    // The origin lies inside this rectangle but away from its centre, which is at (6.75, -7.5), so
    // the parts on either side of the axes differ in size.
    QTest::newRow("origin off centre") << ring << QRectF(-3.25, -17.5, 20, 20);
    // The corner at (-0.001, -0.002) stops just short of the origin; in the next row an edge
    // passes 0.1 from it.
    QTest::newRow("corner next to the origin") << ring << QRectF(-30.001, -30.002, 30, 30);
    QTest::newRow("edge next to the origin") << ring << QRectF(-30.1, -15, 30, 30);
    QTest::newRow("far outside") << ring << around(-330, 220, 35, 35);
    QTest::newRow("half way in") << ring << around(-100.25, 3.5, 25, 25);
    // Adding 1e-7 to -187.123456 rounds by up to about 1.4e-14, or 1.4e-7 of the width. A width
    // recovered by subtracting the edges could therefore miss the 1e-12 limit by far.
    QTest::newRow("thin along x") << ring << QRectF(-187.123456, -12, 1e-7, 30);
    QTest::newRow("thin along y") << ring << QRectF(-220, 150.5, 40, 2.5e-6);
    QTest::newRow("tiny") << ring << QRectF(-140.1, 139.9, 1e-5, 1e-5);
    QTest::newRow("covering the ring") << ring << around(0, 0, 520, 520);
    QTest::newRow("narrow ring, small radius")
        << LightProfile::gauss(12.5, 3) << QRectF(-20, -5, 14, 30);
    QTest::newRow("wide ring") << LightProfile::gauss(150, 400) << around(-120, -60, 40, 40);
    QTest::newRow("ring of radius 0") << LightProfile::gauss(0, 30) << around(-5, 8, 30, 20);
}

void TestLightProfile::gaussAgainstBruteForce()
{
    QFETCH(LightProfile, profile);
    QFETCH(QRectF, rect);

    const double got = profile.light(rect);
    const long double expected = GaussBruteForce(profile).light(rect);
    // Guards the division in mismatch(), and also makes sure the row tests a rectangle that has
    // light.
    QVERIFY(expected > 0);
    const QString wrong = mismatch(rect, got, expected);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void TestLightProfile::annulusAgainstBruteForce_data()
{
    QTest::addColumn<LightProfile>("profile");
    QTest::addColumn<QRectF>("rect");

    const LightProfile ring = LightProfile::annulus();
    // The left corners lie about 215.5 from the origin, just beyond the outer edge of 215, while
    // the right side touches the inner edge of 185. The next row reaches only from 190 to about
    // 210.2 and so stays clear of both.
    QTest::newRow("inside the ring") << ring << around(-200, 0, 30, 30);
    QTest::newRow("inside, clear of both edges") << ring << around(-200, 0, 20, 20);
    // Distances here run from about 165 to 212, so only the edge at 185 is crossed. The next row
    // runs from about 194 to 236 and crosses only the one at 215.
    QTest::newRow("across the inner edge") << ring << around(-141, -125, 40, 25);
    QTest::newRow("across the outer edge") << ring << around(-152, 152, 30, 30);
    QTest::newRow("thin across the ring") << ring << QRectF(-230, -3e-6, 60, 1e-6);
    // The rectangle is off centre but still holds the whole annulus, its side at y = 215 just
    // touching the outer circle. The expected light is the annulus's area, pi * (215² - 185²),
    // about 37699.
    QTest::newRow("covering the ring") << ring << around(10, -20, 460, 470);
    // The corner (-40, 30) lies exactly 50 from the origin, on the disc's edge, so the rectangle
    // is only just covered.
    QTest::newRow("disc") << LightProfile::annulus(0, 50) << around(-20, 10, 40, 40);
    QTest::newRow("disc around the rectangle")
        << LightProfile::annulus(0, 500) << around(-20, 10, 40, 40);
}

void TestLightProfile::annulusAgainstBruteForce()
{
    QFETCH(LightProfile, profile);
    QFETCH(QRectF, rect);

    const double got = profile.light(rect);
    const long double expected = annulusBruteForce(profile, rect);
    QVERIFY(expected > 0);
    const QString wrong = mismatch(rect, got, expected);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void TestLightProfile::randomRectangles_data()
{
    QTest::addColumn<LightProfile>("profile");
    QTest::addColumn<quint32>("seed");

    QTest::newRow("gauss") << LightProfile::gauss() << 3u;
    QTest::newRow("narrow gauss") << LightProfile::gauss(120, 8) << 4u;
    QTest::newRow("annulus") << LightProfile::annulus() << 5u;
    QTest::newRow("narrow annulus") << LightProfile::annulus(97.5, 101.25) << 6u;
}

void TestLightProfile::randomRectangles()
{
    QFETCH(LightProfile, profile);
    QFETCH(quint32, seed);

    // Sides from 1e-4 to 100 about the ring, near it or inside, some snapped to a coarse grid so
    // that edges fall on the axes and corners on one another's radii.
    QRandomGenerator random(seed);
    const bool gauss = profile.shape() == LightProfile::Shape::Gauss;
    // Placements are scaled by the radius where the light is: the Gaussian's peak, or the middle
    // of the annulus, such as 99.375 for 97.5 to 101.25.
    const double ring = gauss ? profile.radius() : (profile.inner() + profile.outer()) / 2;
    const double pi = std::acos(-1.0);
    int compared = 0;
    for (int n = 0; n < 40; ++n) {
        // Drawing the exponent evenly gives each power of ten from 1e-4 to 100 the same chance;
        // drawing the side itself would make tiny sides very rare.
        const auto side = [&] { return std::pow(10.0, -4 + 6 * random.generateDouble()); };
        // Odd n stays within 10 % of the ring, 180 to 220 for a radius of 200; even n ranges from
        // the centre out to 1.5 times the radius. Snapped rectangles have even n, so they use the
        // wide range.
        const double distance =
            ring
            * (n % 2 ? 1 + 0.2 * (random.generateDouble() - 0.5) : 1.5 * random.generateDouble());
        const double angle = 2 * pi * random.generateDouble();
        const bool snapped = n % 4 == 0;
        // Snapping applies to the corner, not the centre. With sides of 5 and 10 the opposite
        // edges then fall on multiples of 5 too; a corner at -187.3 moves to -185.
        const auto at = [&](double v) { return snapped ? std::round(v / 5) * 5 : v; };
        // Unsnapped rectangles draw w before h, and snapped ones draw neither. Changing the number
        // or order of draws changes the later rectangles that a seed produces.
        const double w = snapped ? 5 : side(), h = snapped ? 10 : side();
        const QRectF rect(at(distance * std::cos(angle) - w / 2),
                          at(distance * std::sin(angle) - h / 2), w, h);
        const double got = profile.light(rect);
        const long double expected =
            gauss ? GaussBruteForce(profile).light(rect) : annulusBruteForce(profile, rect);
        // Light below double's normal range has no relative accuracy left.
        if (expected < std::numeric_limits<double>::min()) {
            // An absolute bound replaces the relative one here. It also takes in rectangles that
            // miss the annulus, whose expected light of 0 mismatch() could not divide by.
            QVERIFY(got < 1e-300);
            continue;
        }
        const QString wrong = mismatch(rect, got, expected);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        ++compared;
    }
    // Without a minimum, a seed whose rectangles were nearly all skipped as dark would pass while
    // comparing next to nothing.
    QVERIFY2(compared >= 10, qPrintable(QString::number(compared)));
}

void TestLightProfile::uniformIsThePlainArea()
{
    const QRectF rect(-93.7449 - 15, 4.645 - 15, 30, 30);
    QCOMPARE(LightProfile().light(rect), rect.width() * rect.height());
    // Rectangles without light: outside the annulus, or where the Gaussian underflows.
    QCOMPARE(LightProfile::annulus().light(around(-100, 0, 30, 30)), 0.0);
    // The nearest edge is 1785 from the peak, about 140 standard deviations, where the exponential
    // is far below the smallest double. QCOMPARE's tolerance is relative, so against 0.0 it
    // accepts only zero itself.
    QCOMPARE(LightProfile::gauss().light(around(-2000, 0, 30, 30)), 0.0);
    // A rectangle of height 0 has no area, so its light must be exactly 0, not a rounding
    // remainder or a NaN.
    QCOMPARE(LightProfile::gauss().light(QRectF(-10, 0, 20, 0)), 0.0);
}

void TestLightProfile::text_data()
{
    QTest::addColumn<LightProfile>("profile");
    QTest::addColumn<QString>("text");

    QTest::newRow("uniform") << LightProfile() << QStringLiteral("uniform");
    QTest::newRow("annulus") << LightProfile::annulus() << QStringLiteral("annulus:185:215");
    QTest::newRow("gauss") << LightProfile::gauss() << QStringLiteral("gauss:200:30");
    QTest::newRow("fractions") << LightProfile::gauss(0.1, 12.75)
                               << QStringLiteral("gauss:0.1:12.75");
    // Large numbers are written with an exponent and its plus sign, so the parser has to accept
    // that form for the text to read back.
    QTest::newRow("from zero") << LightProfile::annulus(0, 1e6)
                               << QStringLiteral("annulus:0:1e+06");
}

/// The text form names the profile and reads back to it.
void TestLightProfile::text()
{
    QFETCH(LightProfile, profile);
    QFETCH(QString, text);
    QCOMPARE(profile.text(), text);
    // Comparing optionals makes a refused text fail the test here, with no empty result
    // dereferenced.
    QCOMPARE(LightProfile::parse(text), std::optional<LightProfile>(profile));
}

void TestLightProfile::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<LightProfile>("profile");

    QTest::newRow("annulus as drawn") << "annulus" << LightProfile::annulus(185, 215);
    QTest::newRow("Gaussian ring as drawn") << "gauss" << LightProfile::gauss(200, 30);
    QTest::newRow("blanks and plus signs")
        << "annulus: 180.5\t:+230 " << LightProfile::annulus(180.5, 230);
    QTest::newRow("exponents") << "gauss:2e2:3E1" << LightProfile::gauss(200, 30);
    QTest::newRow("ring of radius 0") << "gauss:0:1e-3" << LightProfile::gauss(0, 0.001);
    // 1e-400 is below the smallest double and reads as 0, which is allowed for RADIUS. The same
    // number given as OUTER is refused, because INNER 0 is then not less than it.
    QTest::newRow("radius too small to tell from 0")
        << "gauss:1e-400:30" << LightProfile::gauss(0, 30);
}

void TestLightProfile::parse()
{
    QFETCH(QString, text);
    QFETCH(LightProfile, profile);
    // Filled with recognisable values beforehand, so that a write to the error during a successful
    // parse shows up.
    LightProfile::ParseError error{LightProfile::ParseError::Rule::Order, "x", "y", "z"};
    const std::optional<LightProfile> got = LightProfile::parse(text, &error);
    QVERIFY(got);
    QCOMPARE(*got, profile);
    // Untouched when the text is good.
    QCOMPARE(error.name, QStringLiteral("x"));
}

void TestLightProfile::parseRefuses_data()
{
    using Rule = LightProfile::ParseError::Rule;
    QTest::addColumn<QString>("text");
    QTest::addColumn<Rule>("rule");
    QTest::addColumn<QString>("message");

    const QString profiles =
        "; the profiles are uniform, annulus[:INNER:OUTER] and gauss[:RADIUS:FWHM]";
    QTest::newRow("unknown name") << "ring" << Rule::UnknownProfile
                                  << "unknown profile 'ring'" + profiles;
    QTest::newRow("name in capitals")
        << "Gauss:200:30" << Rule::UnknownProfile << "unknown profile 'Gauss'" + profiles;
    QTest::newRow("nothing") << "" << Rule::UnknownProfile << "unknown profile ''" + profiles;
    QTest::newRow("uniform with numbers")
        << "uniform:1:2" << Rule::Format << "uniform takes no numbers";
    QTest::newRow("one number") << "annulus:185" << Rule::Format
                                << "expected annulus or annulus:INNER:OUTER";
    QTest::newRow("three numbers")
        << "gauss:200:30:1" << Rule::Format << "expected gauss or gauss:RADIUS:FWHM";
    QTest::newRow("not a number") << "gauss:abc:30" << Rule::NotANumber
                                  << "RADIUS 'abc' is not a number";
    // Both numbers are faulty, the second by its sign; only the first is reported, so the order in
    // which faults are looked for is part of the expected behaviour.
    QTest::newRow("the first number's fault first")
        << "annulus:x:-1" << Rule::NotANumber << "INNER 'x' is not a number";
    QTest::newRow("empty number") << "gauss:200:" << Rule::NotANumber << "FWHM '' is not a number";
    // The message quotes the field with its surrounding blanks, and writes the tab and the newline
    // as two visible characters each, which keeps it on one line.
    QTest::newRow("control characters escaped")
        << "annulus:\t1\n:2" << Rule::NotANumber << "INNER '\\t1\\n' is not a number";
    // Of the 46 characters only the first 40 are quoted, followed by an ellipsis, so the x that
    // spoils the number does not appear in the message.
    QTest::newRow("long text cut") << "gauss:200:" + QString(45, '7') + "x" << Rule::NotANumber
                                   << "FWHM '" + QString(40, '7') + "…' is not a number";
    QTest::newRow("infinite") << "annulus:185:inf" << Rule::NotFinite
                              << "OUTER 'inf' is not a finite number";
    // Overflow counts as not finite, not as unreadable text; a number too small for a double, by
    // contrast, becomes 0 and goes on to the other rules.
    QTest::newRow("beyond double")
        << "gauss:1e999:30" << Rule::NotFinite << "RADIUS '1e999' is not a finite number";
    QTest::newRow("not a number spelt nan")
        << "gauss:200:nan" << Rule::NotFinite << "FWHM 'nan' is not a finite number";
    QTest::newRow("negative INNER")
        << "annulus:-5:10" << Rule::Negative << "INNER must not be negative";
    QTest::newRow("negative RADIUS")
        << "gauss:-1:30" << Rule::Negative << "RADIUS must not be negative";
    QTest::newRow("INNER above OUTER")
        << "annulus:215:185" << Rule::Order << "INNER must be less than OUTER";
    QTest::newRow("INNER equal to OUTER")
        << "annulus:200:200" << Rule::Order << "INNER must be less than OUTER";
    QTest::newRow("OUTER too small to tell from 0")
        << "annulus:0:1e-400" << Rule::Order << "INNER must be less than OUTER";
    QTest::newRow("FWHM 0") << "gauss:200:0" << Rule::Width << "FWHM must be greater than 0";
    // A negative FWHM breaks the same rule as 0 and gets the same message; Rule::Negative is
    // expected only for INNER and RADIUS, where 0 itself is allowed.
    QTest::newRow("negative FWHM")
        << "gauss:200:-30" << Rule::Width << "FWHM must be greater than 0";
}

/// Each refusal names the rule broken, and its message is the one kfaktor-calc prints.
void TestLightProfile::parseRefuses()
{
    using Rule = LightProfile::ParseError::Rule;
    QFETCH(QString, text);
    QFETCH(Rule, rule);
    QFETCH(QString, message);
    LightProfile::ParseError error;
    QVERIFY(!LightProfile::parse(text, &error));
    QCOMPARE(error.rule, rule);
    QCOMPARE(error.message(), message);
    // The numbers' rules are check()'s.
    if (rule == Rule::Negative || rule == Rule::Order || rule == Rule::Width) {
        // Rows with these three rules have a name and two numbers, so the split gives the three
        // parts indexed below.
        const QStringList parts = text.split(':');
        const std::optional<LightProfile::ParseError> checked = LightProfile::check(
            parts[0] == "annulus" ? LightProfile::Shape::Annulus : LightProfile::Shape::Gauss,
            parts[1].toDouble(), parts[2].toDouble());
        // Compares the whole error, not just its rule, so parse() and check() have to describe the
        // same fault alike.
        QCOMPARE(checked, std::optional(error));
    }
}

void TestLightProfile::checkRefusesNonFinite_data()
{
    QTest::addColumn<LightProfile::Shape>("shape");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<QString>("message");

    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("radius not a number")
        << LightProfile::Shape::Gauss << nan << 30.0 << "RADIUS 'nan' is not a finite number";
    // An infinite width is greater than 0, and in the next row 0 is less than an infinite OUTER,
    // so the width and order rules alone would let both through.
    QTest::newRow("infinite width")
        << LightProfile::Shape::Gauss << 200.0 << inf << "FWHM 'inf' is not a finite number";
    QTest::newRow("infinite outer edge")
        << LightProfile::Shape::Annulus << 0.0 << inf << "OUTER 'inf' is not a finite number";
}

/// Numbers that never were text, as a dialog or a script hands them over: a NaN radius would
/// pass the sign rules, so finiteness is a rule of its own.
void TestLightProfile::checkRefusesNonFinite()
{
    QFETCH(LightProfile::Shape, shape);
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(QString, message);
    const std::optional<LightProfile::ParseError> error = LightProfile::check(shape, a, b);
    // QVERIFY leaves the test on failure, so the error is not dereferenced below when check()
    // found nothing wrong.
    QVERIFY(error);
    QCOMPARE(error->rule, LightProfile::ParseError::Rule::NotFinite);
    QCOMPARE(error->message(), message);
}

// Runs the tests without creating an application object. The moc file is included after it because
// a Q_OBJECT class defined in a source file needs its generated code in the same translation unit.
QTEST_APPLESS_MAIN(TestLightProfile)
#include "tst_lightprofile.moc"
