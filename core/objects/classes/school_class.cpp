// SPDX-License-Identifier: MIT
#include "objects/classes/school_class.h"

namespace bf {

// Reading never leaves a gap: a lookup that yields nothing gives a null id or an empty name or
// teacher, so toJson() writes the same three keys whatever arrived.
SchoolClass SchoolClass::fromJson(const Json& object)
{
    json::requireObject(object, "SchoolClass");
    return SchoolClass{.id = json::anyValue(object, "id").value_or(Json(nullptr)),
                       .name = json::text(object, "name").value_or(""),
                       .teacher = json::text(object, "teacher").value_or("")};
}

Json SchoolClass::toJson() const
{
    Json out = Json::object();
    out["id"] = id;
    out["name"] = name;
    out["teacher"] = teacher;
    return out;
}

} // namespace bf
