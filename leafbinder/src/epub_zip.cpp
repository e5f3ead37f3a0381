#include "epub_zip.h"

#include "convert/logwriter.h"
#include "epub_tools.h"
#include "epub_workfolder.h"

#include "FileFilter.h"
#include "ZipArchive.h"
#include "ZipException.h"
#include "ZipFile.h"

namespace ns_epub {
namespace {

const char kSource[] = "src\\epub_tools";
const char kRunZip[] = "ns_epub::epubZip::runZip";

std::function<void()>& reservedHook()
{
    static std::function<void()> hook;
    return hook;
}

// Only the work folder's own regular files go into the book: a symbolic
// link could carry any file of the machine into it.
class bookFileFilter : public ZipArchiveLib::CNameFileFilter {
public:
    bookFileFilter() : CNameFileFilter(QStringLiteral("*")) {}

    bool accept(const QString& parent, const QString& name, const ZipArchiveLib::CFileInfo& info) const override
    {
        return !info.m_isLink && CNameFileFilter::accept(parent, name, info);
    }
};

constexpr quint32 kBufferSize = 65536;
constexpr int kSmartness = CZipArchive::smartDefault;

// Writes the archive into file from the open work folder; false when any
// step failed or refused, or when the book did not get every file the work
// folder was given: one left out (swapped for a link, say) would make a book
// that looks whole without being so.
bool packInto(CZipFile& file, const epubWorkFolder& work)
{
    CZipArchive zip;
    try {
        if (!zip.openArchive(file, CZipArchive::zipCreate))
            return false;
        bool added = zip.addFileFromDisk(epubStdMgr::templateMimetype(), QStringLiteral("mimetype"),
                                         CZipArchive::levelStore, kSmartness, kBufferSize);
        const bookFileFilter filter;
        added = added
            && zip.addFolderFiles(work.folder(), work.path(), filter, true, CZipArchive::levelDefault, true,
                                  kSmartness, kBufferSize);
        const int packed = zip.getCount() - 1;
        if (!added) {
            zip.closeArchive(CZipArchive::closeAfterException);
            return false;
        }
        zip.closeArchive(CZipArchive::closeNormal, false);
        if (packed == work.fileCount())
            return true;
        writeLogSite(kSource, __LINE__, kRunZip);
        writeLogLine("the book made %d files in its work folder, %d were packed: %s", work.fileCount(), packed,
                     work.path().toUtf8().constData());
        return false;
    } catch (const CZipException& error) {
        writeLogSite(kSource, 61, kRunZip);
        writeLogLine("%d %s", error.getCode(), error.getFileName().toUtf8().constData());
    } catch (...) {
        writeLogEntry(kSource, 64, kRunZip);
    }
    if (!zip.isClosed())
        zip.closeArchive(CZipArchive::closeAfterException);
    return false;
}

// Whether the book's file name fits in its folder; logged when it does not.
bool nameFits(const epubWorkFolder& work)
{
    const int most = work.maxNameLength();
    if (work.bookNameLength() <= most)
        return true;
    writeLogSite(kSource, __LINE__, kRunZip);
    writeLogLine("the book's file name has %d bytes, its folder allows %d: %s", work.bookNameLength(), most,
                 work.bookPath().toUtf8().constData());
    return false;
}

} // namespace

epubZip::~epubZip() = default;

void epubZip::setReservedHook(std::function<void()> hook)
{
    reservedHook() = std::move(hook);
}

bool epubZip::runZip(const QString& outputFolder, const QString&, epubWorkFolder& workFolder)
{
    if (outputFolder.isNull()) {
        writeLogEntry(kSource, 46, kRunZip);
        return true;
    }
    if (!nameFits(workFolder))
        return false;
    QString reservedPath;
    const int descriptor = workFolder.reserveBook(reservedPath);
    if (descriptor < 0) {
        writeLogSite(kSource, 52, kRunZip);
        writeLogLine("%s", workFolder.bookPath().toUtf8().constData());
        return false;
    }
    CZipFile file;
    file.attach(descriptor, reservedPath);
    if (reservedHook())
        reservedHook()();
    if (!packInto(file, workFolder)) {
        workFolder.discardBook(descriptor);
        return false;
    }
    if (!workFolder.publishBook(descriptor)) {
        writeLogSite(kSource, __LINE__, kRunZip);
        writeLogLine("the finished book cannot take its name: %s", workFolder.bookPath().toUtf8().constData());
        workFolder.discardBook(descriptor);
        return false;
    }
    return true;
}

} // namespace ns_epub
