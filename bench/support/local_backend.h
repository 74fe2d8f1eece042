// SPDX-License-Identifier: MIT
// brackenfold-server with the real catalogue (server/data) on a free loopback port, in a temporary
// folder with its own certificate authority, which the game's network layer is told to trust.
// The game's backend address and video site point at it for as long as it runs.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class LocalBackend {
public:
    LocalBackend() = default;
    ~LocalBackend();
    LocalBackend(const LocalBackend&) = delete;
    LocalBackend& operator=(const LocalBackend&) = delete;

    // Starts the server and points the game at it; false (with the reason on stderr) otherwise.
    bool start();
    int port() const { return m_port; }

private:
    QTemporaryDir m_data;
    QProcess m_server;
    int m_port = 0;
};
