// SPDX-License-Identifier: MIT
#include "rules/class_rules.h"

#include "rules/text_length.h"
#include "security/secrets.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <regex>

namespace bf::server {

// Returns the first problem found, as text for the user, or none when the name is acceptable.
std::optional<std::string> classNameProblem(const std::string& name)
{
    // An empty name and one of nothing but spaces and tabs both give npos here. A name made of
    // line breaks gets past this test and is refused by the control character test below.
    if (name.find_first_not_of(" \t") == std::string::npos)
        return "The class needs a name";
    if (characterCount(name) > kMaxClassNameCharacters)
        return "A class name has at most " + std::to_string(kMaxClassNameCharacters) + " characters";
    if (hasControlCharacter(name))
        return "A class name cannot contain control characters";
    return std::nullopt;
}

std::optional<std::string> normalisedJoinCode(std::string_view typed)
{
    std::string code;
    for (const char c : typed) {
        if (c == ' ' || c == '-')
            continue;
        // std::toupper is undefined for negative values, and a byte of a non-ASCII letter can be
        // negative as a plain char, hence the cast to unsigned char.
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (kJoinCodeAlphabet.find(upper) == std::string_view::npos)
            return std::nullopt;
        code += upper;
    }
    // Counted after the separators are gone: "acde-fghj" is nine characters typed and becomes the
    // eight of "ACDEFGHJ".
    if (code.size() != kJoinCodeLength)
        return std::nullopt;
    return code;
}

namespace {

// Seconds since 1970 of a UTC calendar time (timegm without the time zone's state).
std::int64_t utcSeconds(int year, int month, int day, int hour, int minute, int second)
{
    // std::tm counts years from 1900 and months from 0, so December 2026 is stored as year 126,
    // month 11.
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    return static_cast<std::int64_t>(timegm(&parts));
}

std::int64_t offsetSeconds(std::int64_t seconds)
{
    // The offset is the one in force at this very instant, positive east of UTC, so it can differ
    // between two instants in a zone with daylight saving.
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&time, &local);
    return local.tm_gmtoff;
}

} // namespace

std::optional<std::int64_t> answerTime(const Json& value)
{
    if (value.is_number()) {
        const double number = value.get<double>();
        // Written as a negation so that NaN is refused too; the upper bound keeps the cast to an
        // integer within range.
        if (!(number >= 0) || number > 1e15)
            return std::nullopt;
        // No second count of this era reaches 10^11; milliseconds since 2001 all do.
        return static_cast<std::int64_t>(number >= 1e11 ? number / 1000 : number);
    }
    if (!value.is_string())
        return std::nullopt;
    static const std::regex iso(
        R"((\d{4})-(\d{2})-(\d{2})[T ](\d{2}):(\d{2}):(\d{2})(\.\d+)?(Z|z|([+-])(\d{2}):?(\d{2})))");
    std::smatch parts;
    const std::string text = value.get<std::string>();
    if (!std::regex_match(text, parts, iso))
        return std::nullopt;
    const auto field = [&parts](int i) { return std::stoi(parts.str(i)); };
    // The pattern only guarantees digits, so ranges are tested here. Second 60 is let through for
    // leap seconds, and timegm carries it into the next minute.
    if (field(2) < 1 || field(2) > 12 || field(3) < 1 || field(3) > 31 || field(4) > 23
        || field(5) > 59 || field(6) > 60)
        return std::nullopt;
    std::int64_t seconds = utcSeconds(field(1), field(2), field(3), field(4), field(5), field(6));
    // Group 9 is the sign and matches only for a numeric zone; "Z" is already UTC. 08:30:00+07:00
    // has an offset of 25200 seconds, which is subtracted to give 01:30:00 UTC. Fractions of a
    // second are matched but dropped.
    if (parts[9].matched) {
        const std::int64_t offset = field(10) * 3600 + field(11) * 60;
        seconds -= parts.str(9) == "+" ? offset : -offset;
    }
    return seconds;
}

std::int64_t boundedAnswerTime(std::int64_t at, std::int64_t receivedAt)
{
    return std::clamp(at, receivedAt - kAnswerPastSeconds, receivedAt);
}

std::int64_t localDay(std::int64_t secondsSinceEpoch)
{
    const std::int64_t local = secondsSinceEpoch + offsetSeconds(secondsSinceEpoch);
    // Integer division rounds towards zero, so negative times are shifted first to round down: -1
    // gives -86400 / 86400 = -1, the day before 1970-01-01, instead of day 0.
    return local >= 0 ? local / 86400 : (local - 86399) / 86400;
}

// The second "+ 7) % 7" keeps the remainder at 0 to 6 for days before 1970. Day 0 gives -3, and
// the Sunday at day -4 gives -10.
std::int64_t weekStart(std::int64_t day)
{
    // 1970-01-01 was a Thursday: day 0 is 3 days after a Monday.
    return day - (((day + 3) % 7) + 7) % 7;
}

std::int64_t dayStartSeconds(std::int64_t day)
{
    const std::int64_t utcMidnight = day * 86400;
    return utcMidnight - offsetSeconds(utcMidnight);
}

} // namespace bf::server
