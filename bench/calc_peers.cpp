// kfaktor-calc on one and on two threads against its peer, the same work in vectorised numpy
// (numpy_peer.py): the light-weighted K of 100,000 placements around the Gaussian ring, and
// photon pairs for a few of them. Prints the median wall and CPU times, the scaling from one
// thread to two and the ratios to numpy, after checking that both give the same answers: K
// within 1e-9 on every placement the model can handle, and counts that agree within their
// statistical error. numpy's light is timed with the least Gauss-Legendre order that meets the
// 1e-9 and with one a physicist might take to be safe, since the ratio depends on that choice.
// numpy runs on one core whatever it is given. The ratios take numpy's computation alone,
// reading and writing left out, which favours it; so the light's job also prints numpy's whole
// run and kfaktor-calc's floor (calc_floor: the same CSV read and as many numbers written, and
// nothing else), the least any whole run of kfaktor-calc can take.
#include "childrun.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {
constexpr long placements = 100'000;
constexpr int photonPlacements = 8;
constexpr const char *photonPairs = "5e6";
constexpr double accuracy = 1e-9;
// The Gauss-Legendre orders numpy's light is computed with: the least that meets the accuracy,
// and one a physicist might take to be safe.
constexpr const char *orders[2] = {"10", "16"};

/// Seeded placements around the ring as people set them up: Alice's detectors around (-200, 0)
/// and (-200, 20), Bob's around the reflections, within 8 either way, three decimals, one side
/// for all four. About half are placements the model can handle.
void writePlacements(const std::string &path)
{
    std::FILE *f = std::fopen(path.c_str(), "w");
    if (!f) {
        std::perror(path.c_str());
        std::exit(1);
    }
    std::mt19937 random(25);
    std::uniform_real_distribution<double> jitter(-8, 8);
    const int sides[] = {20, 25, 30, 35, 40};
    const double base[4][2] = {{-200, 0}, {-200, 20}, {200, 0}, {200, -20}};
    std::fputs("at_x,at_y,at_side,ar_x,ar_y,ar_side,bt_x,bt_y,bt_side,br_x,br_y,br_side\n", f);
    for (long i = 0; i < placements; ++i) {
        const int side = sides[random() % 5];
        for (int d = 0; d < 4; ++d) {
            const double x = base[d][0] + jitter(random);
            const double y = base[d][1] + jitter(random);
            std::fprintf(f, "%.3f,%.3f,%d%c", x, y, side, d == 3 ? '\n' : ',');
        }
    }
    std::fclose(f);
}

std::vector<std::string> lines(const std::string &path)
{
    std::ifstream in(path);
    std::vector<std::string> all;
    for (std::string line; std::getline(in, line);)
        all.push_back(line);
    return all;
}

std::vector<std::string> fields(const std::string &line)
{
    std::vector<std::string> all;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, ',');)
        all.push_back(field);
    if (!line.empty() && line.back() == ',')
        all.emplace_back();
    return all;
}

/// A column of a CSV table by name; NaN where the field is empty.
std::vector<double> column(const std::vector<std::string> &table, const std::string &name)
{
    const std::vector<std::string> header = fields(table.at(0));
    std::size_t index = 0;
    while (index < header.size() && header[index] != name)
        ++index;
    if (index == header.size()) {
        std::fprintf(stderr, "no column %s\n", name.c_str());
        std::exit(1);
    }
    std::vector<double> values;
    for (std::size_t row = 1; row < table.size(); ++row) {
        const std::vector<std::string> f = fields(table[row]);
        values.push_back(
            index < f.size() && !f[index].empty() ? std::strtod(f[index].c_str(), nullptr) : NAN);
    }
    return values;
}

std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Timing
{
    double wall, cpu;
};

/// Median wall and CPU times of runs runs of command, its table into output.
Timing timed(const std::vector<std::string> &command, const std::string &output, int runs)
{
    std::vector<double> wall, cpu;
    for (int i = 0; i < runs; ++i) {
        const ChildRun r = runChild(command, "/dev/null", output.c_str());
        wall.push_back(r.seconds);
        cpu.push_back(r.cpuSeconds);
    }
    return {median(wall), median(cpu)};
}

/// numpy's own time for its computation, the last line it prints, and its whole run's.
struct PeerTiming
{
    Timing computation, whole;
};

/// Median times of runs runs of numpy's command.
PeerTiming numpy(const std::vector<std::string> &command, const std::string &folder, int runs)
{
    const std::string said = folder + "/numpy.out";
    std::vector<double> wall, cpu, wholeWall, wholeCpu;
    for (int i = 0; i < runs; ++i) {
        const ChildRun run = runChild(command, "/dev/null", said.c_str());
        wholeWall.push_back(run.seconds);
        wholeCpu.push_back(run.cpuSeconds);
        double w = 0, c = 0;
        if (std::sscanf(lines(said).back().c_str(), "%lf,%lf", &w, &c) != 2) {
            std::fprintf(stderr, "%s said no time\n", command[1].c_str());
            std::exit(1);
        }
        wall.push_back(w);
        cpu.push_back(c);
    }
    return {{median(wall), median(cpu)}, {median(wholeWall), median(wholeCpu)}};
}

void row(const char *name, const Timing &t)
{
    std::printf("  %-34s %9.3f %9.3f\n", name, t.wall, t.cpu);
}
} // namespace

int main(int argc, char **argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s KFAKTOR-CALC CALC-FLOOR PYTHON NUMPY-PEER [RUNS]\n",
                     argv[0]);
        return 2;
    }
    const std::string tool = argv[1], floor = argv[2], python = argv[3], peer = argv[4];
    const int runs = argc > 5 ? std::max(1, std::atoi(argv[5])) : 3;

    char folderTemplate[] = "/tmp/kfaktor-calc-peers.XXXXXX";
    if (!mkdtemp(folderTemplate)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string folder = folderTemplate;
    const std::string input = folder + "/placements.csv", one = folder + "/one.csv",
                      two = folder + "/two.csv", theirs = folder + "/numpy.csv";
    writePlacements(input);

    // The light-weighted K.
    const std::vector<std::string> light = {
        tool,    "--csv",     "--ring",
        "gauss", "--columns", "uat,uar,uatar,ubt,ubr,ubtbr,p00,p01,p10,p11,k,verdict",
        input};
    std::vector<std::string> light1 = light, light2 = light;
    light1.insert(light1.begin() + 1, {"--threads", "1"});
    light2.insert(light2.begin() + 1, {"--threads", "2"});
    const Timing calc1 = timed(light1, one, runs);
    const Timing calc2 = timed(light2, two, runs);
    if (readFile(one) != readFile(two)) {
        std::fprintf(stderr, "one and two threads wrote different tables\n");
        return 1;
    }
    const Timing floorLight = timed({floor, "batch", input}, theirs, runs);
    // numpy's rule of the least order that meets the accuracy, and of one taken to be safe.
    const std::vector<double> k = column(lines(one), "k");
    double worst[2] = {0, 0};
    PeerTiming peerLight[2];
    long compared = 0;
    std::vector<long> usable;
    for (int o = 0; o < 2; ++o) {
        peerLight[o] =
            numpy({python, peer, "light", input, theirs, "--order", orders[o]}, folder, runs);
        const std::vector<double> peerK = column(lines(theirs), "k");
        compared = 0;
        for (std::size_t i = 0; i < k.size(); ++i) {
            if (std::isnan(k[i]))
                continue;
            worst[o] = std::max(worst[o], std::abs(k[i] - peerK.at(i)));
            ++compared;
            if (o == 0 && long(usable.size()) < photonPlacements)
                usable.push_back(long(i));
        }
        if (!(worst[o] <= accuracy)) {
            std::fprintf(stderr, "numpy's K of order %s is %.3g off kfaktor-calc's\n", orders[o],
                         worst[o]);
            return 1;
        }
    }

    // Photon pairs for the first few placements with a K.
    const std::string few = folder + "/few.csv";
    {
        const std::vector<std::string> all = lines(input);
        std::ofstream out(few);
        out << all[0] << '\n';
        for (long i : usable)
            out << all[std::size_t(i) + 1] << '\n';
    }
    const std::vector<std::string> pairs = {
        tool,        "--csv",     "--ring",    "gauss",
        "--photons", photonPairs, "--columns", "n00,n01,n10,n11,k_sim,k_sim_se",
        few};
    std::vector<std::string> pairs1 = pairs, pairs2 = pairs;
    pairs1.insert(pairs1.begin() + 1, {"--threads", "1"});
    pairs2.insert(pairs2.begin() + 1, {"--threads", "2"});
    const Timing photons1 = timed(pairs1, one, runs);
    const Timing photons2 = timed(pairs2, two, runs);
    if (readFile(one) != readFile(two)) {
        std::fprintf(stderr, "one and two threads drew different counts\n");
        return 1;
    }
    const Timing peerPhotons =
        numpy({python, peer, "photons", few, theirs, "--pairs", photonPairs}, folder, 1)
            .computation;
    const std::vector<std::string> ourCounts = lines(one), peerCounts = lines(theirs);
    const std::vector<double> kSim = column(ourCounts, "k_sim"), se = column(ourCounts, "k_sim_se"),
                              peerKSim = column(peerCounts, "k_sim");
    double worstZ = 0;
    for (std::size_t i = 0; i < kSim.size(); ++i)
        worstZ = std::max(worstZ, std::abs(kSim[i] - peerKSim.at(i)) / (std::sqrt(2.0) * se[i]));
    if (!(worstZ < 5)) {
        std::fprintf(stderr, "numpy's k_sim differs by %.1f standard errors\n", worstZ);
        return 1;
    }

    std::printf("%ld placements under gauss:200:30, light-weighted K    wall s     CPU s\n",
                placements);
    row("kfaktor-calc --threads 1", calc1);
    row("kfaktor-calc --threads 2", calc2);
    row("numpy, order 10, its computation", peerLight[0].computation);
    row("numpy, order 16, its computation", peerLight[1].computation);
    row("numpy, order 10, its whole run", peerLight[0].whole);
    row("calc_floor, reading and writing", floorLight);
    std::printf("  scaling from 1 to 2 threads: %.2f x\n", calc1.wall / calc2.wall);
    for (int o = 0; o < 2; ++o)
        std::printf("  numpy of order %s / kfaktor-calc: %.1f x on 1 thread, %.1f x on 2 (wall); "
                    "K within %.1e\n",
                    orders[o], peerLight[o].computation.wall / calc1.wall,
                    peerLight[o].computation.wall / calc2.wall, worst[o]);
    std::printf("  whole runs, numpy of order 10 / kfaktor-calc: %.1f x on 1 thread, %.1f x on 2\n",
                peerLight[0].whole.wall / calc1.wall, peerLight[0].whole.wall / calc2.wall);
    std::printf("  5 x and 10 x numpy's computation (order 10) leave %.3f s and %.3f s for a whole "
                "run; the floor alone takes %.3f s\n",
                peerLight[0].computation.wall / 5, peerLight[0].computation.wall / 10,
                floorLight.wall);
    std::printf("  on the %ld placements with a K\n", compared);
    std::printf("%d placements x %s photon pairs under gauss:200:30          wall s     CPU s\n",
                photonPlacements, photonPairs);
    row("kfaktor-calc --threads 1", photons1);
    row("kfaktor-calc --threads 2", photons2);
    row("numpy, its computation alone", peerPhotons);
    std::printf("  scaling from 1 to 2 threads: %.2f x\n", photons1.wall / photons2.wall);
    std::printf("  numpy / kfaktor-calc: %.1f x on 1 thread, %.1f x on 2 (wall)\n",
                peerPhotons.wall / photons1.wall, peerPhotons.wall / photons2.wall);
    std::printf("  k_sim agrees within %.1f standard errors\n", worstZ);

    for (const std::string &path : {input, one, two, theirs, few, folder + "/numpy.out"})
        std::remove(path.c_str());
    rmdir(folder.c_str());
    return 0;
}
