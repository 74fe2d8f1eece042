// SPDX-License-Identifier: MIT
// The signed-in child's class on the backend, and the quiz answers reported to it. Joining and
// leaving are the player's own actions: they raise the loading overlay and show a failure (a
// wrong or closed code) as any request does. Asking for the class at start and reporting answers
// run in the background: no overlay, no dialog, no signing out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QFuture>

#include "json.h"
#include "objects/classes/quiz_answer.h"
#include "objects/classes/school_class.h"

class ClassesProvider {
public:
    QFuture<std::optional<bf::SchoolClass>> join(const std::string& code) const;
    // The class the account is in; none when it is in no class.
    QFuture<std::optional<bf::SchoolClass>> mine() const;
    QFuture<std::optional<bf::Json>> leave() const;
    // How many of `answers` the server recorded (answers it already has count as none).
    QFuture<std::optional<std::int64_t>> answers(const std::vector<bf::QuizAnswer>& answers) const;
};
