#include "python/lightargument.h"

#include "calc/arguments.h"

#include <QString>

#include <charconv>

namespace py = pybind11;

namespace {
/// The shortest text that reads back as v; "inf" and "nan" for what is no finite number, which
/// the text form then refuses.
std::string shortest(double v)
{
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}
} // namespace

LightProfile LightArgument::parse(const std::string &text)
{
    QString error;
    const std::optional<LightProfile> light =
        Arguments::readLight(QString::fromStdString(text), error);
    if (!light)
        throw py::value_error(error.toStdString());
    return *light;
}

// The numbers go through the text form, so that they meet the same checks and messages.
LightProfile LightArgument::annulus(double inner, double outer)
{
    return parse("annulus:" + shortest(inner) + ":" + shortest(outer));
}

LightProfile LightArgument::gauss(double radius, double fwhm)
{
    return parse("gauss:" + shortest(radius) + ":" + shortest(fwhm));
}

LightProfile LightArgument::read(py::handle light)
{
    if (light.is_none())
        return LightProfile::uniform();
    if (py::isinstance<LightProfile>(light))
        return light.cast<LightProfile>();
    if (py::isinstance<py::str>(light))
        return parse(light.cast<std::string>());
    throw py::type_error("light must be a kfaktor.Light, its text form such as "
                         "'gauss:200:30', or None for the uniform light");
}
