// SPDX-License-Identifier: MIT
// The TLS the server offers: 1.2 at least, with forward-secret AEAD suites only (ECDHE with
// AES-GCM or ChaCha20-Poly1305); TLS 1.3 with the suites the system's OpenSSL gives it, all AEAD.
#pragma once

struct ssl_ctx_st;

namespace bf::server {

// Throws when the context refuses the settings.
void applyTlsSettings(ssl_ctx_st* context);

} // namespace bf::server
