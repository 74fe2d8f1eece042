// SPDX-License-Identifier: MIT
// health and metrics: for the operator's monitoring, not for the game.
#include "http/envelope.h"
#include "http/guarded.h"
#include "http/routes.h"
#include "http/services.h"

#include "http/http_message.h"
#include <openssl/crypto.h>

namespace bf::server {

namespace {

// A store that cannot answer is told apart from one that can; nothing is written.
void getHealth(Services& services, const Request&, Response& response)
{
    // Set before the check so that both answers carry it; a monitor must see the present state,
    // not a cached one.
    response.setHeader("Cache-Control", "no-store");
    if (services.database.answers())
        answerValue(response, Json{{"store", "reachable"}});
    else
        answerFailure(response, 503, "The store cannot be reached");
}

bool fromLoopback(const std::string& address)
{
    return address.starts_with("127.") || address == "::1" || address.starts_with("::ffff:127.");
}

bool allowedToReadMetrics(const Services& services, const Request& request)
{
    // Without a configured token only the local machine may read. Once a token is set, local
    // callers need it too.
    if (services.metricsToken.empty())
        return fromLoopback(request.remoteAddress);
    const std::string expected = "Bearer " + services.metricsToken;
    const std::string given = request.header("Authorization");
    // CRYPTO_memcmp needs equal lengths, so the size is compared first. A missing header arrives
    // as an empty string and fails there, because expected holds at least "Bearer ".
    return given.size() == expected.size()
           && CRYPTO_memcmp(given.data(), expected.data(), given.size()) == 0;
}

void getMetrics(Services& services, const Request& request, Response& response)
{
    if (!allowedToReadMetrics(services, request)) {
        answerFailure(response, 403, "The metrics are for the operator's monitoring only");
        return;
    }
    response.setHeader("Cache-Control", "no-store");
    // Prometheus expects its plain text format, so this answer has no envelope.
    response.setContent(services.metrics.text(services.database),
                         "text/plain; version=0.0.4; charset=utf-8");
}

} // namespace

void addOperationsRoutes(Router& router, Services& services)
{
    using namespace std::placeholders;
    // std::ref binds the one shared Services object rather than a copy, so it must outlive the
    // router's handlers.
    router.get("/health", guarded(std::bind(getHealth, std::ref(services), _1, _2)));
    router.get("/metrics", guarded(std::bind(getMetrics, std::ref(services), _1, _2)));
}

} // namespace bf::server
