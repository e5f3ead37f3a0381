#ifndef FITZDOCUMENT_H
#define FITZDOCUMENT_H

#include "documentsource.h"
#include "finishedpages.h"
#include "fitzcontext.h"
#include "lostcontent.h"
#include "pictureintake.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <string>
#include <vector>

struct fz_context;
struct fz_document;

namespace conversion {

class readingStop;
struct pageContent;

// The parser's one door to MuPDF: a context made on the thread that builds
// this object, and at most one open document. Use it on that thread only.
// Every operation on a closed document does nothing and says so.
class fitzDocument {
public:
    // releases: when the parsed objects of pages done are let go. stop,
    // when given, must outlive this object: once stopped, the opening and
    // the page being read end part way (the page then counts as not read).
    explicit fitzDocument(finishedPages releases = finishedPages(), readingStop* stop = nullptr);
    ~fitzDocument();
    fitzDocument(const fitzDocument&) = delete;
    fitzDocument& operator=(const fitzDocument&) = delete;

    // False when MuPDF could not make its context (out of memory).
    bool hasContext() const;

    // Opens the source's document on this object's context: a reading of
    // its own, whichever thread the source was made on, unlocked with the
    // first of the passwords that opens it (documentsource.h). When the
    // state is not open, nothing is open: error says why the source's file
    // was refused or MuPDF cannot read it.
    documentOpening open(const documentSource& source, const std::vector<QByteArray>& passwords = {});
    bool isOpen() const;
    // The pages the page tree holds (pagetree.h); -1 when nothing is open
    // or the tree cannot be read. *claimed, when given, gets the number the
    // tree names, which may be more.
    int pageCount(long long* claimed = nullptr) const;

    // The text lines, fonts and pictures of the page with 0-based index,
    // pictures as files, those met before (on this page or one kept) only
    // by their key (pictureintake.h); a picture drawn again stands in each
    // place. False when the page cannot be loaded at all (*error says why).
    // True otherwise, with *damage empty when the page was read whole, or
    // what was lost when it is damaged by the list of lostcontent.h (the
    // page then holds what could be read).
    bool readPage(int index, pageContent& out, QString* error, QString* damage);
    // Whether the caller kept the page last read, and with it the files of
    // its pictures: only then do later pages name them by their key alone;
    // those of a page lost are decoded again when met again.
    void picturesKept();
    void picturesLost();

    // Only the characters of each line of text of the page, for a quick
    // look at the whole document; nothing is reported. False when the page
    // cannot be read or the reading was stopped.
    bool readText(int index, std::vector<std::u32string>& lines);

    // For tests: called on this object's thread before each drawing of a
    // page being read, so a test can hold the reading inside a page. Must
    // never throw.
    void setDrawingHook(std::function<void()> hook) { m_drawingHook = std::move(hook); }

private:
    void close();

    fitzContext m_context;
    fz_context* const m_ctx = m_context.get();
    fz_document* m_doc = nullptr;
    finishedPages m_finishedPages;
    readingStop* m_stop;
    lostContent m_lostContent;
    // After the context, so its pictures are let go first.
    pictureIntake m_pictures{m_ctx, m_stop};
    std::function<void()> m_drawingHook;
};

} // namespace conversion

#endif
