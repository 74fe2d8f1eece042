// SPDX-License-Identifier: MIT
// Combines the writes that arrive while one combined write runs into the next one, so that many
// players' writes cost one statement and one commit. The callers' own threads do the work: the
// first to find nobody writing leads a group, the others wait for their answers and wake only
// for their own answer or for their turn to lead. A waiter whose item no group has taken within
// the queue time gives up with a StoreError, its item never written; once taken, it waits for
// the group's outcome (which the store's own statement timeout bounds).
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "store/database.h"

namespace bf::server {

template <class Item, class Answer>
class WriteGroups {
public:
    // Answers each of up to `maxGroup` items, in their order. An exception fails the whole group.
    using Apply = std::function<std::vector<Answer>(const std::vector<Item>&)>;

    WriteGroups(std::size_t maxGroup, Apply apply,
                std::chrono::milliseconds queueTime = std::chrono::seconds(10))
        : m_maxGroup(maxGroup), m_apply(std::move(apply)), m_queueTime(queueTime) {}

    Answer submit(Item item)
    {
        Waiter self{.item = std::move(item)};
        std::unique_lock lock(m_mutex);
        m_queue.push_back(&self);
        const auto ready = [this, &self] {
            return self.done || (!m_leading && m_queue.front() == &self);
        };
        if (!self.wake.wait_for(lock, m_queueTime, ready)) {
            const auto queued = std::find(m_queue.begin(), m_queue.end(), &self);
            if (queued != m_queue.end()) {
                // Not taken by any group: nothing of it reaches the database.
                m_queue.erase(queued);
                if (!m_leading && !m_queue.empty())
                    m_queue.front()->wake.notify_one();
                throw StoreError("the database took no write for too long");
            }
            self.wake.wait(lock, ready);
        }
        while (!self.done)
            lead(lock, self);
        // The next in line takes over; it may find that a newcomer already has.
        if (!m_leading && !m_queue.empty())
            m_queue.front()->wake.notify_one();
        lock.unlock();
        if (self.error)
            std::rethrow_exception(self.error);
        return std::move(*self.answer);
    }

private:
    struct Waiter {
        Item item;
        std::optional<Answer> answer;
        std::exception_ptr error;
        bool done = false;
        std::condition_variable wake;
    };

    // Runs the longest waiting items, `self` among them or ahead of it, with the lock released.
    void lead(std::unique_lock<std::mutex>& lock, Waiter& self)
    {
        m_leading = true;
        std::vector<Waiter*> group;
        while (!m_queue.empty() && group.size() < m_maxGroup) {
            group.push_back(m_queue.front());
            m_queue.pop_front();
        }
        lock.unlock();
        std::vector<Answer> answers;
        std::exception_ptr error;
        try {
            // Safe to read unlocked: every waiter of the group stays blocked until it is done.
            std::vector<Item> items;
            items.reserve(group.size());
            for (const Waiter* waiter : group)
                items.push_back(waiter->item);
            answers = m_apply(items);
            if (answers.size() != group.size())
                throw StoreError("a combined write answered the wrong number of requests");
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        for (std::size_t i = 0; i < group.size(); ++i) {
            Waiter& waiter = *group[i];
            if (error)
                waiter.error = error;
            else
                waiter.answer.emplace(std::move(answers[i]));
            waiter.done = true;
            if (&waiter != &self)
                waiter.wake.notify_one();
        }
        m_leading = false;
    }

    const std::size_t m_maxGroup;
    const Apply m_apply;
    const std::chrono::milliseconds m_queueTime;
    std::mutex m_mutex;
    std::deque<Waiter*> m_queue;
    bool m_leading = false;
};

} // namespace bf::server
