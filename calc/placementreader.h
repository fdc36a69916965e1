#pragma once

#include "calc/placement.h"

#include <QString>

#include <array>
#include <cstdio>
#include <string_view>
#include <vector>

/// Reads placements from CSV: a header naming the columns at_x, at_y, at_side, …, br_side in
/// any order, then one placement per line. The side columns may be left out, or a side cell
/// left empty, for the default side. Blank lines are skipped; a field may be quoted.
class PlacementReader
{
public:
    enum class Status { Row, End, BadInput, ReadError };

    /// The stream stays open; the caller owns it.
    explicit PlacementReader(std::FILE *stream);

    /// Reads the header line.
    Status readHeader();
    /// Reads the next placement.
    Status next(Placement &placement);

    /// The text of each placement field of the row just read where it is already in shortest
    /// exact form (NumberText::isCanonical), else empty; valid until the next call.
    const std::array<std::string_view, 12> &canonicalTexts() const { return texts; }

    /// What is wrong, naming the row and column, after BadInput or ReadError.
    QString error() const { return problem; }

private:
    bool nextLine(std::string_view &line);
    Status fail(const QString &what);
    /// The stream could not be read; the system's reason becomes the error.
    Status streamError();

    std::FILE *stream;
    std::vector<char> buffer;
    std::size_t begin = 0;
    std::size_t end = 0;
    bool atEof = false;
    qint64 lineNumber = 0;
    qint64 rowNumber = 0;
    /// For each input field, the placement field it fills (detector × 3 + x, y, side).
    std::vector<int> fieldTarget;
    std::array<bool, 12> present{};
    std::array<std::string_view, 12> texts;
    QString problem;
};
