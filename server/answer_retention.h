// SPDX-License-Identifier: MIT
// Deletes the children's answers older than --keep-answers-days: once at start, then every hour,
// on a thread of its own. Every instance of a cluster does it; the deletes do not mind.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace bf::server {

class Classes;

class AnswerRetention {
public:
    AnswerRetention(Classes& classes, int keepDays);
    ~AnswerRetention();
    AnswerRetention(const AnswerRetention&) = delete;
    AnswerRetention& operator=(const AnswerRetention&) = delete;

    // Deletes what is due now.
    void runOnce();

private:
    Classes& m_classes;
    const int m_keepDays;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace bf::server
