// SPDX-License-Identifier: MIT
#include "objects/classes/quiz_answer.h"

#include <ctime>

namespace bf {

// Turns quiz answers into the JSON body of a report: quizAnswersBody writes the list through
// QuizAnswer::toJson, which formats the time with isoTimeOf, where 0 gives "1970-01-01T00:00:00Z".
std::string isoTimeOf(std::int64_t secondsSinceEpoch)
{
    const std::time_t time = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm utc{};
    gmtime_r(&time, &utc);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

Json QuizAnswer::toJson() const
{
    Json out = Json::object();
    out["id"] = id;
    out["question"] = question;
    out["right"] = right;
    out["at"] = isoTimeOf(at);
    return out;
}

// An empty list still gives an "answers" array, with no elements.
Json quizAnswersBody(const std::vector<QuizAnswer>& answers)
{
    Json body = Json::object();
    body["answers"] = json::array(answers);
    return body;
}

} // namespace bf
