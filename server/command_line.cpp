#include "command_line.h"

#include "open_store.h"

#include <charconv>
#include <stdexcept>

namespace bf::server {

const char* const kUsage =
    "usage: brackenfold-server --data DIR [--database URI] [--content DIR] [--address ADDRESS]\n"
    "                          [--port PORT] [--connections N] [--database-connections N]\n"
    "                          [--right-answers-per-second N] [--sign-ins-per-address N]\n"
    "                          [--origin URL]\n"
    "                          [COMMAND]\n"
    "       brackenfold-server --help\n"
    "Serves the BRACKENFOLD backend over HTTPS; DIR holds tls/server.crt, .key and, without\n"
    "--database, the SQLite database. --database postgresql://... stores everything in PostgreSQL\n"
    "(libpq's syntax; keep the password in ~/.pgpass or PGPASSFILE, not in the URI), through at\n"
    "most --database-connections connections (default 4; about twice the database's cores in\n"
    "all instances together). --connections: connections one client address may hold open\n"
    "(default 256). --origin: the https:// address clients reach the server at, for the links\n"
    "it hands out (default: https://localhost:PORT on a loopback address, else ADDRESS:PORT).\n"
    "--right-answers-per-second: users/add-coin pays one account at most this many answers a\n"
    "second, after a burst of 5 (default 2; 0: no cap); past it the answer is 429.\n"
    "--sign-ins-per-address: logins and registrations one client address may make a minute, all\n"
    "at once or spread out (default 120); past it the answer is 429.\n"
    "Operator commands (they do not start the server; DIR is needed only without --database):\n"
    "  create-user USERNAME FULLNAME   make an account; the password is read from standard input\n"
    "  grant-admin USERNAME            let the account edit accessory placements\n"
    "  revoke-admin USERNAME           take that right away again\n"
    "  user-id USERNAME                print the account's id\n"
    "  migrate                         copy the SQLite database in DIR into the --database one\n";

namespace {

int number(const std::string& option, const std::string& text, int low, int high)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        throw std::invalid_argument(option + " needs a number from " + std::to_string(low)
                                    + " to " + std::to_string(high));
    return value;
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments)
{
    CommandLine line;
#ifdef BRACKENFOLD_CONTENT_DIR
    line.contentFolder = BRACKENFOLD_CONTENT_DIR;
#endif
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size())
                throw std::invalid_argument(argument + " needs a value");
            return arguments[++i];
        };
        if (argument == "--help" || argument == "-h") {
            // Asked for the usage: nothing else on the line matters, not even a missing --data.
            line.help = true;
            return line;
        }
        if (argument == "--data")
            line.dataFolder = value();
        else if (argument == "--database") {
            line.databaseUri = value();
            if (!isPostgresUri(line.databaseUri))
                throw std::invalid_argument("--database needs a PostgreSQL URI: postgresql://...");
        }
        else if (argument == "--content")
            line.contentFolder = value();
        else if (argument == "--address")
            line.address = value();
        else if (argument == "--port")
            line.port = number(argument, value(), 0, 65535);
        else if (argument == "--connections")
            line.connections = number(argument, value(), 1, 65535);
        else if (argument == "--origin") {
            line.origin = value();
            while (line.origin.ends_with('/'))
                line.origin.pop_back();
            if (!line.origin.starts_with("https://") || line.origin.size() <= 8)
                throw std::invalid_argument("--origin needs an address like https://games.example.org:8443");
        }
        else if (argument == "--database-connections")
            line.databaseConnections = number(argument, value(), 1, 1000);
        else if (argument == "--sign-ins-per-address")
            line.signInsPerAddress = number(argument, value(), 1, 100000);
        else if (argument == "--right-answers-per-second")
            line.rightAnswersPerSecond = number(argument, value(), 0, 1000);
        else if (argument.starts_with("--"))
            throw std::invalid_argument("unknown option " + argument);
        else {
            line.command.assign(arguments.begin() + static_cast<std::ptrdiff_t>(i), arguments.end());
            break;
        }
    }
    const bool serving = line.command.empty();
    const bool migrating = !serving && line.command.front() == "migrate";
    if (line.dataFolder.empty() && (serving || migrating || line.databaseUri.empty()))
        throw std::invalid_argument("--data DIR is required");
    if (migrating && line.databaseUri.empty())
        throw std::invalid_argument("migrate needs --database URI to copy into");
    if (line.contentFolder.empty())
        throw std::invalid_argument("--content DIR is required");
    if (!line.command.empty()) {
        const std::string& name = line.command.front();
        const std::size_t wanted = name == "create-user"   ? 3
                                   : name == "migrate" ? 1
                                   : (name == "grant-admin" || name == "revoke-admin"
                                      || name == "user-id")
                                       ? 2
                                       : 0;
        if (wanted == 0)
            throw std::invalid_argument("unknown command " + name);
        if (line.command.size() != wanted)
            throw std::invalid_argument("wrong number of arguments for " + name);
    }
    return line;
}

} // namespace bf::server
