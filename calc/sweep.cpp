#include "calc/sweep.h"

#include "calc/errors.h"
#include "calc/numberreading.h"
#include "core/placement.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {
// How far short of a whole step the range may end and still count the last step: sweeps such
// as 90:110:0.05 must reach 110 although 20 / 0.05 rounds to just below 400.
constexpr double stepSlack = 1e-9;
// Beyond this scaled magnitude a double no longer holds every integer.
constexpr double exactIntegers = 9007199254740992.0;

// A written exponent beyond this reaches past every double, however many digits precede it.
constexpr int largestExponent = 400;

/// The exponent of a number as written, 0 without one; false when it lies beyond
/// largestExponent (digits alone cannot overflow the count).
bool writtenExponent(const QString &text, int &exponent)
{
    const QString t = text.trimmed();
    const qsizetype e = t.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    exponent = 0;
    if (e < 0)
        return true;
    qsizetype i = e + 1;
    const bool negative = i < t.size() && t[i] == QLatin1Char('-');
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        ++i;
    for (; i < t.size() && t[i].isDigit(); ++i) {
        exponent = exponent * 10 + t[i].digitValue();
        if (exponent > largestExponent)
            return false;
    }
    if (negative)
        exponent = -exponent;
    return true;
}

/// Decimal places of a number as written: "0.05" has 2, "5e-3" has 3, "1e3" has 0.
int decimalPlaces(const QString &text, int exponent)
{
    const QString t = text.trimmed();
    const qsizetype e = t.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    const QString mantissa = e < 0 ? t : t.left(e);
    const qsizetype point = mantissa.indexOf(QLatin1Char('.'));
    const qsizetype fraction = point < 0 ? 0 : mantissa.size() - point - 1;
    return int(std::clamp<qsizetype>(fraction - exponent, 0, 1000));
}

/// A bound of the range: a finite number whose written exponent stays within reach.
bool readBound(const QString &text, const char *what, double &value, QString &error)
{
    if (!NumberReading::read(text, QLatin1String(what), value, error))
        return false;
    int exponent;
    if (!writtenExponent(text, exponent)) {
        error = Errors::exponentOutOfRange(QLatin1String(what), text);
        return false;
    }
    return true;
}
} // namespace

std::optional<Sweep> Sweep::parse(const QString &range, QString &error)
{
    const qsizetype equals = range.indexOf(QLatin1Char('='));
    const QString target = range.left(equals).trimmed();
    const qsizetype dot = target.indexOf(QLatin1Char('.'));
    Sweep sweep;
    sweep.detector = dot < 0 ? -1 : Placement::indexOfCode(QStringView(target).left(dot));
    const QStringView axis = dot < 0 ? QStringView() : QStringView(target).mid(dot + 1);
    sweep.axis = axis == QLatin1String("x") ? 0 : axis == QLatin1String("y") ? 1 : -1;
    if (equals < 0 || sweep.detector < 0 || sweep.axis < 0) {
        error = Errors::sweepFormat();
        return std::nullopt;
    }
    const QStringList parts = range.mid(equals + 1).split(QLatin1Char(':'));
    if (parts.size() != 3) {
        error = Errors::sweepNumbers();
        return std::nullopt;
    }
    if (!readBound(parts[0], "from", sweep.from, error)
        || !readBound(parts[1], "to", sweep.to, error)
        || !readBound(parts[2], "step", sweep.step, error))
        return std::nullopt;
    if (sweep.step == 0) {
        error = Errors::stepZero();
        return std::nullopt;
    }
    const double span = sweep.to - sweep.from;
    if (span != 0 && (span > 0) != (sweep.step > 0)) {
        error = Errors::stepWrongWay(parts[2].trimmed(), parts[0].trimmed(), parts[1].trimmed(),
                                     sweep.step > 0);
        return std::nullopt;
    }
    const double steps = std::floor(span / sweep.step + stepSlack);
    if (!(steps < static_cast<double>(maxSteps))) {
        error = Errors::tooManySteps(steps + 1, maxSteps);
        return std::nullopt;
    }
    sweep.count = static_cast<qint64>(steps) + 1;
    int places = 0;
    for (const QString &part : parts) {
        int exponent;
        writtenExponent(part, exponent);
        places = std::max(places, decimalPlaces(part, exponent));
    }
    sweep.decimals = places <= 15 ? places : -1;
    return sweep;
}

double Sweep::value(qint64 i) const
{
    double v = from + static_cast<double>(i) * step;
    if (i == count - 1 && std::abs(v - to) <= std::abs(step) * stepSlack * 2)
        return to;
    if (decimals >= 0) {
        // Both factors are exact, so the quotient is the double nearest the decimal number.
        static constexpr double powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        const double scale = powers[decimals];
        const double scaled = std::nearbyint(v * scale);
        if (std::abs(scaled) < exactIntegers)
            v = scaled / scale;
    }
    return v;
}

QString Sweep::coordinate() const
{
    return QLatin1String(Placement::code(detector)) + QLatin1Char('.')
           + QLatin1Char(axis == 0 ? 'x' : 'y');
}
