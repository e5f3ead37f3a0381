#ifndef DOCUMENTSOURCE_H
#define DOCUMENTSOURCE_H

// platform/fitz/ is the one door to MuPDF. Text mode's engine (pagesift/),
// page capture (convert/) and the preview open a PDF here, read it on a
// context made here, and learn here what of a page was lost. Its files may
// include MuPDF, Qt Core and platform/os/, never pagesift/. The headers the
// engine includes name MuPDF's types by declaration only, so MuPDF's own
// headers stay behind this folder.

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

struct fz_context;
struct fz_document;

class RegularFile;

namespace conversion {

class readingStop;

enum class openState { open, cannotOpen, needsPassword, wrongPassword };

// How an opening of a document went.
struct documentOpening {
    openState state = openState::cannotOpen;
    QString error;              // MuPDF's message when it cannot be opened
    QByteArray password;        // the one that opened it, if it needed one
    int pageCount = -1;         // pages that exist, when the reading counted them; -1 when the tree cannot be read
    long long claimedPages = -1;  // the number the page tree names, which may be more
    QString language;           // the language the open document declares, as written; empty when none
};

// The PDF a parse reads, opened once as a RegularFile, and the one place
// that opens the document in it for each reading on a context of its own,
// with its passwords: the pages read ahead, the hyphenated words read
// alongside, Picture mode's pages and the preview's. No reading
// opens the path again, so both read the same file whatever is later put at
// its path. A copy shares the file.
class documentSource {
public:
    // A named pipe or anything else that is no regular file is refused
    // without waiting; refusal() then says why.
    explicit documentSource(const QString& path);
    // The PDF in a file already opened.
    explicit documentSource(std::shared_ptr<const RegularFile> file);

    // Null when the file was refused.
    const std::shared_ptr<const RegularFile>& file() const { return m_file; }
    const QString& refusal() const { return m_refusal; }

    // The document, opened on ctx with the PDF reader whatever the file is
    // called; every read of it ends once stop (when given, to outlive the
    // document) is stopped. Throws MuPDF's error when it cannot be opened
    // (or the file was refused): call it inside fz_try.
    fz_document* open(fz_context* ctx, const readingStop* stop = nullptr) const;

private:
    // Before the file, which is opened with it.
    QString m_refusal;
    std::shared_ptr<const RegularFile> m_file;
};

// Whether an open document needs a password before it can be read; one
// whose lock cannot be looked at does. Every check of a lock asks this, so
// no two of them disagree. Call it outside fz_try.
bool needsPassword(fz_context* ctx, fz_document* doc);

// Unlocks an open document that needs a password with the first of the
// passwords that opens it, empty ones skipped. The state is open (with the
// password that did it, if one was needed), needsPassword when none was
// given, or wrongPassword; a locked document stays open, to be tried again.
// Call it outside fz_try.
documentOpening unlockDocument(fz_context* ctx, fz_document* doc, const std::vector<QByteArray>& passwords);

} // namespace conversion

#endif
