#pragma once

#include <string>
#include <string_view>
#include <vector>

/// The one rule for a CSV field, read or written: RFC 4180, where a field holding a comma, a
/// quote or a line break is put in quotes and a quote inside is doubled. Two allowances for
/// hand-written input: blanks (spaces, tabs) around a field are not part of it, and a field that
/// does not follow the rule, such as one whose quote is never closed, stands as written.
class CsvField
{
public:
    /// Splits a line into its fields at the commas outside quotes, as written. False when a
    /// quote is not closed; the rest of the line is then the last field.
    static bool split(std::string_view line, std::vector<std::string_view> &fields);

    /// The text a field stands for: the blanks around it dropped and, for a field in quotes,
    /// the quotes removed and each doubled quote inside made one.
    static std::string text(std::string_view field);
    /// text() without a copy where none is needed: a view into field, or else into scratch.
    static std::string_view text(std::string_view field, std::string &scratch)
    {
        // Most fields, numbers above all, have neither blanks at an end nor quotes.
        if (!field.empty() && !isBlank(field.front()) && !isBlank(field.back())
            && field.front() != '"')
            return field;
        return unusualText(field, scratch);
    }

    /// The field that stands for text: text as it is, or in quotes, each quote inside doubled,
    /// when it holds a comma, a quote or a line break or has blanks at an end.
    static std::string quoted(std::string_view text);
    /// Whether quoted() puts text in quotes.
    static bool needsQuotes(std::string_view text);
    /// quoted(text(field)): the field as this rule writes the text it stands for. A view into
    /// field where that is the field as it stands, as it mostly is, else into scratch.
    static std::string_view rewritten(std::string_view field, std::string &scratch);

private:
    static bool isBlank(char c) { return c == ' ' || c == '\t'; }
    static std::string_view unusualText(std::string_view field, std::string &scratch);
};
