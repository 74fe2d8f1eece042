// SPDX-License-Identifier: MIT
#include "http/tls_settings.h"

#include <openssl/ssl.h>

#include <stdexcept>

namespace bf::server {

namespace {

constexpr char kTls12Suites[] = "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:"
                                "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:"
                                "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305";

} // namespace

void applyTlsSettings(SSL_CTX* context)
{
    if (SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION) != 1
        || SSL_CTX_set_cipher_list(context, kTls12Suites) != 1)
        throw std::runtime_error("the system's OpenSSL refuses TLS 1.2 with AEAD cipher suites");
    // Renegotiation asked for by a client only costs the server handshakes.
    SSL_CTX_set_options(context, SSL_OP_CIPHER_SERVER_PREFERENCE | SSL_OP_NO_RENEGOTIATION);
}

} // namespace bf::server
