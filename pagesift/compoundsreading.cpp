#include "compoundsreading.h"

#include "platform/fitz/fitzdocument.h"

#include <algorithm>
#include <string>

namespace conversion {
namespace {

std::vector<int> risingOnce(std::vector<int> pages)
{
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    return pages;
}

} // namespace

// A page that cannot be read gives what could be read of it, as it would
// to a reading in sequence; a document that cannot be opened gives no words.
// Want of memory ends the reading with the words found so far: fewer
// broken words are joined, and the conversion goes on.
compoundsReading::compoundsReading(documentSource source, QByteArray password, std::vector<int> pages,
                                   readingWorker::drawingHook hook)
    : m_worker(std::move(source), {std::move(password)}, risingOnce(std::move(pages)),
               readingWorker::pageRange::asGiven, std::move(hook))
{
}

compoundsReading::~compoundsReading() = default;

void compoundsReading::start()
{
    m_worker.start([this](fitzDocument& document, int number) { return readPage(document, number); });
}

void compoundsReading::stop()
{
    m_worker.stop();
}

bool compoundsReading::waitForEnd(const readingWorker::cancelCheck& cancelled)
{
    return m_worker.waitForEnd(cancelled);
}

bool compoundsReading::readPage(fitzDocument& document, int number)
{
    document.readText(number - 1, m_lines);
    for (const std::u32string& line : m_lines)
        m_words.addLine(line);
    return true;
}

} // namespace conversion
