#include "http/static_files.h"

#include "http/envelope.h"
#include "security/secrets.h"

#include <httplib.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace bf::server {

namespace {

bool isInside(const std::filesystem::path& folder, const std::filesystem::path& file)
{
    const auto [end, unused] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
    return end == folder.end();
}

bool etagMatches(const std::string& header, const std::string& etag)
{
    // A comma-separated list of tags, weak ones included, or "*".
    std::stringstream list(header);
    std::string item;
    while (std::getline(list, item, ',')) {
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
                                             const std::filesystem::path& name)
{
    std::error_code error;
    const auto root = std::filesystem::canonical(folder, error);
    if (error)
        return std::nullopt;
    const auto file = std::filesystem::canonical(root / name, error);
    if (error || !isInside(root, file) || !std::filesystem::is_regular_file(file, error))
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void sendContainedFile(const httplib::Request& request, httplib::Response& response,
                       const std::filesystem::path& folder, const std::filesystem::path& name,
                       const char* contentType)
{
    auto bytes = readContainedFile(folder, name);
    if (!bytes) {
        answerFailure(response, 404, "No such file");
        return;
    }
    // Appended rather than `"\"" + tag`: g++ 12 at -O3 reports a false -Wrestrict overlap in
    // operator+(const char*, string&&) (GCC bug 105329).
    std::string etag(1, '"');
    etag.append(contentTag(*bytes)).push_back('"');
    response.set_header("ETag", etag);
    response.set_header("Cache-Control", "public, max-age=3600");
    response.set_header("X-Content-Type-Options", "nosniff");
    if (request.has_header("If-None-Match")
        && etagMatches(request.get_header_value("If-None-Match"), etag)) {
        response.status = 304;
        return;
    }
    response.status = 200;
    response.set_content(std::move(*bytes), contentType);
}

} // namespace bf::server
