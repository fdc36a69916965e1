#include "core/numbertext.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace {
bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}
} // namespace

NumberText::Parse NumberText::parse(std::string_view text, double &value)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    // from_chars takes no plus sign, people write one.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+')
        text.remove_prefix(1);
    if (text.empty())
        return Parse::NotANumber;
    const char *end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ptr != end)
        return Parse::NotANumber;
    if (ec == std::errc::result_out_of_range) {
        // Too small to tell from 0 is 0; too large is as good as infinite.
        const std::string_view digits = text.substr(0, text.find_first_of("eE"));
        const bool tiny = digits.size() + 1 < text.size() && text[digits.size() + 1] == '-';
        if (!tiny)
            return Parse::NotFinite;
        value = text.front() == '-' ? -0.0 : 0.0;
        return Parse::Ok;
    }
    if (ec != std::errc())
        return Parse::NotANumber;
    return std::isfinite(value) ? Parse::Ok : Parse::NotFinite;
}

bool NumberText::isCanonical(std::string_view text)
{
    std::size_t i = !text.empty() && text.front() == '-' ? 1 : 0;
    // Long runs of zeros could reach below the smallest double.
    if (text.size() - i > 25 || i == text.size())
        return false;
    const std::size_t wholeStart = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    const std::size_t wholeLength = i - wholeStart;
    if (wholeLength == 0 || (wholeLength > 1 && text[wholeStart] == '0'))
        return false;
    const bool zeroWhole = text[wholeStart] == '0';
    std::size_t significant = zeroWhole ? 0 : wholeLength;
    // Zeros after the point before the first significant digit of a number below 1.
    std::size_t leadingZeros = 0;
    if (i < text.size()) {
        if (text[i] != '.' || i + 1 == text.size() || text.back() == '0')
            return false;
        bool leading = zeroWhole;
        for (++i; i < text.size(); ++i) {
            const char c = text[i];
            if (c < '0' || c > '9')
                return false;
            leading = leading && c == '0';
            significant += leading ? 0 : 1;
            leadingZeros += leading ? 1 : 0;
        }
    }
    // Any two decimals of up to 15 significant digits are different doubles, so no shorter
    // text reads back to the same value. Below the plain range format() writes an exponent.
    return significant <= 15 && (significant == 0 || leadingZeros < plainZeros);
}

char *NumberText::format(double v, char *out)
{
    // Whole numbers are common (centres, sides) and the integer path is several times faster.
    // It keeps the sign of -0, which the shortest form keeps too.
    if (v >= -1e15 && v <= 1e15 && v == static_cast<double>(static_cast<std::int64_t>(v))
        && !(v == 0 && std::signbit(v)))
        return std::to_chars(out, out + maxLength, static_cast<std::int64_t>(v)).ptr;
    // A plain decimal across the range people type, so that 0.0001 reads as typed and a number
    // copied from the input looks like one formatted here; an exponent only far outside it.
    const double magnitude = std::abs(v);
    const bool plain = magnitude >= plainFrom && magnitude < plainBelow;
    return std::to_chars(out, out + maxLength, v,
                         plain ? std::chars_format::fixed : std::chars_format::scientific)
        .ptr;
}
