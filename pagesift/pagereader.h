#ifndef PAGEREADER_H
#define PAGEREADER_H

#include "pagerecord.h"
#include "platform/fitz/pagecontent.h"
#include "platform/fitz/readingqueue.h"
#include "platform/fitz/readingworker.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace conversion {

class fitzDocument;

// A requested page as read, waiting for its turn to be handed over.
struct pageRead {
    int number = 0;
    QString problem;                       // why it was left out or is damaged; empty when read whole
    std::unique_ptr<pageRecord> record;    // null when the page could not be loaded
    std::vector<pagePicture> pictures;     // top to bottom, left to right; not in the record yet
    std::size_t weight = 0;                // bytes it holds, roughly
};

// Opens the document and reads the requested pages, on a reading of its
// own (readingworker.h), ahead of the conversion that hands them over: while
// a page goes into the book, the next ones are read. Pages wait in request
// order until what waits reaches a bound; then the reading waits
// (readingqueue.h). The object is used by the thread that made it; the
// reading ends when every page is read, when stop() is called, or when the
// object goes, in the middle of the opening or of a page if need be.
class pageReader {
public:
    // passwords: tried in order when the document needs one; empty ones
    // are skipped. pages: 1-based, in request order; those not in the
    // document are passed over. hook: a test seam (readingworker.h).
    pageReader(documentSource source, std::vector<QByteArray> passwords, std::vector<int> pages,
               readingWorker::drawingHook hook = {});
    ~pageReader();
    pageReader(const pageReader&) = delete;
    pageReader& operator=(const pageReader&) = delete;

    // Starts the reading and waits until the document is open, or is not,
    // looking every few milliseconds whether cancelled() says the
    // conversion ends; the reading is stopped then, and the document
    // counts as not opened.
    documentOpening open(const std::function<bool()>& cancelled);
    // The next page that is in the document, in request order; waits for
    // it, looking every few milliseconds whether cancelled() says the
    // conversion ends. False when it does, or when the reading ended first;
    // the reading is stopped then.
    bool next(pageRead& page, const std::function<bool()>& cancelled);
    // A page handed over, to be freed by the reading, which made it.
    void done(pageRead page);
    void stop();

private:
    bool readOne(fitzDocument& document, int number);

    readingWorker m_worker;
    readingQueue<pageRead> m_queue;
};

} // namespace conversion

#endif
