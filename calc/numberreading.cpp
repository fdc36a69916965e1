/*
 * Reads numbers through NumberText::parse() and turns a refusal into a message, with both forms of
 * read() ending in the same parse.
 */
#include "calc/numberreading.h"

#include "calc/errors.h"

#include <QString>

bool NumberReading::read(std::string_view text, const QString &what, double &value, QString &error)
{
    const NumberText::Parse parsed = NumberText::parse(text, value);
    if (parsed == NumberText::Parse::Ok)
        return true;
    // Set only on failure, so error keeps its old content after a success.
    error = problem(parsed, what, text);
    return false;
}

bool NumberReading::read(const QString &text, const QString &what, double &value, QString &error)
{
    // The view points into bytes, which must outlive the call.
    const QByteArray bytes = text.toUtf8();
    return read(std::string_view(bytes.constData(), std::size_t(bytes.size())), what, value, error);
}

QString NumberReading::problem(NumberText::Parse problem, const QString &what,
                               std::string_view text)
{
    // Anything but NotFinite counts as not a number, so Ok must not be passed.
    return problem == NumberText::Parse::NotFinite ? Errors::notFinite(what, text)
                                                   : Errors::notANumber(what, text);
}
