/*
 * Turns the program's arguments into a CommandLine, and holds the usage text and the version line.
 * parseCommandLine makes one pass from left to right: each option fills its field and takes the
 * next word as its value, and the first word that is no option begins an operator command. Checks
 * that depend on several options wait until the pass is over, so options may come in any order
 * before the command. Bad input ends the parse with std::invalid_argument, while --help and
 * --version return early, ahead of those final checks.
 */
#include "command_line.h"

#include "open_store.h"
#include "store/postgres_schema.h"
#include "store/sqlite_schema.h"

#include <charconv>
#include <map>
#include <stdexcept>

namespace bf::server {

// The numbers here are plain text. They repeat the defaults in CommandLine and the ranges in
// parseCommandLine, so a change to one, such as 365 days or the limit of 3650, has to be made in
// both places.
const char* const kUsage =
    "usage: brackenfold-server --data DIR [--database URI] [--content DIR] [--address ADDRESS]\n"
    "                          [--port PORT] [--certificate FILE --key FILE] [--connections N]\n"
    "                          [--database-connections N] [--right-answers-per-second N]\n"
    "                          [--sign-ins-per-address N] [--origin URL] [--metrics-token-file FILE]\n"
    "                          [--keep-answers-days N] [COMMAND]\n"
    "       brackenfold-server --help | --version\n"
    "Serves the BRACKENFOLD backend over HTTPS; DIR holds tls/server.crt, .key and, without\n"
    "--database, the SQLite database, which the first start makes. --certificate and --key serve\n"
    "another certificate chain and key (PEM) instead of DIR's.\n"
    "--database postgresql://... stores everything in PostgreSQL\n"
    "(libpq's syntax; keep the password in ~/.pgpass or PGPASSFILE, not in the URI), through at\n"
    "most --database-connections connections (default 4; about twice the database's cores in\n"
    "all instances together). --connections: connections one client address may hold open\n"
    "(default 256). --origin: the https:// address clients reach the server at, for the links\n"
    "it hands out (default: https://localhost:PORT on a loopback address, else ADDRESS:PORT).\n"
    "--right-answers-per-second: users/add-coin pays one account at most this many answers a\n"
    "second, after a burst of 5 (default 2; 0: no cap); past it the answer is 429.\n"
    "--sign-ins-per-address: logins and registrations one client address may make a minute, all\n"
    "at once or spread out (default 120); past it the answer is 429.\n"
    "--keep-answers-days: the children's answers sent for their teachers' class pages are\n"
    "deleted after this many days (default 365, from 1 to 3650).\n"
    "The teacher's page is https://HOST:PORT/class/ (accounts with the teacher right).\n"
    "GET /health answers whether the store is reachable; GET /metrics (Prometheus) answers\n"
    "loopback clients only, or with --metrics-token-file only those sending that file's token\n"
    "as \"Authorization: Bearer TOKEN\".\n"
    "Operator commands (they do not start the server; DIR is needed only without --database; they\n"
    "need the database the server made and refuse a DIR without one):\n"
    "  create-user USERNAME FULLNAME   make an account; the password is read from standard input\n"
    "  reset-password USERNAME         give the account the password read from standard input\n"
    "                                  and sign it out everywhere\n"
    "  delete-user USERNAME            remove the account with its pets, classes and answers\n"
    "  list-users                      the accounts: name, full name, coins, created, last\n"
    "                                  sign-in, rights (tab-separated)\n"
    "  grant-admin USERNAME            let the account edit accessory placements\n"
    "  revoke-admin USERNAME           take that right away again\n"
    "  grant-teacher USERNAME          let the account sign in to the teacher's page at /class/\n"
    "  revoke-teacher USERNAME         take that right away again (and end its page sign-ins)\n"
    "  user-id USERNAME                print the account's id\n"
    "  backup FILE                     copy DIR's SQLite database to FILE, also while serving\n"
    "  restore FILE                    replace DIR's SQLite database with the backup FILE (the\n"
    "                                  server must be stopped; the replaced one is kept beside it)\n"
    "  migrate                         copy the SQLite database in DIR into the --database one\n";

std::string versionLine()
{
    // Starting from a std::string lets each following + join text instead of adding pointers.
    return std::string("brackenfold-server ") + BRACKENFOLD_VERSION + " (SQLite schema "
           + std::to_string(kSqliteSchemaVersion) + ", PostgreSQL schema "
           + std::to_string(kPostgresSchemaVersion) + ")";
}

namespace {

// Reads a whole decimal number within low to high, both included. The option's name is passed only
// for the error message.
int number(const std::string& option, const std::string& text, int low, int high)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Three ways to fail: no digits or too large for an int, characters left over, or out of
    // range. For --port, "80x" stops before the end of the text and 70000 exceeds 65535, so both
    // are refused.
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
    // Set before the loop so that --content can replace it. Without the build setting the folder
    // stays empty and the check after the loop demands the option.
    line.contentFolder = BRACKENFOLD_CONTENT_DIR;
#endif
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Moves i on to the value, so the loop's own step then lands on the next option. The
        // reference named argument was bound before that and still names the option, which the
        // error messages and number() rely on.
        const auto value = [&]() -> const std::string& {
            // An empty value is a setting left blank (a unit's empty variable), never meant.
            if (i + 1 >= arguments.size() || arguments[i + 1].empty())
                throw std::invalid_argument(argument + " needs a value");
            return arguments[++i];
        };
        if (argument == "--help" || argument == "-h") {
            // Asked for the usage: nothing else on the line matters, not even a missing --data.
            line.help = true;
            return line;
        }
        // Like --help, this returns before the checks after the loop, so it works without --data.
        if (argument == "--version") {
            line.version = true;
            return line;
        }
        if (argument == "--data")
            line.dataFolder = value();
        else if (argument == "--database") {
            line.databaseUri = value();
            // Checked here so that a mistyped URI is reported as a command line error and not
            // later, when the store is opened.
            if (!isPostgresUri(line.databaseUri))
                throw std::invalid_argument("--database needs a PostgreSQL URI: postgresql://...");
        }
        else if (argument == "--content")
            line.contentFolder = value();
        else if (argument == "--address")
            line.address = value();
        else if (argument == "--port")
            line.port = number(argument, value(), 0, 65535);
        else if (argument == "--certificate")
            line.certificate = value();
        else if (argument == "--key")
            line.key = value();
        else if (argument == "--metrics-token-file")
            line.metricsTokenFile = value();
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
        else if (argument == "--keep-answers-days")
            line.keepAnswersDays = number(argument, value(), 1, 3650);
        else if (argument.starts_with("--"))
            throw std::invalid_argument("unknown option " + argument);
        else {
            // Takes everything from this word on, including words that look like options, so
            // options must come before the command. After "list-users", a trailing "--port 1"
            // makes three words where one is wanted and is refused below.
            line.command.assign(arguments.begin() + static_cast<std::ptrdiff_t>(i), arguments.end());
            break;
        }
    }
    const bool serving = line.command.empty();
    // The name stays empty when serving, because front() on an empty vector is undefined.
    const std::string name = serving ? std::string() : line.command.front();
    // Serving and migrate need the folder even with --database; migrate reads its source from it.
    // Other commands need it only when no URI is given: list-users with --database passes without
    // a folder.
    if (line.dataFolder.empty() && (serving || name == "migrate" || line.databaseUri.empty()))
        throw std::invalid_argument("--data DIR is required");
    if (name == "migrate" && line.databaseUri.empty())
        throw std::invalid_argument("migrate needs --database URI to copy into");
    // Asked of operator commands too, not only when serving.
    if (line.contentFolder.empty())
        throw std::invalid_argument("--content DIR is required");
    // The two sides differ exactly when one of the pair is given without the other. Both empty is
    // fine and means the files in the data folder.
    if (line.certificate.empty() != line.key.empty())
        throw std::invalid_argument("--certificate and --key go together");
    if (!serving) {
        // The counts include the command's own name, so create-user has 3: itself, the user name
        // and the full name. A new command needs an entry here, or it is refused as unknown.
        static const std::map<std::string, std::size_t, std::less<>> arguments{
            {"create-user", 3},  {"reset-password", 2}, {"delete-user", 2}, {"list-users", 1},
            {"grant-admin", 2},  {"revoke-admin", 2},   {"user-id", 2},     {"backup", 2},
            {"restore", 2},      {"migrate", 1},        {"grant-teacher", 2}, {"revoke-teacher", 2}};
        const auto wanted = arguments.find(name);
        if (wanted == arguments.end())
            throw std::invalid_argument("unknown command " + name);
        if (line.command.size() != wanted->second)
            throw std::invalid_argument("wrong number of arguments for " + name);
        // Command words never pass through value(), so blank ones, such as an unset shell variable
        // in quotes, are caught here.
        for (const std::string& argument : line.command)
            if (argument.empty())
                throw std::invalid_argument(name + " needs non-empty arguments");
    }
    return line;
}

} // namespace bf::server
