// SPDX-License-Identifier: MIT
// Wraps a handler so that bad input and store failures become failed envelopes, never crashes.
#pragma once

#include "http/router.h"

#include "http/envelope.h"
#include "http/request_input.h"
#include "log.h"
#include "store/database.h"

namespace bf::server {

// Takes over a handler and returns one that runs it inside a try block, turning three kinds of
// exception into envelopes. Bad input becomes a 400 carrying the exception's own text, while store
// failures are logged in detail and answered 503 with a fixed text. The catch for an unknown
// outcome stands before the general one because the first match wins, and only the general one may
// promise that nothing was changed. Other exceptions pass through.
template <class Handle>
Handler guarded(Handle handle)
{
    return [handle = std::move(handle)](const Request& request,
                                        Response& response) {
        try {
            handle(request, response);
        } catch (const BadRequest& error) {
            answerFailure(response, 400, error.what());
        } catch (const StoreOutcomeUnknown& error) {
            logLine(std::string("store failure: ") + error.what());
            answerFailure(response, 503, "The server lost its database while saving this, so it "
                                         "may or may not have been saved; please check before "
                                         "trying again");
        } catch (const StoreError& error) {
            logLine(std::string("store failure: ") + error.what());
            answerFailure(response, 503, "The server could not save or read this just now. "
                                         "Nothing was changed; please try again");
        }
    };
}

} // namespace bf::server
