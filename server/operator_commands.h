// SPDX-License-Identifier: MIT
// The operator's account commands, run against the database without starting the server.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace bf::server {

class Database;

// Runs `command` (name and arguments); answers the process exit code. The password of
// create-user is the first line of `in`.
int runOperatorCommand(Database& database, const std::vector<std::string>& command,
                       std::istream& in, std::ostream& out, std::ostream& err);

} // namespace bf::server
