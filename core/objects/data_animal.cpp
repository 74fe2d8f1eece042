/*
 * Converts the animal catalogue between JSON and nested records. Reading goes from the array of
 * animals down through levels and questions to the answers, each type handling its own keys and
 * handing nested lists to the json helpers with the element type. The types defined here replace a
 * missing member with an empty string, an empty list, zero or false, so code using them needs no
 * test for absence. Writing walks the same tree and builds a new object at each level.
 */
#include "objects/data_animal.h"

namespace bf {

AsBean AsBean::fromJson(const Json& object)
{
    json::requireObject(object, "AsBean");
    return AsBean{.a = json::text(object, "a").value_or(""),
                  .c = json::boolean(object, "c").value_or(false)};
}

Json AsBean::toJson() const
{
    Json out = Json::object();
    out["a"] = a;
    out["c"] = c;
    return out;
}

QuestionsBean QuestionsBean::fromJson(const Json& object)
{
    json::requireObject(object, "QuestionsBean");
    return QuestionsBean{.q = json::text(object, "q").value_or(""),
                         .as = json::records<AsBean>(object, "as").value_or(std::vector<AsBean>{}),
                         .id = json::text(object, "id").value_or("")};
}

Json QuestionsBean::toJson() const
{
    Json out = Json::object();
    out["q"] = q;
    out["as"] = json::array(as);
    // The key is left out rather than written empty, so a question read without an id goes back
    // out without one, and reading supplies the empty string again.
    if (!id.empty())
        out["id"] = id;
    return out;
}

LevelsBean LevelsBean::fromJson(const Json& object)
{
    json::requireObject(object, "LevelsBean");
    // The level number stays a Json value so that an integer and a real each keep their own form;
    // only a missing one becomes the integer 0.
    return LevelsBean{
        .level = json::number(object, "level").value_or(Json(0)),
        .level_name = json::text(object, "level_name").value_or(""),
        .questions = json::records<QuestionsBean>(object, "questions")
                         .value_or(std::vector<QuestionsBean>{}),
    };
}

Json LevelsBean::toJson() const
{
    Json out = Json::object();
    out["level"] = level;
    out["level_name"] = level_name;
    out["questions"] = json::array(questions);
    return out;
}

DataAnimal DataAnimal::fromJson(const Json& object)
{
    json::requireObject(object, "DataAnimal");
    // Two nested lists share the key "questions": the animal's holds levels, and each level's
    // holds the questions themselves. Swapping the record types would decode the wrong shape.
    return DataAnimal{
        .id = json::text(object, "id").value_or(""),
        .name = json::text(object, "name").value_or(""),
        .info = json::text(object, "info").value_or(""),
        .questions = json::records<LevelsBean>(object, "questions").value_or(std::vector<LevelsBean>{}),
        .videos = json::texts(object, "videos").value_or(std::vector<std::string>{}),
        .accessories = json::records<PetAccessory>(object, "accessories")
                           .value_or(std::vector<PetAccessory>{}),
    };
}

Json DataAnimal::toJson() const
{
    Json out = Json::object();
    out["id"] = id;
    out["name"] = name;
    out["info"] = info;
    out["questions"] = json::array(questions);
    out["videos"] = videos;
    out["accessories"] = json::array(accessories);
    return out;
}

std::vector<DataAnimal> dataAnimalsFromJson(const Json& array)
{
    return json::recordsOf<DataAnimal>(array, "animals");
}

} // namespace bf
