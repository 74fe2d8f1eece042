// SPDX-License-Identifier: MIT
// What a class and a child's answers must be: names, join codes, the answers a batch may carry
// and the days answers are counted in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "json.h"

namespace bf::server {

inline constexpr std::size_t kMaxClassNameCharacters = 60;
inline constexpr std::size_t kMaxAnswersPerBatch = 100;
// An answer's own time is trusted back to this far before the server received it (a game that
// was offline sends its queue later); older or future times are moved to the nearest bound.
inline constexpr std::int64_t kAnswerPastSeconds = 30LL * 24 * 60 * 60;
inline constexpr std::size_t kMaxAnswerIdBytes = 64;
inline constexpr std::size_t kMaxQuestionKeyBytes = 200;

std::optional<std::string> classNameProblem(const std::string& name);

// The code as the store holds it: upper case, without the spaces and dashes a child may type
// between its letters; none when it cannot be a join code at all.
std::optional<std::string> normalisedJoinCode(std::string_view typed);

// An answer's time as sent: seconds since 1970 (milliseconds when larger than any second count
// of this era) or an ISO 8601 time with a zone ("2026-12-16T08:30:00Z", "…+07:00"); none when it
// is neither.
std::optional<std::int64_t> answerTime(const Json& value);
// `at` moved into what the server trusts, given when it received the answer.
std::int64_t boundedAnswerTime(std::int64_t at, std::int64_t receivedAt);

// The day an instant falls on in the server's time zone, counted from 1970-01-01; answers are
// counted by these days ("today", "this week"), as the school around the server lives them.
std::int64_t localDay(std::int64_t secondsSinceEpoch);
// The Monday that starts the week of `day`.
std::int64_t weekStart(std::int64_t day);
// Midnight, in the server's time zone, that starts `day`, as seconds since 1970.
std::int64_t dayStartSeconds(std::int64_t day);

} // namespace bf::server
