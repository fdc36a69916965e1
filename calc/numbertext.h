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
};
