// SPDX-License-Identifier: MIT
#include "answer_retention.h"

#include "http/auth.h"
#include "log.h"
#include "rules/class_rules.h"
#include "store/classes.h"
#include "store/database.h"

#include <chrono>

namespace bf::server {

// The first pass runs on the caller's thread, so construction waits for it; the hourly thread
// starts only afterwards.
AnswerRetention::AnswerRetention(Classes& classes, int keepDays)
    : m_classes(classes), m_keepDays(keepDays)
{
    runOnce();
    m_thread = std::thread([this] {
        std::unique_lock lock(m_mutex);
        // False after a full hour without a stop, true once stopping. The mutex is released during
        // the deletion so that the destructor can set the flag meanwhile.
        while (!m_wake.wait_for(lock, std::chrono::hours(1), [this] { return m_stopping; })) {
            lock.unlock();
            runOnce();
            lock.lock();
        }
    });
}

AnswerRetention::~AnswerRetention()
{
    {
        // Setting the flag under the mutex closes the gap between the thread's check and its
        // sleep; a wake lost there could hold up join for an hour.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void AnswerRetention::runOnce()
{
    // Today and the keepDays days before it stay.
    const std::int64_t firstKept = localDay(secondsSinceEpoch()) - m_keepDays;
    try {
        const std::int64_t deleted = m_classes.forgetDaysBefore(firstKept);
        if (deleted > 0)
            logLine("deleted " + std::to_string(deleted) + " answers older than "
                    + std::to_string(m_keepDays) + " days");
    } catch (const StoreError& error) {
        // Tried again within the hour.
        logLine(std::string("could not delete old answers: ") + error.what());
    }
}

} // namespace bf::server
