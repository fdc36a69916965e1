// Runs the two start-up probes alternately, several times each, and prints the median wall time
// and peak resident memory of each and their ratios.
#include "childrun.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

    // The probes' own chatter (platform warnings) would drown the table.
    const auto runOnce = [](const std::string &probe) {
        return runChild({probe}, "/dev/null", "/dev/null", true);
    };
    // One untimed run each warms the page cache.
    runOnce(program);
    runOnce(baseline);
    std::vector<double> timeProgram, timeBaseline;
    std::vector<long> memProgram, memBaseline;
    for (int i = 0; i < runs; ++i) {
        const ChildRun a = runOnce(program);
        const ChildRun b = runOnce(baseline);
        timeProgram.push_back(a.seconds * 1000);
        memProgram.push_back(a.peakKiB);
        timeBaseline.push_back(b.seconds * 1000);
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
