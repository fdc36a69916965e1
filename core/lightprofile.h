#pragma once

#include "core/conegeometry.h"

#include <QRectF>
#include <QString>

#include <cmath>
#include <optional>
#include <variant>

/// How bright the cone's cross-section is at distance r from its axis; peak 1. A plain value: one
/// of three forms and their numbers.
///
/// The computation weighs every region by its light, μ(g) = ∫∫_g I(|p|) dp. Under the uniform
/// profile that is the plain area, which keeps the plane model as it always was.
class LightProfile
{
public:
    enum class Shape { Uniform, Annulus, Gauss };

    /// I(r) = 1.
    struct Uniform
    {
        bool operator==(const Uniform &) const { return true; }
    };

    /// I(r) = 1 for inner ≤ r ≤ outer, else 0.
    struct Annulus
    {
        double inner = ConeGeometry::ringInner;
        double outer = ConeGeometry::ringOuter;

        double intensity(double r) const { return inner <= r && r <= outer ? 1 : 0; }
        bool operator==(const Annulus &other) const
        {
            return inner == other.inner && outer == other.outer;
        }
    };

    /// I(r) = exp(−(r − radius)² / 2σ²) with σ = fwhm / (2 √(2 ln 2)).
    class Gauss
    {
    public:
        explicit Gauss(double radius = ConeGeometry::ringRadius,
                       double fwhm = ConeGeometry::ringWidth);

        double radius() const { return m_radius; }
        double fwhm() const { return m_fwhm; }
        double sigma() const { return m_sigma; }
        double intensity(double r) const
        {
            const double d = r - m_radius;
            return std::exp(-d * d * m_halfInverseVariance);
        }
        bool operator==(const Gauss &other) const
        {
            return m_radius == other.m_radius && m_fwhm == other.m_fwhm;
        }

    private:
        double m_radius, m_fwhm;
        // Worked out once: the ring's light evaluates I at thousands of radii.
        double m_sigma, m_halfInverseVariance;
    };

    using Form = std::variant<Uniform, Annulus, Gauss>;

    /// Why parse() refused a text or check() a pair of numbers: the rule broken and the words its
    /// message quotes.
    struct ParseError
    {
        enum class Rule {
            UnknownProfile, ///< the name is none of uniform, annulus and gauss
            Format,         ///< not the name alone, nor the name and two numbers
            NotANumber,     ///< a number's text is no number
            NotFinite,      ///< a number is infinite or not a number
            Negative,       ///< INNER or RADIUS below 0
            Order,          ///< INNER not below OUTER
            Width           ///< FWHM not above 0
        };

        Rule rule = Rule::UnknownProfile;
        /// The profile's name as written: UnknownProfile, Format.
        QString name;
        /// Which number, INNER, OUTER, RADIUS or FWHM: NotANumber, NotFinite, Negative.
        QString what;
        /// The number as written: NotANumber, NotFinite.
        QString text;

        /// The message in English, as kfaktor-calc gives it: "INNER must be less than OUTER".
        QString message() const;

        bool operator==(const ParseError &other) const
        {
            return rule == other.rule && name == other.name && what == other.what
                   && text == other.text;
        }
    };

    /// Uniform.
    LightProfile();
    static LightProfile uniform();
    /// The numbers must pass check(); a debug build asserts it.
    static LightProfile annulus(double inner = ConeGeometry::ringInner,
                                double outer = ConeGeometry::ringOuter);
    static LightProfile gauss(double radius = ConeGeometry::ringRadius,
                              double fwhm = ConeGeometry::ringWidth);

    /// The rules a profile's two numbers obey: both finite; for the annulus 0 ≤ inner < outer,
    /// for the Gaussian ring radius ≥ 0 and fwhm > 0. The first rule broken, or nothing.
    static std::optional<ParseError> check(Shape shape, double a, double b);

    /// Reads the text form: "uniform", "annulus[:INNER:OUTER]" or "gauss[:RADIUS:FWHM]", a name
    /// alone giving the default numbers. Each number is read as kfaktor-calc reads every number:
    /// blanks around it and a leading "+" are allowed. Nothing, with the first rule broken in
    /// error when asked, if the text is none of these or its numbers break check()'s rules.
    static std::optional<LightProfile> parse(const QString &text, ParseError *error = nullptr);

    const Form &form() const { return m_form; }
    Shape shape() const { return Shape(m_form.index()); }
    bool isUniform() const { return shape() == Shape::Uniform; }
    /// The annulus's edges; NaN for the other shapes.
    double inner() const;
    double outer() const;
    /// The Gaussian ring's radius and full width at half maximum; NaN for the other shapes.
    double radius() const;
    double fwhm() const;
    /// σ of the Gaussian ring; NaN for the other shapes.
    double sigma() const;

    /// I(r).
    double intensity(double r) const;

    /// μ(rect) to a relative 1e-12; exactly width × height under the uniform profile, 0 for an
    /// empty rectangle.
    double light(const QRectF &rect) const;

    /// "uniform", "annulus:185:215", "gauss:200:30", each number in its shortest exact form;
    /// parse() reads it back to the same profile.
    QString text() const;

    bool operator==(const LightProfile &other) const { return m_form == other.m_form; }
    bool operator!=(const LightProfile &other) const { return !(*this == other); }

private:
    explicit LightProfile(const Form &form) : m_form(form) {}

    Form m_form;
};
