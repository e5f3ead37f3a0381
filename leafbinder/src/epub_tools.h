#ifndef EPUB_TOOLS_H
#define EPUB_TOOLS_H

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QIODevice;
class RegularFile;

namespace ns_epub {

class epubNcxWriter;
class epubOpfWriter;
class epubWorkFolder;
class epubXhtmlWriter;

// Holder of the current book's work folder and of the three document writers
// every book shares. One instance for the library's life; one book is built
// at a time, on one thread.
//
// Every file of a book is written here, and only through the work folder
// the book holds open (see epubWorkFolder), by its path inside that folder.
class epubStdMgr {
public:
    static epubStdMgr* instance();
    virtual ~epubStdMgr();

    // Template paths, relative to the current folder.
    static QString templateFolder();
    static QString templateMimetype();
    static QString templateStyleSheet();
    // Paths inside the work folder.
    static QString contentFolder();
    // A file of the content folder.
    static QString contentFile(const QString& name);
    static QString packageDocument();
    static QString navigationDocument();
    static QString styleSheet();

    // The shared writers, made (and their templates loaded) on first request.
    // A writer whose template could not be read is asked to try again, so a
    // template that comes back serves the next book.
    epubNcxWriter* ncxWriter();
    epubOpfWriter* opfWriter();
    epubXhtmlWriter* pageWriter();
    // Drops the shared writers: the next request makes each anew from the
    // template on disk, as at the library's first use. A writer that has read
    // its template keeps serving from it when the file is gone later, so
    // whoever needs the state of a fresh library (a test) starts here.
    void releaseWriters();

    // Holds the open work folder of the book being built (not owned; the
    // book's creator variant gives it back with releaseWorkFolder), copies
    // the template folder into it (every "mimetype" and "template.html" left
    // out) and returns the shared writers to their templates. Always false;
    // nobody reads it.
    bool setWorkFolder(epubWorkFolder* folder);
    // Lets go of folder when it is the one held.
    void releaseWorkFolder(const epubWorkFolder* folder);
    // Null when no book is being built.
    epubWorkFolder* workFolder() const { return m_workFolder; }
    // The whole path of a path inside the work folder, for messages.
    QString filePath(const QString& relative) const;

    // Copies a folder tree in name order (ignoring case) to target, a path
    // inside the held work folder, keeping files that already exist there
    // and leaving out names in exclusions.
    void copyFolder(const QString& source, const QString& target, const QStringList& exclusions);

    // Writes the file at path inside the held work folder, replacing a file
    // the book wrote there before. False when it cannot be written.
    bool saveFile(const QString& path, const QByteArray& bytes);
    // The same with the bytes write puts into the device, piece by piece.
    bool saveFile(const QString& path, const std::function<bool(QIODevice&)>& write);

    // Puts a picture, read from its opened file, into the content folder as
    // fileName, replacing a file an earlier run left there. copyResource
    // copies the bytes; convertResource decodes the picture and writes it as
    // PNG. False when the source cannot be read or the target cannot be
    // written.
    bool copyResource(const RegularFile& source, const QString& fileName);
    bool convertResource(const std::shared_ptr<const RegularFile>& source, const QString& fileName);

private:
    epubStdMgr();

    epubWorkFolder* m_workFolder = nullptr;
    std::unique_ptr<epubNcxWriter> m_ncxWriter;
    std::unique_ptr<epubOpfWriter> m_opfWriter;
    std::unique_ptr<epubXhtmlWriter> m_pageWriter;
};

} // namespace ns_epub

#endif
