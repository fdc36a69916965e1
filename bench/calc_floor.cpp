// The floor for kfaktor-calc's throughput: a trivial program that reads the same CSV with
// from_chars and writes as many numbers per row with to_chars, the bulk of the tool's work,
// without the computation, the checks or any choice of format.
//
//   calc_floor batch FILE           12 numbers a line in, 23 out: the 12 and 11 fractions
//   calc_floor sweep FROM TO STEP   the same rows for bt_x running from FROM to TO
//
// The 11 fractions stand in for the shares, joint probabilities and K: quotients of the
// placement's numbers, full-length doubles like the real ones.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr std::size_t block = 1 << 20;

class Writer
{
public:
    Writer() : buffer(block + 4096) {}
    ~Writer() { flush(); }

    void row(const double (&placement)[12])
    {
        char *p = buffer.data() + used;
        for (int i = 0; i < 12; ++i) {
            p = std::to_chars(p, p + 32, placement[i]).ptr;
            *p++ = ',';
        }
        for (int i = 0; i < 11; ++i) {
            const double fraction = placement[i] / (placement[(i + 5) % 12] + 1000.5);
            p = std::to_chars(p, p + 32, fraction).ptr;
            *p++ = ',';
        }
        std::memcpy(p, "ok,\n", 4);
        used = std::size_t(p + 4 - buffer.data());
        if (used >= block)
            flush();
    }

    void flush()
    {
        std::size_t done = 0;
        while (done < used) {
            const ssize_t n = ::write(1, buffer.data() + done, used - done);
            if (n <= 0)
                std::exit(1);
            done += std::size_t(n);
        }
        used = 0;
    }

private:
    std::vector<char> buffer;
    std::size_t used = 0;
};

int batch(const char *path)
{
    const int in = ::open(path, O_RDONLY);
    if (in < 0) {
        std::perror(path);
        return 1;
    }
    Writer out;
    std::vector<char> buffer(2 * block);
    std::size_t begin = 0, end = 0;
    bool header = true;
    for (;;) {
        const char *newline =
            static_cast<const char *>(std::memchr(buffer.data() + begin, '\n', end - begin));
        if (!newline) {
            std::memmove(buffer.data(), buffer.data() + begin, end - begin);
            end -= begin;
            begin = 0;
            const ssize_t got = ::read(in, buffer.data() + end, buffer.size() - end);
            if (got <= 0)
                break;
            end += std::size_t(got);
            continue;
        }
        const char *p = buffer.data() + begin;
        begin = std::size_t(newline - buffer.data()) + 1;
        if (header) {
            header = false;
            continue;
        }
        double placement[12];
        for (double &v : placement) {
            p = std::from_chars(p, newline, v).ptr;
            ++p;
        }
        out.row(placement);
    }
    ::close(in);
    return 0;
}

int sweep(double from, double to, double step)
{
    Writer out;
    double placement[12] = {-100, 0, 30, -100, 20, 30, 100, 0, 30, 100, -20, 30};
    const long count = long(std::floor((to - from) / step + 1e-9)) + 1;
    for (long i = 0; i < count; ++i) {
        placement[6] = from + double(i) * step;
        out.row(placement);
    }
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "batch") == 0)
        return batch(argv[2]);
    if (argc == 5 && std::strcmp(argv[1], "sweep") == 0)
        return sweep(std::atof(argv[2]), std::atof(argv[3]), std::atof(argv[4]));
    std::fprintf(stderr, "usage: %s batch FILE | sweep FROM TO STEP\n", argv[0]);
    return 2;
}
