// SPDX-License-Identifier: MIT
#include "http/envelope.h"

#include "objects/http/api_result.h"

#include "http/http_message.h"

namespace bf::server {

namespace {

// Texts taken from a request may hold invalid UTF-8 (quoted in a parser's message): replace it
// rather than fail the answer.
std::string encoded(const APIResult& result)
{
    return result.toJson().dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace

void answerValue(Response& response, const Json& value)
{
    response.status = 200;
    response.setContent(encoded(APIResult::success(value)), kJsonContentType);
}

void answerValueWithBalance(Response& response, const Json& value, std::int64_t balance)
{
    response.status = 200;
    // The balance goes into the envelope next to the value, not inside it, so the value keeps its
    // own shape.
    response.setContent(encoded(APIResult::success(value, balance)), kJsonContentType);
}

void answerEncoded(Response& response, std::shared_ptr<const std::string> body)
{
    response.status = 200;
    // Moving the pointer picks the shared_ptr overload of setContent, so the bytes themselves are
    // not copied.
    response.setContent(std::move(body), kJsonContentType);
}

void answerFailure(Response& response, int status, const std::string& description)
{
    response.status = status;
    // The status is repeated as text inside the envelope: 503 is sent as the HTTP status and as
    // "503".
    response.setContent(encoded(APIResult::failure(description, std::to_string(status))),
                         kJsonContentType);
}

void answerUnauthorized(Response& response, const std::string& description)
{
    response.status = 401;
    // Unlike answerFailure, this passes true as the third argument, which marks the envelope
    // itself.
    response.setContent(encoded(APIResult::failure(description, "401", true)),
                         kJsonContentType);
}

} // namespace bf::server
