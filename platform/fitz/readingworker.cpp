/*
 * Runs a reading on its own thread. run opens the document, publishes the opening, hands each
 * chosen page to the step, and at last marks the reading ended. m_opened, m_opening, m_stop and
 * m_ended are all guarded by m_mutex. Each change to them wakes m_changed, and the queue's waits
 * listen on m_changed too. A stop sets m_stop and the MuPDF cookie together, so a push waiting on
 * the bound ends, and so does a page in the middle of MuPDF.
 */
#include "readingworker.h"

#include "fitzdocument.h"
#include "readingstop.h"

#include <chrono>
#include <new>

namespace conversion {
namespace {

// How often a conversion waiting for a reading looks whether it is cancelled.
constexpr int kCancelLookMs = 10;

} // namespace

readingWorker::readingWorker(documentSource source, std::vector<QByteArray> passwords, std::vector<int> pages,
                             pageRange range, drawingHook hook)
    : m_source(std::move(source)), m_passwords(std::move(passwords)), m_pages(std::move(pages)), m_range(range),
      m_drawingHook(std::move(hook)), m_readingStop(std::make_unique<readingStop>())
{
}

readingWorker::~readingWorker()
{
    end();
}

void readingWorker::start(pageStep step, idleStep idle)
{
    // While the thread is joinable, a second call changes nothing, and the running thread keeps
    // the step and idle it was given.
    if (m_thread.joinable())
        return;
    m_step = std::move(step);
    m_idle = std::move(idle);
    m_thread = std::thread(&readingWorker::run, this);
}

void readingWorker::stop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    stopLocked();
}

void readingWorker::stopLocked()
{
    m_stop = true;
    // The cookie is set here as well as m_stop, as MuPDF only looks at the cookie.
    m_readingStop->stop();
    m_changed.notify_all();
}

bool readingWorker::stopped() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stop;
}

void readingWorker::end()
{
    stop();
    // The destructor calls end too; the joinable check makes a second end harmless.
    if (m_thread.joinable())
        m_thread.join();
}

bool readingWorker::waitForOpening(documentOpening& opening, const cancelCheck& cancelled)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The wait also ends once the reading has ended, so it never waits on a thread that has
    // finished.
    if (!waitUnlessCancelled(lock, [this] { return m_opened || m_ended; }, cancelled))
        return false;
    opening = m_opening;
    return true;
}

bool readingWorker::waitForEnd(const cancelCheck& cancelled)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return waitUnlessCancelled(lock, [this] { return m_ended; }, cancelled);
}

bool readingWorker::waitUntilStopped(int limitMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // True once stop() has been called; false when limitMs passes first.
    return m_changed.wait_for(lock, std::chrono::milliseconds(limitMs), [this] { return m_stop; });
}

bool readingWorker::waitUnlessCancelled(std::unique_lock<std::mutex>& lock, const std::function<bool()>& ready,
                                        const cancelCheck& cancelled)
{
    // With a predicate, wait_for is false only when 10 ms pass with ready() still false. cancelled
    // is asked with the lock released, so it may call stop() or stopped(), which lock the same
    // mutex, without deadlocking.
    while (!m_changed.wait_for(lock, std::chrono::milliseconds(kCancelLookMs), ready)) {
        lock.unlock();
        const bool ends = cancelled();
        lock.lock();
        if (ends) {
            stopLocked();
            return false;
        }
    }
    return true;
}

bool readingWorker::waitUnlessStopped(std::unique_lock<std::mutex>& lock, const std::function<bool()>& ready)
{
    // m_stop is in the predicate, so the notify in stopLocked wakes this wait too.
    m_changed.wait(lock, [this, &ready] { return m_stop || ready(); });
    return !m_stop;
}

// Want of memory ends the reading with what the step has done so far; when
// it comes before the opening was told, the opening fails for that reason,
// so the conversion can say why.
void readingWorker::run()
{
    try {
        readPages();
    } catch (const std::bad_alloc&) {
        documentOpening failed;
        failed.error = QStringLiteral("out of memory");
        publishOpening(failed);
    }
    // idle runs one last time, even after a failure, before m_ended is set, so waitForEnd returns
    // only after it.
    if (m_idle)
        m_idle();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ended = true;
    m_changed.notify_all();
}

// The first opening told is the one the conversion waits for.
void readingWorker::publishOpening(const documentOpening& opening)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only the first opening is kept: a failure for want of memory after the opening was published
    // leaves the published one.
    if (m_opened)
        return;
    m_opening = opening;
    m_opened = true;
    m_changed.notify_all();
}

void readingWorker::readPages()
{
    // The document gets the reading's stop, so its reads and pages end when the reading is
    // stopped.
    fitzDocument document(finishedPages(), m_readingStop.get());
    if (m_drawingHook)
        document.setDrawingHook([this] { m_drawingHook(*this); });
    documentOpening opening = document.open(m_source, m_passwords);
    const bool open = opening.state == openState::open;
    if (open && m_range == pageRange::counted)
        opening.pageCount = document.pageCount(&opening.claimedPages);
    publishOpening(opening);
    if (!open)
        return;
    for (const int number : m_pages) {
        // With pageCount 10, the pages {0, 3, 12} give the step only page 3.
        if (m_range == pageRange::counted && (number < 1 || number > opening.pageCount))
            continue;
        if (m_idle)
            m_idle();
        // Looked at before each page, so a stop between pages ends the reading before the next one
        // starts.
        if (stopped() || !m_step(document, number))
            break;
    }
}

} // namespace conversion
