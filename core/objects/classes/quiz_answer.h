// SPDX-License-Identifier: MIT
// One answer of the quiz as the game reports it to the class: `id` is a UUID the game makes, so a
// batch sent again records nothing twice; `question` is the question's stable key; `at` is the
// game's clock when the answer was given.
#pragma once

#include <cstdint>
#include <vector>

#include "json.h"

namespace bf {

struct QuizAnswer {
    std::string id;
    std::string question;
    bool right = false;
    std::int64_t at = 0; // seconds since 1970-01-01 UTC

    // `at` is written as ISO 8601 UTC ("2026-12-16T08:30:00Z"), as the server writes its times.
    Json toJson() const;
    bool operator==(const QuizAnswer&) const = default;
};

// The body of one report: {"answers": [...]}.
Json quizAnswersBody(const std::vector<QuizAnswer>& answers);

// ISO 8601 UTC to the second.
std::string isoTimeOf(std::int64_t secondsSinceEpoch);

} // namespace bf
