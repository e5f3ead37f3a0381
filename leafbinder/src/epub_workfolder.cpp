/*
 * Gives a book its own folder inside the output folder and writes each file into it by relative
 * path. Every write walks down from a duplicate of the folder handle one name at a time, opens a
 * new file, fills it through a descriptor and closes it. On any failure it removes the file again,
 * while m_fileCount follows how many files stand in the folder. The finished book goes through
 * reserveBook, then publishBook or discardBook.
 */
#include "epub_workfolder.h"

#include "ZipPlatform.h"
#include "platform/os/regularfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace ns_epub {

namespace {

constexpr qint64 kCopyBufferSize = 65536;

// The names on the way to a path inside the work folder; empty when one is
// empty, "." or "..".
QStringList components(const QString& relative)
{
    // For example, "OEBPS/Images/a.png" gives three names, while "/a", "a//b", "a/" and an empty
    // path each split into an empty part and give an empty list.
    const QStringList parts = relative.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return QStringList();
    }
    return parts;
}

const char kBookSuffix[] = ".epub";

} // namespace

std::unique_ptr<epubWorkFolder> epubWorkFolder::create(const QString& outputFolder, const QString& name)
{
    // The output folder and the book name joined as they stand: without a
    // trailing separator the folder lands beside the output folder.
    const QFileInfo joined(outputFolder + name);
    // Missing parents are made, as the template copy always did.
    QDir().mkpath(joined.absolutePath());
    std::unique_ptr<epubWorkFolder> work(new epubWorkFolder);
    work->m_output = ZipPlatform::CDirectory::open(joined.absolutePath(), true);
    if (!work->m_output)
        return nullptr;
    work->m_folder = work->m_output->createChild(QFile::encodeName(joined.fileName()));
    if (!work->m_folder)
        return nullptr;
    // m_path keeps the joined text as given, which may be relative, while m_name is the bare
    // folder name. For example, "out/" and "book" give "out/book" and "book".
    work->m_path = outputFolder + name;
    work->m_name = joined.fileName();
    return work;
}

epubWorkFolder::~epubWorkFolder() = default;

QString epubWorkFolder::join(const QString& folder, const QString& name)
{
    return folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
}

QString epubWorkFolder::filePath(const QString& relative) const
{
    return join(m_path, relative);
}

std::unique_ptr<ZipPlatform::CDirectory> epubWorkFolder::folderOf(const QString& relative, QByteArray& leaf) const
{
    // Opens, but never makes, each folder on the way, so the result is null for a refused path or
    // a missing parent. leaf is the last name, encoded, for example "a.png".
    QStringList parts = components(relative);
    if (parts.isEmpty())
        return nullptr;
    leaf = QFile::encodeName(parts.takeLast());
    std::unique_ptr<ZipPlatform::CDirectory> folder = m_folder->duplicate();
    for (const QString& part : parts) {
        if (!folder)
            break;
        folder = folder->openChild(QFile::encodeName(part));
    }
    return folder;
}

bool epubWorkFolder::makeFolder(const QString& relative)
{
    if (relative.isEmpty())
        return true;
    const QStringList parts = components(relative);
    std::unique_ptr<ZipPlatform::CDirectory> folder = m_folder->duplicate();
    for (const QString& part : parts) {
        if (!folder)
            return false;
        const QByteArray name = QFile::encodeName(part);
        std::unique_ptr<ZipPlatform::CDirectory> child = folder->openChild(name);
        folder = child ? std::move(child) : folder->createChild(name);
    }
    // A refused path leaves parts empty and the loop unrun, so the result is false rather than the
    // work folder itself.
    return folder && !parts.isEmpty();
}

int epubWorkFolder::openNew(const ZipPlatform::CDirectory& folder, const QByteArray& leaf, bool replace)
{
    // A file is replaced only when replace is set and creation failed with EEXIST. The count drops
    // for the removed file and rises again only if the second create succeeds.
    int descriptor = folder.createFile(leaf);
    // Everything in the folder is this book's own: what is replaced is a
    // file the book wrote before.
    if (descriptor < 0 && replace && ZipPlatform::lastError() == EEXIST && folder.removeFile(leaf)) {
        --m_fileCount;
        descriptor = folder.createFile(leaf);
    }
    if (descriptor >= 0)
        ++m_fileCount;
    return descriptor;
}

bool epubWorkFolder::writeNew(const QString& relative, bool replace, const std::function<bool(int)>& write)
{
    QByteArray leaf;
    const std::unique_ptr<ZipPlatform::CDirectory> folder = folderOf(relative, leaf);
    const int descriptor = folder ? openNew(*folder, leaf, replace) : -1;
    if (descriptor < 0)
        return false;
    const bool written = write(descriptor);
    // closeFile runs before written is tested, so the descriptor is always closed, and a failed
    // close counts as a failed write.
    if (ZipPlatform::closeFile(descriptor) && written)
        return true;
    // Half a file would go into the book as if it were whole.
    folder->removeFile(leaf);
    --m_fileCount;
    return false;
}

bool epubWorkFolder::writeFile(const QString& relative, const QByteArray& bytes, bool replace)
{
    return writeNew(relative, replace, [&bytes](int descriptor) {
        // A short write counts as failure, because the whole array must go in one call.
        return ZipPlatform::writeFile(descriptor, bytes.constData(), bytes.size()) == bytes.size();
    });
}

bool epubWorkFolder::writeFile(const QString& relative, bool replace, const std::function<bool(QIODevice&)>& write)
{
    return writeNew(relative, replace, [&write](int descriptor) {
        QFile file;
        // DontCloseHandle leaves closing to writeNew, and flush moves QFile's buffered bytes into
        // the descriptor before that close.
        return file.open(descriptor, QIODevice::WriteOnly, QFileDevice::DontCloseHandle) && write(file) && file.flush();
    });
}

bool epubWorkFolder::copyFile(const RegularFile& source, const QString& relative, bool replace)
{
    return writeNew(relative, replace, [&source](int descriptor) {
        char buffer[kCopyBufferSize];
        for (qint64 offset = 0;;) {
            const qint64 got = source.readAt(offset, buffer, kCopyBufferSize);
            // readAt returning 0 means the end of the source (success), and a negative value means
            // failure.
            if (got <= 0)
                return got == 0;
            if (ZipPlatform::writeFile(descriptor, buffer, got) != got)
                return false;
            offset += got;
        }
    });
}

bool epubWorkFolder::remove()
{
    bool removed = m_folder->removeContents();
    m_fileCount = 0;
    // Its name may lead to another folder by now: that one is left alone.
    const QByteArray name = QFile::encodeName(m_name);
    // The directory is removed only while its name still leads to the same folder identity. The
    // result is true only if emptying and removal both worked.
    return m_output->holds(name, m_folder->identity()) && m_output->removeDirectory(name) && removed;
}

QString epubWorkFolder::bookPath() const
{
    return m_path + QLatin1String(kBookSuffix);
}

QByteArray epubWorkFolder::bookFileName() const
{
    return QFile::encodeName(m_name + QLatin1String(kBookSuffix));
}

int epubWorkFolder::bookNameLength() const
{
    return int(bookFileName().size());
}

int epubWorkFolder::maxNameLength() const
{
    return m_output->maxNameLength();
}

int epubWorkFolder::reserveBook(QString& reservedPath)
{
    // Stores the unique name in m_reservedName, which publishBook and discardBook need, so this
    // comes first. On failure the descriptor is negative and reservedPath is left unchanged.
    const int descriptor = m_output->createUniqueFile(QStringLiteral(".lb-"), QStringLiteral(".part"), m_reservedName);
    if (descriptor >= 0)
        reservedPath = join(QFileInfo(bookPath()).absolutePath(), QFile::decodeName(m_reservedName));
    return descriptor;
}

bool epubWorkFolder::publishBook(int descriptor)
{
    return m_output->moveFile(m_reservedName, descriptor, *m_output, bookFileName());
}

void epubWorkFolder::discardBook(int descriptor)
{
    // Removing the name below is all that is left to do when this fails.
    ZipPlatform::setFileLength(descriptor, 0);
    // Removes the name only while it still refers to the file that the descriptor has open. The
    // descriptor itself is not closed here.
    if (m_output->holds(m_reservedName, ZipPlatform::CDirectory::identityOf(descriptor)))
        m_output->removeFile(m_reservedName);
}

} // namespace ns_epub
