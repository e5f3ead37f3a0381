#ifndef READINGQUEUE_H
#define READINGQUEUE_H

#include "readingworker.h"

#include <cstddef>
#include <deque>
#include <vector>

namespace conversion {

// What a reading (readingworker.h) hands over, waiting in the order read
// until the conversion takes it. When what waits reaches the bound (the sum
// of the items' weight members, in bytes), the reading waits, so memory
// does not grow with the document. An item the conversion is done with goes
// back, to be freed by the reading, which made it: each thread's allocator
// keeps what it frees for its own next blocks, and a reading's blocks kept
// by the book's long-lived data would scatter both.
template <typename Item>
class readingQueue {
public:
    readingQueue(readingWorker& worker, std::size_t bound) : m_worker(worker), m_bound(bound) {}

    // On the reading's thread: waits while what waits is at the bound (one
    // item always goes in); false when the reading was stopped meanwhile.
    bool push(Item item)
    {
        auto lock = m_worker.lock();
        if (!m_worker.waitUnlessStopped(lock, [this] { return m_waiting.empty() || m_weight < m_bound; }))
            return false;
        m_weight += item.weight;
        m_waiting.push_back(std::move(item));
        m_worker.changedLocked();
        return true;
    }

    // The next item; false when cancelled said the conversion ends (the
    // reading is stopped then), or when the reading ended with none left.
    bool next(Item& item, const readingWorker::cancelCheck& cancelled)
    {
        auto lock = m_worker.lock();
        if (!m_worker.waitUnlessCancelled(lock, [this] { return !m_waiting.empty() || m_worker.endedLocked(); },
                                          cancelled))
            return false;
        if (m_waiting.empty())
            return false;
        item = std::move(m_waiting.front());
        m_waiting.pop_front();
        m_weight -= item.weight;
        m_worker.changedLocked();
        return true;
    }

    // An item handed over and done with; freed here once the reading ended.
    void done(Item item)
    {
        auto lock = m_worker.lock();
        if (!m_worker.endedLocked())
            m_done.push_back(std::move(item));
    }

    // On the reading's thread: frees the items done with.
    void freeDone()
    {
        std::vector<Item> freed;
        auto lock = m_worker.lock();
        freed.swap(m_done);
        lock.unlock();
    }

private:
    readingWorker& m_worker;
    const std::size_t m_bound;
    std::deque<Item> m_waiting;
    std::vector<Item> m_done;
    std::size_t m_weight = 0;
};

} // namespace conversion

#endif
