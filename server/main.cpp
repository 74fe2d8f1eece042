// SPDX-License-Identifier: MIT
// brackenfold-server: the game's backend, or one of the operator's account commands.
#include "answer_retention.h"
#include "command_line.h"
#include "data_folder_lock.h"
#include "http/backend_server.h"
#include "http/services.h"
#include "log.h"
#include "open_store.h"
#include "operator_commands.h"
#include "store/catalogue.h"
#include "store/migration.h"
#include "store/sqlite_backup.h"
#include "store/sqlite_database.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <malloc.h>
#include <optional>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace bf::server;

// True when standard output is systemd's journal (JOURNAL_STREAM names its device and inode),
// which stamps every line itself.
bool loggingToJournal()
{
    const char* stream = std::getenv("JOURNAL_STREAM");
    struct stat out {};
    if (!stream || fstat(STDOUT_FILENO, &out) != 0)
        return false;
    return std::to_string(out.st_dev) + ":" + std::to_string(out.st_ino) == stream;
}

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
    SqliteDatabase home(sqliteFile(line.dataFolder), false);
    try {
        const MigrationCount copied = copyStore(home, target);
        std::cout << "copied " << copied.accounts << " accounts, " << copied.pets << " pets, "
                  << copied.placements << " placements, " << copied.classes << " classes and "
                  << copied.answers << " answers\n";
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

// glibc returns an arena's free top to the system as soon as it passes 128 KiB, and raises its
// mmap threshold after each large block freed; with dozens of connections writing at once, every
// answer then faulted in fresh pages (a third of the CPU of /animals at 64 connections). A fixed
// 1 MiB keeps the reuse and still gives memory back; blocks of 128 KiB and more (a login's
// password hash) stay in their own mappings, freed at once.
void tuneAllocator()
{
    ::mallopt(M_TRIM_THRESHOLD, 1 << 20);
    ::mallopt(M_MMAP_THRESHOLD, 128 << 10);
}

// The file's first line, without surrounding blanks; throws when there is none.
std::string readMetricsToken(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string token;
    if (!in || !std::getline(in, token))
        throw std::runtime_error("cannot read the metrics token from " + file.string());
    const auto first = token.find_first_not_of(" \t\r");
    const auto last = token.find_last_not_of(" \t\r");
    token = first == std::string::npos ? std::string() : token.substr(first, last - first + 1);
    if (token.size() < 16)
        throw std::runtime_error("the metrics token in " + file.string()
                                 + " is shorter than 16 characters");
    return token;
}

// backup FILE and restore FILE: the SQLite file of the data folder.
int backupOrRestore(const CommandLine& line)
{
    const std::string& name = line.command.at(0);
    if (!line.databaseUri.empty()) {
        std::cerr << "brackenfold-server: " << name << " is for the SQLite store; on PostgreSQL use "
                  << (name == "backup" ? "pg_dump" : "pg_restore")
                  << " (docs/deploy.md, Backups and recovery)\n";
        return 1;
    }
    const std::filesystem::path file = line.command.at(1);
    const std::filesystem::path database = sqliteFile(line.dataFolder);
    if (name == "backup") {
        backupSqlite(database, file);
        std::cout << "backed up " << database.string() << " to " << file.string() << "\n";
        return 0;
    }
    if (!std::filesystem::is_directory(line.dataFolder)) {
        std::cerr << "brackenfold-server: no data folder " << line.dataFolder.string() << "\n";
        return 1;
    }
    const auto lock = DataFolderLock::tryTake(line.dataFolder);
    if (!lock) {
        std::cerr << "brackenfold-server: a server is running on " << line.dataFolder.string()
                  << "; stop it first (systemctl stop brackenfold-server), then restore\n";
        return 1;
    }
    std::filesystem::path keep = database;
    keep += ".before-restore";
    const bool replacing = std::filesystem::exists(database);
    restoreSqlite(file, database, keep);
    // Run as root (sudo without -u), the new files would be root's and the service could not open
    // them: they go to the data folder's owner.
    struct stat folder {};
    if (geteuid() == 0 && stat(line.dataFolder.c_str(), &folder) == 0 && folder.st_uid != 0)
        for (const auto& path : {database, keep, line.dataFolder / "brackenfold-server.lock"})
            if (std::filesystem::exists(path) && chown(path.c_str(), folder.st_uid, folder.st_gid) != 0)
                std::cerr << "brackenfold-server: cannot give " << path.string()
                          << " to the data folder's owner\n";
    std::cout << "restored " << file.string() << " into " << database.string() << "\n";
    if (replacing)
        std::cout << "the database it replaced is kept as " << keep.string() << "\n";
    return 0;
}

int serve(const CommandLine& line, Store& store)
{
    raiseFileLimit();
    Catalogue catalogue(*store.database);
    catalogue.importSeed(line.contentFolder / "catalogue");
    Services services(*store.database, catalogue, *store.loginThrottle, line.contentFolder,
                      line.rightAnswersPerSecond, line.signInsPerAddress);
    if (!line.metricsTokenFile.empty())
        services.metricsToken = readMetricsToken(line.metricsTokenFile);
    services.keepAnswersDays = line.keepAnswersDays;
    const AnswerRetention retention(services.classes, line.keepAnswersDays);
    const bool ownCertificate = !line.certificate.empty();
    BackendServer server(services,
                         ownCertificate ? line.certificate : line.dataFolder / "tls" / "server.crt",
                         ownCertificate ? line.key : line.dataFolder / "tls" / "server.key",
                         ServerLimits{.connectionsPerAddress = line.connections,
                                      .storeInProcess = !store.database->shared()});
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
    if (line.version) {
        std::cout << versionLine() << "\n";
        return 0;
    }
    // Whatever this process creates (database, journal, folders) is its owner's alone, whoever
    // made the data folder and whatever the caller's umask.
    umask(077);
    tuneAllocator();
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
        const std::string command = line.command.empty() ? std::string() : line.command.front();
        if (command == "backup" || command == "restore")
            return backupOrRestore(line);
        if (!command.empty()) {
            // Only the server's first start makes a database; a command never does.
            Store store = openStore(line.databaseUri, line.dataFolder, line.databaseConnections,
                                    command == "migrate");
            if (command == "migrate")
                return migrate(line, *store.database);
            return runOperatorCommand(*store.database, line.command, std::cin, std::cout, std::cerr);
        }
        bf::setLogTimes(!loggingToJournal());
        prepareDataFolder(line.dataFolder);
        const bool onSqlite = line.databaseUri.empty();
        // Held while serving: restore and a second server on this folder wait for none.
        const std::optional<DataFolderLock> lock =
            onSqlite ? DataFolderLock::tryTake(line.dataFolder) : std::optional<DataFolderLock>();
        bool madeDatabase = false;
        if (onSqlite) {
            if (!lock) {
                std::cerr << "brackenfold-server: another brackenfold-server serves "
                          << line.dataFolder.string() << "\n";
                return 1;
            }
            madeDatabase = !std::filesystem::exists(sqliteFile(line.dataFolder));
        }
        Store store = openStore(line.databaseUri, line.dataFolder, line.databaseConnections, true);
        if (madeDatabase)
            bf::logLine("brackenfold-server: made a new, empty database "
                        + sqliteFile(line.dataFolder).string());
        return serve(line, store);
    } catch (const std::exception& error) {
        std::cerr << "brackenfold-server: " << error.what() << "\n";
        return 1;
    }
}
