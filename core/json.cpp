// SPDX-License-Identifier: MIT
#include "json.h"

#include <cmath>

namespace bf::json {

namespace {

// Reads typed values out of a parsed JSON object and turns type mismatches into DecodeErrors that
// name the place. The readers give an empty optional when the key is missing or null and, where a
// type is required, check it before converting. failWrongType writes the message for one key, and
// failInside prefixes it as the error climbs out of nested records, so the final text carries the
// whole path.
std::string typeName(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "an array";
    case Json::value_t::string: return "a string";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::binary: return "binary data";
    case Json::value_t::discarded: return "nothing";
    default: return "a number";
    }
}

} // namespace

void failWrongType(std::string_view key, std::string_view expected, const Json& got)
{
    throw DecodeError("'" + std::string(key) + "' must be " + std::string(expected) + ", not "
                      + typeName(got));
}

void failInside(std::string_view place, const DecodeError& inner)
{
    // Inner messages start with the quoted key: join the two into one path.
    const std::string message = inner.what();
    // With the place "accessories[2]", "'x' must be a number" becomes "'accessories[2].x' must be
    // a number": the inner opening quote is dropped and the inner closing quote ends the joined
    // path. A message without a leading quote follows the place after a colon.
    if (message.size() > 1 && message.front() == '\'')
        throw DecodeError("'" + std::string(place) + "." + message.substr(1));
    throw DecodeError("'" + std::string(place) + "': " + message);
}

void requireObject(const Json& value, std::string_view what)
{
    if (!value.is_object())
        throw DecodeError(std::string(what) + " must be a JSON object, not " + typeName(value));
}

// The pointer refers into `object`, so it is valid only while that object lives and is unchanged.
const Json* field(const Json& object, std::string_view key)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return nullptr;
    return &*found;
}

std::optional<std::string> text(const Json& object, std::string_view key)
{
    const Json* value = field(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        failWrongType(key, "a string", *value);
    return value->get<std::string>();
}

std::optional<std::int64_t> integer(const Json& object, std::string_view key)
{
    const Json* value = field(object, key);
    if (!value)
        return std::nullopt;
    // The parser stores whole numbers without a minus sign as unsigned, so both integer kinds
    // occur; of the two, only the unsigned one can exceed int64.
    switch (value->type()) {
    case Json::value_t::number_integer:
        return value->get<std::int64_t>();
    case Json::value_t::number_unsigned: {
        const auto whole = value->get<std::uint64_t>();
        if (whole > static_cast<std::uint64_t>(INT64_MAX))
            throw DecodeError("'" + std::string(key) + "' is too large");
        return static_cast<std::int64_t>(whole);
    }
    case Json::value_t::number_float: {
        // Truncation comes first, so 2.9 gives 2 and -2.9 gives -2. The range test below is a
        // negation so that NaN, which fails both comparisons, is rejected too; casting a value
        // outside the range would be undefined behaviour.
        const double truncated = std::trunc(value->get<double>());
        // 2^63 is exactly representable; anything at or beyond it does not fit.
        if (!(truncated >= -9223372036854775808.0 && truncated < 9223372036854775808.0))
            throw DecodeError("'" + std::string(key) + "' is too large");
        return static_cast<std::int64_t>(truncated);
    }
    default:
        failWrongType(key, "a number", *value);
    }
}

std::optional<double> real(const Json& object, std::string_view key)
{
    const Json* value = field(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_number())
        failWrongType(key, "a number", *value);
    return value->get<double>();
}

std::optional<bool> boolean(const Json& object, std::string_view key)
{
    const Json* value = field(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_boolean())
        failWrongType(key, "a boolean", *value);
    return value->get<bool>();
}

// Returned as Json rather than double so that 3 and 3.0 stay distinct and a large integer loses no
// digits.
std::optional<Json> number(const Json& object, std::string_view key)
{
    const Json* value = field(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_number())
        failWrongType(key, "a number", *value);
    return *value;
}

std::optional<Json> anyValue(const Json& object, std::string_view key)
{
    const Json* value = field(object, key);
    if (!value)
        return std::nullopt;
    return *value;
}

std::optional<Json> anyValue(Json&& object, std::string_view key)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return std::nullopt;
    // Leaves null under the key in `object`, so a second read of the same key finds it absent.
    return std::move(*found);
}

std::optional<std::vector<std::string>> texts(const Json& object, std::string_view key)
{
    const Json* value = field(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_array())
        failWrongType(key, "an array of strings", *value);
    std::vector<std::string> out;
    out.reserve(value->size());
    for (std::size_t i = 0; i < value->size(); ++i) {
        const Json& element = (*value)[i];
        // The index goes into the reported key, so a bad second element is named as 'key[1]'.
        if (!element.is_string())
            failWrongType(std::string(key) + "[" + std::to_string(i) + "]", "a string", element);
        out.push_back(element.get<std::string>());
    }
    return out;
}

} // namespace bf::json
