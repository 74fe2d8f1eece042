// SPDX-License-Identifier: MIT
#include "json.h"

#include <utility>

namespace bf::json {

namespace {

// Documents nest no deeper than this. Copying, comparing and writing a document recurse once per
// level, so a hostile answer nested a hundred thousand deep would overflow the stack there.
constexpr std::size_t kMaxDepth = 512;

// Builds the document bottom-up. nlohmann's own DOM builder inserts each member into the
// object's vector as it is read; that vector holds pairs with a const key, which cannot be moved,
// so every growth deep-copies the members read so far (a 100 KB answer was copied three times
// over). Here an object's members are gathered in a movable list and placed once, at its end.
class DocumentBuilder {
public:
    using Members = std::vector<std::pair<std::string, Json>>;

    bool null() { return put(Json(nullptr)); }
    bool boolean(bool value) { return put(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return put(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return put(Json(value)); }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return put(Json(value)); }
    bool string(Json::string_t& value) { return put(Json(std::move(value))); }
    bool binary(Json::binary_t& value) { return put(Json::binary(std::move(value))); }

    bool start_object(std::size_t)
    {
        open(true);
        return true;
    }
    bool key(Json::string_t& name)
    {
        m_open.back().key = std::move(name);
        return true;
    }
    bool end_object()
    {
        Open closed = std::move(m_open.back());
        m_open.pop_back();
        Json object(Json::value_t::object);
        auto& map = object.get_ref<Json::object_t&>();
        map.reserve(closed.members.size());
        for (auto& [name, value] : closed.members) {
            // A repeated key keeps its first place and its last value, as nlohmann's parser does.
            const auto [place, added] = map.emplace(std::move(name), std::move(value));
            if (!added)
                place->second = std::move(value);
        }
        return put(std::move(object));
    }

    bool start_array(std::size_t)
    {
        open(false);
        return true;
    }
    bool end_array()
    {
        Open closed = std::move(m_open.back());
        m_open.pop_back();
        return put(Json(std::move(closed.elements)));
    }

    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& error)
    {
        throw error;
    }

    Json take() { return std::move(m_document); }

private:
    struct Open {
        bool isObject;
        std::string key;
        Members members;
        Json::array_t elements;
    };

    void open(bool isObject)
    {
        if (m_open.size() == kMaxDepth) {
            throw Json::parse_error::create(
                101, 0, "the text nests deeper than " + std::to_string(kMaxDepth) + " levels", nullptr);
        }
        m_open.push_back(Open{.isObject = isObject});
    }

    bool put(Json&& value)
    {
        if (m_open.empty())
            m_document = std::move(value);
        else if (Open& into = m_open.back(); into.isObject)
            into.members.emplace_back(std::move(into.key), std::move(value));
        else
            into.elements.push_back(std::move(value));
        return true;
    }

    std::vector<Open> m_open;
    Json m_document;
};

} // namespace

Json parse(std::string_view text)
{
    DocumentBuilder builder;
    Json::sax_parse(text.begin(), text.end(), &builder);
    return builder.take();
}

} // namespace bf::json
