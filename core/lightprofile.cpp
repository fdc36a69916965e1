/*
 * Holds one of three light shapes, uniform, annulus or Gaussian ring, in the variant m_form, and
 * answers from it the intensity at a radius and the light over a rectangle. Text enters through
 * parse(), which splits it, reads the numbers and hands them to check(). The factories annulus()
 * and gauss() assert the same check(), so one set of rules covers both ways in. A refusal travels
 * as a ParseError that carries just the strings its message() needs, and text() writes a profile
 * back in the colon form parse() splits.
 */
#include "core/lightprofile.h"

#include "core/numbertext.h"
#include "core/ringintegral.h"

#include <QLocale>
#include <QStringList>

#include <QtGlobal>

#include <limits>
#include <string_view>

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// Inherits the call operators of several lambdas, so that one object can serve std::visit for
// every shape.
template <class... Ts> struct Overloaded : Ts...
{
    using Ts::operator()...;
};
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

// Gives the fewest digits that still identify the double, so 0.1 stays "0.1". QString::number
// ignores the user's locale, which keeps the decimal point a point.
QString shortest(double v)
{
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

/// The two numbers' names in the text form and in the messages.
struct NumberNames
{
    const char *first, *second;
};

// Uniform falls into the RADIUS and FWHM branch too; check() returns for it before using the
// names.
NumberNames numberNames(LightProfile::Shape shape)
{
    return shape == LightProfile::Shape::Annulus ? NumberNames{"INNER", "OUTER"}
                                                 : NumberNames{"RADIUS", "FWHM"};
}

/// Reads one number the way kfaktor-calc reads every number.
std::optional<LightProfile::ParseError::Rule> readNumber(const QString &part, double &value)
{
    using Rule = LightProfile::ParseError::Rule;
    // The view below points into this array, so it must stay a named local until the parse has
    // returned.
    const QByteArray bytes = part.toUtf8();
    switch (
        NumberText::parse(std::string_view(bytes.constData(), std::size_t(bytes.size())), value)) {
    case NumberText::Parse::Ok:
        return std::nullopt;
    case NumberText::Parse::NotANumber:
        return Rule::NotANumber;
    case NumberText::Parse::NotFinite:
        return Rule::NotFinite;
    }
    return Rule::NotANumber;
}

/// A text as a message quotes it: in single quotes, cut after 40 bytes of UTF-8, every control
/// character written as an escape so that the message stays one line.
QString quoted(const QString &text)
{
    constexpr qsizetype shown = 40;
    const QByteArray bytes = text.toUtf8();
    QString s = QString::fromUtf8(bytes.constData(), std::min(bytes.size(), shown));
    // Compares the byte count, not the characters shown: a text of exactly 40 bytes appears whole
    // and without the ellipsis.
    if (bytes.size() > shown)
        s += QStringLiteral("…");
    QString out;
    for (const QChar c : std::as_const(s)) {
        // Works on UTF-16 units. Surrogate halves lie above 0xa0 and pass unchanged, so a pair
        // stays together; DEL and 0x80 to 0x9f are escaped like the controls below 0x20, U+001B
        // becoming \x1b.
        const char16_t u = c.unicode();
        if (u >= 0x20 && (u < 0x7f || u >= 0xa0))
            out += c;
        else if (u == '\n')
            out += QLatin1String("\\n");
        else if (u == '\r')
            out += QLatin1String("\\r");
        else if (u == '\t')
            out += QLatin1String("\\t");
        else
            out += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
    }
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

} // namespace

// m_halfInverseVariance reads m_sigma, so m_sigma must be declared first in the class. With fwhm =
// 2, sigma is about 0.849 and the half inverse variance 0.693 = ln 2, so exp(-0.693 d²) is one
// half at d = 1, half the width. A fwhm of 0 would divide by zero here, which is why check()
// demands more.
LightProfile::Gauss::Gauss(double radius, double fwhm)
    : m_radius(radius), m_fwhm(fwhm), m_sigma(fwhm / (2 * std::sqrt(2 * std::log(2.0)))),
      m_halfInverseVariance(0.5 / (m_sigma * m_sigma))
{}

QString LightProfile::ParseError::message() const
{
    switch (rule) {
    case Rule::UnknownProfile:
        return QStringLiteral("unknown profile %1; the profiles are uniform, annulus[:INNER:OUTER] "
                              "and gauss[:RADIUS:FWHM]")
            .arg(quoted(name));
    case Rule::Format:
        // Format errors come from parse(), which puts the profile's name in the error so that the
        // expected form can be chosen here.
        if (name == QLatin1String("uniform"))
            return QStringLiteral("uniform takes no numbers");
        if (name == QLatin1String("annulus"))
            return QStringLiteral("expected annulus or annulus:INNER:OUTER");
        return QStringLiteral("expected gauss or gauss:RADIUS:FWHM");
    case Rule::NotANumber:
        return what + QLatin1Char(' ') + quoted(text) + QStringLiteral(" is not a number");
    case Rule::NotFinite:
        return what + QLatin1Char(' ') + quoted(text) + QStringLiteral(" is not a finite number");
    case Rule::Negative:
        return QStringLiteral("%1 must not be negative").arg(what);
    case Rule::Order:
        return QStringLiteral("INNER must be less than OUTER");
    case Rule::Width:
        return QStringLiteral("FWHM must be greater than 0");
    }
    return QString();
}

LightProfile::LightProfile() = default;

LightProfile LightProfile::uniform()
{
    return LightProfile();
}

LightProfile LightProfile::annulus(double inner, double outer)
{
    // A precondition, not input handling: the assertion vanishes in release builds, so numbers
    // from outside must pass check() first, as they do in parse().
    Q_ASSERT_X(!check(Shape::Annulus, inner, outer), "LightProfile::annulus",
               "0 <= inner < outer, both finite");
    return LightProfile(Annulus{inner, outer});
}

LightProfile LightProfile::gauss(double radius, double fwhm)
{
    Q_ASSERT_X(!check(Shape::Gauss, radius, fwhm), "LightProfile::gauss",
               "radius >= 0 and fwhm > 0, both finite");
    return LightProfile(Gauss(radius, fwhm));
}

// The order of the tests decides which error is reported. Finiteness comes first, so the
// comparisons after it never meet a NaN. For an annulus, -1 and -2 give Negative for INNER, while
// 2 and 1, or two equal radii, give Order. A negative OUTER needs no test of its own, since it
// cannot exceed an INNER of at least 0; a negative FWHM is reported as Width.
std::optional<LightProfile::ParseError> LightProfile::check(Shape shape, double a, double b)
{
    using Rule = ParseError::Rule;
    const NumberNames names = numberNames(shape);
    if (shape == Shape::Uniform)
        return std::nullopt;
    for (const auto &[value, what] : {std::pair{a, names.first}, std::pair{b, names.second}}) {
        if (!std::isfinite(value))
            return ParseError{Rule::NotFinite, QString(), QLatin1String(what), shortest(value)};
    }
    if (a < 0)
        return ParseError{Rule::Negative, QString(), QLatin1String(names.first), QString()};
    if (shape == Shape::Annulus && !(a < b))
        return ParseError{Rule::Order, QString(), QString(), QString()};
    if (shape == Shape::Gauss && !(b > 0))
        return ParseError{Rule::Width, QString(), QString(), QString()};
    return std::nullopt;
}

// Names match exactly, including case. An empty text still splits into one empty part, so parts[0]
// exists and the result is UnknownProfile. `error` may be null and is left untouched on success.
std::optional<LightProfile> LightProfile::parse(const QString &text, ParseError *error)
{
    using Rule = ParseError::Rule;
    const auto refuse = [error](ParseError e) -> std::optional<LightProfile> {
        if (error)
            *error = std::move(e);
        return std::nullopt;
    };
    const QStringList parts = text.split(QLatin1Char(':'));
    const QString &name = parts[0];
    if (name == QLatin1String("uniform")) {
        if (parts.size() == 1)
            return uniform();
        return refuse({Rule::Format, name, QString(), QString()});
    }
    const bool isAnnulus = name == QLatin1String("annulus");
    if (!isAnnulus && name != QLatin1String("gauss"))
        return refuse({Rule::UnknownProfile, name, QString(), QString()});
    const Shape shape = isAnnulus ? Shape::Annulus : Shape::Gauss;
    if (parts.size() == 1)
        return isAnnulus ? annulus() : gauss();
    // Both numbers or none: "gauss:3" has two parts and "annulus:1:2:" has four, so each is a
    // Format error.
    if (parts.size() != 3)
        return refuse({Rule::Format, name, QString(), QString()});

    const NumberNames names = numberNames(shape);
    double numbers[2] = {0, 0};
    // Both numbers are read before their values are judged, so "gauss:-1:x" complains about FWHM
    // not being a number rather than about the negative radius.
    for (int i = 0; i < 2; ++i) {
        if (const std::optional<Rule> wrong = readNumber(parts[i + 1], numbers[i]))
            return refuse({*wrong, QString(), QLatin1String(i == 0 ? names.first : names.second),
                           parts[i + 1]});
    }
    if (std::optional<ParseError> wrong = check(shape, numbers[0], numbers[1]))
        return refuse(std::move(*wrong));
    return isAnnulus ? annulus(numbers[0], numbers[1]) : gauss(numbers[0], numbers[1]);
}

// This and the four accessors below give NaN when the profile has another shape. NaN is unequal
// even to itself, so test for it with std::isnan.
double LightProfile::inner() const
{
    const Annulus *a = std::get_if<Annulus>(&m_form);
    return a ? a->inner : notANumber;
}

double LightProfile::outer() const
{
    const Annulus *a = std::get_if<Annulus>(&m_form);
    return a ? a->outer : notANumber;
}

double LightProfile::radius() const
{
    const Gauss *g = std::get_if<Gauss>(&m_form);
    return g ? g->radius() : notANumber;
}

double LightProfile::fwhm() const
{
    const Gauss *g = std::get_if<Gauss>(&m_form);
    return g ? g->fwhm() : notANumber;
}

double LightProfile::sigma() const
{
    const Gauss *g = std::get_if<Gauss>(&m_form);
    return g ? g->sigma() : notANumber;
}

double LightProfile::intensity(double r) const
{
    // Both lambdas accept a Uniform, but overload resolution prefers the non-template one, so the
    // generic lambda is left with the two rings.
    return std::visit(Overloaded{[](const Uniform &) { return 1.0; },
                                 [r](const auto &ring) { return ring.intensity(r); }},
                      m_form);
}

double LightProfile::light(const QRectF &rect) const
{
    return std::visit(
        Overloaded{// The plain area, computed as the plane model always has.
                   [&rect](const Uniform &) { return rect.width() * rect.height(); },
                   [&rect](const auto &ring) { return RingIntegral::light(ring, rect); }},
        m_form);
}

// Always writes both numbers of a ring, even for one parsed from a bare "annulus" or "gauss", so
// the text does not depend on the default values.
QString LightProfile::text() const
{
    return std::visit(Overloaded{[](const Uniform &) { return QStringLiteral("uniform"); },
                                 [](const Annulus &a) {
                                     return QStringLiteral("annulus:") + shortest(a.inner)
                                            + QLatin1Char(':') + shortest(a.outer);
                                 },
                                 [](const Gauss &g) {
                                     return QStringLiteral("gauss:") + shortest(g.radius())
                                            + QLatin1Char(':') + shortest(g.fwhm());
                                 }},
                      m_form);
}
