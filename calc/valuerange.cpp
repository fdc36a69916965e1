#include "calc/valuerange.h"

#include "calc/errors.h"
#include "calc/numberreading.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {
// Each side gets this share of the data's span, so that no line runs along the frame.
constexpr double margin = 0.05;
} // namespace

std::optional<ValueRange> ValueRange::parse(const QString &text, QString &error)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 2) {
        error = Errors::rangeFormat();
        return std::nullopt;
    }
    ValueRange range;
    if (!NumberReading::read(parts[0], QStringLiteral("LO"), range.low, error)
        || !NumberReading::read(parts[1], QStringLiteral("HI"), range.high, error))
        return std::nullopt;
    if (!(range.low < range.high)) {
        error = Errors::rangeOrder();
        return std::nullopt;
    }
    if (!std::isfinite(range.span())) {
        error = Errors::rangeTooWide();
        return std::nullopt;
    }
    return range;
}

ValueRange ValueRange::fitted(double min, double max, ValueRange fallback)
{
    if (!(min <= max) || !std::isfinite(min) || !std::isfinite(max))
        return fallback;
    const double size = std::max(std::abs(min), std::abs(max));
    // Differences in the last few bits are rounding, not a change worth a scale of its own:
    // such a series is drawn as the constant it is.
    if (max - min <= 1e-9 * size) {
        const double half = margin * std::max(size, 1.0);
        return {min - half, max + half};
    }
    const double pad = margin * (max - min);
    return {min - pad, max + pad};
}
