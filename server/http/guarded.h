// Wraps a handler so that bad input and store failures become failed envelopes, never crashes.
#pragma once

#include <httplib.h>

#include "http/envelope.h"
#include "http/request_input.h"
#include "log.h"
#include "store/database.h"

namespace bf::server {

template <class Handle>
httplib::Server::Handler guarded(Handle handle)
{
    return [handle = std::move(handle)](const httplib::Request& request,
                                        httplib::Response& response) {
        try {
            handle(request, response);
        } catch (const BadRequest& error) {
            answerFailure(response, 400, error.what());
        } catch (const StoreError& error) {
            logLine(std::string("store failure: ") + error.what());
            answerFailure(response, 503, "The server could not save or read this just now. "
                                         "Nothing was changed; please try again");
        }
    };
}

} // namespace bf::server
