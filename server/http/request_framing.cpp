// SPDX-License-Identifier: MIT
#include "http/request_framing.h"

#include "http/http_message.h"

#include <strings.h>

namespace bf::server {

namespace {

bool isIdentity(const std::string& coding)
{
    return coding.empty() || strcasecmp(coding.c_str(), "identity") == 0;
}

// The methods whose requests carry a body (a DELETE without a length has none, which is how the
// game deletes an account).
bool carriesBody(const std::string& method)
{
    return method == "POST" || method == "PUT" || method == "PATCH";
}

} // namespace

std::string bodyTooLargeMessage(std::size_t maxBodyBytes)
{
    return "The request body is larger than " + std::to_string(maxBodyBytes / 1024) + " KiB";
}

std::optional<FramingRefusal> framingRefusal(const Request& request,
                                             std::optional<std::uint64_t> contentLength,
                                             std::size_t maxBodyBytes)
{
    if (request.hasHeader("Transfer-Encoding"))
        return FramingRefusal{411, "Please send the request body in one piece with a "
                                   "Content-Length, not in chunks"};
    if (!isIdentity(request.header("Content-Encoding")))
        return FramingRefusal{415, "Compressed request bodies are not accepted"};
    // Without a length the body would run until the client closes the connection.
    if (carriesBody(request.method) && !contentLength)
        return FramingRefusal{411, "Please send the request body with a Content-Length"};
    // A body somewhat over the limit is read and dropped, so that the connection stays usable.
    if (contentLength && *contentLength > 2 * maxBodyBytes)
        return FramingRefusal{413, bodyTooLargeMessage(maxBodyBytes)};
    return std::nullopt;
}

} // namespace bf::server
