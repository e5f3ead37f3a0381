#ifndef COMPOUNDSREADING_H
#define COMPOUNDSREADING_H

#include "hyphenatedwords.h"
#include "platform/fitz/readingworker.h"

#include <QByteArray>

#include <string>
#include <vector>

namespace conversion {

// The document's hyphenated words (hyphenatedwords.h), gathered from the
// text of the pages being converted by a reading that runs alongside the
// conversion (readingworker.h). It reads each page once, in rising order,
// whatever order the pages are converted in.
//
// The object is used by the thread that made it; the reading ends when it
// has read every page, when stop() is called, or at the latest when the
// object goes.
class compoundsReading {
public:
    // pages: 1-based; password: the one that opened the document, if any;
    // hook: a test seam (readingworker.h).
    compoundsReading(documentSource source, QByteArray password, std::vector<int> pages, readingWorker::drawingHook hook = {});
    ~compoundsReading();
    compoundsReading(const compoundsReading&) = delete;
    compoundsReading& operator=(const compoundsReading&) = delete;

    // Starts the reading, once.
    void start();
    // Asks the reading to end soon, in the middle of a page if need be.
    void stop();

    // Waits until the reading has ended, looking every few milliseconds
    // whether cancelled() says the conversion ends; false when it does (the
    // reading is stopped then).
    bool waitForEnd(const readingWorker::cancelCheck& cancelled);
    // Once the reading has ended unstopped: the words of every page, as far
    // as each could be read (none when the document could not be opened).
    const hyphenatedWords& words() const { return m_words; }

private:
    bool readPage(fitzDocument& document, int number);

    hyphenatedWords m_words;
    std::vector<std::u32string> m_lines;
    // Last: its reading reaches the members above.
    readingWorker m_worker;
};

} // namespace conversion

#endif
