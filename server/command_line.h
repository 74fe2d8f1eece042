// brackenfold-server's command line.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace bf::server {

struct CommandLine {
    std::filesystem::path dataFolder;
    // A PostgreSQL connection URI; empty: SQLite in the data folder.
    std::string databaseUri;
    std::filesystem::path contentFolder;
    std::string address = "127.0.0.1";
    int port = 8443;
    int connections = 256; // open at once from one client address
    // Where clients reach the server, for the links it hands out; empty: from --address.
    std::string origin;
    int databaseConnections = 4; // kept open to PostgreSQL at most
    int rightAnswersPerSecond = 2; // paid to one account, sustained; 0: no cap
    int signInsPerAddress = 120; // logins and registrations a minute from one address
    int keepAnswersDays = 365; // children's answers for the class pages are deleted after these
    // Served instead of DIR/tls/server.crt and server.key when given.
    std::filesystem::path certificate;
    std::filesystem::path key;
    // The token GET /metrics wants, in a file (a command line is visible to every user).
    std::filesystem::path metricsTokenFile;
    // --help or -h: print the usage and do nothing else.
    bool help = false;
    // --version: print the version and do nothing else.
    bool version = false;
    // Empty: serve. Otherwise an operator command and its arguments.
    std::vector<std::string> command;
};

// Throws std::invalid_argument with a message for the user.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

extern const char* const kUsage;
// "brackenfold-server 0.1.0 (SQLite schema 3, PostgreSQL schema 3)"
std::string versionLine();

} // namespace bf::server
