#include "core/lightprofile.h"

#include "core/ringintegral.h"

#include <QLocale>

#include <QtGlobal>

#include <limits>

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

template <class... Ts> struct Overloaded : Ts...
{
    using Ts::operator()...;
};
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

QString shortest(double v)
{
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

} // namespace

LightProfile::Gauss::Gauss(double radius, double fwhm)
    : m_radius(radius), m_fwhm(fwhm), m_sigma(fwhm / (2 * std::sqrt(2 * std::log(2.0)))),
      m_halfInverseVariance(0.5 / (m_sigma * m_sigma))
{}

LightProfile::LightProfile() = default;

LightProfile LightProfile::uniform()
{
    return LightProfile();
}

LightProfile LightProfile::annulus(double inner, double outer)
{
    Q_ASSERT_X(std::isfinite(outer) && 0 <= inner && inner < outer, "LightProfile::annulus",
               "0 <= inner < outer, both finite");
    return LightProfile(Annulus{inner, outer});
}

LightProfile LightProfile::gauss(double radius, double fwhm)
{
    Q_ASSERT_X(std::isfinite(radius) && std::isfinite(fwhm) && radius >= 0 && fwhm > 0,
               "LightProfile::gauss", "radius >= 0 and fwhm > 0, both finite");
    return LightProfile(Gauss(radius, fwhm));
}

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
