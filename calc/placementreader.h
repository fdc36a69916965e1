#pragma once

#include "core/placement.h"

#include <QString>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// Reads placements from CSV: a header naming the columns at_x, at_y, at_side, …, br_side in
/// any order, then one placement per line. The side columns may be left out, or a side cell
/// left empty, for the default side. Columns of other names are extra columns, read as text and
/// handed on. Blank lines are skipped; fields follow CsvField's rule.
class PlacementReader
{
public:
    /// Row: a placement was read. BadRow: this row is wrong, later rows may be fine. BadInput:
    /// the header or the input as a whole is wrong, nothing more can be read.
    enum class Status { Row, End, BadRow, BadInput, ReadError };

    /// Longer lines are refused as soon as they are seen, without reading them whole.
    static constexpr std::size_t maxLineLength = std::size_t(1) << 20;

    /// The descriptor stays open; the caller owns it.
    explicit PlacementReader(int descriptor);

    /// Reads the header line. written are the names of the columns the table adds to the
    /// placement's; an input column of such a name is refused.
    Status readHeader(const std::vector<std::string> &written = {});
    /// Reads the next placement.
    Status next(Placement &placement);
    /// Passes over the next row without reading its fields, as next() would have read it: Row
    /// for a row, good or bad, End, or what keeps the input from being read on.
    Status skip();

    /// The text of each placement field of the row just read where it is already in shortest
    /// exact form (NumberText::isCanonical), else empty; valid until the next call.
    const std::array<std::string_view, 12> &canonicalTexts() const { return texts; }
    /// The placement fields of the row just read as the input wrote them, empty where the row
    /// had none; valid until the next call.
    const std::array<std::string_view, 12> &placementFields() const { return fields; }
    /// The line of the row just read, without its line break; most fields above lie in it.
    /// Valid until the next call.
    std::string_view line() const { return rowLine; }
    /// The extra columns' fields of the row just read, as written; valid until the next call.
    const std::vector<std::string_view> &extraFields() const { return extras; }
    /// The header fields of the extra columns, as written.
    const std::vector<std::string> &extraColumns() const { return extraNames; }

    /// What is wrong, naming the row and column, after BadRow, BadInput or ReadError.
    QString error() const;
    /// What is wrong with the row just read, without its place in the input.
    QString rowProblem() const;

private:
    enum class Line { Read, End, TooLong, ReadError };
    Line nextLine(std::string_view &line);
    /// The next line that is not blank, counted as a row.
    Status nextRowLine(std::string_view &line);
    Status badRow(const char *column, const QString &what);
    Status fail(const QString &what);
    Status lineFailure(Line line);

    int descriptor;
    /// Left uninitialised: a short input touches only the pages it fills.
    std::unique_ptr<char[]> buffer;
    std::size_t begin = 0;
    std::size_t end = 0;
    bool atEof = false;
    int readErrno = 0;
    qint64 lineNumber = 0;
    qint64 rowNumber = 0;
    /// For each input field, the placement field it fills (detector × 3 + x, y, side), or -1
    /// for an extra column.
    std::vector<int> fieldTarget;
    std::vector<std::string> extraNames;
    std::vector<std::string_view> lineFields;
    /// Room for a field's text where it differs from the field as written.
    std::string scratch;
    std::array<std::string_view, 12> texts;
    std::array<std::string_view, 12> fields;
    std::vector<std::string_view> extras;
    std::string_view rowLine;
    /// The last problem: the row's place (empty for the input as a whole), the column if one,
    /// and what is wrong.
    QString problemPlace;
    const char *problemColumn = nullptr;
    QString problem;
};
