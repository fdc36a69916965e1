#include "calc/standardstreams.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

StandardStreams StandardStreams::claim()
{
    bool closed[3] = {};
    // In order, so that open() returns the lowest free descriptor, which is the closed one.
    for (int descriptor = 0; descriptor < 3; ++descriptor) {
        if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF)
            continue;
        closed[descriptor] = true;
        const int opened = ::open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != descriptor) {
            ::dup2(opened, descriptor);
            ::close(opened);
        }
    }
    StandardStreams streams;
    streams.inputClosed = closed[0];
    streams.outputClosed = closed[1];
    return streams;
}
