// SPDX-License-Identifier: MIT
// Sending files of the content folder: only real files that stay inside their folder after every
// symlink is resolved (or inside the one shared folder a route names), with an ETag so that a
// client can revalidate cheaply.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "http/http_message.h"

namespace bf::server {

// The file's bytes when `folder / name` is a regular file whose real path is inside `folder`, or
// inside `shared` when one is given (a package may link a file to its system-wide copy); none
// otherwise.
std::optional<std::string> readContainedFile(const std::filesystem::path& folder,
                                             const std::filesystem::path& name,
                                             const std::filesystem::path& shared = {});

// Answers the file (200, or 304 when the client's If-None-Match still matches) or a 404.
void sendContainedFile(const Request& request, Response& response,
                       const std::filesystem::path& folder, const std::filesystem::path& name,
                       const char* contentType, const std::filesystem::path& shared = {});

} // namespace bf::server
