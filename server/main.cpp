// brackenfold-server: the game's backend, or one of the operator's account commands.
#include "command_line.h"
#include "http/backend_server.h"
#include "http/services.h"
#include "log.h"
#include "open_store.h"
#include "operator_commands.h"
#include "store/catalogue.h"
#include "store/migration.h"
#include "store/sqlite_database.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

namespace {

using namespace bf::server;

void prepareDataFolder(const std::filesystem::path& folder)
{
    // The database holds password hashes: keep a new folder to its owner.
    if (std::filesystem::create_directories(folder))
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
}

// Copies the SQLite database of the data folder into the --database one, whose catalogue seed is
// imported first.
int migrate(const CommandLine& line, Database& target)
{
    Catalogue catalogue(target);
    catalogue.importSeed(line.contentFolder / "catalogue");
    SqliteDatabase home(line.dataFolder / "brackenfold.sqlite3");
    try {
        const MigrationCount copied = copyStore(home, target);
        std::cout << "copied " << copied.accounts << " accounts, " << copied.pets << " pets and "
                  << copied.placements << " placements\n";
        return 0;
    } catch (const MigrationConflict& conflict) {
        std::cerr << "brackenfold-server: " << conflict.what() << "\n";
        return 1;
    }
}

// The address the links the server hands out (oEmbed) point at, unless --origin says otherwise:
// the certificate make-local-cert makes names localhost.
std::string defaultOrigin(const std::string& address, int port)
{
    const bool loopback = address == "127.0.0.1" || address == "::1" || address == "localhost"
                          || address.starts_with("127.");
    const std::string host = loopback ? "localhost"
                             : address.find(':') != std::string::npos ? "[" + address + "]"
                                                                      : address;
    return "https://" + host + ":" + std::to_string(port);
}

// Every open connection takes a file descriptor: allow as many as the system lets this process.
void raiseFileLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

int serve(const CommandLine& line, Store& store)
{
    raiseFileLimit();
    Catalogue catalogue(*store.database);
    catalogue.importSeed(line.contentFolder / "catalogue");
    Services services(*store.database, catalogue, *store.loginThrottle, line.contentFolder,
                      line.rightAnswersPerSecond, line.signInsPerAddress);
    BackendServer server(services, line.dataFolder / "tls" / "server.crt",
                         line.dataFolder / "tls" / "server.key",
                         ServerLimits{.connectionsPerAddress = line.connections});
    const int port = server.bind(line.address, line.port);
    const std::string host =
        line.address.find(':') != std::string::npos ? "[" + line.address + "]" : line.address;
    services.origin = line.origin.empty() ? defaultOrigin(line.address, port) : line.origin;
    bf::logLine("brackenfold-server listening on https://" + host + ":" + std::to_string(port) + "/");

    // SIGTERM and SIGINT are blocked in every thread and taken by this one, which stops the
    // server from outside a signal handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    std::thread watcher([&server, stopSignals] {
        int received = 0;
        sigwait(&stopSignals, &received);
        server.stop();
    });
    const bool finished = server.run();
    pthread_kill(watcher.native_handle(), SIGTERM); // ends the watcher if it is still waiting
    watcher.join();
    bf::logLine("brackenfold-server stopped");
    if (!finished) {
        // Requests still hold the store: end without tearing it down under them. Each write
        // commits whole or not at all, so nothing answered is lost.
        std::fflush(nullptr);
        std::_Exit(0);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    CommandLine line;
    try {
        line = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& error) {
        std::cerr << "brackenfold-server: " << error.what() << "\n" << kUsage;
        return 2;
    }
    if (line.help) {
        std::cout << kUsage;
        return 0;
    }
    // Whatever this process creates (database, journal, folders) is its owner's alone, whoever
    // made the data folder and whatever the caller's umask.
    umask(077);
    std::signal(SIGPIPE, SIG_IGN);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    if (uriHasPassword(line.databaseUri))
        std::cerr << "brackenfold-server: warning: the password in --database is visible to every "
                     "user of this machine; keep it in ~/.pgpass or PGPASSFILE instead\n";
    try {
        if (!line.dataFolder.empty())
            prepareDataFolder(line.dataFolder);
        Store store = openStore(line.databaseUri, line.dataFolder, line.databaseConnections);
        if (!line.command.empty() && line.command.front() == "migrate")
            return migrate(line, *store.database);
        if (!line.command.empty())
            return runOperatorCommand(*store.database, line.command, std::cin, std::cout, std::cerr);
        return serve(line, store);
    } catch (const std::exception& error) {
        std::cerr << "brackenfold-server: " << error.what() << "\n";
        return 1;
    }
}
