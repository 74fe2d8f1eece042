// Random identifiers and bearer tokens.
#pragma once

#include <string>
#include <string_view>

namespace bf::server {

// A random UUID version 4 in its lower-case text form.
std::string newUuid();
// 256 random bits as base64url text without padding.
std::string newToken();
// The letters of a class's join code: no two that a child could read or type one for the other
// (no 0/O, 1/I/L, 2/Z, 5/S, 8/B, U/V).
inline constexpr std::string_view kJoinCodeAlphabet = "ACDEFGHJKMNPQRTWXY34679";
inline constexpr std::size_t kJoinCodeLength = 8;
// kJoinCodeLength letters of kJoinCodeAlphabet, each drawn uniformly by the system's CSPRNG.
std::string newJoinCode();

// What the store keeps of a token: BLAKE2b-256 as hex. Tokens carry 256 bits of entropy, so
// a fast unsalted hash is enough to make a stolen database useless for signing in.
std::string tokenDigest(std::string_view token);
// A short hex digest of bytes, for ETags.
std::string contentTag(std::string_view bytes);

} // namespace bf::server
