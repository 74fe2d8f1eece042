// SPDX-License-Identifier: MIT
#include "objects/youtube_metadata_fetch.h"

namespace bf {

// Fills in no defaults, since presence itself carries information: a thumbnail_url marks the
// metadata as loaded, so defaulting it to an empty string would make an answer without a thumbnail
// count as loaded too.
YoutubeMetadataFetch YoutubeMetadataFetch::fromJson(const Json& object)
{
    json::requireObject(object, "YoutubeMetadataFetch");
    // The four sizes are read as numbers but kept as Json, so an integer or a real stays in the
    // form it arrived in. The version is read as text, not as a number.
    return YoutubeMetadataFetch{
        .title = json::text(object, "title"),
        .author_name = json::text(object, "author_name"),
        .author_url = json::text(object, "author_url"),
        .type = json::text(object, "type"),
        .height = json::number(object, "height"),
        .width = json::number(object, "width"),
        .version = json::text(object, "version"),
        .provider_name = json::text(object, "provider_name"),
        .provider_url = json::text(object, "provider_url"),
        .thumbnail_height = json::number(object, "thumbnail_height"),
        .thumbnail_width = json::number(object, "thumbnail_width"),
        .thumbnail_url = json::text(object, "thumbnail_url"),
        .html = json::text(object, "html"),
    };
}

// Assigns all thirteen keys under the names fromJson() reads, whether or not a member is set. A
// renamed key has to change in both methods, or the value is lost on a round trip.
Json YoutubeMetadataFetch::toJson() const
{
    Json out = Json::object();
    out["title"] = json::optional(title);
    out["author_name"] = json::optional(author_name);
    out["author_url"] = json::optional(author_url);
    out["type"] = json::optional(type);
    out["height"] = json::optional(height);
    out["width"] = json::optional(width);
    out["version"] = json::optional(version);
    out["provider_name"] = json::optional(provider_name);
    out["provider_url"] = json::optional(provider_url);
    out["thumbnail_height"] = json::optional(thumbnail_height);
    out["thumbnail_width"] = json::optional(thumbnail_width);
    out["thumbnail_url"] = json::optional(thumbnail_url);
    out["html"] = json::optional(html);
    return out;
}

} // namespace bf
