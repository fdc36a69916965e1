#pragma once

#include <QString>

#include <cstdint>
#include <optional>

/// One of N contiguous parts of a run's rows, for spreading a run over the machines of a
/// cluster: part I of N holds rows ⌊(I − 1) M / N⌋ up to ⌊I M / N⌋ of the run's M, so the parts
/// differ in size by one row at most and, put end to end in order, are the whole run.
class Shard
{
public:
    /// More parts than this are refused: a part would not pay for its own start.
    static constexpr std::uint64_t maxCount = 1'000'000;

    /// Part index of count, from 1; 1/1 is the whole run.
    std::uint64_t index = 1;
    std::uint64_t count = 1;

    /// The first row and the row past the last one of this part of rows rows.
    struct Rows
    {
        std::uint64_t begin = 0, end = 0;
        std::uint64_t size() const { return end - begin; }
    };
    Rows rowsOf(std::uint64_t rows) const;

    /// Only the first part writes the table's header, only the last its end (the close of a
    /// JSON array), so that the parts joined are the whole table.
    bool isFirst() const { return index == 1; }
    bool isLast() const { return index == count; }

    /// Reads "I/N". On failure returns nothing and sets error to what is wrong, without the
    /// argument itself.
    static std::optional<Shard> parse(const QString &text, QString &error);
};
