#include "calc/outputbuffer.h"

#include "calc/numbertext.h"

#include <cerrno>
#include <cstring>

OutputBuffer::OutputBuffer(std::FILE *stream) : stream(stream)
{
    data.reserve(flushSize + 4096);
}

void OutputBuffer::appendNumber(double v)
{
    char text[NumberText::maxLength];
    append(std::string_view(text, NumberText::format(v, text) - text));
}

bool OutputBuffer::flush()
{
    if (writeError.isEmpty() && !data.empty()) {
        errno = 0;
        if (std::fwrite(data.data(), 1, data.size(), stream) != data.size())
            writeError = QString::fromLocal8Bit(std::strerror(errno ? errno : EIO));
    }
    data.clear();
    if (writeError.isEmpty() && std::fflush(stream) != 0)
        writeError = QString::fromLocal8Bit(std::strerror(errno ? errno : EIO));
    return writeError.isEmpty();
}
