// SPDX-License-Identifier: MIT
// Every API answer is an APIResult envelope as JSON.
#pragma once

#include <memory>
#include <string>

#include "json.h"

#include "http/http_message.h"

namespace bf::server {

inline constexpr char kJsonContentType[] = "application/json; charset=utf-8";

void answerValue(Response& response, const Json& value);
// The value and, beside it, the account's balance after the change the request made.
void answerValueWithBalance(Response& response, const Json& value, std::int64_t balance);
// An envelope encoded beforehand, sent as it is.
void answerEncoded(Response& response, std::shared_ptr<const std::string> body);
void answerFailure(Response& response, int status, const std::string& description);
// 401: the caller must sign in again.
void answerUnauthorized(Response& response, const std::string& description);

} // namespace bf::server
