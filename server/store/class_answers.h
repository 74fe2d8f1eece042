// SPDX-License-Identifier: MIT
// What a class keeps of a child's answers: the answers themselves and the two sums the class
// page reads (per child and day, per question and day). The helpers here keep the three in step
// inside a write that is already running.
#pragma once

#include <cstdint>
#include <string_view>

namespace bf::server {

class Connection;

// Deletes the answers the child's class holds of them, if they are in one, and takes the child
// out of it.
void forgetClassMember(Connection& connection, std::string_view userId);

// Deletes every answer, and every sum, of the days before `day`; the rows deleted.
std::int64_t forgetDaysBefore(Connection& connection, std::int64_t day);

} // namespace bf::server
