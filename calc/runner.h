#pragma once

class Arguments;
class StandardStreams;

/// Runs what the command line asks for and returns the exit status (Errors::Status): 0 done, 2
/// a bad argument or input row, 1 a file that could not be read or written. Each failure is
/// reported on standard error where it happens, once.
class Runner
{
public:
    static int run(const Arguments &arguments, const StandardStreams &streams);
};
