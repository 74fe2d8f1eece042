// The player's own switches: music, vibration, notifications.
#pragma once

#include "json.h"

namespace bf {

struct Setting {
    std::optional<bool> music;
    std::optional<bool> vibrate;
    std::optional<bool> notification;

    static Setting fromJson(const Json& object);
    Json toJson() const;
    // The stored form: compact JSON text.
    std::string toText() const { return toJson().dump(); }

    bool operator==(const Setting&) const = default;
};

} // namespace bf
