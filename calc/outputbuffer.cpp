/*
 * Holds formatted rows in one growing block and writes them out with as many write() calls as the
 * descriptor needs. An in-memory buffer has descriptor -1, which keeps endRow() from flushing it.
 */
#include "calc/outputbuffer.h"

#include <algorithm>
#include <cerrno>

#include <unistd.h>

namespace {
// Room beyond the flush size for the row that crosses it.
constexpr std::size_t slack = 1 << 16;
// An in-memory buffer starts small and grows to the largest chunk of rows it is given.
constexpr std::size_t memoryCapacity = 1 << 16;
} // namespace

OutputBuffer::OutputBuffer(int descriptor) : OutputBuffer(descriptor, flushSize + slack)
{}

OutputBuffer::OutputBuffer(int descriptor, std::size_t capacity)
    : descriptor(descriptor), start(new char[capacity]), position(start.get()),
      limit(start.get() + capacity)
{}

OutputBuffer OutputBuffer::inMemory()
{
    return OutputBuffer(-1, memoryCapacity);
}

void OutputBuffer::grow(std::size_t more)
{
    const std::size_t used = std::size_t(position - start.get());
    // Doubling keeps repeated appends cheap; used + more wins only for a piece larger than that.
    // With 65536 bytes of room, 65000 used and 1000 more, the new capacity is 131072.
    const std::size_t capacity = std::max(2 * std::size_t(limit - start.get()), used + more);
    std::unique_ptr<char[]> bigger(new char[capacity]);
    std::memcpy(bigger.get(), start.get(), used);
    start = std::move(bigger);
    position = start.get() + used;
    limit = start.get() + capacity;
}

bool OutputBuffer::flush()
{
    const char *data = start.get();
    std::size_t left = std::size_t(position - start.get());
    // The buffer counts as empty even if writing fails. After a first error the loop is not
    // entered again, so later rows are dropped and memory stays bounded.
    position = start.get();
    while (writeError == 0 && left > 0) {
        const ssize_t written = ::write(descriptor, data, left);
        if (written <= 0) {
            // An interrupted call is simply repeated. A write of 0 bytes sets no errno, so it is
            // recorded as EIO.
            if (written == 0 || errno != EINTR)
                writeError = written == 0 || errno == 0 ? EIO : errno;
            continue;
        }
        data += written;
        left -= std::size_t(written);
    }
    return writeError == 0;
}
