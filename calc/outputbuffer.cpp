#include "calc/outputbuffer.h"

#include <algorithm>
#include <cerrno>

namespace {
// Room beyond the flush size for the row that crosses it.
constexpr std::size_t slack = 1 << 16;
} // namespace

OutputBuffer::OutputBuffer(std::FILE *stream)
    : stream(stream), start(new char[flushSize + slack]), position(start.get()),
      limit(start.get() + flushSize + slack)
{}

void OutputBuffer::grow(std::size_t more)
{
    const std::size_t used = std::size_t(position - start.get());
    const std::size_t capacity = std::max(2 * std::size_t(limit - start.get()), used + more);
    std::unique_ptr<char[]> bigger(new char[capacity]);
    std::memcpy(bigger.get(), start.get(), used);
    start = std::move(bigger);
    position = start.get() + used;
    limit = start.get() + capacity;
}

bool OutputBuffer::flush()
{
    const std::size_t used = std::size_t(position - start.get());
    position = start.get();
    if (writeError.isEmpty() && used > 0) {
        errno = 0;
        if (std::fwrite(start.get(), 1, used, stream) != used)
            writeError = QString::fromLocal8Bit(std::strerror(errno ? errno : EIO));
    }
    if (writeError.isEmpty() && std::fflush(stream) != 0)
        writeError = QString::fromLocal8Bit(std::strerror(errno ? errno : EIO));
    return writeError.isEmpty();
}
