#include "http/request_framing.h"

#include <httplib.h>

#include <strings.h>

namespace bf::server {

namespace {

bool isIdentity(const std::string& coding)
{
    return coding.empty() || strcasecmp(coding.c_str(), "identity") == 0;
}

// The methods whose requests the HTTP library reads a body for even without a length (it reads
// none for a DELETE without one, which is how the game deletes an account).
bool carriesBody(const std::string& method)
{
    return method == "POST" || method == "PUT" || method == "PATCH";
}

} // namespace

std::string bodyTooLargeMessage(std::size_t maxBodyBytes)
{
    return "The request body is larger than " + std::to_string(maxBodyBytes / 1024) + " KiB";
}

std::optional<FramingRefusal> framingRefusal(const httplib::Request& request,
                                             std::size_t maxBodyBytes)
{
    if (request.has_header("Transfer-Encoding"))
        return FramingRefusal{411, "Please send the request body in one piece with a "
                                   "Content-Length, not in chunks"};
    if (!isIdentity(request.get_header_value("Content-Encoding")))
        return FramingRefusal{415, "Compressed request bodies are not accepted"};
    // Without a length the body would run until the client closes the connection.
    if (carriesBody(request.method) && !request.has_header("Content-Length"))
        return FramingRefusal{411, "Please send the request body with a Content-Length"};
    // Skipping a body reads it: up to twice the limit, well within what one request may send.
    if (request.get_header_value<std::uint64_t>("Content-Length") > 2 * maxBodyBytes)
        return FramingRefusal{413, bodyTooLargeMessage(maxBodyBytes)};
    return std::nullopt;
}

} // namespace bf::server
