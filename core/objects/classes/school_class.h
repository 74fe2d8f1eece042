// SPDX-License-Identifier: MIT
// The class a signed-in child has joined, as the backend describes it to the game.
#pragma once

#include "json.h"

namespace bf {

struct SchoolClass {
    Json id = nullptr; // held exactly as received; the game only shows the class
    std::string name;
    std::string teacher; // the teacher's full name

    static SchoolClass fromJson(const Json& object);
    Json toJson() const;
    bool operator==(const SchoolClass&) const = default;
};

} // namespace bf
