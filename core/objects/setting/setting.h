// SPDX-License-Identifier: MIT
// The player's own switches: music, vibration, notifications, reading the quiz aloud, sounds.
// The later keys come after the first three, which older games read as before (they ignore the
// rest).
#pragma once

#include "json.h"

namespace bf {

struct Setting {
    std::optional<bool> music;
    std::optional<bool> vibrate;
    std::optional<bool> notification;
    // Reads each new quiz question aloud; absent means off.
    std::optional<bool> readAloud;
    // The short sounds that answer a tap; absent means on.
    std::optional<bool> sounds;

    static Setting fromJson(const Json& object);
    Json toJson() const;
    // The stored form: compact JSON text.
    std::string toText() const { return toJson().dump(); }

    bool operator==(const Setting&) const = default;
};

} // namespace bf
