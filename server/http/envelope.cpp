#include "http/envelope.h"

#include "objects/http/api_result.h"

#include <httplib.h>

namespace bf::server {

namespace {

// Texts taken from a request may hold invalid UTF-8 (quoted in a parser's message): replace it
// rather than fail the answer.
std::string encoded(const APIResult& result)
{
    return result.toJson().dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace

void answerValue(httplib::Response& response, const Json& value)
{
    response.status = 200;
    response.set_content(encoded(APIResult::success(value)), kJsonContentType);
}

void answerValueWithBalance(httplib::Response& response, const Json& value, std::int64_t balance)
{
    response.status = 200;
    response.set_content(encoded(APIResult::success(value, balance)), kJsonContentType);
}

void answerEncoded(httplib::Response& response, const std::string& body)
{
    response.status = 200;
    response.set_content(body, kJsonContentType);
}

void answerFailure(httplib::Response& response, int status, const std::string& description)
{
    response.status = status;
    response.set_content(encoded(APIResult::failure(description, std::to_string(status))),
                         kJsonContentType);
}

void answerUnauthorized(httplib::Response& response, const std::string& description)
{
    response.status = 401;
    response.set_content(encoded(APIResult::failure(description, "401", true)),
                         kJsonContentType);
}

} // namespace bf::server
