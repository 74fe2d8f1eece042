// SPDX-License-Identifier: MIT
// A video site's oEmbed answer for one video.
#pragma once

#include "json.h"

namespace bf {

struct YoutubeMetadataFetch {
    std::optional<std::string> title;
    std::optional<std::string> author_name;
    std::optional<std::string> author_url;
    std::optional<std::string> type;
    std::optional<Json> height;
    std::optional<Json> width;
    std::optional<std::string> version;
    std::optional<std::string> provider_name;
    std::optional<std::string> provider_url;
    std::optional<Json> thumbnail_height;
    std::optional<Json> thumbnail_width;
    std::optional<std::string> thumbnail_url; // its presence marks the metadata as loaded
    std::optional<std::string> html;

    static YoutubeMetadataFetch fromJson(const Json& object);
    Json toJson() const;
    bool operator==(const YoutubeMetadataFetch&) const = default;
};

} // namespace bf
