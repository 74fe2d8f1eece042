// SPDX-License-Identifier: MIT
#include "http/router.h"

#include <algorithm>

namespace bf::server {

// Keeps the routes in the order they were registered and hands a request to the first one whose
// method and path fit, so an earlier expression can hide a later route. The methods get, post and
// del differ only in the name they store. Because find returns a pointer into the route list, all
// routes should be added before requests are looked up.
void Router::get(const std::string& pattern, Handler handler, Work work)
{
    add("GET", pattern, std::move(handler), work);
}

void Router::post(const std::string& pattern, Handler handler, Work work)
{
    add("POST", pattern, std::move(handler), work);
}

void Router::del(const std::string& pattern, Handler handler, Work work)
{
    add("DELETE", pattern, std::move(handler), work);
}

void Router::add(std::string method, const std::string& pattern, Handler handler, Work work)
{
    // A dot or question mark alone does not make an expression, so "/a.b" is compared literally.
    // Expressions are compiled once here, and a malformed one throws at registration.
    const bool isExpression = pattern.find_first_of("()[]\\+*") != std::string::npos;
    m_routes.push_back(Route{.method = std::move(method),
                             .pattern = pattern,
                             .expression = isExpression ? std::optional<std::regex>(pattern)
                                                        : std::nullopt,
                             .handler = std::move(handler),
                             .work = work});
}

const Router::Route* Router::find(Request& request) const
{
    const std::string& method = request.method == "HEAD" ? std::string("GET") : request.method;
    for (const Route& route : m_routes) {
        if (route.method != method)
            continue;
        if (!route.expression) {
            if (route.pattern == request.path) {
                // Mirrors an expression's groups, where entry 0 is the whole path.
                request.matches = {request.path};
                return &route;
            }
            continue;
        }
        std::smatch groups;
        // regex_match needs the whole path to fit, not just a part of it.
        if (std::regex_match(request.path, groups, *route.expression)) {
            request.matches.assign(groups.begin(), groups.end());
            return &route;
        }
    }
    return nullptr;
}

bool Router::hasExactPath(std::string_view path) const
{
    return std::any_of(m_routes.begin(), m_routes.end(),
                       [path](const Route& route) { return !route.expression && route.pattern == path; });
}

} // namespace bf::server
