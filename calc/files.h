#pragma once

#include <QString>

#include <memory>
#include <optional>

#include <sys/stat.h>

class QSaveFile;
class StandardStreams;

/// The files a run reads and writes: the batch's input and the table's output, opened before
/// any row is computed, and the one test whether two of them are the same file.
class Files
{
public:
    /// Whether a path stands for a standard stream: "-", or nothing given.
    static bool isStandardStream(const QString &path);

    /// Whether two paths name one file, so that writing one would destroy the other or feed
    /// back into it: one regular file or named pipe, whatever the spelling or links; for paths
    /// that do not exist yet, the same absolute path. A standard stream is never the same file,
    /// and neither is a terminal or /dev/null, which may well be input and output at once.
    static bool sameFile(const QString &a, const QString &b);

    /// The batch's input, opened before anything is written.
    class Input
    {
    public:
        Input() = default;
        Input(const Input &) = delete;
        Input &operator=(const Input &) = delete;
        ~Input();

        /// Reports and returns the exit status on failure.
        std::optional<int> open(const QString &path, const StandardStreams &streams);

        int descriptor = -1;
        /// The path, or "input" for standard input, as messages name it.
        QString name;
        struct stat status = {};
    };

    /// Where the table goes. A file is written beside its place and replaces it only when the
    /// table is whole, so that a failed run leaves an old file as it was; a device or a pipe
    /// given by name, and standard output, are written directly, row by row.
    class Output
    {
    public:
        Output();
        Output(const Output &) = delete;
        Output &operator=(const Output &) = delete;
        ~Output();

        /// Reports and returns the exit status on failure. input, when given, must not be the
        /// table's file.
        std::optional<int> open(const QString &path, const StandardStreams &streams,
                                const Input *input);
        /// Puts a whole table in place; reports and returns the exit status on failure.
        std::optional<int> commit();

        int descriptor = -1;
        /// The path, or "standard output", as messages name it.
        QString name;

    private:
        std::unique_ptr<QSaveFile> file;
        bool ownDescriptor = false;
    };
};
