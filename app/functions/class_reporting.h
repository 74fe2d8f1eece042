// SPDX-License-Identifier: MIT
// The signed-in child's class, and the report of their quiz answers to it.
//
// The class is known from the server (asked in the background each time the start route enters
// for a signed-in player, and answered by joining or leaving) and stored with the account, so a
// child who plays offline still has their answers queued. A player without account, or one in no
// class, queues nothing.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QFuture>
#include <QObject>

#include "functions/answer_queue.h"
#include "objects/classes/school_class.h"
#include "objects/data_animal.h"
#include "platform/observable.h"

class ClassReporting : public QObject {
    Q_OBJECT
public:
    static ClassReporting& instance();
    // Tests start again from nothing (another store, another backend); the game never calls it.
    static void resetForTests();

    // The signed-in player's class; none for a player in no class or without account.
    Observable<std::optional<bf::SchoolClass>> schoolClass;

    // For the signed-in player: the class stored for the account at once, then the server's word.
    // A failed request keeps what was stored and shows nothing.
    void refresh();
    // Nobody is signed in (a player without account, or signed out): nothing is queued or sent.
    void signedOut();

    // The player's own actions: the request runner shows a failure (a wrong or closed code) and
    // the result fails; on success the class is held and stored.
    QFuture<void> join(const QString& code);
    QFuture<void> leave();

    // The quiz's turn: queues the answer when the player is in a class and the question has its
    // stable key. Constant time; the store and the network work later, elsewhere.
    void recordAnswer(const bf::QuestionsBean& question, bool right);

    AnswerQueue& queue();

private:
    ClassReporting();
    // The signed-in account's key, or none.
    static std::optional<std::string> currentAccount();
    void hold(const std::string& account, const std::optional<bf::SchoolClass>& joined);
    QFuture<std::optional<bool>> store(const std::string& account, const std::optional<bf::SchoolClass>& joined);

    std::unique_ptr<AnswerQueue> m_queue;
};
