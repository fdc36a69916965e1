#pragma once

#include "calc/outcome.h"
#include "calc/placement.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class OutputBuffer;

/// Writes placements and their outcomes as a table, CSV or JSON, one row per placement: the
/// four detectors' centres and sides, the six overlap shares, the four joint probabilities, K,
/// the verdict code and the message. A number the reason leaves out, or one that is not
/// finite, is an empty CSV field or null in JSON.
class TableWriter
{
public:
    enum class Format { Csv, Json };

    /// Takes the messages in the current language, so the translator must be in place.
    TableWriter(OutputBuffer &out, Format format);

    /// The CSV header line or the opening of the JSON array.
    void begin();
    /// canonicalTexts, where not empty, are the placement fields' texts in shortest exact form
    /// (as PlacementReader gives them) and are copied instead of formatted.
    void writeRow(const Placement &placement, const Outcome &outcome,
                  const std::array<std::string_view, 12> *canonicalTexts = nullptr);
    /// Closes the JSON array; nothing for CSV. Call it also after an error, so that the rows
    /// written so far form a whole document.
    void end();

    /// The column names in their order, as in the header and the JSON keys.
    static const std::array<const char *, 25> &columns();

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

    void writeNumber(int column, double v);

    OutputBuffer &out;
    Format format;
    bool firstRow = true;
    std::array<std::string, Outcome::ReasonCount> encodedCodes;
    std::array<std::string, Outcome::ReasonCount> encodedMessages;
    std::array<std::string, 25> prefixes;
    std::array<CachedNumber, 23> cache;
};
