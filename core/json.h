// SPDX-License-Identifier: MIT
// The one set of typed JSON readers and writers behind every record's fromJson/toJson.
//
// Reading rules shared by all records: a missing key and JSON null read alike (absent, or the
// record's default); integers come from any JSON number, truncated toward zero; reals from any
// number; a value of any other JSON type fails the whole record with a DecodeError naming the key;
// keys a record does not know are ignored. Writing puts every key in declared order, absent as null.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace bf {

using Json = nlohmann::ordered_json;

class DecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace json {

// The one way JSON text is read: the document exactly as nlohmann's parser builds it (a repeated
// key keeps its first place and its last value), at a fraction of its cost for large answers.
// Throws what nlohmann's parser throws, with its message (parse_error for text that is not JSON,
// out_of_range for a number too large for a double), and a parse_error of its own for text nested
// deeper than 512 arrays and objects.
Json parse(std::string_view text);

// Fails unless `value` is an object; `what` names the thing for the message.
void requireObject(const Json& value, std::string_view what);

// The value under `key`, or nullptr when it is missing or null. `object` must be an object.
const Json* field(const Json& object, std::string_view key);

std::optional<std::string> text(const Json& object, std::string_view key);
std::optional<std::int64_t> integer(const Json& object, std::string_view key);
std::optional<double> real(const Json& object, std::string_view key);
std::optional<bool> boolean(const Json& object, std::string_view key);
// Any JSON number, kept exactly as received (integer or real).
std::optional<Json> number(const Json& object, std::string_view key);
// Any JSON value at all; from an object about to be dropped, the value is moved out, not copied.
std::optional<Json> anyValue(const Json& object, std::string_view key);
std::optional<Json> anyValue(Json&& object, std::string_view key);
// An array of strings; a null element is an error.
std::optional<std::vector<std::string>> texts(const Json& object, std::string_view key);

// An array whose elements are objects, each decoded with Record::fromJson, in order.
// A failure inside an element is reported with the element's place, e.g. "accessories[2].x".
template <class Record>
std::vector<Record> recordsOf(const Json& array, std::string_view name);
template <class Record>
std::optional<std::vector<Record>> records(const Json& object, std::string_view key);

// An object decoded with Record::fromJson.
template <class Record>
std::optional<Record> record(const Json& object, std::string_view key);

// Writers: absent values become JSON null.
template <class T>
Json optional(const std::optional<T>& value)
{
    return value ? Json(*value) : Json(nullptr);
}

template <class Record>
Json array(const std::vector<Record>& list)
{
    Json out = Json::array();
    for (const Record& item : list)
        out.push_back(item.toJson());
    return out;
}

// Implementation details of the templates above.
[[noreturn]] void failWrongType(std::string_view key, std::string_view expected, const Json& got);
[[noreturn]] void failInside(std::string_view place, const DecodeError& inner);

template <class Record>
std::vector<Record> recordsOf(const Json& array, std::string_view name)
{
    if (!array.is_array())
        failWrongType(name, "an array of objects", array);
    std::vector<Record> out;
    out.reserve(array.size());
    for (std::size_t i = 0; i < array.size(); ++i) {
        const std::string place = std::string(name) + "[" + std::to_string(i) + "]";
        const Json& element = array[i];
        if (!element.is_object())
            failWrongType(place, "an object", element);
        try {
            out.push_back(Record::fromJson(element));
        } catch (const DecodeError& inner) {
            failInside(place, inner);
        }
    }
    return out;
}

template <class Record>
std::optional<std::vector<Record>> records(const Json& object, std::string_view key)
{
    const Json* value = field(object, key);
    if (!value)
        return std::nullopt;
    return recordsOf<Record>(*value, key);
}

template <class Record>
std::optional<Record> record(const Json& object, std::string_view key)
{
    const Json* value = field(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_object())
        failWrongType(key, "an object", *value);
    try {
        return Record::fromJson(*value);
    } catch (const DecodeError& inner) {
        failInside(key, inner);
    }
}

} // namespace json
} // namespace bf
