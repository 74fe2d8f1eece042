// SPDX-License-Identifier: MIT
// Which handler answers a request: routes by method and path, a path either exact or a regular
// expression whose groups become Request::matches.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "http/http_message.h"

namespace bf::server {

using Handler = std::function<void(const Request&, Response&)>;

// Where a handler runs: password hashing has a small pool of its own, so that a flood of logins
// waits there instead of holding up every other request. A Memory handler answers from memory
// when the store is this process's own (SQLite) and runs on the I/O thread then, sparing two
// thread hand-overs; on a shared store it asks the database, and runs on the store's pool.
enum class Work { Store, Hashing, Memory };

class Router {
public:
    void get(const std::string& pattern, Handler handler, Work work = Work::Store);
    void post(const std::string& pattern, Handler handler, Work work = Work::Store);
    void del(const std::string& pattern, Handler handler, Work work = Work::Store);

    struct Route {
        std::string method;
        std::string pattern;
        std::optional<std::regex> expression; // none: the pattern is the exact path
        Handler handler;
        Work work;
    };

    // The route for the request (HEAD takes GET's), with request.matches filled in; none when
    // no route has this method and path.
    const Route* find(Request& request) const;

    // True when a route has exactly this path, whatever its method: another method there is
    // answered 405 rather than 404, and the path is a label of the metrics.
    bool hasExactPath(std::string_view path) const;

private:
    void add(std::string method, const std::string& pattern, Handler handler, Work work);

    std::vector<Route> m_routes;
};

} // namespace bf::server
