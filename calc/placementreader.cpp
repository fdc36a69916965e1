#include "calc/placementreader.h"

#include "calc/numbertext.h"
#include "calc/tablewriter.h"

#include <QStringList>

#include <cerrno>
#include <cstring>

namespace {
constexpr std::size_t chunkSize = 1 << 20;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"')
        s = s.substr(1, s.size() - 2);
    return s;
}

QString columnName(int field)
{
    return QLatin1String(TableWriter::columns()[field]);
}

QString quotedSample(std::string_view text)
{
    // Long garbage would swamp the message.
    constexpr std::size_t shown = 40;
    QString s = QString::fromUtf8(text.data(), qsizetype(std::min(text.size(), shown)));
    if (text.size() > shown)
        s += QStringLiteral("…");
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}
} // namespace

PlacementReader::PlacementReader(std::FILE *stream) : stream(stream), buffer(chunkSize)
{}

bool PlacementReader::nextLine(std::string_view &line)
{
    for (;;) {
        const char *start = buffer.data() + begin;
        if (const void *newline = std::memchr(start, '\n', end - begin)) {
            const auto length = std::size_t(static_cast<const char *>(newline) - start);
            line = std::string_view(start, length);
            begin += length + 1;
            break;
        }
        if (atEof) {
            if (begin == end)
                return false;
            line = std::string_view(start, end - begin);
            begin = end;
            break;
        }
        // Keep the unfinished line, make room and read on.
        std::memmove(buffer.data(), start, end - begin);
        end -= begin;
        begin = 0;
        if (buffer.size() - end < chunkSize / 2)
            buffer.resize(buffer.size() * 2);
        const std::size_t got = std::fread(buffer.data() + end, 1, buffer.size() - end, stream);
        end += got;
        if (got == 0) {
            if (std::ferror(stream))
                return false;
            atEof = true;
        }
    }
    ++lineNumber;
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return true;
}

PlacementReader::Status PlacementReader::fail(const QString &what)
{
    problem = what;
    return Status::BadInput;
}

PlacementReader::Status PlacementReader::streamError()
{
    problem = QString::fromLocal8Bit(std::strerror(errno ? errno : EIO));
    return Status::ReadError;
}

PlacementReader::Status PlacementReader::readHeader()
{
    std::string_view line;
    do {
        if (!nextLine(line)) {
            if (std::ferror(stream))
                return streamError();
            return fail(QStringLiteral("empty; expected a header line such as "
                                       "at_x,at_y,at_side,ar_x,…,br_side"));
        }
        if (lineNumber == 1 && line.substr(0, 3) == "\xEF\xBB\xBF")
            line.remove_prefix(3);
    } while (trimmed(line).empty());

    const QString where = QStringLiteral("header (line %1)").arg(lineNumber);
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = line.find(',', start);
        const std::string_view name = trimmed(
            line.substr(start, comma == std::string_view::npos ? line.npos : comma - start));
        int field = -1;
        for (int f = 0; f < 12; ++f) {
            if (name == TableWriter::columns()[f])
                field = f;
        }
        if (field < 0)
            return fail(QStringLiteral("%1: unknown column %2; the columns are at_x, at_y, "
                                       "at_side, ar_x, …, br_y, br_side")
                            .arg(where, quotedSample(name)));
        if (present[field])
            return fail(
                QStringLiteral("%1: column %2 appears twice").arg(where, columnName(field)));
        present[field] = true;
        fieldTarget.push_back(field);
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    for (int f = 0; f < 12; ++f) {
        if (!present[f] && f % 3 != 2)
            return fail(QStringLiteral("%1: column %2 is missing").arg(where, columnName(f)));
    }
    return Status::Row;
}

PlacementReader::Status PlacementReader::next(Placement &placement)
{
    std::string_view line;
    do {
        if (!nextLine(line)) {
            if (std::ferror(stream))
                return streamError();
            return Status::End;
        }
    } while (trimmed(line).empty());
    ++rowNumber;

    for (Detector &d : placement.detectors)
        d = Detector{0, 0, defaultDetectorSide};
    texts.fill(std::string_view());
    const auto where = [this](int field) {
        return QStringLiteral("row %1 (line %2), column %3")
            .arg(rowNumber)
            .arg(lineNumber)
            .arg(columnName(field));
    };
    std::size_t start = 0;
    std::size_t index = 0;
    for (;;) {
        const std::size_t comma = line.find(',', start);
        if (index == fieldTarget.size())
            return fail(QStringLiteral("row %1 (line %2), column %3: more fields than the "
                                       "header's %4")
                            .arg(rowNumber)
                            .arg(lineNumber)
                            .arg(index + 1)
                            .arg(fieldTarget.size()));
        const int field = fieldTarget[index];
        const std::string_view text = trimmed(
            line.substr(start, comma == std::string_view::npos ? line.npos : comma - start));
        const bool isSide = field % 3 == 2;
        Detector &detector = placement.detectors[field / 3];
        double &value = isSide ? detector.side : field % 3 == 0 ? detector.x : detector.y;
        if (text.empty()) {
            if (!isSide)
                return fail(where(field) + QStringLiteral(": the field is empty"));
        } else {
            switch (NumberText::parse(text, value)) {
            case NumberText::Parse::Ok:
                break;
            case NumberText::Parse::NotANumber:
                return fail(where(field)
                            + QStringLiteral(": %1 is not a number").arg(quotedSample(text)));
            case NumberText::Parse::NotFinite:
                return fail(
                    where(field)
                    + QStringLiteral(": %1 is not a finite number").arg(quotedSample(text)));
            }
            if (isSide && !(value > 0))
                return fail(where(field) + QStringLiteral(": the side must be greater than 0"));
            if (NumberText::isCanonical(text))
                texts[std::size_t(field)] = text;
        }
        ++index;
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    if (index < fieldTarget.size())
        return fail(where(fieldTarget[index]) + QStringLiteral(": the field is missing"));
    return Status::Row;
}
