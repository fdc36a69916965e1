#include "calc/tablewriter.h"

#include "calc/numbertext.h"
#include "calc/outputbuffer.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {
constexpr int placementColumns = 12;
constexpr int codeColumn = 23;
constexpr int messageColumn = 24;

/// A CSV field, quoted only when it holds a separator, a quote or a line break.
std::string csvField(const QString &text)
{
    const std::string utf8 = text.toStdString();
    if (utf8.find_first_of(",\"\r\n") == std::string::npos)
        return utf8;
    std::string quoted = "\"";
    for (char c : utf8) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string jsonString(const QString &text)
{
    std::string quoted = "\"";
    for (char c : text.toStdString()) {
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
} // namespace

const std::array<const char *, 25> &TableWriter::columns()
{
    static const std::array<const char *, 25> names = {
        "at_x", "at_y", "at_side", "ar_x", "ar_y", "ar_side", "bt_x",   "bt_y", "bt_side",
        "br_x", "br_y", "br_side", "uat",  "uar",  "uatar",   "ubt",    "ubr",  "ubtbr",
        "p00",  "p01",  "p10",     "p11",  "k",    "verdict", "message"};
    return names;
}

TableWriter::TableWriter(OutputBuffer &out, Format format) : out(out), format(format)
{
    for (int r = 0; r < Outcome::ReasonCount; ++r) {
        const auto reason = static_cast<Outcome::Reason>(r);
        const QString code = QLatin1String(Outcome::code(reason));
        const QString message = Outcome::message(reason);
        encodedCodes[r] = format == Format::Csv ? csvField(code) : jsonString(code);
        encodedMessages[r] = format == Format::Csv ? csvField(message) : jsonString(message);
    }
    // What goes before each value: a comma in CSV, the key in JSON.
    for (std::size_t c = 0; c < prefixes.size(); ++c) {
        if (format == Format::Csv)
            prefixes[c] = c == 0 ? "" : ",";
        else
            prefixes[c] = std::string(c == 0 ? "{\"" : ",\"") + columns()[c] + "\":";
    }
}

void TableWriter::begin()
{
    if (format == Format::Csv) {
        for (std::size_t c = 0; c < columns().size(); ++c) {
            out.append(prefixes[c]);
            out.append(columns()[c]);
        }
        out.append('\n');
    } else {
        out.append("[\n");
    }
    out.endRow();
}

void TableWriter::end()
{
    if (format == Format::Json)
        out.append(firstRow ? "]\n" : "\n]\n");
    out.endRow();
}

void TableWriter::writeNumber(int column, double v)
{
    out.append(prefixes[column]);
    if (!std::isfinite(v)) {
        if (format == Format::Json)
            out.append("null");
        return;
    }
    CachedNumber &cached = cache[column];
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    if (!cached.valid || cached.bits != bits) {
        cached.length =
            static_cast<unsigned char>(NumberText::format(v, cached.text) - cached.text);
        cached.bits = bits;
        cached.valid = true;
    }
    out.append(std::string_view(cached.text, cached.length));
}

void TableWriter::writeRow(const Placement &placement, const Outcome &outcome,
                           const std::array<std::string_view, 12> *canonicalTexts)
{
    if (format == Format::Json)
        out.append(firstRow ? "" : ",\n");
    firstRow = false;
    for (int d = 0; d < Placement::Count; ++d) {
        const Detector &detector = placement.detectors[d];
        const double fields[3] = {detector.x, detector.y, detector.side};
        for (int f = 0; f < 3; ++f) {
            const int column = d * 3 + f;
            const std::string_view text =
                canonicalTexts ? (*canonicalTexts)[std::size_t(column)] : std::string_view();
            if (text.empty()) {
                writeNumber(column, fields[f]);
            } else {
                out.append(prefixes[column]);
                out.append(text);
            }
        }
    }
    const Outcome::Reason reason = outcome.reason;
    const KFactorCalculation::Result &r = outcome.result;
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    const bool shares = Outcome::hasShares(reason);
    const bool joint = Outcome::hasJoint(reason);
    const double values[11] = {shares ? r.uat : none,
                               shares ? r.uar : none,
                               shares ? r.uatar : none,
                               shares ? r.ubt : none,
                               shares ? r.ubr : none,
                               shares ? r.ubtbr : none,
                               joint ? r.p00 : none,
                               joint ? r.p01 : none,
                               joint ? r.p10 : none,
                               joint ? r.p11 : none,
                               Outcome::hasK(reason) ? r.k : none};
    for (int i = 0; i < 11; ++i)
        writeNumber(placementColumns + i, values[i]);
    out.append(prefixes[codeColumn]);
    out.append(encodedCodes[reason]);
    out.append(prefixes[messageColumn]);
    out.append(encodedMessages[reason]);
    out.append(format == Format::Csv ? "\n" : "}");
    out.endRow();
}
