#include "http/login_throttle.h"

#include <cctype>

namespace bf::server {

std::string LoginThrottle::key(std::string_view userName)
{
    std::string out(userName);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

} // namespace bf::server
