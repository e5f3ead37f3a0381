#ifndef READINGWORKER_H
#define READINGWORKER_H

#include "documentsource.h"

#include <QByteArray>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace conversion {

class fitzDocument;
class readingStop;

// A reading of a document alongside the conversion that made it: on a
// thread of its own, with a MuPDF context and an opening of the document of
// its own (fitzdocument.h), so that the conversion neither waits for it page
// by page nor hears what MuPDF says while it reads. It opens the document
// with the first of its passwords that does, then hands each of its pages
// in turn to the use's step. A stop reaches MuPDF through the reading's
// cookie, so the opening or the page under way ends in the middle.
//
// The object is used by the thread that made it; the reading ends when the
// step has had every page or said to end, when stop() is called, or at the
// latest when the object goes. A use whose step reaches members declared
// after the worker calls end() in its own destructor.
class readingWorker {
public:
    // Whether the conversion ends; asked every few milliseconds while a
    // wait lasts.
    using cancelCheck = std::function<bool()>;
    // Reads one page (1-based) on the reading's thread; false ends the
    // reading.
    using pageStep = std::function<bool(fitzDocument& document, int number)>;
    // Runs on the reading's thread before each page and once it is done.
    using idleStep = std::function<void()>;
    // For tests: called on the reading's thread before each drawing of the
    // page being read, with the reading, so a test can hold it inside a
    // page (waitUntilStopped). Must never throw.
    using drawingHook = std::function<void(readingWorker&)>;
    enum class pageRange {
        counted,   // the page tree is counted, and pages not in it are passed over
        asGiven,   // every page is handed to the step as it is
    };

    readingWorker(documentSource source, std::vector<QByteArray> passwords, std::vector<int> pages,
                  pageRange range, drawingHook hook = {});
    ~readingWorker();
    readingWorker(const readingWorker&) = delete;
    readingWorker& operator=(const readingWorker&) = delete;

    // Starts the reading, once.
    void start(pageStep step, idleStep idle = {});
    // Asks the reading to end soon, in the middle of a page if need be.
    void stop();
    bool stopped() const;
    // Stops the reading and waits for its thread.
    void end();

    // Waits until the document is open, or is not. False when cancelled
    // said the conversion ends first; the reading is stopped then.
    bool waitForOpening(documentOpening& opening, const cancelCheck& cancelled);
    // Waits until the reading has ended; false as above.
    bool waitForEnd(const cancelCheck& cancelled);
    // For a step held by a test: waits until stop() has been called, up to
    // limitMs.
    bool waitUntilStopped(int limitMs);

    // For what the reading hands over (readingqueue.h): the worker's lock,
    // under which its own waits look at what the predicates look at.
    std::unique_lock<std::mutex> lock() const { return std::unique_lock<std::mutex>(m_mutex); }
    // With the lock held: wakes every wait.
    void changedLocked() { m_changed.notify_all(); }
    bool endedLocked() const { return m_ended; }
    // With the lock held: waits until ready() holds or cancelled says the
    // conversion ends (false; the reading is stopped then).
    bool waitUnlessCancelled(std::unique_lock<std::mutex>& lock, const std::function<bool()>& ready,
                             const cancelCheck& cancelled);
    // With the lock held: waits until ready() holds (true) or the reading
    // is stopped (false).
    bool waitUnlessStopped(std::unique_lock<std::mutex>& lock, const std::function<bool()>& ready);

private:
    void run();
    void readPages();
    void publishOpening(const documentOpening& opening);
    void stopLocked();

    documentSource m_source;
    std::vector<QByteArray> m_passwords;
    std::vector<int> m_pages;
    pageRange m_range;
    pageStep m_step;
    idleStep m_idle;
    drawingHook m_drawingHook;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_opened = false;
    documentOpening m_opening;
    bool m_stop = false;
    bool m_ended = false;
    // Heard by MuPDF on the reading's thread; set with m_stop.
    const std::unique_ptr<readingStop> m_readingStop;
    std::thread m_thread;
};

} // namespace conversion

#endif
