// SPDX-License-Identifier: MIT
// classes/... and quiz/answers: a child joins a teacher's class with its code, and the game sends
// the child's answers for the teacher's page.
#include "http/child_messages.h"
#include "http/guarded.h"
#include "http/routes.h"
#include "http/services.h"
#include "rules/class_rules.h"

#include <set>

namespace bf::server {

namespace {

Json classJson(const SchoolClass& schoolClass)
{
    return Json{{"id", schoolClass.id}, {"name", schoolClass.name}, {"teacher", schoolClass.teacherName}};
}

// Wrong codes count against the account as wrong passwords do against a name, in the same
// throttle (shared by every instance); a user name cannot hold '#', so the keys never meet.
std::string codeThrottleKey(const Account& account)
{
    return "#class-code " + account.id;
}

void join(Services& services, const Request& request, Response& response)
{
    const auto account = services.authenticator.signedIn(request, response);
    if (!account)
        return;
    const std::string typed = requiredText(bodyObject(request), "code");
    const std::string throttled = codeThrottleKey(*account);
    const auto wait = services.loginThrottle.admit(throttled);
    if (wait.count() > 0) {
        answerFailure(response, 429,
                      messages::tooManyWrongClassCodes(messageLanguage(request), wait.count()));
        return;
    }
    const auto code = normalisedJoinCode(typed);
    const auto joined = code ? services.classes.join(account->id, *code, secondsSinceEpoch())
                             : std::nullopt;
    if (!joined) {
        answerFailure(response, 404, messages::wrongClassCode(messageLanguage(request)));
        return;
    }
    services.loginThrottle.recordSuccess(throttled);
    answerValue(response, classJson(*joined));
}

void mine(Services& services, const Request& request, Response& response)
{
    const auto account = services.authenticator.signedIn(request, response);
    if (!account)
        return;
    const auto schoolClass = services.classes.ofChild(account->id);
    answerValue(response, schoolClass ? classJson(*schoolClass) : Json(nullptr));
}

void leave(Services& services, const Request& request, Response& response)
{
    const auto account = services.authenticator.signedIn(request, response);
    if (!account)
        return;
    services.classes.leave(account->id);
    answerValue(response, nullptr);
}

// One answer of a batch; throws BadRequest naming the answer at `index` when it is malformed.
ClassAnswer answerAt(const Json& item, std::size_t index, std::int64_t receivedAt)
{
    const std::string where = "answers[" + std::to_string(index) + "]";
    if (!item.is_object())
        throw BadRequest("'" + where + "' must be an object");
    const Json* id = json::field(item, "id");
    const Json* question = json::field(item, "question");
    const Json* right = json::field(item, "right");
    const Json* at = json::field(item, "at");
    if (!id || !id->is_string() || id->get<std::string>().empty()
        || id->get<std::string>().size() > kMaxAnswerIdBytes)
        throw BadRequest("'" + where + ".id' must be a text of 1 to "
                         + std::to_string(kMaxAnswerIdBytes) + " bytes");
    if (!question || !question->is_string() || question->get<std::string>().empty()
        || question->get<std::string>().size() > kMaxQuestionKeyBytes)
        throw BadRequest("'" + where + ".question' must be a question's key");
    if (!right || !right->is_boolean())
        throw BadRequest("'" + where + ".right' must be true or false");
    const auto time = at ? answerTime(*at) : std::nullopt;
    if (!time)
        throw BadRequest("'" + where + ".at' must be seconds since 1970 or an ISO 8601 time");
    const std::int64_t bounded = boundedAnswerTime(*time, receivedAt);
    return ClassAnswer{.id = id->get<std::string>(),
                       .question = question->get<std::string>(),
                       .right = right->get<bool>(),
                       .at = bounded,
                       .day = localDay(bounded)};
}

void recordAnswers(Services& services, const Request& request, Response& response)
{
    const auto account = services.authenticator.signedIn(request, response);
    if (!account)
        return;
    const Json body = bodyObject(request);
    const Json* list = json::field(body, "answers");
    if (!list || !list->is_array())
        throw BadRequest("'answers' must be a list");
    if (list->size() > kMaxAnswersPerBatch)
        throw BadRequest("At most " + std::to_string(kMaxAnswersPerBatch) + " answers a batch");
    const std::int64_t now = secondsSinceEpoch();
    const auto known = services.catalogue.texts();
    std::vector<ClassAnswer> answers;
    std::set<std::string, std::less<>> ids;
    for (std::size_t i = 0; i < list->size(); ++i) {
        ClassAnswer answer = answerAt((*list)[i], i, now);
        // A question the catalogue no longer holds is left out, so a queue of answers from
        // before a catalogue change still goes through; the count says what was kept.
        if (!known->questions.contains(answer.question) || !ids.insert(answer.id).second)
            continue;
        answers.push_back(std::move(answer));
    }
    answerValue(response, services.classes.record(account->id, answers, now));
}

} // namespace

void addClassRoutes(Router& router, Services& services)
{
    using namespace std::placeholders;
    auto& s = services;
    router.post("/classes/join", guarded(std::bind(join, std::ref(s), _1, _2)));
    router.get("/classes/mine", guarded(std::bind(mine, std::ref(s), _1, _2)));
    router.post("/classes/leave", guarded(std::bind(leave, std::ref(s), _1, _2)));
    router.post("/quiz/answers", guarded(std::bind(recordAnswers, std::ref(s), _1, _2)));
}

} // namespace bf::server
