// SPDX-License-Identifier: MIT
#include "http/login_throttle.h"

#include "ascii_text.h"

namespace bf::server {

// Makes the key under which a user name's failures are counted.
std::string LoginThrottle::key(std::string_view userName)
{
    return lowerCase(userName);
}

} // namespace bf::server
