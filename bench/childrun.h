#pragma once

// Runs a program as a child process and measures it from outside: wall time and peak memory.
// The start-up comparison and the kfaktor-calc throughput driver share it.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

struct ChildRun
{
    double seconds;
    long peakKiB;
    /// User and system time together: on a machine shared with other work it varies far less
    /// than the wall time.
    double cpuSeconds;
};

/// Runs command with stdin from input and stdout into output; stderr goes to /dev/null when
/// quiet. Ends the whole driver when the child fails: a failed run has nothing to measure.
inline ChildRun runChild(const std::vector<std::string> &command, const char *input = "/dev/null",
                         const char *output = "/dev/null", bool quiet = false)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open(input, O_RDONLY);
        const int out = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0)
            _exit(126);
        if (quiet) {
            const int null = open("/dev/null", O_WRONLY);
            if (null < 0 || dup2(null, 2) < 0)
                _exit(126);
        }
        std::vector<char *> argv;
        for (const std::string &s : command)
            argv.push_back(const_cast<char *>(s.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed (status %d)\n", command[0].c_str(), status);
        std::exit(1);
    }
    const auto toSeconds = [](const timeval &t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return {std::chrono::duration<double>(end - start).count(), usage.ru_maxrss,
            toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime)};
}

template <typename T> T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
