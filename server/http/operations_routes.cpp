// health and metrics: for the operator's monitoring, not for the game.
#include "http/envelope.h"
#include "http/guarded.h"
#include "http/routes.h"
#include "http/services.h"

#include <httplib.h>
#include <openssl/crypto.h>

namespace bf::server {

namespace {

// A read of one row, so a store that cannot answer is told apart from one that can; nothing is
// written.
void getHealth(Services& services, const httplib::Request&, httplib::Response& response)
{
    bool reachable = false;
    try {
        auto connection = services.database.connection();
        Statement probe = connection->prepare("SELECT 1");
        reachable = probe.step() && probe.integer(0) == 1;
    } catch (const StoreError&) {
    }
    response.set_header("Cache-Control", "no-store");
    if (reachable)
        answerValue(response, Json{{"store", "reachable"}});
    else
        answerFailure(response, 503, "The store cannot be reached");
}

bool fromLoopback(const std::string& address)
{
    return address.starts_with("127.") || address == "::1" || address.starts_with("::ffff:127.");
}

bool allowedToReadMetrics(const Services& services, const httplib::Request& request)
{
    if (services.metricsToken.empty())
        return fromLoopback(request.remote_addr);
    const std::string expected = "Bearer " + services.metricsToken;
    const std::string given = request.get_header_value("Authorization");
    return given.size() == expected.size()
           && CRYPTO_memcmp(given.data(), expected.data(), given.size()) == 0;
}

void getMetrics(Services& services, const httplib::Request& request, httplib::Response& response)
{
    if (!allowedToReadMetrics(services, request)) {
        answerFailure(response, 403, "The metrics are for the operator's monitoring only");
        return;
    }
    response.set_header("Cache-Control", "no-store");
    response.set_content(services.metrics.text(services.database),
                         "text/plain; version=0.0.4; charset=utf-8");
}

} // namespace

void addOperationsRoutes(httplib::Server& server, Services& services)
{
    using namespace std::placeholders;
    server.Get("/health", guarded(std::bind(getHealth, std::ref(services), _1, _2)));
    server.Get("/metrics", guarded(std::bind(getMetrics, std::ref(services), _1, _2)));
}

} // namespace bf::server
