// SPDX-License-Identifier: MIT
#include "http/request_input.h"

#include "http/http_message.h"

namespace bf::server {

namespace {

// Turns absent, malformed or mistyped request input into BadRequest, so that a handler can use the
// returned values without further checks for presence.
[[noreturn]] void failMissing(std::string_view key)
{
    throw BadRequest("'" + std::string(key) + "' is missing");
}

} // namespace

Json bodyObject(const Request& request)
{
    if (request.body.empty())
        throw BadRequest("The request needs a JSON object as its body");
    Json body;
    try {
        body = json::parse(request.body);
    } catch (const Json::exception& error) {
        throw BadRequest(std::string("The request body is not valid JSON: ") + error.what());
    }
    // Texts such as `[1]` or `3` are valid JSON and parse without error, yet have no fields to
    // look up.
    if (!body.is_object())
        throw BadRequest("The request body must be a JSON object");
    return body;
}

std::string requiredText(const Json& object, std::string_view key)
{
    // Two failures are kept apart: a DecodeError becomes a BadRequest inside `decoded`, while an
    // empty result means the key is missing.
    auto value = decoded([&] { return json::text(object, key); });
    if (!value)
        failMissing(key);
    return *value;
}

std::int64_t requiredInteger(const Json& object, std::string_view key)
{
    auto value = decoded([&] { return json::integer(object, key); });
    if (!value)
        failMissing(key);
    return *value;
}

std::string requiredQuery(const Request& request, const char* key)
{
    // Only presence is tested, so a key given with an empty value passes.
    if (!request.hasQuery(key))
        throw BadRequest("The query value '" + std::string(key) + "' is missing");
    return request.query(key);
}

} // namespace bf::server
