#pragma once

#include <QString>

#include <optional>

/// A closed range of values, low below high: an axis of a plot or its colour scale.
class ValueRange
{
public:
    double low = 0;
    double high = 1;

    /// Reads "LO:HI", two finite numbers with LO below HI and a finite span. On failure returns
    /// nothing and sets error to what is wrong, without the argument itself.
    static std::optional<ValueRange> parse(const QString &text, QString &error);

    /// The range that shows values from min to max with a small margin on either side; a
    /// single value gets a window around it. fallback when there is no finite value at all.
    static ValueRange fitted(double min, double max, ValueRange fallback);

    double span() const { return high - low; }
};
