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
    // --help or -h: print the usage and do nothing else.
    bool help = false;
    // Empty: serve. Otherwise an operator command and its arguments.
    std::vector<std::string> command;
};

// Throws std::invalid_argument with a message for the user.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

extern const char* const kUsage;

} // namespace bf::server
