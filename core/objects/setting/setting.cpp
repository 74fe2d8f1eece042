// SPDX-License-Identifier: MIT
#include "objects/setting/setting.h"

namespace bf {

Setting Setting::fromJson(const Json& object)
{
    json::requireObject(object, "Setting");
    // Each switch keeps three states, on, off and absent, because the meaning of absent differs:
    // reading aloud is then off, but sounds are on. Filling in false here would silence sounds for
    // settings stored without that key.
    return Setting{.music = json::boolean(object, "music"),
                   .vibrate = json::boolean(object, "vibrate"),
                   .notification = json::boolean(object, "notification"),
                   .readAloud = json::boolean(object, "readAloud"),
                   .sounds = json::boolean(object, "sounds")};
}

// toText() dumps this object, so a key added or renamed here also changes the stored form.
Json Setting::toJson() const
{
    Json out = Json::object();
    out["music"] = json::optional(music);
    out["vibrate"] = json::optional(vibrate);
    out["notification"] = json::optional(notification);
    out["readAloud"] = json::optional(readAloud);
    out["sounds"] = json::optional(sounds);
    return out;
}

} // namespace bf
