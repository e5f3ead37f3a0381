/*
 * Writes picture bytes to files in one folder and hands back their paths. The folder is either the
 * one given, made with owner-only permissions when missing, or a private temporary folder deleted
 * with this object. Files added without a key are listed for removeAdded; keyed files are kept in
 * a hash for find and removed by the destructor.
 */
#include "picturestore.h"

#include "platform/os/tempfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

namespace conversion {

pictureStore::pictureStore(const QString& folder)
{
    if (folder.isEmpty()) {
        const QString temp = systemTempFolder();
        // No system temporary folder leaves m_folder empty, so isReady is false and add writes
        // nothing.
        if (temp.isEmpty())
            return;
        m_private = std::make_unique<QTemporaryDir>(temp + QStringLiteral("/pagesift-XXXXXX"));
        if (m_private->isValid())
            m_folder = m_private->path();
        return;
    }
    if (!QFileInfo(folder).isDir()) {
        // An existing folder keeps its permissions; only one made here is limited to its owner.
        if (!QDir().mkpath(folder))
            return;
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    m_folder = QFileInfo(folder).absoluteFilePath();
}

pictureStore::~pictureStore()
{
    removeAdded();
    for (const QString& path : std::as_const(m_kept))
        QFile::remove(path);
}

bool pictureStore::isReady() const
{
    return !m_folder.isEmpty();
}

QString pictureStore::folder() const
{
    return m_folder;
}

QString pictureStore::add(const QByteArray& bytes, const QString& suffix, int pageNumber, const QByteArray& key)
{
    if (m_folder.isEmpty())
        return QString();
    // The serial makes names unique within the parse, the random part
    // unique within a folder that others may share.
    ++m_serial;
    // Page 3, seventh picture, suffix png gives page3-7-XXXXXX.png, with the Xs replaced by random
    // characters.
    QTemporaryFile file(QStringLiteral("%1/page%2-%3-XXXXXX.%4")
                            .arg(m_folder, QString::number(pageNumber), QString::number(m_serial), suffix));
    // The file must outlive this QTemporaryFile object.
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    const QString path = file.fileName();
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    // A short write or failed flush counts as failure, and the partial file is deleted.
    if (!written || file.error() != QFileDevice::NoError) {
        QFile::remove(path);
        return QString();
    }
    if (key.isEmpty())
        m_added << path;
    else
        m_kept.insert(key, path);
    return path;
}

QString pictureStore::find(const QByteArray& key) const
{
    return key.isEmpty() ? QString() : m_kept.value(key);
}

void pictureStore::removeAdded()
{
    for (const QString& path : m_added)
        QFile::remove(path);
    m_added.clear();
}

} // namespace conversion
