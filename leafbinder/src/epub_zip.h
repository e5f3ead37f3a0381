#ifndef EPUB_ZIP_H
#define EPUB_ZIP_H

#include <QString>

#include <functional>

namespace ns_epub {

class epubWorkFolder;

// Packs a book's work folder into its book file: first the template's
// "mimetype", stored, then every regular file of the work folder under its
// relative path, deflated. The book is written through the file the work
// folder reserves for it beside itself, which takes the book's name only
// when complete and only when the name is free; a failed run leaves no
// book and no reserved file behind.
class epubZip {
public:
    virtual ~epubZip();
    // workFolder is the work folder as the book's create made it, with the
    // output folder it lies in: both are reached only through it, and the
    // book's name and paths are its own. A null outputFolder packs nothing.
    // Every failure is logged.
    bool runZip(const QString& outputFolder, const QString& bookName, epubWorkFolder& workFolder);

    // Test seam: called once the book's file is reserved, before anything
    // is written to it. Unset, it costs nothing.
    static void setReservedHook(std::function<void()> hook);
};

} // namespace ns_epub

#endif
