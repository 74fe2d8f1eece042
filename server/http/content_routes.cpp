// SPDX-License-Identifier: MIT
// Content served beside the API: the animal pictures, and stand-ins for the video site (oEmbed,
// watch pages, clips) and for the donation campaign page, so that the game is whole offline.
#include "http/guarded.h"
#include "http/routes.h"
#include "http/services.h"
#include "http/static_files.h"
#include "objects/youtube_metadata_fetch.h"

namespace bf::server {

namespace {

constexpr char kHtmlType[] = "text/html; charset=utf-8";
constexpr char kCampaignPath[] = "/campaign/safeguarding-vietnam-s-biodiversity-with-us";
// The player's size goes into both the metadata fields and the iframe markup, which have to agree.
constexpr int kVideoWidth = 480;
constexpr int kVideoHeight = 270;
constexpr int kThumbnailWidth = 480;
constexpr int kThumbnailHeight = 360;

// Escapes both kinds of quote, so the result also fits inside a quoted attribute. Each character
// is looked at once, so the ampersands added here are not escaped again: a<b&c becomes
// a&lt;b&amp;c.
std::string htmlEscaped(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

// Searches on from behind the inserted value, so a value that contains the placeholder cannot
// loop: putting "xab" for "ab" in "1ab2" gives "1xab2", and the search resumes at index 4. The
// placeholder must not be empty, since an empty one is found everywhere.
void replaceAll(std::string& text, std::string_view placeholder, std::string_view value)
{
    for (auto at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
}

void setPageHeaders(Response& response)
{
    // Scripts have no rule of their own, so default-src keeps them to this origin and refuses
    // inline ones; inline styles and data: images are let through.
    response.setHeader("Content-Security-Policy",
                        "default-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data:");
    response.setHeader("X-Content-Type-Options", "nosniff");
}

// The value of `v` in the query of a watch-page address.
std::optional<std::string> videoIdOf(std::string_view address)
{
    const auto query = address.find('?');
    if (query == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = address.substr(query + 1);
    // The fragment is cut off first, or it would end up in the last value. From
    // "/watch?t=5&v=abc#top" this leaves "t=5&v=abc"; the loop passes over "t=5" and returns
    // "abc".
    rest = rest.substr(0, rest.find('#'));
    while (!rest.empty()) {
        const auto end = rest.find('&');
        const std::string_view pair = rest.substr(0, end);
        // The first "v=" wins and is returned as written, without percent-decoding. An empty value
        // gives an empty string, not nullopt, and is left to the catalogue to refuse.
        if (pair.starts_with("v="))
            return std::string(pair.substr(2));
        if (end == std::string_view::npos)
            break;
        rest = rest.substr(end + 1);
    }
    return std::nullopt;
}

// Answers the oEmbed, watch-page and clip routes from one shared object. Each handler first asks
// the catalogue which kind the video is about and answers 404 if there is none, so the catalogue,
// not the folder, decides which videos exist. The methods are const and keep nothing between
// requests; the Services must outlive the object.
class VideoStandIn {
public:
    explicit VideoStandIn(Services& services) : m_services(services) {}

    // The title from videos/titles.json, else the name of the kind the video is about.
    std::string title(const std::string& videoId, const std::string& kindName) const
    {
        // A file that cannot be read, a missing entry or one that is not a string all fall through
        // to the kind's name, so a video in the catalogue still gets a title.
        if (auto bytes = readContainedFile(folder(), "titles.json")) {
            try {
                const Json titles = json::parse(*bytes);
                if (titles.is_object()) {
                    const auto found = titles.find(videoId);
                    if (found != titles.end() && found->is_string())
                        return found->get<std::string>();
                }
            } catch (const Json::exception&) {
                // A damaged titles file leaves the kind's name.
            }
        }
        return kindName;
    }

    void oembed(const Request& request, Response& response) const
    {
        // A request that names no format gets JSON; 501 is oEmbed's status for a format that is
        // not offered.
        if (request.hasQuery("format") && request.query("format") != "json") {
            answerFailure(response, 501, "Only the JSON format is available");
            return;
        }
        const auto videoId = videoIdOf(requiredQuery(request, "url"));
        // An address without a video id and an id unknown to the catalogue share one 404. Past
        // that check videoId is set too, since kindName can only come from it, so it may be
        // dereferenced below.
        const auto kindName = videoId ? m_services.catalogue.kindNameOfVideo(*videoId) : std::nullopt;
        if (!kindName) {
            answerFailure(response, 404, "No such video");
            return;
        }
        // The server's own address, never the request's Host: oEmbed answers are cached and embedded.
        const std::string& origin = m_services.origin;
        const std::string watch = origin + "/watch?v=" + *videoId;
        // The thumbnail address leads back to clip() and the iframe to watchPage(). Only the html
        // field is markup, so only there is the address escaped; the title goes out as plain JSON
        // text.
        const YoutubeMetadataFetch metadata{
            .title = title(*videoId, *kindName),
            .author_name = "BRACKENFOLD",
            .author_url = origin + "/",
            .type = "video",
            .height = kVideoHeight,
            .width = kVideoWidth,
            .version = "1.0",
            .provider_name = "BRACKENFOLD",
            .provider_url = origin + "/",
            .thumbnail_height = kThumbnailHeight,
            .thumbnail_width = kThumbnailWidth,
            .thumbnail_url = origin + "/videos/" + *videoId + ".jpg",
            .html = "<iframe width=\"" + std::to_string(kVideoWidth) + "\" height=\""
                    + std::to_string(kVideoHeight) + "\" src=\"" + htmlEscaped(watch)
                    + "\" frameborder=\"0\" allow=\"autoplay\" allowfullscreen></iframe>",
        };
        response.status = 200;
        response.setContent(metadata.toJson().dump(), kJsonContentType);
    }

    void watchPage(const Request& request, Response& response) const
    {
        const std::string videoId = requiredQuery(request, "v");
        const auto kindName = m_services.catalogue.kindNameOfVideo(videoId);
        auto page = readContainedFile(m_services.content / "pages", "watch.html");
        // A missing page template is answered like an unknown video.
        if (!kindName || !page) {
            answerFailure(response, 404, "No such video");
            return;
        }
        // Escaped because the title can come from titles.json and is put straight into the markup.
        replaceAll(*page, "{{title}}", htmlEscaped(title(videoId, *kindName)));
        replaceAll(*page, "{{id}}", htmlEscaped(videoId));
        setPageHeaders(response);
        response.setContent(std::move(*page), kHtmlType);
    }

    void clip(const Request& request, Response& response) const
    {
        // The route's pattern fills the matches: "/videos/abc_1.jpg" gives "abc_1" and "jpg". It
        // admits no extension but jpg and webm, so whatever is not jpg below is webm.
        const std::string videoId = request.matches[1];
        const std::string extension = request.matches[2];
        if (!m_services.catalogue.kindNameOfVideo(videoId)) {
            answerFailure(response, 404, "No such video");
            return;
        }
        sendContainedFile(request, response, folder(), videoId + "." + extension,
                          extension == "jpg" ? "image/jpeg" : "video/webm");
    }

private:
    std::filesystem::path folder() const { return m_services.content / "videos"; }

    Services& m_services;
};

void animalPicture(Services& services, const Request& request,
                   Response& response)
{
    const std::string kind = request.matches[1];
    const std::string name = request.matches[2];
    // Only the kind is checked against the catalogue; whether the picture itself exists is left to
    // the file lookup. "/Images/red_fox/1.png" is read from Images/red_fox as 1.png.
    if (!services.catalogue.isKind(kind)) {
        answerFailure(response, 404, "No such picture");
        return;
    }
    sendContainedFile(request, response, services.content / "Images" / kind, name + ".png",
                      "image/png");
}

void campaignPage(Services& services, const Request& request,
                  Response& response)
{
    // Unlike the watch page, this one has no placeholders to fill and is sent as it lies in the
    // folder.
    setPageHeaders(response);
    sendContainedFile(request, response, services.content / "pages", "campaign.html", kHtmlType);
}

} // namespace

void addContentRoutes(Router& router, Services& services)
{
    using namespace std::placeholders;
    // Each of the three video handlers holds a share of this object, so it lives as long as the
    // routes do. The services are only referred to and must outlive the router.
    auto videos = std::make_shared<VideoStandIn>(services);
    // Names are limited to what the content folder uses, so no path can be smuggled in.
    router.get(R"(/Images/([a-z0-9_]+)/([a-z0-9_]+)\.png)",
               guarded(std::bind(animalPicture, std::ref(services), _1, _2)));
    router.get("/oembed", guarded([videos](const Request& request,
                                           Response& response) {
                   videos->oembed(request, response);
               }));
    router.get("/watch", guarded([videos](const Request& request,
                                          Response& response) {
                   videos->watchPage(request, response);
               }));
    // Video ids may hold capitals and hyphens, which the picture names above may not.
    router.get(R"(/videos/([A-Za-z0-9_-]+)\.(jpg|webm))",
               guarded([videos](const Request& request, Response& response) {
                   videos->clip(request, response);
               }));
    router.get(kCampaignPath, guarded(std::bind(campaignPage, std::ref(services), _1, _2)));
}

} // namespace bf::server
