#include "calc/numbertext.h"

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

char *NumberText::format(double v, char *out)
{
    // Whole numbers are common (centres, sides) and the integer path is several times faster.
    // It keeps the sign of -0, which the shortest form keeps too.
    if (v >= -1e15 && v <= 1e15 && v == static_cast<double>(static_cast<std::int64_t>(v))
        && !(v == 0 && std::signbit(v)))
        return std::to_chars(out, out + maxLength, static_cast<std::int64_t>(v)).ptr;
    return std::to_chars(out, out + maxLength, v).ptr;
}
