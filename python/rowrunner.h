#pragma once

#include <cstddef>
#include <functional>

/// Runs a computation over the rows of a call on several threads. Rows go out in blocks, each
/// row computed on its own and written to its own place, so that the results are the same for
/// any number of threads. Runs without the GIL.
class RowRunner
{
public:
    /// The threads a call uses unless told: every core the process may run on.
    static unsigned defaultThreads();

    /// work(begin, end) for every block of rows, on up to `threads` threads, the calling thread
    /// one of them. Between its blocks the calling thread asks interrupted() at most every few
    /// hundredths of a second; once it says yes, no block is started any more and run() returns
    /// false. An exception from work ends the run too and is thrown again here.
    static bool run(std::size_t rows, unsigned threads, std::size_t block,
                    const std::function<void(std::size_t begin, std::size_t end)> &work,
                    const std::function<bool()> &interrupted);
};
