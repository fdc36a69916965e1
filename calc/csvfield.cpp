#include "calc/csvfield.h"

namespace {
/// Where the quoted field whose opening quote stands at open ends: the index of its closing
/// quote, or npos when it is not closed. A doubled quote is part of the field.
std::size_t closingQuote(std::string_view s, std::size_t open)
{
    for (std::size_t quote = open + 1;; quote += 2) {
        quote = s.find('"', quote);
        if (quote == std::string_view::npos || quote + 1 == s.size() || s[quote + 1] != '"')
            return quote;
    }
}
} // namespace

bool CsvField::split(std::string_view line, std::vector<std::string_view> &fields)
{
    fields.clear();
    std::size_t start = 0;
    for (;;) {
        std::size_t i = start;
        while (i < line.size() && isBlank(line[i]))
            ++i;
        if (i < line.size() && line[i] == '"') {
            i = closingQuote(line, i);
            if (i == std::string_view::npos) {
                fields.push_back(line.substr(start));
                return false;
            }
        }
        const std::size_t comma = line.find(',', i);
        if (comma == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return true;
        }
        fields.push_back(line.substr(start, comma - start));
        start = comma + 1;
    }
}

std::string_view CsvField::unusualText(std::string_view field, std::string &scratch)
{
    while (!field.empty() && isBlank(field.front()))
        field.remove_prefix(1);
    while (!field.empty() && isBlank(field.back()))
        field.remove_suffix(1);
    if (field.empty() || field.front() != '"')
        return field;
    // Only a quote closed at the field's very end makes a quoted field.
    if (closingQuote(field, 0) + 1 != field.size())
        return field;
    const std::string_view inside = field.substr(1, field.size() - 2);
    if (inside.find('"') == std::string_view::npos)
        return inside;
    scratch.clear();
    for (std::size_t i = 0; i < inside.size(); ++i) {
        scratch += inside[i];
        if (inside[i] == '"')
            ++i;
    }
    return scratch;
}

std::string CsvField::text(std::string_view field)
{
    std::string scratch;
    return std::string(text(field, scratch));
}

bool CsvField::needsQuotes(std::string_view text)
{
    return text.find_first_of(",\"\r\n") != std::string_view::npos
           || (!text.empty() && (isBlank(text.front()) || isBlank(text.back())));
}

std::string CsvField::quoted(std::string_view text)
{
    if (!needsQuotes(text))
        return std::string(text);
    std::string field = "\"";
    for (char c : text) {
        if (c == '"')
            field += '"';
        field += c;
    }
    return field + '"';
}

std::string_view CsvField::rewritten(std::string_view field, std::string &scratch)
{
    if (!needsQuotes(field))
        return field;
    // A field in quotes as the rule writes them stands for a text that needs them; the text
    // needs them exactly when what stands between the quotes does.
    if (field.size() >= 2 && field.front() == '"' && closingQuote(field, 0) + 1 == field.size()
        && needsQuotes(field.substr(1, field.size() - 2)))
        return field;
    std::string text;
    scratch = quoted(CsvField::text(field, text));
    return scratch;
}
