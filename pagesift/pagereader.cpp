#include "pagereader.h"

#include "pagelayout.h"
#include "pictureplacement.h"
#include "platform/fitz/fitzdocument.h"

#include <algorithm>
#include <new>

namespace conversion {
namespace {

// What the pages read ahead may hold before the reading waits: a few
// megabytes, so that memory does not grow with the document.
constexpr std::size_t kWaitingWeight = 4u << 20;
// A character of a page record, with its share of the runs and lines.
constexpr std::size_t kCharacterWeight = 16;

// A page that cannot be loaded is left out; one whose content could be
// loaded or run only in part keeps what was read.
pageRead readPage(fitzDocument& document, int number)
{
    pageRead page;
    page.number = number;
    pageContent content;
    QString error;
    if (!document.readPage(number - 1, content, &error, &page.problem)) {
        page.problem = error;
        return page;
    }
    std::stable_sort(content.pictures.begin(), content.pictures.end(), [](const pagePicture& a, const pagePicture& b) {
        return a.y0 != b.y0 ? a.y0 < b.y0 : a.x0 < b.x0;
    });
    std::vector<layoutSection> sections = arrangePage(content);
    placePictures(content, sections);
    page.record = buildPageRecord(content, sections);
    document.picturesKept();
    std::size_t characters = 0;
    for (const glyphLine& line : content.lines)
        characters += line.glyphs.size();
    page.weight = characters * kCharacterWeight;
    for (const pagePicture& picture : content.pictures)
        page.weight += static_cast<std::size_t>(picture.bytes.size() + picture.pixels.samples.size());
    page.pictures = std::move(content.pictures);
    return page;
}

// Want of memory on this thread ends only the page it was read for, which
// is reported as not read; its pictures are decoded again where met again.
pageRead readOneWhole(fitzDocument& document, int number)
{
    try {
        return readPage(document, number);
    } catch (const std::bad_alloc&) {
        document.picturesLost();
        pageRead page;
        page.number = number;
        page.problem = QStringLiteral("out of memory");
        return page;
    }
}

} // namespace

pageReader::pageReader(documentSource source, std::vector<QByteArray> passwords, std::vector<int> pages,
                       readingWorker::drawingHook hook)
    : m_worker(std::move(source), std::move(passwords), std::move(pages), readingWorker::pageRange::counted,
               std::move(hook)),
      m_queue(m_worker, kWaitingWeight)
{
}

// The reading's step reaches the queue, which goes after the worker.
pageReader::~pageReader()
{
    m_worker.end();
}

documentOpening pageReader::open(const std::function<bool()>& cancelled)
{
    m_worker.start([this](fitzDocument& document, int number) { return readOne(document, number); },
                   [this] { m_queue.freeDone(); });
    documentOpening opening;
    if (!m_worker.waitForOpening(opening, cancelled))
        return documentOpening();
    return opening;
}

bool pageReader::next(pageRead& page, const std::function<bool()>& cancelled)
{
    return m_queue.next(page, cancelled);
}

void pageReader::done(pageRead page)
{
    m_queue.done(std::move(page));
}

void pageReader::stop()
{
    m_worker.stop();
}

bool pageReader::readOne(fitzDocument& document, int number)
{
    return m_queue.push(readOneWhole(document, number));
}

} // namespace conversion
