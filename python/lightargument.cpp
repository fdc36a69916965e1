/*
 * Turns what Python passes as a light into a LightProfile, raising ValueError with LightProfile's
 * own message when the values are refused. Text goes through parse() and number pairs through
 * checked(), while read() tells the accepted forms apart and hands text on to parse().
 */
#include "python/lightargument.h"

#include <QString>

namespace py = pybind11;

namespace {
LightProfile checked(LightProfile::Shape shape, double a, double b)
{
    // Checking comes before building, so a refused pair never reaches annulus() or gauss().
    if (const std::optional<LightProfile::ParseError> error = LightProfile::check(shape, a, b))
        throw py::value_error(error->message().toStdString());
    return shape == LightProfile::Shape::Annulus ? LightProfile::annulus(a, b)
                                                 : LightProfile::gauss(a, b);
}
} // namespace

LightProfile LightArgument::parse(const std::string &text)
{
    LightProfile::ParseError error;
    const std::optional<LightProfile> light =
        LightProfile::parse(QString::fromStdString(text), &error);
    if (!light)
        throw py::value_error(error.message().toStdString());
    return *light;
}

LightProfile LightArgument::annulus(double inner, double outer)
{
    return checked(LightProfile::Shape::Annulus, inner, outer);
}

LightProfile LightArgument::gauss(double radius, double fwhm)
{
    return checked(LightProfile::Shape::Gauss, radius, fwhm);
}

LightProfile LightArgument::read(py::handle light)
{
    if (light.is_none())
        return LightProfile::uniform();
    if (py::isinstance<LightProfile>(light))
        return light.cast<LightProfile>();
    // Malformed text raises ValueError from parse(); an argument of another type falls through to
    // the TypeError below.
    if (py::isinstance<py::str>(light))
        return parse(light.cast<std::string>());
    throw py::type_error("light must be a kfaktor.Light, its text form such as "
                         "'gauss:200:30', or None for the uniform light");
}
