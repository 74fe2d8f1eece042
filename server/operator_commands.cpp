#include "operator_commands.h"

#include "http/auth.h"
#include "rules/account_rules.h"
#include "security/passwords.h"
#include "store/accounts.h"

#include <ctime>
#include <istream>
#include <ostream>

namespace bf::server {

namespace {

// The first line of standard input, without its line end.
std::string readPassword(std::istream& in)
{
    std::string password;
    std::getline(in, password);
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
    return password;
}

int createUser(Accounts& accounts, const std::string& userName, const std::string& fullName,
               std::istream& in, std::ostream& out, std::ostream& err)
{
    const std::string password = readPassword(in);
    const UsersRegister form{.username = userName,
                             .password = password,
                             .fullName = fullName,
                             .rePassword = password};
    if (auto problem = accountProblem(form)) {
        err << *problem << "\n";
        return 1;
    }
    const Passwords passwords;
    const auto id = accounts.create(userName, fullName, passwords.hash(password), secondsSinceEpoch());
    if (!id) {
        err << "the user name " << userName << " is already taken\n";
        return 1;
    }
    out << *id << "\n";
    return 0;
}

// The same rules as registration, with the account's own names; the new password's hash replaces
// the old one and every token of the account ends with it.
int resetPassword(Accounts& accounts, const std::string& userName, std::istream& in,
                  std::ostream& err)
{
    const auto account = accounts.byUserName(userName);
    if (!account) {
        err << "no user named " << userName << "\n";
        return 1;
    }
    const std::string password = readPassword(in);
    const UsersRegister form{.username = account->username,
                             .password = password,
                             .fullName = account->fullName,
                             .rePassword = password};
    if (auto problem = accountProblem(form)) {
        err << *problem << "\n";
        return 1;
    }
    const Passwords passwords;
    if (!accounts.resetPassword(account->username, passwords.hash(password))) {
        err << "no user named " << userName << "\n";
        return 1;
    }
    return 0;
}

// A name a child typed may hold anything; on the operator's terminal it stays one plain field.
std::string field(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? ' ' : c;
    return out;
}

std::string isoTime(std::int64_t seconds)
{
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&time, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::string rights(const AccountListing& account)
{
    if (account.admin && account.teacher)
        return "admin,teacher";
    if (account.admin)
        return "admin";
    return account.teacher ? "teacher" : "-";
}

void listUsers(Accounts& accounts, std::ostream& out)
{
    out << "name\tfull name\tcoins\tcreated\tlast sign-in\trights\n";
    for (const AccountListing& account : accounts.list()) {
        out << field(account.username) << '\t' << field(account.fullName) << '\t' << account.coin
            << '\t' << isoTime(account.createdAt) << '\t'
            << (account.newestTokenExpiry
                    ? isoTime(*account.newestTokenExpiry - kTokenLifetimeSeconds)
                    : std::string("-"))
            << '\t' << rights(account) << '\n';
    }
}

} // namespace

int runOperatorCommand(Database& database, const std::vector<std::string>& command,
                       std::istream& in, std::ostream& out, std::ostream& err)
{
    Accounts accounts(database);
    const std::string& name = command.at(0);
    if (name == "create-user")
        return createUser(accounts, command.at(1), command.at(2), in, out, err);
    if (name == "grant-admin" || name == "revoke-admin") {
        if (!accounts.setAdmin(command.at(1), name == "grant-admin")) {
            err << "no user named " << command.at(1) << "\n";
            return 1;
        }
        return 0;
    }
    if (name == "grant-teacher" || name == "revoke-teacher") {
        if (!accounts.setTeacher(command.at(1), name == "grant-teacher")) {
            err << "no user named " << command.at(1) << "\n";
            return 1;
        }
        return 0;
    }
    if (name == "reset-password")
        return resetPassword(accounts, command.at(1), in, err);
    if (name == "list-users") {
        listUsers(accounts, out);
        return 0;
    }
    if (name == "delete-user") {
        const auto account = accounts.byUserName(command.at(1));
        if (!account || !accounts.remove(account->id)) {
            err << "no user named " << command.at(1) << "\n";
            return 1;
        }
        out << "deleted " << account->username << " with its pets, classes and answers\n";
        return 0;
    }
    if (name == "user-id") {
        const auto account = accounts.byUserName(command.at(1));
        if (!account) {
            err << "no user named " << command.at(1) << "\n";
            return 1;
        }
        out << account->id << "\n";
        return 0;
    }
    err << "unknown command " << name << "\n";
    return 2;
}

} // namespace bf::server
