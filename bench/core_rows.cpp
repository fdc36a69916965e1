// The core's own loop over placements, the yardstick of the Python module's speed: reads N
// placements of 12 doubles each (at_x, at_y, at_side, …, br_side, as the module takes them) from a
// raw file, and computes every row as kfaktor-calc does, on one thread, into the result columns
// of the module's compute(). Prints the median CPU and wall seconds of the runs.
//
// Usage: core_rows PLACEMENTS.f64 [LIGHT [RUNS]]
#include "calc/columns.h"
#include "calc/outcome.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {
double threadSeconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PLACEMENTS.f64 [LIGHT [RUNS]]\n", argv[0]);
        return 2;
    }
    std::FILE *f = std::fopen(argv[1], "rb");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    std::vector<double> fields;
    double buffer[12 * 1024];
    std::size_t got;
    while ((got = std::fread(buffer, sizeof(double), std::size(buffer), f)) > 0)
        fields.insert(fields.end(), buffer, buffer + got);
    std::fclose(f);
    const std::size_t rows = fields.size() / 12;

    Outcome::Settings settings;
    if (argc > 2) {
        LightProfile::ParseError error;
        const std::optional<LightProfile> light =
            LightProfile::parse(QString::fromUtf8(argv[2]), &error);
        if (!light) {
            std::fprintf(stderr, "%s\n", qPrintable(error.message()));
            return 2;
        }
        settings.light = *light;
    }
    const int runs = argc > 3 ? std::atoi(argv[3]) : 5;

    // The columns compute() gives: every number shown without photon pairs, and the verdict.
    std::vector<int> numbers;
    Columns::Asked ring;
    ring.ring = true;
    for (int c : Columns::defaultResultColumns(ring)) {
        if (Columns::resultColumns()[std::size_t(c)].kind == Columns::ResultColumn::Kind::Number)
            numbers.push_back(c);
    }
    const Columns::ResultColumn *table = Columns::resultColumns().data();

    std::vector<double> cpu, wall;
    double checksum = 0;
    for (int run = 0; run < runs; ++run) {
        const auto wallStart = std::chrono::steady_clock::now();
        const double cpuStart = threadSeconds();
        // Fresh columns each run, as each call of the module makes its own.
        std::vector<std::vector<double>> columns(numbers.size(), std::vector<double>(rows));
        std::vector<std::uint8_t> reasons(rows);
        for (std::size_t row = 0; row < rows; ++row) {
            const double *p = &fields[row * 12];
            Placement placement;
            for (int d = 0; d < Placement::Count; ++d) {
                const double side = p[3 * d + 2];
                placement.detectors[std::size_t(d)] =
                    Detector{p[3 * d], p[3 * d + 1], std::isnan(side) ? defaultDetectorSide : side};
            }
            const Outcome outcome = Outcome::of(placement, settings, row);
            for (std::size_t k = 0; k < numbers.size(); ++k)
                columns[k][row] = table[numbers[k]].value(outcome);
            reasons[row] = outcome.reason();
        }
        cpu.push_back(threadSeconds() - cpuStart);
        wall.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count());
        checksum +=
            reasons[rows / 2] + (std::isnan(columns[0][rows / 3]) ? 0 : columns[0][rows / 3]);
    }
    std::printf("rows %zu cpu %.6f wall %.6f checksum %g\n", rows, median(cpu), median(wall),
                checksum);
    return 0;
}
