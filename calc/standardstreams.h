#pragma once

/// Standard input and output as the program found them. A standard descriptor the caller left
/// closed would be taken by the next file the program opens (Qt's event descriptor, a plot's
/// temporary file), and the table would land there; so each closed one is given /dev/null
/// before anything else opens a file, and remembered as closed.
class StandardStreams
{
public:
    /// Call first thing in main(), before any file or Qt object is created.
    static StandardStreams claim();

    bool inputClosed = false;
    bool outputClosed = false;
};
