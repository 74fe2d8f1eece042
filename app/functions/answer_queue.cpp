// SPDX-License-Identifier: MIT
#include "functions/answer_queue.h"

#include <algorithm>
#include <unordered_set>

#include "log.h"
#include "platform/continue_for.h"

// Holds answers in a deque, oldest first, and drives their delivery with one single-shot timer.
// New answers, a change of account, the end of loading and the outcome of a send can start that
// timer; its timeout runs sendNext(), which copies a batch of the current account's answers and
// leaves the originals queued until onAcknowledged() removes them by id. m_sending keeps it to one
// batch at a time. The store receives the same additions and removals, and nothing is sent until
// its content has been merged in.
AnswerQueue::AnswerQueue(std::unique_ptr<AnswerStore> store, Send send, Timing timing, QObject* parent)
    : QObject(parent), m_store(std::move(store)), m_send(std::move(send)), m_timing(timing)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { sendNext(); });
    if (!m_store) {
        m_loaded = true;
        return;
    }
    // A failed read counts as an empty store; otherwise m_loaded would stay false and sendNext()
    // would return every time.
    continueFor(this, m_store->load(), [this](const std::vector<QueuedAnswer>& stored) { takeLoaded(stored); },
                [this] { takeLoaded({}); });
}

AnswerQueue::~AnswerQueue() = default;

void AnswerQueue::takeLoaded(std::vector<QueuedAnswer> stored)
{
    // Answers added while the store was read are newer than every stored one.
    std::unordered_set<std::string> present;
    for (const QueuedAnswer& each : m_answers)
        present.insert(each.answer.id);
    // An id already in memory wins over its stored copy, so merging does not queue an answer
    // twice.
    std::erase_if(stored, [&](const QueuedAnswer& each) { return present.contains(each.answer.id); });
    m_answers.insert(m_answers.begin(), std::make_move_iterator(stored.begin()), std::make_move_iterator(stored.end()));
    m_loaded = true;
    dropPastBound();
    Q_EMIT loadedFromStore();
    if (m_account && waitingForAccount() > 0)
        scheduleSend(std::chrono::milliseconds(0));
}

void AnswerQueue::setAccount(std::optional<std::string> account)
{
    if (account == m_account)
        return;
    m_account = std::move(account);
    // The failures belonged to the previous account, so the new one starts with the shortest retry
    // wait and no pending timer.
    m_failures = 0;
    m_timer.stop();
    if (m_account && m_loaded && waitingForAccount() > 0)
        scheduleSend(std::chrono::milliseconds(0));
}

void AnswerQueue::add(const std::string& account, const bf::QuizAnswer& answer)
{
    m_answers.push_back(QueuedAnswer{.account = account, .answer = answer});
    if (m_store)
        m_store->append(m_answers.back());
    if (m_answers.size() > kBound)
        dropPastBound();
    // A timer already running (gathering, or waiting to retry) takes this answer along.
    if (!m_sending && !m_timer.isActive())
        scheduleSend(m_timing.gather);
}

void AnswerQueue::forgetAccount(const std::string& account)
{
    std::erase_if(m_answers, [&](const QueuedAnswer& each) { return each.account == account; });
    if (m_store)
        m_store->removeAccount(account);
}

void AnswerQueue::dropPastBound()
{
    if (m_answers.size() <= kBound)
        return;
    bf::logLine("Answer queue: dropped the " + std::to_string(m_answers.size() - kBound)
                + " oldest answers not yet sent");
    // The front holds the oldest answers: with 3002 queued, the first 2 go.
    m_answers.erase(m_answers.begin(), m_answers.end() - std::ptrdiff_t(kBound));
    if (m_store)
        m_store->keepNewest(kBound);
}

std::chrono::milliseconds AnswerQueue::retryDelay() const
{
    // With the default timing the waits are 5 s, 10 s, 20 s and so on; the eighth failure would
    // give 640 s and is cut to 600 s. The loop stops at the limit, so many failures cannot
    // overflow the delay.
    std::chrono::milliseconds delay = m_timing.firstRetry;
    for (int i = 1; i < m_failures && delay < m_timing.longestRetry; ++i)
        delay *= 2;
    return std::min(delay, m_timing.longestRetry);
}

void AnswerQueue::scheduleSend(std::chrono::milliseconds after)
{
    // Starting a running timer restarts it, so the latest wait replaces the earlier one.
    m_timer.start(after);
}

std::size_t AnswerQueue::waitingForAccount() const
{
    if (!m_account)
        return 0;
    return std::size_t(std::count_if(m_answers.begin(), m_answers.end(),
                                     [this](const QueuedAnswer& each) { return each.account == *m_account; }));
}

void AnswerQueue::sendNext()
{
    // A timeout in one of the first three states is simply dropped; the outcome of the send,
    // takeLoaded() or setAccount() schedules again once that state ends.
    if (m_sending || !m_loaded || !m_account || !m_send)
        return;
    std::vector<bf::QuizAnswer> batch;
    std::vector<std::string> ids;
    for (const QueuedAnswer& each : m_answers) {
        if (each.account != *m_account)
            continue;
        batch.push_back(each.answer);
        ids.push_back(each.answer.id);
        if (batch.size() == kBatch)
            break;
    }
    if (batch.empty())
        return;
    m_sending = true;
    // The ids travel with the callback because the queue may change during the send, so positions
    // would no longer match. The returned count is ignored: an acknowledgement covers the whole
    // batch.
    continueFor(
        this, m_send(batch), [this, ids](const std::optional<std::int64_t>&) { onAcknowledged(ids); },
        [this] { onFailed(); });
}

void AnswerQueue::onAcknowledged(const std::vector<std::string>& ids)
{
    m_sending = false;
    m_failures = 0;
    const std::unordered_set<std::string> sent(ids.begin(), ids.end());
    std::erase_if(m_answers, [&](const QueuedAnswer& each) { return sent.contains(each.answer.id); });
    if (m_store)
        m_store->remove(ids);
    Q_EMIT acknowledged(ids.size());
    if (waitingForAccount() > 0)
        scheduleSend(std::chrono::milliseconds(0));
}

void AnswerQueue::onFailed()
{
    // The answers were never taken out of the queue, so the next try picks them up again from the
    // front.
    m_sending = false;
    ++m_failures;
    bf::logLine("Answer queue: a report failed; the next try in "
                + std::to_string(retryDelay().count()) + " ms");
    scheduleSend(retryDelay());
}
