// Linux implementation of the ZIP engine's system layer: files on 64-bit
// descriptors, attributes and times from stat, temporary names, free space.
#include "ZipPlatform.h"

#include "ZipException.h"
#include "zipos_stat.h"

#include "platform/os/tempfolder.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/random.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace ZipPlatform {

namespace {

QByteArray encodedPath(const QString& path)
{
    return fileNameToBytes(path);
}

// The CZipFile open-flag bits this layer understands.
constexpr int accessMask = 0x3;
// The low two bits choose the access: 0 reads, 1 writes, 2 reads and writes. A value of 3 matches
// neither case and opens read-only.
constexpr int accessWrite = 0x1;
constexpr int accessReadWrite = 0x2;
// Bits above the access: flagCreate makes a missing file, and flagNoTruncate keeps an existing
// file's content when it is opened for writing.
constexpr int flagCreate = 0x1000;
constexpr int flagNoTruncate = 0x2000;

// Example: 0x1001 gives O_WRONLY|O_CREAT|O_TRUNC, and 0x3002 gives O_RDWR|O_CREAT with the content
// kept. Read-only access is never truncated, whatever bits are set, and O_CLOEXEC is always on, so
// no descriptor passes into a started program.
int systemOpenFlags(int openFlags)
{
    int flags = O_CLOEXEC;
    switch (openFlags & accessMask) {
    case accessWrite:
        flags |= O_WRONLY;
        break;
    case accessReadWrite:
        flags |= O_RDWR;
        break;
    default:
        flags |= O_RDONLY;
        break;
    }
    const int access = openFlags & accessMask;
    if (openFlags & flagCreate)
        flags |= O_CREAT;
    if ((access == accessWrite || access == accessReadWrite) && !(openFlags & flagNoTruncate))
        flags |= O_TRUNC;
    return flags;
}

// An empty path fails with ENOENT set, so a caller reading lastError sees a reason. stat follows a
// symbolic link to what it names.
bool statPath(const QString& path, struct stat& info)
{
    if (path.isEmpty()) {
        errno = ENOENT;
        return false;
    }
    return ::stat(encodedPath(path).constData(), &info) == 0;
}

} // namespace

int openFile(const QString& path, int openFlags)
{
    if (path.isEmpty()) {
        errno = ENOENT;
        return -1;
    }
    const QByteArray native = encodedPath(path);
    int descriptor;
    do {
        // For a created file, the mode 0666 is cut by the process umask. An open interrupted by a
        // signal is tried again.
        descriptor = ::open(native.constData(), systemOpenFlags(openFlags), 0666);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

bool closeFile(int descriptor)
{
    // After close the descriptor is gone whatever the result, so no retry.
    return ::close(descriptor) == 0;
}

bool flushFile(int descriptor)
{
    // EINVAL (a descriptor that cannot be synced, such as a pipe) and EROFS both count as success.
    return ::fdatasync(descriptor) == 0 || errno == EINVAL || errno == EROFS;
}

qint64 seekFile(int descriptor, qint64 offset, int origin)
{
    // Origin 1 counts from the current place, 2 from the end, and anything else from the start. On
    // failure, -1 comes back as lseek gives it.
    const int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
    return static_cast<qint64>(::lseek(descriptor, static_cast<off_t>(offset), whence));
}

qint64 fileLength(int descriptor)
{
    struct stat info;
    if (::fstat(descriptor, &info) != 0)
        return -1;
    return static_cast<qint64>(info.st_size);
}

bool setFileLength(int descriptor, quint64 length)
{
    // A length past LLONG_MAX would turn negative in the signed off_t, so it is refused with EFBIG
    // before ftruncate sees it.
    if (length > static_cast<quint64>(LLONG_MAX)) {
        errno = EFBIG;
        return false;
    }
    int result;
    do {
        result = ::ftruncate(descriptor, static_cast<off_t>(length));
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

// Reads until count bytes or the end, so a short total only means the end: count 100 with 60 bytes
// left gives 60. An error after some bytes have been read returns -1, and those bytes go
// unreported.
qint64 readFile(int descriptor, void* buffer, quint32 count)
{
    auto* bytes = static_cast<char*>(buffer);
    quint32 done = 0;
    while (done < count) {
        const ssize_t got = ::read(descriptor, bytes + done, count - done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (got == 0)
            break;
        done += static_cast<quint32>(got);
    }
    return done;
}

qint64 writeFile(int descriptor, const void* buffer, qint64 count)
{
    const auto* bytes = static_cast<const char*>(buffer);
    qint64 done = 0;
    while (done < count) {
        const ssize_t put = ::write(descriptor, bytes + done, static_cast<size_t>(count - done));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        // A write that takes no bytes is reported as ENOSPC, so the loop cannot spin on it;
        // partial writes are carried on until all of count is out.
        if (put == 0) {
            errno = ENOSPC;
            return -1;
        }
        done += put;
    }
    return done;
}

int lastError()
{
    // errno is per thread, so this is the last error of the calling thread's own calls.
    return errno;
}

void setLastError(int error)
{
    errno = error;
}

bool getFileAttributes(const QString& path, quint32& attributes)
{
    struct stat info;
    if (!statPath(path, info))
        return false;
    attributes = attributesFromMode(info.st_mode);
    return true;
}

bool getFileModTime(const QString& path, qint64& time)
{
    struct stat info;
    // A path that cannot be read, or a time at or before the epoch, gives the current time
    // together with false, so time always holds something usable.
    if (statPath(path, info) && info.st_mtime > 0) {
        time = static_cast<qint64>(info.st_mtime);
        return true;
    }
    time = currentTime();
    return false;
}

bool setFileModTime(const QString& path, qint64 time)
{
    struct timespec times[2];
    // UTIME_OMIT leaves the access time as it is. Only the modification time is set, in whole
    // seconds, following a symbolic link.
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(time);
    times[1].tv_nsec = 0;
    return ::utimensat(AT_FDCWD, encodedPath(path).constData(), times, 0) == 0;
}

// Gives 0 when the path cannot be read, -1 for a folder, and 1 for anything else, pipes and
// devices included.
int getPathKind(const QString& path)
{
    struct stat info;
    if (!statPath(path, info))
        return 0;
    return S_ISDIR(info.st_mode) ? -1 : 1;
}

bool removeFile(const QString& path, bool throwOnError)
{
    // unlink removes no folder, so a folder path always fails here.
    if (::unlink(encodedPath(path).constData()) == 0)
        return true;
    if (throwOnError)
        CZipException::throwZipException(CZipException::cannotDelete, path);
    return false;
}

bool renameFile(const QString& oldPath, const QString& newPath, bool throwOnError)
{
    if (::rename(encodedPath(oldPath).constData(), encodedPath(newPath).constData()) == 0)
        return true;
    if (throwOnError)
        CZipException::throwZipException(CZipException::cannotRename, oldPath);
    return false;
}

bool getCurrentDirectory(QString& directory)
{
    char buffer[PATH_MAX];
    if (!::getcwd(buffer, sizeof buffer))
        return false;
    directory = fileNameFromBytes(buffer);
    return true;
}

QString getSystemTempFolder()
{
    return systemTempFolder();
}

QString getTemporaryFileName(const QString& folder, quint64 neededBytes)
{
    QString current;
    getCurrentDirectory(current);
    // Tried in order: the wanted folder, the system temporary folder, then the working folder. An
    // empty entry is passed over, as is one that is no folder or has less than neededBytes free; a
    // neededBytes of 0 skips that check.
    const QString candidates[] = {folder, getSystemTempFolder(), current};
    for (const QString& candidate : candidates) {
        if (candidate.isEmpty() || getPathKind(candidate) != -1)
            continue;
        if (neededBytes > 0 && getFreeSpace(candidate) < neededBytes)
            continue;
        QByteArray pattern = encodedPath(removeTrailingPathSeparators(candidate) + QStringLiteral("/ZARXXXXXX"));
        // mkostemp replaces the six X with a unique suffix and creates the file with mode 0600, so
        // the name is taken before it is returned. Only the name is handed out; the descriptor is
        // closed.
        const int descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (descriptor < 0)
            continue;
        ::close(descriptor);
        return fileNameFromBytes(pattern);
    }
    return QString();
}

bool isSameFile(const QString& first, const QString& second)
{
    struct stat a;
    struct stat b;
    // Both paths are followed through links, so a link and the file it names count as the same. A
    // path that cannot be read makes the answer false.
    if (!statPath(first, a) || !statPath(second, b))
        return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool getRandomBytes(void* buffer, quint32 count)
{
    auto* bytes = static_cast<char*>(buffer);
    quint32 done = 0;
    while (done < count) {
        // getrandom may give fewer bytes than asked, so the loop asks again for the rest. With no
        // flags it waits until the kernel's pool is ready.
        const ssize_t got = ::getrandom(bytes + done, count - done, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<quint32>(got);
    }
    return true;
}

qint64 currentTime()
{
    return static_cast<qint64>(::time(nullptr));
}

bool toLocalTime(qint64 time, std::tm& local)
{
    const time_t value = static_cast<time_t>(time);
    return ::localtime_r(&value, &local) != nullptr;
}

qint64 fromLocalTime(std::tm& local)
{
    // mktime may normalise the fields of local in place, and gives -1 when the time cannot be
    // represented.
    const time_t value = ::mktime(&local);
    return static_cast<qint64>(value);
}

// The default drive service.

CDriveService::~CDriveService() = default;

// The default service treats no drive as removable, and setting a label succeeds while doing
// nothing.
bool CDriveService::isRemovableDrive(const QString&)
{
    return false;
}

bool CDriveService::setVolumeLabel(const QString&, const QString&)
{
    return true;
}

quint64 CDriveService::getFreeSpace(const QString& path)
{
    // The path may name a file that does not exist yet: then ask its folder.
    QString probe = path;
    // Two tries: the path, then its folder. A missing "/tmp/new.zip" falls back to "/tmp", "/x" to
    // "/" and "new.zip" to "."; no further parent is tried, and 0 comes back then.
    for (int attempt = 0; attempt < 2 && !probe.isEmpty(); ++attempt) {
        struct statvfs info;
        if (::statvfs(encodedPath(probe).constData(), &info) == 0)
            return static_cast<quint64>(info.f_bavail) * static_cast<quint64>(info.f_frsize);
        const int slash = probe.lastIndexOf(QLatin1Char('/'));
        probe = slash > 0 ? probe.left(slash) : slash == 0 ? QStringLiteral("/") : QStringLiteral(".");
    }
    return 0;
}

} // namespace ZipPlatform
