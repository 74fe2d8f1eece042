// SPDX-License-Identifier: MIT
// A video's title and thumbnail from the video site's oEmbed endpoint: one plain GET without
// extra headers, outside the request runner (no overlay, no dialog). The status is not looked at:
// any body that is a JSON object is the answer. Failures go to the diagnostic log only.
#pragma once

#include <QFuture>
#include <QString>

#include "objects/youtube_metadata_fetch.h"

namespace oembed {

// Far above a real answer (about 1 KB); beyond either, the fetch fails.
inline constexpr qint64 kAnswerBytesLimit = 1024 * 1024;
inline constexpr int kTransferLimitMs = 30'000;

// Completes with the decoded answer, or fails (std::runtime_error) with the reason.
QFuture<bf::YoutubeMetadataFetch> getMetadata(const QString& videoId);

} // namespace oembed
