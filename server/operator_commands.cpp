#include "operator_commands.h"

#include "http/auth.h"
#include "rules/account_rules.h"
#include "security/passwords.h"
#include "store/accounts.h"

#include <istream>
#include <ostream>

namespace bf::server {

namespace {

int createUser(Accounts& accounts, const std::string& userName, const std::string& fullName,
               std::istream& in, std::ostream& out, std::ostream& err)
{
    std::string password;
    std::getline(in, password);
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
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
