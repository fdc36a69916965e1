#pragma once

#include <QString>

#include <cstdio>
#include <string_view>
#include <vector>

/// Collects output in memory and hands it to a stream in large blocks, only between rows, so
/// that what reaches the stream is always whole rows. Remembers the first write error.
class OutputBuffer
{
public:
    /// The stream stays open; the caller owns it.
    explicit OutputBuffer(std::FILE *stream);

    void append(std::string_view text) { data.insert(data.end(), text.begin(), text.end()); }
    void append(char c) { data.push_back(c); }
    /// A finite number in its shortest exact form.
    void appendNumber(double v);

    /// Marks the end of a row; writes out the buffer once it is large.
    void endRow()
    {
        if (data.size() >= flushSize)
            flush();
    }

    /// Writes out everything and flushes the stream; false once any write failed.
    bool flush();
    /// Why a write failed; empty while none did.
    QString error() const { return writeError; }

private:
    static constexpr std::size_t flushSize = 1 << 20;

    std::FILE *stream;
    std::vector<char> data;
    QString writeError;
};
