#pragma once

#include <string_view>

/// Numbers as text in both directions, independent of the locale: full double precision in the
/// shortest form that reads back to the same value.
class NumberText
{
public:
    enum class Parse { Ok, NotANumber, NotFinite };

    /// Reads a whole field: surrounding blanks and a leading "+" are allowed, nothing else.
    static Parse parse(std::string_view text, double &value);

    /// Room format() may need, terminating zero not included.
    static constexpr int maxLength = 32;

    /// Writes a finite v to out and returns the end of the text; no terminating zero.
    static char *format(double v, char *out);

    /// True when text, as parse() accepts it, is already a shortest exact form of its number,
    /// so that it can be copied instead of formatted: a plain decimal such as -103.25 with at
    /// most 15 significant digits, no leading zeros and no trailing zeros after the point.
    static bool isCanonical(std::string_view text);
};
