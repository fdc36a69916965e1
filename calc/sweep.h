#pragma once

#include <QString>

#include <optional>

/// One coordinate of one detector varied over a range: from, from + step, … up to to.
class Sweep
{
public:
    /// More steps than this in one range, or placements in a grid, are refused.
    static constexpr qint64 maxSteps = 10'000'000;

    int detector = 0; ///< Placement::Index
    int axis = 0;     ///< 0 for x, 1 for y
    double from = 0;
    double to = 0;
    double step = 1;
    qint64 count = 1;
    /// The most decimal places among from, to and step as written; -1 when too many to matter.
    int decimals = -1;

    /// Reads "code.x=from:to:step" or "code.y=…". On failure returns nothing and sets error to
    /// what is wrong, without the argument itself.
    static std::optional<Sweep> parse(const QString &range, QString &error);

    /// The coordinate at step i, 0 <= i < count: the decimal number from + i × step rounded to
    /// the places the range was written with, so that 90:110:0.05 gives 90.05 and not
    /// 90.05000000000001; the last step is to itself when the range holds a whole number of
    /// steps.
    double value(qint64 i) const;

    /// "bt.x" and the like.
    QString coordinate() const;
};
