#pragma once

#include <cstddef>
#include <string_view>

/// Numbers as text in both directions, independent of the locale: full double precision in the
/// shortest form that reads back to the same value.
class NumberText
{
    /// Zeros after the point below which format() writes an exponent: 0.000001 is plain.
    static constexpr std::size_t plainZeros = 6;

public:
    enum class Parse { Ok, NotANumber, NotFinite };

    /// Reads a whole field: surrounding blanks and a leading "+" are allowed, nothing else. Too
    /// small to tell from 0 is 0, too large is not finite.
    static Parse parse(std::string_view text, double &value);

    /// Room format() may need, terminating zero not included.
    static constexpr int maxLength = 32;
    static constexpr double plainFrom = 1e-6;
    static constexpr double plainBelow = 1e15;

    /// Writes a finite v to out and returns the end of the text; no terminating zero. Numbers
    /// from 1e-6 up to 1e15 in magnitude are plain decimals (0.0001, 123.5), the rest have an
    /// exponent (1e-07, 1.5e+16).
    static char *format(double v, char *out);

    /// True when text, as parse() accepts it, is already a shortest exact form of its number,
    /// so that it can be copied instead of formatted: a plain decimal such as -103.25 with at
    /// most 15 significant digits, no leading zeros and no trailing zeros after the point, and
    /// not below the plain range of format().
    static bool isCanonical(std::string_view text);
};
