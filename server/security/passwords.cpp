// SPDX-License-Identifier: MIT
#include "security/passwords.h"

#include <sodium.h>

#include <stdexcept>

namespace bf::server {

namespace {
constexpr unsigned long long kPasses = 2;
constexpr std::size_t kMemoryBytes = 19u * 1024u * 1024u;
} // namespace

void initialiseSodium()
{
    // sodium_init returns 1 when the library is already initialised, so only a negative result is
    // a failure and repeated calls do no harm.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
}

Passwords::Passwords()
{
    // Must come before the first use of libsodium's random generator and hashing below.
    initialiseSodium();
    unsigned char secret[32];
    randombytes_buf(secret, sizeof secret);
    // Hashed through the same hash() as real passwords, so checking against it costs the same
    // passes and memory.
    m_dummyHash = hash(std::string_view(reinterpret_cast<const char*>(secret), sizeof secret));
}

std::string Passwords::hash(std::string_view password) const
{
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), kPasses, kMemoryBytes,
                              crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        throw std::runtime_error("out of memory while hashing a password");
    // The result is zero-terminated text that carries its own salt and cost settings, which is why
    // verify needs nothing but this string and the password.
    return out;
}

bool Passwords::verify(const std::string& storedHash, std::string_view password) const
{
    return crypto_pwhash_str_verify(storedHash.c_str(), password.data(), password.size()) == 0;
}

void Passwords::verifyNobody(std::string_view password) const
{
    (void)verify(m_dummyHash, password);
}

} // namespace bf::server
