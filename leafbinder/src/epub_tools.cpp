/*
 * Keeps the one manager through which every file of the book being built reaches its work folder,
 * and the three document writers that all books reuse. The writers are made lazily by sharedWriter
 * and put back to their templates each time setWorkFolder takes a new folder, so additions from
 * one book do not reach the next. setWorkFolder must come first: without a held folder, saves and
 * copies return false or do nothing, and filePath returns its argument unchanged. Paths are built
 * with epubWorkFolder::join, so contentFile("content.opf") gives "OEBPS/content.opf".
 */
#include "epub_tools.h"

#include "epub_ncx.h"
#include "epub_opf.h"
#include "epub_workfolder.h"
#include "epub_xhtml.h"
#include "platform/os/regularfile.h"
#include "platform/os/regularfiledevice.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace ns_epub {

namespace {

// Makes the writer on the first call. A writer that exists but is not ready, because its template
// failed to load, is reset so it reads the template again. The pointer stays owned by the holder
// and is invalid after releaseWriters.
template <typename Writer>
Writer* sharedWriter(std::unique_ptr<Writer>& writer)
{
    if (!writer)
        writer = std::make_unique<Writer>();
    else if (!writer->isReady())
        writer->reset();
    return writer.get();
}

} // namespace

epubStdMgr::epubStdMgr() = default;

epubStdMgr::~epubStdMgr() = default;

epubStdMgr* epubStdMgr::instance()
{
    // Never destroyed while the library is loaded.
    static epubStdMgr* const manager = new epubStdMgr;
    return manager;
}

QString epubStdMgr::templateFolder()
{
    return QStringLiteral("epubTemplate");
}

QString epubStdMgr::templateMimetype()
{
    return QStringLiteral("epubTemplate/mimetype");
}

QString epubStdMgr::templateStyleSheet()
{
    return QStringLiteral("epubTemplate/OEBPS/sheetstyle.css");
}

QString epubStdMgr::contentFolder()
{
    return QStringLiteral("OEBPS");
}

QString epubStdMgr::contentFile(const QString& name)
{
    return epubWorkFolder::join(contentFolder(), name);
}

QString epubStdMgr::packageDocument()
{
    return contentFile(QStringLiteral("content.opf"));
}

QString epubStdMgr::navigationDocument()
{
    return contentFile(QStringLiteral("toc.ncx"));
}

QString epubStdMgr::styleSheet()
{
    return contentFile(QStringLiteral("sheetstyle.css"));
}

epubNcxWriter* epubStdMgr::ncxWriter()
{
    return sharedWriter(m_ncxWriter);
}

epubOpfWriter* epubStdMgr::opfWriter()
{
    return sharedWriter(m_opfWriter);
}

epubXhtmlWriter* epubStdMgr::pageWriter()
{
    return sharedWriter(m_pageWriter);
}

void epubStdMgr::releaseWriters()
{
    m_ncxWriter.reset();
    m_opfWriter.reset();
    m_pageWriter.reset();
}

bool epubStdMgr::setWorkFolder(epubWorkFolder* folder)
{
    // Stored before the copy, since copyFolder writes through m_workFolder.
    m_workFolder = folder;
    // The packing step adds "mimetype" itself; the page template is read from
    // the template folder and is no page of the book, which declares nothing
    // of that name.
    copyFolder(templateFolder(), QString(), {QStringLiteral("mimetype"), QStringLiteral("template.html")});
    // A book that was given up half-way may have left additions behind.
    if (m_ncxWriter)
        m_ncxWriter->reset();
    if (m_opfWriter)
        m_opfWriter->reset();
    if (m_pageWriter)
        m_pageWriter->reset();
    return false;
}

void epubStdMgr::releaseWorkFolder(const epubWorkFolder* folder)
{
    if (m_workFolder == folder)
        m_workFolder = nullptr;
}

QString epubStdMgr::filePath(const QString& relative) const
{
    return m_workFolder ? m_workFolder->filePath(relative) : relative;
}

void epubStdMgr::copyFolder(const QString& source, const QString& target, const QStringList& exclusions)
{
    // The target comes first: a file that sorts before the first sub-folder
    // would otherwise have nowhere to go.
    if (!m_workFolder || !m_workFolder->makeFolder(target))
        return;
    // Hidden and system entries are copied too, and the case-insensitive name order fixes the
    // order in which files are created.
    const QFileInfoList entries = QDir(source).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        // Exclusions are matched on the bare file name at every depth, because the list is passed
        // down to each sub-folder.
        if (exclusions.contains(entry.fileName()))
            continue;
        const QString name = epubWorkFolder::join(target, entry.fileName());
        if (entry.isFile()) {
            const std::shared_ptr<const RegularFile> file = RegularFile::open(entry.absoluteFilePath());
            // A source that cannot be opened is skipped. With replace false, a file already at the
            // target is kept, and the failed write is ignored.
            if (file)
                m_workFolder->copyFile(*file, name, false);
        } else {
            copyFolder(entry.absoluteFilePath(), name, exclusions);
        }
    }
}

bool epubStdMgr::saveFile(const QString& path, const QByteArray& bytes)
{
    return m_workFolder && m_workFolder->writeFile(path, bytes, true);
}

bool epubStdMgr::saveFile(const QString& path, const std::function<bool(QIODevice&)>& write)
{
    return m_workFolder && m_workFolder->writeFile(path, true, write);
}

bool epubStdMgr::copyResource(const RegularFile& source, const QString& fileName)
{
    return m_workFolder && m_workFolder->copyFile(source, contentFile(fileName), true);
}

bool epubStdMgr::convertResource(const std::shared_ptr<const RegularFile>& source, const QString& fileName)
{
    RegularFileDevice device(source);
    QImageReader reader(&device);
    // A null picture, one that could not be read or decoded, stops the chain before anything is
    // written, so the content folder is left as it was.
    const QImage picture = reader.read();
    QByteArray png;
    QBuffer buffer(&png);
    return !picture.isNull() && buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG")
        && saveFile(contentFile(fileName), png);
}

} // namespace ns_epub
