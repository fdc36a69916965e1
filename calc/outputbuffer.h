#pragma once

#include <cstring>
#include <memory>
#include <string_view>

/// Collects output in memory and hands it to a file descriptor in large blocks, only between
/// rows, so that what reaches the file is always whole rows. Remembers the first write error.
class OutputBuffer
{
public:
    /// The descriptor stays open; the caller owns it.
    explicit OutputBuffer(int descriptor);
    /// Rows kept in memory alone, for a worker thread that formats a chunk of rows which the
    /// writing thread then appends to its own buffer in order.
    static OutputBuffer inMemory();

    /// What the buffer holds and has not written out.
    std::string_view held() const
    {
        return std::string_view(start.get(), std::size_t(position - start.get()));
    }
    /// Forgets what the buffer holds, for an in-memory buffer whose rows went elsewhere.
    void clear() { position = start.get(); }

    void append(std::string_view text)
    {
        if (std::size_t(limit - position) < text.size())
            grow(text.size());
        // An empty view may have no data at all, which memcpy must not be given.
        if (!text.empty())
            std::memcpy(position, text.data(), text.size());
        position += text.size();
    }
    void append(char c) { append(std::string_view(&c, 1)); }

    /// Room for at least more bytes at the returned position; write there, then hand the end
    /// of what was written to advance(). Spares a check for every small piece of a row.
    char *reserve(std::size_t more)
    {
        if (std::size_t(limit - position) < more)
            grow(more);
        return position;
    }
    void advance(char *end) { position = end; }

    /// Marks the end of a row; writes out the buffer once it is large.
    void endRow()
    {
        if (descriptor >= 0 && std::size_t(position - start.get()) >= flushSize)
            flush();
    }

    /// Writes out everything; false once any write failed.
    bool flush();
    /// The error number of the first failed write; 0 while none failed.
    int error() const { return writeError; }

private:
    static constexpr std::size_t flushSize = 1 << 20;

    OutputBuffer(int descriptor, std::size_t capacity);
    /// Makes room for at least more bytes; a row is never split to do so.
    void grow(std::size_t more);

    int descriptor;
    std::unique_ptr<char[]> start;
    char *position;
    char *limit;
    int writeError = 0;
};
