/*
 * Draws random identifiers, tokens and join codes from libsodium's generator and computes BLAKE2b
 * digests of given bytes. Binary results leave as text, through a shared hex helper or as
 * base64url. A token goes to its holder as newToken made it, while tokenDigest gives the value to
 * look it up by. The functions keep no state of their own, and libsodium should be initialised
 * before they are used.
 */
#include "security/secrets.h"

#include <sodium.h>

#include <array>

namespace bf::server {

namespace {

std::string hex(const unsigned char* bytes, std::size_t size)
{
    // sodium_bin2hex also writes a terminating zero, so the buffer has one extra place that is
    // removed afterwards: 16 bytes need 33 places and give 32 digits.
    std::string out(size * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), bytes, size);
    out.pop_back();
    return out;
}

} // namespace

std::string newUuid()
{
    std::array<unsigned char, 16> bytes;
    randombytes_buf(bytes.data(), bytes.size());
    // The high half of byte 6 holds the version and the top two bits of byte 8 the variant; the
    // other 122 bits stay random. 0xAB in byte 6 becomes 0x4B, and 0xFF in byte 8 becomes 0xBF.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
    const std::string digits = hex(bytes.data(), bytes.size());
    return digits.substr(0, 8) + "-" + digits.substr(8, 4) + "-" + digits.substr(12, 4) + "-"
           + digits.substr(16, 4) + "-" + digits.substr(20);
}

std::string newToken()
{
    std::array<unsigned char, 32> bytes;
    randombytes_buf(bytes.data(), bytes.size());
    const int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
    // The encoded length includes the terminating zero, so the text is cut at it below: 32 bytes
    // end as 43 characters.
    std::string out(sodium_base64_ENCODED_LEN(bytes.size(), variant), '\0');
    sodium_bin2base64(out.data(), out.size(), bytes.data(), bytes.size(), variant);
    out.resize(out.find('\0'));
    return out;
}

std::string newJoinCode()
{
    std::string code;
    // randombytes_uniform avoids the bias of a plain remainder: 256 byte values over 23 letters
    // would favour the first three.
    for (std::size_t i = 0; i < kJoinCodeLength; ++i)
        code += kJoinCodeAlphabet[randombytes_uniform(static_cast<std::uint32_t>(kJoinCodeAlphabet.size()))];
    return code;
}

std::string tokenDigest(std::string_view token)
{
    std::array<unsigned char, crypto_generichash_BYTES> digest;
    // No key is passed, so the same token gives the same digest and can be found by equality.
    crypto_generichash(digest.data(), digest.size(),
                       reinterpret_cast<const unsigned char*>(token.data()), token.size(),
                       nullptr, 0);
    return hex(digest.data(), digest.size());
}

std::string contentTag(std::string_view bytes)
{
    std::array<unsigned char, 16> digest;
    crypto_generichash(digest.data(), digest.size(),
                       reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), nullptr,
                       0);
    return hex(digest.data(), digest.size());
}

} // namespace bf::server
