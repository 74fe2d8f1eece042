// SPDX-License-Identifier: MIT
// Random identifiers and bearer tokens.
#pragma once

#include <string>
#include <string_view>

namespace bf::server {

// A random UUID version 4 in its lower-case text form.
std::string newUuid();
// 256 random bits as base64url text without padding.
std::string newToken();
// What the store keeps of a token: BLAKE2b-256 as hex. Tokens carry 256 bits of entropy, so
// a fast unsalted hash is enough to make a stolen database useless for signing in.
std::string tokenDigest(std::string_view token);
// A short hex digest of bytes, for ETags.
std::string contentTag(std::string_view bytes);

} // namespace bf::server
