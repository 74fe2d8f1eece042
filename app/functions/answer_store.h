// SPDX-License-Identifier: MIT
// Where the quiz answers waiting for the class report live between runs: one SQLite table in its
// own file beside the local store. Every operation runs in order on one worker thread, so neither
// its durable writes nor its reads ever hold up the game's thread, and the game's own store never
// waits for its locks. A store that cannot be opened leaves the queue working in memory only.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <QFuture>
#include <QString>
#include <QThreadPool>

#include "objects/classes/quiz_answer.h"

// One answer and the account that gave it: answers are only ever sent with that account's token.
struct QueuedAnswer {
    std::string account;
    bf::QuizAnswer answer;

    bool operator==(const QueuedAnswer&) const = default;
};

class AnswerStore {
public:
    explicit AnswerStore(QString databasePath);
    // Waits for the operations already started, then closes the file.
    ~AnswerStore();
    AnswerStore(const AnswerStore&) = delete;
    AnswerStore& operator=(const AnswerStore&) = delete;

    // Every stored answer, oldest first; none when the file cannot be read.
    QFuture<std::vector<QueuedAnswer>> load();
    void append(const QueuedAnswer& answer);
    void remove(const std::vector<std::string>& ids);
    // Drops the oldest answers past the newest `count`.
    void keepNewest(std::size_t count);
    void removeAccount(const std::string& account);
    // Completes once every operation started before it has run.
    QFuture<void> settled();

    // The file beside the local store at `storePath`: "brackenfold.sqlite" → "brackenfold-answers.sqlite".
    static QString besideStore(const QString& storePath);

private:
    bool ensureOpen();
    void run(std::function<void()> job);

    QString m_path;
    QString m_connection;
    bool m_open = false;
    bool m_failed = false;
    QThreadPool m_worker;
};
