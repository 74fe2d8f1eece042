// SPDX-License-Identifier: MIT
// Reading what a request carries: its JSON body and query values, with a clear message for
// every kind of bad input.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "json.h"

#include "http/http_message.h"

namespace bf::server {

// Answered with HTTP 400 and the message as the description.
class BadRequest : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The body as a JSON object.
Json bodyObject(const Request& request);
std::string requiredText(const Json& object, std::string_view key);
std::int64_t requiredInteger(const Json& object, std::string_view key);
std::string requiredQuery(const Request& request, const char* key);

// Runs a record's fromJson, turning a DecodeError into a BadRequest.
template <class Decode>
auto decoded(Decode&& decode)
{
    try {
        return decode();
    } catch (const DecodeError& error) {
        throw BadRequest(error.what());
    }
}

} // namespace bf::server
