// Runs the two start-up probes alternately, several times each, and prints the median wall time
// and peak resident memory of each and their ratios.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
struct Run
{
    double millis;
    long peakKiB;
};

Run runOnce(const std::string &program)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // The probes' own chatter (platform warnings) would drown the table.
        if (FILE *devNull = std::freopen("/dev/null", "w", stderr))
            (void)devNull;
        execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed (status %d)\n", program.c_str(), status);
        std::exit(1);
    }
    return {std::chrono::duration<double, std::milli>(end - start).count(), usage.ru_maxrss};
}

template <typename T> T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s PROGRAM BASELINE [RUNS]\n", argv[0]);
        return 2;
    }
    const std::string program = argv[1];
    const std::string baseline = argv[2];
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 11;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);

    // One untimed run each warms the page cache.
    runOnce(program);
    runOnce(baseline);
    std::vector<double> timeProgram, timeBaseline;
    std::vector<long> memProgram, memBaseline;
    for (int i = 0; i < runs; ++i) {
        const Run a = runOnce(program);
        const Run b = runOnce(baseline);
        timeProgram.push_back(a.millis);
        memProgram.push_back(a.peakKiB);
        timeBaseline.push_back(b.millis);
        memBaseline.push_back(b.peakKiB);
    }
    const double tp = median(timeProgram), tb = median(timeBaseline);
    const long mp = median(memProgram), mb = median(memBaseline);
    std::printf("%-14s %10s %14s\n", "start-up", "median ms", "peak RSS KiB");
    std::printf("%-14s %10.1f %14ld\n", "kfaktor", tp, mp);
    std::printf("%-14s %10.1f %14ld\n", "empty window", tb, mb);
    std::printf("%-14s %10.2f %14.2f\n", "ratio", tp / tb, static_cast<double>(mp) / mb);
    return 0;
}
