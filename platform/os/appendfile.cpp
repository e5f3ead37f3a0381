#include "platform/os/appendfile.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Another writer may move the file away before the lock is had; giving up
// after a few tries only ever costs a line.
constexpr int kOpenTries = 8;

// Another user may have put anything at a name in a shared folder.
bool isOwnSingleFile(int descriptor)
{
    struct stat status;
    return ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid()
        && status.st_nlink == 1;
}

void lockExclusive(int descriptor)
{
    int result;
    do
        result = ::flock(descriptor, LOCK_EX);
    while (result != 0 && errno == EINTR);
}

// True when path still leads to the open file.
bool namesFile(const QByteArray& path, int descriptor)
{
    struct stat named;
    struct stat open;
    return ::lstat(path.constData(), &named) == 0 && ::fstat(descriptor, &open) == 0
        && named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

} // namespace

int openAppendNoFollow(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    for (int tries = 0; tries < kOpenTries; ++tries) {
        // Non-blocking: opening a pipe must never wait for its other end.
        const int descriptor =
            ::open(native.constData(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (descriptor < 0)
            return -1;
        if (!isOwnSingleFile(descriptor)) {
            ::close(descriptor);
            return -1;
        }
        // A file system that takes no locks still gets the lines, unordered.
        lockExclusive(descriptor);
        if (namesFile(native, descriptor))
            return descriptor;
        ::close(descriptor);
    }
    return -1;
}

bool moveNoFollow(const QString& from, const QString& to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool emptyFile(int descriptor)
{
    return ::ftruncate(descriptor, 0) == 0;
}

void closeAppendFile(int descriptor)
{
    if (descriptor >= 0)
        ::close(descriptor);
}
