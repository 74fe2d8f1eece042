// SPDX-License-Identifier: MIT
#include "api/services/classes_provider.h"

#include "api/api.h"
#include "functions/get_data_api.h"

// Sends the class requests and the quiz answers through GetDataAPI and leaves each result
// optional, so a caller must handle an answer without a value. The requests for mine and answers
// switch to the background before call(), while join and leave keep the default.
QFuture<std::optional<bf::SchoolClass>> ClassesProvider::join(const std::string& code) const
{
    bf::Json body = bf::Json::object();
    body["code"] = code;
    return GetDataAPI<bf::SchoolClass>(api("classes/join"), GetDataAPIMethod::post, &bf::SchoolClass::fromJson)
        .call(std::move(body));
}

QFuture<std::optional<bf::SchoolClass>> ClassesProvider::mine() const
{
    return GetDataAPI<bf::SchoolClass>(api("classes/mine"), GetDataAPIMethod::get, &bf::SchoolClass::fromJson)
        .inBackground()
        .call();
}

QFuture<std::optional<bf::Json>> ClassesProvider::leave() const
{
    // Posts an empty object, not a missing body, and gives no parser, so the result stays plain
    // JSON.
    return GetDataAPI<bf::Json>(api("classes/leave"), GetDataAPIMethod::post).call(bf::Json::object());
}

QFuture<std::optional<std::int64_t>> ClassesProvider::answers(const std::vector<bf::QuizAnswer>& answers) const
{
    return GetDataAPI<std::int64_t>(api("quiz/answers"), GetDataAPIMethod::post,
                                    [](const bf::Json& value) { return value.get<std::int64_t>(); })
        .inBackground()
        .call(bf::quizAnswersBody(answers));
}
