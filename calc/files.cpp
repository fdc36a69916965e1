/*
 * Opens the batch's input and the table's output, and tells whether two of them are one file by
 * device and inode. Input::open() must come first, because Output::open() compares its target with
 * the status found there before it opens anything. Each open() and commit() gives nullopt on
 * success and otherwise the exit status to end with. A table written to a regular file appears at
 * its path only through commit().
 */
#include "calc/files.h"

#include "calc/errors.h"
#include "calc/standardstreams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

namespace {
/// The one rule of sameFile(), on two files' descriptions.
bool oneFile(const struct stat &a, const struct stat &b)
{
    // The types need checking on one side only, since equal device and inode mean the same file.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino
           && (S_ISREG(a.st_mode) || S_ISFIFO(a.st_mode));
}
} // namespace

bool Files::isStandardStream(const QString &path)
{
    return path.isEmpty() || path == QLatin1String("-");
}

bool Files::sameFile(const QString &a, const QString &b)
{
    if (isStandardStream(a) || isStandardStream(b))
        return false;
    struct stat sa, sb;
    // stat() follows links, so two links to one file match. If either call fails, the names are
    // compared instead.
    if (::stat(QFile::encodeName(a).constData(), &sa) == 0
        && ::stat(QFile::encodeName(b).constData(), &sb) == 0)
        return oneFile(sa, sb);
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath())
           == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

Files::Input::~Input()
{
    // Descriptor 0 is borrowed from the process and stays open; -1 means nothing was opened.
    if (descriptor > 0)
        ::close(descriptor);
}

std::optional<int> Files::Input::open(const QString &path, const StandardStreams &streams)
{
    if (isStandardStream(path)) {
        if (streams.inputClosed)
            return Errors::report(Errors::FileError, Errors::standardInputClosed());
        descriptor = 0;
        name = QStringLiteral("input");
    } else {
        descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0)
            return Errors::report(Errors::FileError, Errors::file(path));
        name = path;
    }
    // Asking the descriptor describes the file really opened, even if its path is renamed later,
    // and covers redirected standard input too.
    if (::fstat(descriptor, &status) != 0)
        return Errors::report(Errors::FileError, Errors::file(name));
    return std::nullopt;
}

Files::Output::Output() = default;

Files::Output::~Output()
{
    // A QSaveFile closes its own handle, and when destroyed uncommitted it drops its temporary
    // file.
    if (ownDescriptor)
        ::close(descriptor);
}

std::optional<int> Files::Output::open(const QString &path, const StandardStreams &streams,
                                       const Input *input)
{
    struct stat status = {};
    if (isStandardStream(path)) {
        name = QStringLiteral("standard output");
        if (streams.outputClosed)
            return Errors::report(Errors::FileError, Errors::standardOutputClosed());
        // Catches a shell redirection that sends the table into the input file.
        if (input && ::fstat(1, &status) == 0 && oneFile(status, input->status))
            return Errors::report(Errors::BadInput,
                                  name + QStringLiteral(": ") + Errors::tableIsInput());
        descriptor = 1;
        return std::nullopt;
    }
    name = path;
    const QByteArray encoded = QFile::encodeName(path);
    const bool exists = ::stat(encoded.constData(), &status) == 0;
    if (exists && input && oneFile(status, input->status))
        return Errors::report(Errors::BadInput, QStringLiteral("--output ") + path
                                                    + QStringLiteral(": ")
                                                    + Errors::tableIsInput());
    // A rename would put a regular file in the place of the device or pipe, so these are opened as
    // they are. Directories go on to QSaveFile, which refuses them.
    if (exists && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
        descriptor = ::open(encoded.constData(), O_WRONLY | O_CLOEXEC);
        if (descriptor < 0)
            return Errors::report(Errors::FileError, Errors::file(path));
        ownDescriptor = true;
        return std::nullopt;
    }
    file = std::make_unique<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Errors::report(Errors::FileError, path + QStringLiteral(": ") + file->errorString());
    descriptor = file->handle();
    return std::nullopt;
}

std::optional<int> Files::Output::commit()
{
    if (file && !file->commit())
        return Errors::report(Errors::FileError, name + QStringLiteral(": ") + file->errorString());
    // close() can report a late write error. The flag is cleared either way, so that the
    // destructor does not close the number again.
    if (ownDescriptor && ::close(descriptor) != 0) {
        ownDescriptor = false;
        return Errors::report(Errors::FileError, Errors::file(name));
    }
    ownDescriptor = false;
    return std::nullopt;
}
