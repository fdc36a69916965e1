#pragma once

#include "calc/columns.h"
#include "calc/outcome.h"
#include "calc/tableformat.h"
#include "core/placement.h"

#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class OutputBuffer;

/// Writes placements and their outcomes as a table, CSV or JSON, one row per placement: the
/// four detectors' centres and sides, any extra input columns, then the chosen result columns.
/// A number the outcome leaves out, or one that is not finite, is an empty CSV field or null in
/// JSON. Every field taken from the input is written as the text it stands for, through
/// CsvField's rule in CSV, so that no input can break the table's own quoting.
class TableWriter
{
public:
    /// Takes the messages in the current language, so the translator must be in place.
    /// results are indices into Columns::resultColumns(); extraColumns are the header fields of
    /// input columns the table passes through, as the input wrote them.
    TableWriter(OutputBuffer &out, TableFormat format,
                const std::vector<int> &results = Columns::defaultResultColumns(),
                const std::vector<std::string> &extraColumns = {});

    /// The CSV header line or the opening of the JSON array.
    void begin();
    /// canonicalTexts, where not empty, are the placement fields' texts in shortest exact form
    /// (as PlacementReader gives them) and are copied instead of formatted. extras are the
    /// fields of the extra columns as the input wrote them.
    void writeRow(const Placement &placement, const Outcome &outcome,
                  const std::array<std::string_view, 12> *canonicalTexts = nullptr,
                  const std::vector<std::string_view> *extras = nullptr);
    /// A row that could not be read: its fields as the input wrote them (empty where the row
    /// had none), the verdict "bad-row" and why in the message column; no result numbers.
    void writeBadRow(const std::array<std::string_view, 12> &fields,
                     const std::vector<std::string_view> &extras, const QString &message);
    /// Closes the JSON array; nothing for CSV. Call it also after an error, so that the rows
    /// written so far form a whole document.
    void end();

    /// For a part of a table (--shard): whether the whole table has rows before the next one
    /// written, which in JSON each follow a comma. A part leaves out the header, begin(), unless
    /// it is the first, and the end, end(), unless it is the last.
    void setRowsBefore(bool rowsBefore) { firstRow = !rowsBefore; }

private:
    /// The text of a number field as last written: sweeps and batches repeat many fields from
    /// one row to the next, and formatting is the bulk of the work.
    struct CachedNumber
    {
        std::uint64_t bits = 0;
        bool valid = false;
        unsigned char length = 0;
        char text[32];
    };

    /// The column's cache, holding the text of v.
    const CachedNumber &cachedText(std::size_t column, double v);
    void writeNumber(std::size_t column, double v);
    /// The fast path of writeRow(): each writes at p, within room reserved for the whole row,
    /// and returns the end of what it wrote.
    char *putPrefix(char *p, std::size_t column) const;
    char *putMissing(char *p) const;
    char *putNumber(char *p, std::size_t column, double v);
    char *putResult(char *p, std::size_t column, double v);
    /// A field as the input wrote it, as the table writes the text it stands for, so that a
    /// quote the input left open cannot take the table's later fields with it; valid until the
    /// next call.
    std::string_view inputText(std::string_view field);
    /// A field as the input wrote it, written as the text it stands for.
    void writeInputText(std::size_t column, std::string_view field);
    void writeExtras(const std::vector<std::string_view> *extras);
    void endRow();

    OutputBuffer &out;
    TableFormat format;
    bool firstRow = true;
    std::vector<int> results;
    std::vector<std::string> names;
    /// The CSV header line or the JSON array's opening.
    std::string headerLine;
    std::array<std::string, Outcome::ReasonCount> encodedCodes;
    std::array<std::string, Outcome::ReasonCount> encodedMessages;
    /// What a row with K says of its target, by Outcome::TargetNote, in place of its message.
    std::array<std::string, 3> encodedTargetNotes;
    /// What goes before each column's value: a comma in CSV, the key in JSON.
    std::vector<std::string> prefixes;
    std::vector<CachedNumber> cache;
    const Columns::ResultColumn *resultTable = nullptr;
    /// The result numbers of the row being written, where they stand in the buffer.
    struct WrittenResult
    {
        std::uint64_t bits;
        const char *text;
        std::size_t length;
    };
    std::vector<WrittenResult> rowResults;
    /// Room any row needs in the buffer, apart from its extra fields.
    std::size_t rowRoom = 0;
    /// Room for inputText().
    std::string scratch;
};
