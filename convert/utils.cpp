/*
 * Formats byte counts as text, makes folders, tests whether a path exists and asks the registry
 * whether one class key's local-server entry opens. The helpers share no state.
 */
#include "convert/utils.h"

#include "convert/logwriter.h"
#include "platform/win32/registry.h"

#include <QDir>
#include <QFileInfo>

namespace utils {

namespace {

struct SizeUnit {
    qint64 bytes;
    const char* suffix;
};

// The largest step is 1000 GB, not 1024 GB, as the size column has always
// shown it.
constexpr SizeUnit kSizeUnits[] = {
    {Q_INT64_C(1073741824000), " T"},
    {Q_INT64_C(1073741824), " G"},
    {Q_INT64_C(1048576), " M"},
    {Q_INT64_C(1024), " K"},
};

} // namespace

QString sizeToText(qint64 size)
{
    for (const SizeUnit& unit : kSizeUnits) {
        if (size >= unit.bytes) {
            QString text;
            text.setNum(double(size) / double(unit.bytes), 'f', 2);
            return text + QLatin1String(unit.suffix) + QLatin1Char('B');
        }
    }
    return QString::number(size) + QLatin1Char('B');
}

bool makePath(const QString& path)
{
    const QString native = QDir::toNativeSeparators(path);
    // Any existing entry counts as success, a file at that path included, and then nothing is
    // created.
    if (QFileInfo::exists(native))
        return true;
    return QDir().mkpath(native);
}

bool fileExists(const QString& path)
{
    return QFileInfo::exists(path);
}

bool isInstallWord()
{
    win32::RegistryKey key;
    const long error = key.open(
        win32::RegistryRoot::ClassesRoot,
        QStringLiteral("CLSID\\{000209FF-0000-0000-C000-000000000046}\\LocalServer32"));
    // The result rests on the key opening alone; the default value read afterwards does not change
    // it.
    if (error != win32::kErrorSuccess) {
        writeLogSite(".\\utils", 1113, "utils::isInstallWord");
        writeLogLine("RegOpenKeyExW %d", static_cast<int>(error));
        return false;
    }
    QVariant server;
    key.queryValue(QString(), &server);
    key.close();
    return true;
}

} // namespace utils
