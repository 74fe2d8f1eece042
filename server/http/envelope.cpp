#include "http/envelope.h"

#include "objects/http/api_result.h"

#include <httplib.h>

namespace bf::server {

void answerValue(httplib::Response& response, const Json& value)
{
    response.status = 200;
    response.set_content(APIResult::success(value).toJson().dump(), kJsonContentType);
}

void answerEncoded(httplib::Response& response, const std::string& body)
{
    response.status = 200;
    response.set_content(body, kJsonContentType);
}

void answerFailure(httplib::Response& response, int status, const std::string& description)
{
    response.status = status;
    response.set_content(APIResult::failure(description, std::to_string(status)).toJson().dump(),
                         kJsonContentType);
}

void answerUnauthorized(httplib::Response& response, const std::string& description)
{
    response.status = 401;
    response.set_content(APIResult::failure(description, "401", true).toJson().dump(),
                         kJsonContentType);
}

} // namespace bf::server
