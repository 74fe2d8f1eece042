// SPDX-License-Identifier: MIT
#include "http/static_files.h"

#include "http/byte_range.h"
#include "http/envelope.h"
#include "security/secrets.h"

#include "http/http_message.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace bf::server {

namespace {

// Reads a file only after resolving its real path and checking that it lies in an allowed folder,
// then answers with the whole file, one range of it or just a 304. The file is loaded completely
// before any of these is chosen, since the ETag is computed from its bytes.
bool isInside(const std::filesystem::path& folder, const std::filesystem::path& file)
{
    // Compares path components, not characters: "/data/pics2/x" is not inside "/data/pics", though
    // the text begins the same. Both paths must already be canonical, or a ".." would slip
    // through.
    const auto [end, unused] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
    return end == folder.end();
}

bool etagMatches(const std::string& header, const std::string& etag)
{
    // A comma-separated list of tags, weak ones included, or "*".
    std::stringstream list(header);
    std::string item;
    while (std::getline(list, item, ',')) {
        // Trims both ends, so ` W/"abc" ` ends up as `"abc"`. For a blank item the first erase
        // removes everything and the second has nothing left to do.
        item.erase(0, item.find_first_not_of(" \t"));
        item.erase(item.find_last_not_of(" \t") + 1);
        if (item.starts_with("W/"))
            item.erase(0, 2);
        if (item == etag || item == "*")
            return true;
    }
    return false;
}

} // namespace

std::optional<std::string> readContainedFile(const std::filesystem::path& folder,
                                             const std::filesystem::path& name,
                                             const std::filesystem::path& shared)
{
    std::error_code error;
    const auto root = std::filesystem::canonical(folder, error);
    if (error)
        return std::nullopt;
    // Resolves symlinks and ".." and fails for a missing file. An absolute `name` replaces `root`
    // altogether, which the isInside test below then catches.
    const auto file = std::filesystem::canonical(root / name, error);
    if (error || !std::filesystem::is_regular_file(file, error))
        return std::nullopt;
    if (!isInside(root, file)) {
        // An empty `shared` stays empty and so refuses the file; it must not reach isInside, where
        // an empty folder would contain every path.
        const auto sharedRoot = shared.empty() ? shared : std::filesystem::canonical(shared, error);
        if (sharedRoot.empty() || error || !isInside(sharedRoot, file))
            return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void sendContainedFile(const Request& request, Response& response,
                       const std::filesystem::path& folder, const std::filesystem::path& name,
                       const char* contentType, const std::filesystem::path& shared)
{
    auto bytes = readContainedFile(folder, name, shared);
    if (!bytes) {
        answerFailure(response, 404, "No such file");
        return;
    }
    // Appended rather than `"\"" + tag`: g++ 12 at -O3 reports a false -Wrestrict overlap in
    // operator+(const char*, string&&) (GCC bug 105329).
    std::string etag(1, '"');
    etag.append(contentTag(*bytes)).push_back('"');
    response.setHeader("ETag", etag);
    response.setHeader("Cache-Control", "public, max-age=3600");
    response.setHeader("X-Content-Type-Options", "nosniff");
    // Tested before Range, so a client whose copy is current gets a 304 without a body even when
    // it asked for a range. The headers set above go out with it.
    if (request.hasHeader("If-None-Match")
        && etagMatches(request.header("If-None-Match"), etag)) {
        response.status = 304;
        return;
    }
    response.setHeader("Accept-Ranges", "bytes");
    if (request.hasHeader("Range")) {
        // Requests for several ranges never reach a handler (see byte_range.h).
        const auto range = singleByteRange(request.header("Range"));
        const auto span = range ? resolved(*range, bytes->size()) : std::nullopt;
        const std::string size = std::to_string(bytes->size());
        // A range that cannot be parsed ends here just like one outside the file.
        if (!span) {
            answerFailure(response, 416, "The requested range lies outside the file");
            response.setHeader("Content-Range", "bytes */" + size);
            return;
        }
        response.status = 206;
        // `span` excludes its end while the header includes it: for the first 100 bytes of 1000,
        // span is 0 and 100, the header says "bytes 0-99/1000" and substr takes 100 bytes.
        response.setHeader("Content-Range", "bytes " + std::to_string(span->first) + "-"
                                                + std::to_string(span->second - 1) + "/" + size);
        response.setContent(bytes->substr(span->first, span->second - span->first), contentType);
        return;
    }
    response.status = 200;
    response.setContent(std::move(*bytes), contentType);
}

} // namespace bf::server
