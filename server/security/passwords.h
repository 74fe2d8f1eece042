// SPDX-License-Identifier: MIT
// Password hashing with Argon2id (libsodium), at OWASP's minimum: 19 MiB, two passes.
#pragma once

#include <string>
#include <string_view>

namespace bf::server {

class Passwords {
public:
    // Prepares the stand-in hash that unknown user names are checked against, so that a refused
    // login takes as long whether or not the account exists.
    Passwords();

    std::string hash(std::string_view password) const;
    bool verify(const std::string& storedHash, std::string_view password) const;
    // Spends the time of one verification and refuses.
    void verifyNobody(std::string_view password) const;

private:
    std::string m_dummyHash;
};

// Initialises libsodium once; throws when it cannot.
void initialiseSodium();

} // namespace bf::server
