#pragma once

class Arguments;

/// Runs what the command line asks for and returns the exit status: 0 done, 2 a bad argument
/// or input row, 1 a file that could not be read or written. Reports on standard error.
class Runner
{
public:
    /// Exit statuses, stable for scripts.
    enum Status { Done = 0, FileError = 1, BadInput = 2 };

    static int run(const Arguments &arguments);
};
