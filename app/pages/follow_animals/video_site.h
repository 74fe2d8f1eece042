// SPDX-License-Identifier: MIT
// The video site's two addresses (deployment settings): its oEmbed endpoint and its watch-page
// prefix, to which a video id is appended.
#pragma once


#include <QString>
#include <QUrl>

namespace video_site {

// The watch page of `videoId`: the prefix followed by the id.
QUrl watchPage(const QString& videoId);
// The oEmbed request for `videoId`: the endpoint with "url" = its watch page and "format" = "json".
QUrl oembedAddress(const QString& videoId);

} // namespace video_site
