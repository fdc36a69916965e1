#pragma once

#include <string_view>

class QString;

/// Numbers as text in both directions, independent of the locale: full double precision in the
/// shortest form that reads back to the same value.
class NumberText
{
    /// Zeros after the point below which format() writes an exponent: 0.000001 is plain.
    static constexpr std::size_t plainZeros = 6;

public:
    enum class Parse { Ok, NotANumber, NotFinite };

    /// Reads a whole field: surrounding blanks and a leading "+" are allowed, nothing else.
    static Parse parse(std::string_view text, double &value);
    /// parse() with a message: false, with in error what is wrong, when text is no finite
    /// number. what names the number in the message ("from", "LO"), or is empty.
    static bool read(std::string_view text, const QString &what, double &value, QString &error);
    /// What is wrong with text, which parse() refused with problem; what as for read().
    static QString problem(Parse problem, const QString &what, std::string_view text);
    /// read() for an argument's text.
    static bool read(const QString &text, const QString &what, double &value, QString &error);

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
