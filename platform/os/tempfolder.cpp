#include "platform/os/tempfolder.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// What QDir::tempPath() falls back to when TMPDIR is not set.
const char kSystemDefault[] = "/tmp";

bool isUsableFolder(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QByteArray native = QFile::encodeName(path);
    struct stat status;
    return ::stat(native.constData(), &status) == 0 && S_ISDIR(status.st_mode)
        && ::access(native.constData(), W_OK | X_OK) == 0;
}

} // namespace

QString systemTempFolder()
{
    // Empty when TMPDIR names nothing: its canonical path is empty.
    const QString configured = QDir::tempPath();
    if (isUsableFolder(configured))
        return configured;
    const QString fallback = QDir(QLatin1String(kSystemDefault)).canonicalPath();
    return isUsableFolder(fallback) ? fallback : QString();
}
