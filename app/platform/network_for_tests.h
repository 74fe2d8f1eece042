// SPDX-License-Identifier: MIT
// For tests only; the game never includes this. The tests' servers use a locally made CA, and a
// test that expects a TLS rejection needs a manager that has not kept an accepted connection.
#pragma once

#include <QSslCertificate>

namespace network {

// Trusts `certificate` beside the deployment's and the system's CAs, for every later request.
void addTrustedCa(const QSslCertificate& certificate);

// A fresh manager in place of the shared one.
void resetManager();

} // namespace network
