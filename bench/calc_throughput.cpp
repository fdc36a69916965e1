// Times the real kfaktor-calc on large jobs: a sweep of a million steps and a batch of a million
// placements read from a file, each written as CSV and as JSON to /dev/null. Prints the median
// wall time, the placements per second and the peak memory of each, and for CSV the ratio of
// CPU times (user and system) to the floor program (calc_floor) on the same job, the two run
// alternately: CPU time holds steady on a machine shared with other work, wall time does not.
#include "childrun.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {
constexpr long placements = 1'000'000;

/// Lines in a file, to make sure a run wrote every row.
long lineCount(const char *path)
{
    std::FILE *f = std::fopen(path, "rb");
    long lines = 0;
    char buffer[1 << 16];
    std::size_t got;
    while (f && (got = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        lines += std::count(buffer, buffer + got, '\n');
    if (f)
        std::fclose(f);
    return lines;
}

/// Seeded placements around the usual spot with the panel's sides, three decimals, as people
/// type them.
void writePlacements(const char *path)
{
    std::FILE *f = std::fopen(path, "w");
    if (!f) {
        std::perror(path);
        std::exit(1);
    }
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(-120, -80), y(-20, 20);
    const int sides[] = {20, 25, 30, 35, 40};
    std::fputs("at_x,at_y,at_side,ar_x,ar_y,ar_side,bt_x,bt_y,bt_side,br_x,br_y,br_side\n", f);
    for (long i = 0; i < placements; ++i) {
        const int side = sides[random() % 5];
        std::fprintf(f, "%.3f,%.3f,%d,%.3f,%.3f,%d,%.3f,%.3f,%d,%.3f,%.3f,%d\n", x(random),
                     y(random), side, x(random), y(random), side, -x(random), y(random), side,
                     -x(random), y(random), side);
    }
    std::fclose(f);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s KFAKTOR-CALC CALC-FLOOR [RUNS]\n", argv[0]);
        return 2;
    }
    const std::string tool = argv[1];
    const std::string floorProgram = argv[2];
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;

    char folder[] = "/tmp/kfaktor-calc-bench.XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string input = std::string(folder) + "/placements.csv";
    const std::string check = std::string(folder) + "/check.out";
    writePlacements(input.c_str());

    // 90 to 110 in steps of 0.00002: 1,000,001 placements.
    // On one thread, as the floor runs: CPU times compare like with like. calc_peers measures
    // how the tool scales with threads.
    const std::vector<std::string> sweep = {
        tool,        "--threads",  "1",        "--sweep",   "bt.x=90:110:0.00002",
        "at=-100,0", "ar=-100,20", "bt=100,0", "br=100,-20"};
    const std::vector<std::string> batch = {tool, "--threads", "1", "--csv", input};
    struct Job
    {
        const char *name;
        std::vector<std::string> command;
        long rows;
        /// The floor's command for the same job; empty for JSON, which the floor does not write.
        std::vector<std::string> floor;
    };
    const std::vector<std::string> sweepFloor = {floorProgram, "sweep", "90", "110", "0.00002"};
    const std::vector<std::string> batchFloor = {floorProgram, "batch", input};
    std::vector<Job> jobs = {{"sweep CSV", sweep, placements + 1, sweepFloor},
                             {"sweep JSON", sweep, placements + 1, {}},
                             {"batch CSV", batch, placements, batchFloor},
                             {"batch JSON", batch, placements, {}}};
    jobs[1].command.push_back("--json");
    jobs[3].command.push_back("--json");

    std::printf("%-12s %10s %14s %14s %8s %10s %8s\n", "1M rows", "median s", "placements/s",
                "peak RSS KiB", "CPU s", "floor CPU s", "ratio");
    for (const Job &job : jobs) {
        // Once into a file to see every row arrive; this also warms the page cache.
        runChild(job.command, "/dev/null", check.c_str());
        const long expected = job.rows + (job.command.back() == "--json" ? 2 : 1);
        if (lineCount(check.c_str()) != expected) {
            std::fprintf(stderr, "%s: %ld lines, expected %ld\n", job.name,
                         lineCount(check.c_str()), expected);
            return 1;
        }
        std::vector<double> seconds, cpu, floorCpu;
        std::vector<long> memory;
        for (int i = 0; i < runs; ++i) {
            const ChildRun r = runChild(job.command);
            seconds.push_back(r.seconds);
            cpu.push_back(r.cpuSeconds);
            memory.push_back(r.peakKiB);
            if (!job.floor.empty())
                floorCpu.push_back(runChild(job.floor).cpuSeconds);
        }
        const double s = median(seconds);
        std::printf("%-12s %10.3f %14.0f %14ld %8.3f", job.name, s, double(job.rows) / s,
                    median(memory), median(cpu));
        if (floorCpu.empty())
            std::printf(" %10s %8s\n", "-", "-");
        else
            std::printf(" %10.3f %8.2f\n", median(floorCpu), median(cpu) / median(floorCpu));
    }
    std::remove(input.c_str());
    std::remove(check.c_str());
    rmdir(folder);
    return 0;
}
