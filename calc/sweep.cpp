#include "calc/sweep.h"

#include "calc/numbertext.h"
#include "calc/placement.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {
// How far short of a whole step the range may end and still count the last step: sweeps such
// as 90:110:0.05 must reach 110 although 20 / 0.05 rounds to just below 400.
constexpr double stepSlack = 1e-9;
// Beyond this scaled magnitude a double no longer holds every integer.
constexpr double exactIntegers = 9007199254740992.0;

/// Decimal places of a number as written: "0.05" has 2, "5e-3" has 3, "1e3" has 0.
int decimalPlaces(const QString &text)
{
    const QString t = text.trimmed();
    const qsizetype e = t.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    const QString mantissa = e < 0 ? t : t.left(e);
    const int exponent = e < 0 ? 0 : t.mid(e + 1).toInt();
    const qsizetype point = mantissa.indexOf(QLatin1Char('.'));
    const int fraction = point < 0 ? 0 : int(mantissa.size() - point - 1);
    return std::max(0, fraction - exponent);
}

bool readNumber(const QString &text, const char *what, double &value, QString &error)
{
    const QByteArray bytes = text.toUtf8();
    switch (NumberText::parse(std::string_view(bytes.constData(), bytes.size()), value)) {
    case NumberText::Parse::Ok:
        return true;
    case NumberText::Parse::NotANumber:
        error = QStringLiteral("%1 '%2' is not a number").arg(QLatin1String(what), text);
        return false;
    case NumberText::Parse::NotFinite:
        error = QStringLiteral("%1 '%2' is not a finite number").arg(QLatin1String(what), text);
        return false;
    }
    return false;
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
        error = QStringLiteral("expected code.x=from:to:step or code.y=from:to:step, "
                               "code one of at, ar, bt, br");
        return std::nullopt;
    }
    const QStringList parts = range.mid(equals + 1).split(QLatin1Char(':'));
    if (parts.size() != 3) {
        error = QStringLiteral("expected three numbers from:to:step after '='");
        return std::nullopt;
    }
    if (!readNumber(parts[0], "from", sweep.from, error)
        || !readNumber(parts[1], "to", sweep.to, error)
        || !readNumber(parts[2], "step", sweep.step, error))
        return std::nullopt;
    if (sweep.step == 0) {
        error = QStringLiteral("the step must not be 0");
        return std::nullopt;
    }
    const double span = sweep.to - sweep.from;
    if (span != 0 && (span > 0) != (sweep.step > 0)) {
        error = QStringLiteral("a step of %1 never gets from %2 to %3; %4")
                    .arg(parts[2].trimmed(), parts[0].trimmed(), parts[1].trimmed(),
                         sweep.step > 0 ? QStringLiteral("the step must be negative")
                                        : QStringLiteral("the step must be positive"));
        return std::nullopt;
    }
    const double steps = std::floor(span / sweep.step + stepSlack);
    if (!(steps < static_cast<double>(maxSteps))) {
        error = QStringLiteral("%1 steps, more than %2; take a larger step")
                    .arg(steps + 1, 0, 'f', 0)
                    .arg(maxSteps);
        return std::nullopt;
    }
    sweep.count = static_cast<qint64>(steps) + 1;
    const int places =
        std::max({decimalPlaces(parts[0]), decimalPlaces(parts[1]), decimalPlaces(parts[2])});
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
