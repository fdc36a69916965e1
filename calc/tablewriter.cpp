/*
 * Turns rows of placements and outcomes into CSV or JSON text and appends it to an output buffer.
 * The constructor encodes once what does not depend on the row: keys, codes, messages and notes.
 * Good rows take a fast path that reserves room for the whole row and writes through a moving
 * pointer, while rows that could not be read are appended piece by piece. Both paths share the
 * prefixes, the per-column number cache and the flag that decides whether a JSON row needs a
 * separator before it. The caller brackets the rows with begin() and end().
 */
#include "calc/tablewriter.h"

#include "calc/csvfield.h"
#include "calc/outputbuffer.h"
#include "core/numbertext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {
constexpr std::size_t placementCount = Columns::placementCount;
// Handed to writeNumber() to get a column's missing form, since that method treats whatever is not
// finite as absent.
constexpr double none = std::numeric_limits<double>::quiet_NaN();

/// A JSON string of text, which must be UTF-8: a byte that is not becomes U+FFFD, as when the
/// row's message quotes the same text.
std::string jsonString(std::string_view text)
{
    // Declared outside the branch because text may be made to view it, and the loop below still
    // reads through that view. Pure ASCII skips the round trip through QString.
    std::string valid;
    if (std::any_of(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; })) {
        valid = QString::fromUtf8(text.data(), qsizetype(text.size())).toStdString();
        text = valid;
    }
    std::string quoted = "\"";
    for (char c : text) {
        // Plain char may be signed, and a UTF-8 byte from 0x80 up would then be negative and pass
        // for a control character in the test against 0x20.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (u < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", u);
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + '"';
}

/// A text as the table writes it: a CSV field or a JSON string.
std::string encoded(TableFormat format, std::string_view text)
{
    return format == TableFormat::Csv ? CsvField::quoted(text) : jsonString(text);
}

std::string encoded(TableFormat format, const QString &text)
{
    return encoded(format, text.toStdString());
}

} // namespace

TableWriter::TableWriter(OutputBuffer &out, TableFormat format, const std::vector<int> &results,
                         const std::vector<std::string> &extraColumns)
    : out(out), format(format), results(results)
{
    // Reason values serve as array positions from 0, so writeRow() finds a row's code and message
    // by index without encoding anything.
    for (int r = 0; r < Outcome::ReasonCount; ++r) {
        const Outcome outcome = Outcome::ofReason(Outcome::Reason(r));
        encodedCodes[std::size_t(r)] = encoded(format, QLatin1String(outcome.code()));
        encodedMessages[std::size_t(r)] = encoded(format, outcome.message());
    }
    for (std::size_t n = 0; n < encodedTargetNotes.size(); ++n)
        encodedTargetNotes[n] = encoded(format, Outcome::targetMessage(Outcome::TargetNote(n)));
    for (const char *name : Columns::placementColumns())
        names.emplace_back(name);
    // The header fields arrive as the input quoted them. They are decoded here because the loop
    // below quotes them again for the table, and quotes would otherwise be doubled.
    for (const std::string &name : extraColumns)
        names.push_back(CsvField::text(name));
    for (int r : results)
        names.emplace_back(Columns::resultColumns()[std::size_t(r)].name);
    // A JSON prefix carries everything up to the value: the first column's opens the object as
    // {"name": and later ones start with a comma. In CSV the names go into the header line alone
    // and the prefix is at most a comma.
    for (std::size_t c = 0; c < names.size(); ++c) {
        if (format == TableFormat::Csv) {
            headerLine += (c == 0 ? "" : ",") + CsvField::quoted(names[c]);
            prefixes.push_back(c == 0 ? "" : ",");
        } else {
            prefixes.push_back((c == 0 ? "{" : ",") + jsonString(names[c]) + ":");
        }
    }
    headerLine += format == TableFormat::Csv ? "\n" : "[\n";
    cache.resize(names.size());
    resultTable = Columns::resultColumns().data();
    // A row adds at most one entry per result column, so the vector does not have to grow while
    // rows are written.
    rowResults.reserve(results.size());
    // Room for any row but its extra fields: every prefix, every number at its longest, the
    // codes and messages, the row's separator and end.
    rowRoom = 8;
    for (const std::string &prefix : prefixes)
        rowRoom += prefix.size() + sizeof(CachedNumber::text);
    for (int r = 0; r < Outcome::ReasonCount; ++r)
        rowRoom += encodedCodes[std::size_t(r)].size() + encodedMessages[std::size_t(r)].size();
    for (const std::string &note : encodedTargetNotes)
        rowRoom += note.size();
}

void TableWriter::begin()
{
    out.append(headerLine);
    out.endRow();
}

void TableWriter::end()
{
    // The last JSON row ends at its brace without a newline, so the newline comes from here. With
    // no rows the opening bracket has already ended its line, and the array reads as [ and ] on
    // two lines.
    if (format == TableFormat::Json)
        out.append(firstRow ? "]\n" : "\n]\n");
    out.endRow();
}

// A JSON row gets no newline or comma here: whether another row follows is unknown, so the next
// row writes the separator in front of itself.
void TableWriter::endRow()
{
    out.append(format == TableFormat::Csv ? "\n" : "}");
    out.endRow();
}

const TableWriter::CachedNumber &TableWriter::cachedText(std::size_t column, double v)
{
    // Compares bit patterns, not values, so 0.0 and -0.0 keep their different texts. The valid
    // flag is needed because a fresh entry's bits are 0, which is also the pattern of 0.0, and its
    // text would be taken for written. The reference shows the column's new text after a later
    // call for the same column.
    CachedNumber &cached = cache[column];
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    if (!cached.valid || cached.bits != bits) {
        cached.length =
            static_cast<unsigned char>(NumberText::format(v, cached.text) - cached.text);
        cached.bits = bits;
        cached.valid = true;
    }
    return cached;
}

void TableWriter::writeNumber(std::size_t column, double v)
{
    out.append(prefixes[column]);
    // The prefix is already out, so in CSV returning here leaves the field empty and the columns
    // aligned.
    if (!std::isfinite(v)) {
        if (format == TableFormat::Json)
            out.append("null");
        return;
    }
    const CachedNumber &cached = cachedText(column, v);
    out.append(std::string_view(cached.text, cached.length));
}

void TableWriter::writeInputText(std::size_t column, std::string_view field)
{
    out.append(prefixes[column]);
    out.append(inputText(field));
}

std::string_view TableWriter::inputText(std::string_view field)
{
    if (format == TableFormat::Csv)
        return CsvField::rewritten(field, scratch);
    // Only has to last until jsonString() has built its own string in scratch, which is what the
    // returned view refers to.
    std::string text;
    scratch = jsonString(CsvField::text(field, text));
    return scratch;
}

void TableWriter::writeExtras(const std::vector<std::string_view> *extras)
{
    // Extras sit between the placement and result columns: 17 names with 12 placement fields and 3
    // results leave 2. A row with fewer extras gets empty fields for the rest and surplus ones are
    // dropped, so the results stay under their headings.
    const std::size_t count = names.size() - placementCount - results.size();
    for (std::size_t e = 0; e < count; ++e)
        writeInputText(placementCount + e,
                       extras && e < extras->size() ? (*extras)[e] : std::string_view());
}

char *TableWriter::putPrefix(char *p, std::size_t column) const
{
    // Must give the same bytes as prefixes[column], which the appending path uses; CSV only avoids
    // the copy for a single comma.
    if (format == TableFormat::Csv) {
        if (column > 0)
            *p++ = ',';
        return p;
    }
    const std::string &prefix = prefixes[column];
    std::memcpy(p, prefix.data(), prefix.size());
    return p + prefix.size();
}

// A number that is not there: null in JSON, an empty field in CSV.
char *TableWriter::putMissing(char *p) const
{
    if (format == TableFormat::Json) {
        std::memcpy(p, "null", 4);
        p += 4;
    }
    return p;
}

char *TableWriter::putNumber(char *p, std::size_t column, double v)
{
    p = putPrefix(p, column);
    if (!std::isfinite(v))
        return putMissing(p);
    const CachedNumber &cached = cachedText(column, v);
    // The whole buffer, a copy of fixed size, is cheaper than one of the text's own length;
    // the row's room allows for it.
    std::memcpy(p, cached.text, sizeof cached.text);
    return p + cached.length;
}

// Formats straight into the row, bypassing the column cache. Entries in rowResults point into the
// reserved buffer, so they hold only for the current row, and writeRow() has to clear them before
// the first result.
char *TableWriter::putResult(char *p, std::size_t column, double v)
{
    p = putPrefix(p, column);
    if (!std::isfinite(v))
        return putMissing(p);
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    // Results often repeat within a row (uat and ubt, p00 and p11 of a symmetric placement);
    // a compare is far cheaper than formatting again.
    for (const WrittenResult &earlier : rowResults) {
        if (earlier.bits == bits) {
            std::memcpy(p, earlier.text, earlier.length);
            return p + earlier.length;
        }
    }
    // Results change from row to row, so they are formatted in place: a copy of text just
    // formatted would wait for the formatting's stores.
    char *end = NumberText::format(v, p);
    rowResults.push_back({bits, p, std::size_t(end - p)});
    return end;
}

void TableWriter::writeRow(const Placement &placement, const Outcome &outcome,
                           const std::array<std::string_view, 12> *canonicalTexts,
                           const std::vector<std::string_view> *extras)
{
    std::size_t room = rowRoom;
    if (extras) {
        for (const std::string_view extra : *extras)
            room += 6 * extra.size() + 2;
    }
    char *p = out.reserve(room);
    // The separator belongs to the row that follows it. After setRowsBefore(true) even the first
    // row written here gets one.
    if (format == TableFormat::Json && !firstRow) {
        std::memcpy(p, ",\n", 2);
        p += 2;
    }
    firstRow = false;
    for (std::size_t d = 0; d < Placement::Count; ++d) {
        const Detector &detector = placement.detectors[d];
        const double fields[3] = {detector.x, detector.y, detector.side};
        for (std::size_t f = 0; f < 3; ++f) {
            // Three columns per detector, in the order x, y, side: the side of detector 1 is
            // column 1 × 3 + 2 = 5. The canonical texts use the same numbering, and an empty one
            // falls back to formatting the number.
            const std::size_t column = d * 3 + f;
            const std::string_view text =
                canonicalTexts ? (*canonicalTexts)[column] : std::string_view();
            if (text.empty()) {
                p = putNumber(p, column, fields[f]);
            } else {
                p = putPrefix(p, column);
                std::memcpy(p, text.data(), text.size());
                p += text.size();
            }
        }
    }
    const std::size_t firstResult = names.size() - results.size();
    for (std::size_t column = placementCount; column < firstResult; ++column) {
        const std::string_view field = extras && column - placementCount < extras->size()
                                           ? (*extras)[column - placementCount]
                                           : std::string_view();
        p = putPrefix(p, column);
        // The view may lie in scratch, which the next call overwrites, so it is copied into the
        // row before the loop goes on.
        const std::string_view text = inputText(field);
        std::memcpy(p, text.data(), text.size());
        p += text.size();
    }
    const Outcome::Reason reason = outcome.reason();
    const Outcome::TargetNote note = outcome.targetNote();
    // A target note, where the outcome has one, takes the place of the reason's message; the code
    // column still follows the reason.
    const std::string &message = note == Outcome::TargetNote::None
                                     ? encodedMessages[reason]
                                     : encodedTargetNotes[std::size_t(note)];
    rowResults.clear();
    std::size_t column = firstResult;
    for (int r : results) {
        const Columns::ResultColumn &result = resultTable[r];
        if (result.kind == Columns::ResultColumn::Kind::Number) {
            p = putResult(p, column, result.value(outcome));
        } else {
            p = putPrefix(p, column);
            const std::string &text =
                result.kind == Columns::ResultColumn::Kind::Code ? encodedCodes[reason] : message;
            std::memcpy(p, text.data(), text.size());
            p += text.size();
        }
        ++column;
    }
    *p++ = format == TableFormat::Csv ? '\n' : '}';
    out.advance(p);
    out.endRow();
}

// Uses the appending calls throughout, so nothing is reserved and the message may have any length.
// Numbers written here pass through the same column cache as those of good rows.
void TableWriter::writeBadRow(const std::array<std::string_view, 12> &fields,
                              const std::vector<std::string_view> &extras, const QString &message)
{
    if (format == TableFormat::Json)
        out.append(firstRow ? "" : ",\n");
    firstRow = false;
    for (std::size_t column = 0; column < placementCount; ++column) {
        const std::string_view field = fields[column];
        // In JSON a field reading 100 becomes a number, an empty one null, and abc the string
        // "abc". In CSV all three go through writeInputText().
        double value;
        // JSON keeps numbers numbers; what is none stays a string, as read.
        if (format == TableFormat::Json
            && NumberText::parse(CsvField::text(field), value) == NumberText::Parse::Ok)
            writeNumber(column, value);
        else if (format == TableFormat::Json && CsvField::text(field).empty())
            writeNumber(column, none);
        else
            writeInputText(column, field);
    }
    writeExtras(&extras);
    std::size_t column = names.size() - results.size();
    for (int r : results) {
        const Columns::ResultColumn &result = Columns::resultColumns()[std::size_t(r)];
        switch (result.kind) {
        case Columns::ResultColumn::Kind::Number:
            writeNumber(column, none);
            break;
        case Columns::ResultColumn::Kind::Code:
            out.append(prefixes[column]);
            out.append(encoded(format, QStringLiteral("bad-row")));
            break;
        case Columns::ResultColumn::Kind::Message:
            out.append(prefixes[column]);
            out.append(encoded(format, message));
            break;
        }
        ++column;
    }
    endRow();
}
