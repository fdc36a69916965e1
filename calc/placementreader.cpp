/*
 * Reads placements from CSV text on a file descriptor. nextLine() cuts lines out of a fixed
 * buffer, and the header and row functions split them into fields. readHeader() must come first:
 * it fills fieldTarget, by which next() sends a field to its detector value or to the extra
 * columns. Lines are views into the buffer, which a later read shifts, so what is needed longer
 * has to be copied before the next row is read. Failures leave their text in problem, with the
 * row's place kept apart.
 */
#include "calc/placementreader.h"

#include "calc/columns.h"
#include "calc/csvfield.h"
#include "calc/errors.h"
#include "calc/numberreading.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace {
constexpr std::size_t chunkSize = 1 << 20;
// At most maxLineLength bytes are kept when the buffer is refilled, so a read has at least two
// chunks of room. A read of size 0 would return 0 and pass for the end of the input.
constexpr std::size_t bufferSize = PlacementReader::maxLineLength + 2 * chunkSize;

/// Whether a line holds nothing but blanks, or one empty field.
bool isBlankLine(std::string_view line, std::string &scratch)
{
    return CsvField::text(line, scratch).empty();
}

char lower(char c)
{
    // Only ASCII letters change, whatever the locale; the bytes of a UTF-8 character stay as they
    // are.
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

/// Edits (insert, delete, replace a character, letter case aside) that turn a into b.
std::size_t editDistance(std::string_view a, std::string_view b)
{
    // Two rows of the distance table are enough: previous[j] is the distance from the first i - 1
    // characters of a to the first j of b, and current is the row for i.
    std::vector<std::size_t> previous(b.size() + 1), current(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t replace =
                previous[j - 1] + (lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, replace});
        }
        std::swap(previous, current);
    }
    // The last swap put the finished row into previous. For an empty a no swap happened, and the
    // first row gives b.size() insertions.
    return previous[b.size()];
}

/// The placement column a header name is most likely a slip of, or nullptr when it is no
/// near miss and so a column of its own.
const char *misspelledColumn(std::string_view name)
{
    // Two edits reach "at_x" from "atx" or "at_xx" but not from a word of its own such as
    // "index" or "note".
    constexpr std::size_t nearMiss = 2;
    // The distance is at least the difference in length, so a long heading cannot be near a short
    // column name, and its table need not be filled.
    if (name.size() > 16)
        return nullptr;
    const char *best = nullptr;
    // Starting one above the limit lets 2 edits pass and 3 fail: "atx" is 1 edit from "at_x". On a
    // tie the earlier column stays.
    std::size_t bestDistance = nearMiss + 1;
    for (const char *column : Columns::placementColumns()) {
        const std::size_t d = editDistance(name, column);
        if (d < bestDistance) {
            best = column;
            bestDistance = d;
        }
    }
    return best;
}
} // namespace

PlacementReader::PlacementReader(int descriptor)
    : descriptor(descriptor), buffer(new char[bufferSize])
{}

PlacementReader::Line PlacementReader::nextLine(std::string_view &line)
{
    for (;;) {
        const char *start = buffer.get() + begin;
        const std::size_t available = end - begin;
        // One byte beyond the limit is searched, so that the newline right behind a line of
        // exactly maxLineLength bytes is still found.
        const void *newline = std::memchr(start, '\n', std::min(available, maxLineLength + 1));
        if (newline) {
            const auto length = std::size_t(static_cast<const char *>(newline) - start);
            line = std::string_view(start, length);
            begin += length + 1;
            break;
        }
        // begin stays where it is, so the line is not skipped: another call would meet it again.
        if (available > maxLineLength) {
            ++lineNumber;
            return Line::TooLong;
        }
        // A last line without a newline still counts as a line; with begin moved to end, the next
        // call returns End.
        if (atEof) {
            if (available == 0)
                return Line::End;
            line = std::string_view(start, available);
            begin = end;
            break;
        }
        // Keep the unfinished line, which is shorter than the limit, and read on behind it.
        std::memmove(buffer.get(), start, available);
        end = available;
        begin = 0;
        const ssize_t got = ::read(descriptor, buffer.get() + end, bufferSize - end);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            readErrno = errno ? errno : EIO;
            return Line::ReadError;
        }
        end += std::size_t(got);
        // The loop goes round once more after the end is seen, to hand out what is left in the
        // buffer.
        atEof = got == 0;
    }
    ++lineNumber;
    // Takes off the carriage return of a CRLF line end, which would otherwise stick to the last
    // field.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return Line::Read;
}

PlacementReader::Status PlacementReader::fail(const QString &what)
{
    problemColumn = nullptr;
    problem = what;
    return Status::BadInput;
}

PlacementReader::Status PlacementReader::badRow(const char *column, const QString &what)
{
    // The two numbers differ, since the header and blank lines count as lines but not as rows.
    problemPlace = Errors::row(rowNumber, lineNumber);
    problemColumn = column;
    problem = what;
    return Status::BadRow;
}

PlacementReader::Status PlacementReader::lineFailure(Line line)
{
    // The place of an earlier bad row has to go, or error() would put it in front of this message.
    problemPlace.clear();
    problemColumn = nullptr;
    if (line == Line::ReadError) {
        problem = Errors::system(readErrno);
        return Status::ReadError;
    }
    problem = Errors::lineTooLong(lineNumber, maxLineLength);
    return Status::BadInput;
}

QString PlacementReader::error() const
{
    if (problemPlace.isEmpty())
        return problem;
    return problemPlace + (problemColumn ? QStringLiteral(", ") : QStringLiteral(": "))
           + rowProblem();
}

QString PlacementReader::rowProblem() const
{
    return problemColumn ? Errors::column(problemColumn, problem) : problem;
}

PlacementReader::Status PlacementReader::readHeader(const std::vector<std::string> &written)
{
    std::string_view line;
    do {
        const Line got = nextLine(line);
        if (got == Line::End)
            return fail(Errors::emptyInput());
        if (got != Line::Read)
            return lineFailure(got);
        // A byte order mark would become part of the first column's name and keep it from being
        // recognized. It goes before the blank test, so a line holding nothing else is passed
        // over.
        if (lineNumber == 1 && line.substr(0, 3) == "\xEF\xBB\xBF")
            line.remove_prefix(3);
    } while (isBlankLine(line, scratch));

    const auto headerFail = [this](const QString &what) {
        problemPlace.clear();
        return fail(Errors::header(lineNumber, what));
    };
    if (!CsvField::split(line, lineFields))
        return headerFail(Errors::quoteNotClosed());
    std::array<bool, 12> present{};
    std::vector<std::string> names;
    for (const std::string_view field : lineFields) {
        const std::string name = CsvField::text(field);
        const int target = Columns::indexOfPlacementColumn(name);
        if (std::find(names.begin(), names.end(), name) != names.end())
            return headerFail(Errors::columnTwice(name));
        names.push_back(name);
        if (target < 0) {
            // An extra column is copied to the output, where a name the run writes itself would
            // then appear twice.
            if (std::find(written.begin(), written.end(), name) != written.end())
                return headerFail(Errors::columnIsWritten(
                    QString::fromUtf8(name.data(), qsizetype(name.size()))));
            if (const char *meant = misspelledColumn(name))
                return headerFail(Errors::unknownColumn(name, meant));
            extraNames.emplace_back(field);
        } else {
            present[std::size_t(target)] = true;
        }
        // One entry per header field, in file order, negative for an extra column. next() pairs
        // these entries with a row's fields by position.
        fieldTarget.push_back(target);
    }
    for (int f = 0; f < 12; ++f) {
        // The twelve columns are three per detector: x, y and side. Columns 3 and 4 are required,
        // while 5, a side, may be missing because next() fills in the default.
        if (!present[std::size_t(f)] && f % 3 != 2)
            return headerFail(Errors::columnMissing(Columns::placementColumns()[std::size_t(f)]));
    }
    problemPlace.clear();
    return Status::Row;
}

PlacementReader::Status PlacementReader::nextRowLine(std::string_view &line)
{
    do {
        const Line got = nextLine(line);
        if (got == Line::End)
            return Status::End;
        if (got != Line::Read)
            return lineFailure(got);
    } while (isBlankLine(line, scratch));
    ++rowNumber;
    rowLine = line;
    return Status::Row;
}

// The row is counted but not split, so later rows keep their numbers and an error in the skipped
// one goes unnoticed.
PlacementReader::Status PlacementReader::skip()
{
    std::string_view line;
    return nextRowLine(line);
}

PlacementReader::Status PlacementReader::next(Placement &placement)
{
    std::string_view line;
    if (const Status status = nextRowLine(line); status != Status::Row)
        return status;

    const bool quotesClosed = CsvField::split(line, lineFields);
    // The row's fields by column, so that a bad row can be shown as it was read.
    fields.fill(std::string_view());
    extras.clear();
    for (std::size_t i = 0; i < fieldTarget.size(); ++i) {
        // A short row gets empty views for what it lacks and a long one loses its surplus, so
        // extras keeps one entry per extra column even for a bad row.
        const std::string_view field = i < lineFields.size() ? lineFields[i] : std::string_view();
        if (fieldTarget[i] >= 0)
            fields[std::size_t(fieldTarget[i])] = field;
        else
            extras.push_back(field);
    }
    if (!quotesClosed)
        return badRow(nullptr, Errors::quoteNotClosed());
    // The count first: a stray comma inside a number is a wrong count, not a wrong number.
    if (lineFields.size() != fieldTarget.size())
        return badRow(nullptr, Errors::fieldCount(qsizetype(lineFields.size()),
                                                  qsizetype(fieldTarget.size())));

    // placement may still hold the previous row. Setting the default side here is what lets an
    // empty or absent side column be passed over below. Values are parsed straight into placement,
    // so after BadRow it is only partly filled.
    for (Detector &d : placement.detectors)
        d = Detector{0, 0, defaultDetectorSide};
    texts.fill(std::string_view());
    for (std::size_t i = 0; i < fieldTarget.size(); ++i) {
        const int field = fieldTarget[i];
        if (field < 0)
            continue;
        const char *column = Columns::placementColumns()[std::size_t(field)];
        // A number holds no quote, so a text in scratch fails to parse before it is kept.
        const std::string_view text = CsvField::text(lineFields[i], scratch);
        // Field 7 belongs to detector 7 / 3 = 2, and 7 % 3 = 1 makes it that detector's y.
        const bool isSide = field % 3 == 2;
        Detector &detector = placement.detectors[std::size_t(field / 3)];
        double &value = isSide ? detector.side : field % 3 == 0 ? detector.x : detector.y;
        if (text.empty()) {
            if (!isSide)
                return badRow(column, Errors::fieldEmpty());
            continue;
        }
        // parse() rather than read(): a message is made only for a bad field.
        const NumberText::Parse parsed = NumberText::parse(text, value);
        if (parsed != NumberText::Parse::Ok)
            return badRow(column, NumberReading::problem(parsed, QString(), text));
        if (!Placement::fieldAllowed(field, value))
            return badRow(column, Errors::fieldProblem(field, value));
        // Only text already in canonical form is kept for copying; any other spelling leaves an
        // empty view in texts.
        if (NumberText::isCanonical(text))
            texts[std::size_t(field)] = text;
    }
    return Status::Row;
}
