// SPDX-License-Identifier: MIT
// The quiz answers on their way to the class: kept in order, in memory and in the answer store,
// and sent in batches in the background until the server has acknowledged them.
//
// Rules: an answer is added in constant time and nothing else happens on the quiz's turn; a
// batch goes out a moment after the last answer (so the answers of a few questions travel
// together) or at once when a full batch is waiting; only the current account's answers are
// sent, with its token; an answer leaves the queue only when the server has acknowledged the
// batch it was in, so a failed or lost send is sent again with the same ids (which the server
// records once); a failure waits longer each time before the next try; past the bound the oldest
// answers are dropped. Nothing here shows anything to the player.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QFuture>
#include <QObject>
#include <QTimer>

#include "functions/answer_store.h"

// How long a batch gathers answers, and the waits after failures (doubling up to the longest).
struct AnswerQueueTiming {
    std::chrono::milliseconds gather{3000};
    std::chrono::milliseconds firstRetry{5000};
    std::chrono::milliseconds longestRetry{std::chrono::minutes(10)};
};

class AnswerQueue : public QObject {
    Q_OBJECT
public:
    // Sends one batch; completes with how many the server recorded, or fails.
    using Send = std::function<QFuture<std::optional<std::int64_t>>(const std::vector<bf::QuizAnswer>&)>;

    static constexpr std::size_t kBatch = 100;
    static constexpr std::size_t kBound = 3000;

    using Timing = AnswerQueueTiming;

    // `store` may be null (the queue then lives in memory only). The stored answers are read at
    // once, on the store's thread.
    AnswerQueue(std::unique_ptr<AnswerStore> store, Send send, Timing timing = {}, QObject* parent = nullptr);
    ~AnswerQueue() override;

    // The account whose answers are sent now (the signed-in player in a class); none sends nothing.
    void setAccount(std::optional<std::string> account);
    const std::optional<std::string>& account() const { return m_account; }

    void add(const std::string& account, const bf::QuizAnswer& answer);
    // Forgets an account's answers (it left its class: nobody would record them).
    void forgetAccount(const std::string& account);

    std::size_t size() const { return m_answers.size(); }
    const std::deque<QueuedAnswer>& answers() const { return m_answers; }
    bool loaded() const { return m_loaded; }
    bool sending() const { return m_sending; }
    // The wait before the next try after the failures so far.
    std::chrono::milliseconds retryDelay() const;
    AnswerStore* store() const { return m_store.get(); }

Q_SIGNALS:
    // The server acknowledged a batch of `count` answers.
    void acknowledged(std::size_t count);
    void loadedFromStore();

private:
    void takeLoaded(std::vector<QueuedAnswer> stored);
    void dropPastBound();
    void scheduleSend(std::chrono::milliseconds after);
    void sendNext();
    void onAcknowledged(const std::vector<std::string>& ids);
    void onFailed();
    std::size_t waitingForAccount() const;

    std::unique_ptr<AnswerStore> m_store;
    Send m_send;
    Timing m_timing;
    std::deque<QueuedAnswer> m_answers;
    std::optional<std::string> m_account;
    bool m_loaded = false;
    bool m_sending = false;
    int m_failures = 0;
    QTimer m_timer;
};
