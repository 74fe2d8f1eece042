// SPDX-License-Identifier: MIT
// Pictures and the offline stand-ins: caching headers, folder confinement, oEmbed, watch pages,
// clips and the campaign page.
#include <QTest>

#include "objects/youtube_metadata_fetch.h"
#include "server_harness.h"

using bf::Json;
using bf::test::ContentFixture;
using bf::test::ServerProcess;

namespace {

// Asks one running server for pictures, fonts, clips and pages over HTTPS and checks status,
// headers and body of the answers. The server is started once before the first test and stopped
// after the last, so every test talks to the same process and the same fixture content. The tests
// only send GET requests and do not depend on each other's order. Headers are read through a
// helper that gives an empty string for an absent one, which lets a table row expect "no such
// header" by writing "".
std::string header(const bf::test::Reply& reply, const char* name)
{
    const auto found = reply.headers.find(name);
    return found == reply.headers.end() ? std::string() : found->second;
}

} // namespace

class TestServerContent : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the other tests and skips them if it fails, so they may use
    // m_server without a check. The server's output becomes the failure message.
    void initTestCase()
    {
        m_server = std::make_unique<ServerProcess>(m_content.path());
        QVERIFY2(m_server->start(), qPrintable(m_server->output()));
    }
    // A server that stops with any code but 0 fails the run, even when every request was answered
    // well.
    void cleanupTestCase() { QCOMPARE(m_server->stop(), 0); }

    void picturesCarryAnETag()
    {
        const auto picture = m_server->call("GET", "/Images/panda/adult_3.png");
        QCOMPARE(picture.status, 200);
        // The hex escape ends at the P, which is no hex digit, so the body starts with the single
        // byte 0x89.
        QCOMPARE(picture.body, std::string("\x89PNG panda adult 3"));
        QCOMPARE(header(picture, "Content-Type"), std::string("image/png"));
        QVERIFY(!header(picture, "Cache-Control").empty());
        const std::string etag = header(picture, "ETag");
        // More than the two quotation marks that an empty tag would consist of.
        QVERIFY(etag.size() > 2);
        // Sending the tag back unchanged must save the transfer: 304 and no body. A tag that does
        // not match gets the whole picture with 200 again.
        const auto again = m_server->call("GET", "/Images/panda/adult_3.png", std::nullopt, {},
                                          {{"If-None-Match", etag}});
        QCOMPARE(again.status, 304);
        QVERIFY(again.body.empty());
        const auto changed = m_server->call("GET", "/Images/panda/adult_3.png", std::nullopt, {},
                                            {{"If-None-Match", "\"other\""}});
        QCOMPARE(changed.status, 200);
    }

    void nothingOutsideTheServedFoldersIsReachable_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("dot-dot") << "/Images/panda/../../secret.png";
        QTest::newRow("encoded dot-dot") << "/Images/panda/%2e%2e/%2e%2e/secret.png";
        // Here only the slashes are encoded, so a check on the path before decoding would see one
        // harmless-looking segment.
        QTest::newRow("encoded slash") << "/Images/panda/..%2f..%2fsecret.png";
        QTest::newRow("kind dot-dot") << "/Images/../secret.png";
        QTest::newRow("symlink out") << "/Images/panda/leak.png";
        QTest::newRow("font symlink out") << "/class/static/fonts/Leak.ttf";
        QTest::newRow("unknown kind") << "/Images/dragon/adult_3.png";
        // Names are matched by case: adult_3.png is served, this spelling is not.
        QTest::newRow("upper case") << "/Images/panda/ADULT_3.png";
        QTest::newRow("missing") << "/Images/panda/adult_9.png";
        QTest::newRow("video dot-dot") << "/videos/../secret.png";
        QTest::newRow("unknown clip") << "/videos/secret.webm";
        QTest::newRow("absolute") << "/Images/panda//etc/passwd";
        QTest::newRow("nul") << "/Images/panda/adult_3%00.png";
    }

    void nothingOutsideTheServedFoldersIsReachable()
    {
        QFETCH(QString, path);
        const auto reply = m_server->call("GET", path.toStdString());
        // Either code counts as a refusal, since a malformed path may be rejected before any file
        // is looked for.
        QVERIFY2(reply.status == 404 || reply.status == 400, std::to_string(reply.status).c_str());
        // This holds for error texts too: several rows have "secret" in their path, so an answer
        // that quotes the requested path fails as well.
        QVERIFY(reply.body.find("secret") == std::string::npos);
        // The usual beginning of /etc/passwd, which the "absolute" row asks for.
        QVERIFY(reply.body.find("root:") == std::string::npos);
    }

    void pageFontsAreServedFromTheSystemsCopy()
    {
        const auto own = m_server->call("GET", "/class/static/fonts/Baloo2-ExtraBold.ttf");
        QCOMPARE(own.status, 200);
        QCOMPARE(header(own, "Content-Type"), std::string("font/ttf"));
        // This linked font is served while Leak.ttf is refused in the table above, so being a link
        // cannot be the sole ground for refusal.
        const auto linked = m_server->call("GET", "/class/static/fonts/System-Font.ttf");
        QCOMPARE(linked.status, 200);
        // Enough bytes to show that the font's content came through and not a short placeholder.
        QVERIFY(linked.body.size() > 1000);
    }

    void oembedDescribesTheCataloguesVideos()
    {
        const std::string watch = "https%3A%2F%2Flocalhost%3A8443%2Fwatch%3Fv%3D";
        const auto reply = m_server->call("GET", "/oembed?url=" + watch + "pandaBamboo&format=json");
        QCOMPARE(reply.status, 200);
        const auto metadata = bf::YoutubeMetadataFetch::fromJson(reply.json);
        // Looks at the raw JSON, so that a null is caught for each key and the failure names that
        // key.
        for (const char* key : {"title", "author_name", "author_url", "type", "height", "width",
                                "version", "provider_name", "provider_url", "thumbnail_height",
                                "thumbnail_width", "thumbnail_url", "html"})
            QVERIFY2(!reply.json[key].is_null(), key);
        QCOMPARE(metadata.title, std::optional<std::string>("Panda's Bamboo Feast"));
        QCOMPARE(metadata.author_name, std::optional<std::string>("BRACKENFOLD"));
        QCOMPARE(metadata.version, std::optional<std::string>("1.0"));
        QCOMPARE(metadata.thumbnail_url,
                 std::optional<std::string>("https://localhost:" + std::to_string(m_server->port())
                                            + "/videos/pandaBamboo.jpg"));
        // The loop has already ended the test if html was null, so the optional is read only after
        // that check.
        QVERIFY(metadata.html->starts_with("<iframe"));

        // Without a title of its own a video is named after its animal.
        const auto untitled = m_server->call("GET", "/oembed?url=" + watch + "pandaClimbs&format=json");
        QCOMPARE_JSON(untitled.json["title"], "Giant Panda");
        // Three different refusals: a video that is not found, a format other than JSON, and a
        // request without the url.
        QCOMPARE(m_server->call("GET", "/oembed?url=" + watch + "catVideo&format=json").status, 404);
        QCOMPARE(m_server->call("GET", "/oembed?url=" + watch + "pandaBamboo&format=xml").status, 501);
        QCOMPARE(m_server->call("GET", "/oembed?format=json").status, 400);

        // The links are the server's own, whatever Host the request names.
        const auto spoofed = m_server->call("GET", "/oembed?url=" + watch + "pandaBamboo&format=json",
                                            std::nullopt, {}, {{"Host", "evil.example"}});
        QCOMPARE(spoofed.status, 200);
        QVERIFY2(spoofed.body.find("evil.example") == std::string::npos, spoofed.body.c_str());
        // Compared with the link from the first answer, which was checked against the server's own
        // address above.
        QCOMPARE_JSON(spoofed.json["thumbnail_url"], *metadata.thumbnail_url);
    }

    void oneRangeIsServedSeveralAreRefused_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("range");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("contentRange");
        // The clip is 9 bytes long: four bytes of signature, a space at offset 4 and "clip" at
        // offsets 5 to 8. The totals in the expected Content-Range values rest on this length.
        const QString clip = QStringLiteral("/videos/pandaBamboo.webm"); // "\x1a\x45\xdf\xa3 clip"
        QTest::newRow("first bytes") << clip << "bytes=0-3" << 206 << QByteArray("\x1a\x45\xdf\xa3") << "bytes 0-3/9";
        QTest::newRow("from an offset") << clip << "bytes=5-" << 206 << QByteArray("clip") << "bytes 5-8/9";
        // A suffix range counts from the end: 9 - 4 = 5, so the answer covers bytes 5 to 8, the
        // same as "bytes=5-".
        QTest::newRow("last bytes") << clip << "bytes=-4" << 206 << QByteArray("clip") << "bytes 5-8/9";
        QTest::newRow("past the end") << clip << "bytes=100-" << 416 << QByteArray() << "bytes */9";
        QTest::newRow("overlapping") << clip << "bytes=0-,0-" << 416 << QByteArray() << "";
        QTest::newRow("two ranges") << clip << "bytes=0-1,3-4" << 416 << QByteArray() << "";
        // 500 repetitions and a last one make 501 ranges in a single header.
        QTest::newRow("many on a picture") << "/Images/panda/adult_3.png" << QString("bytes=" + QString("0-,").repeated(500) + "0-")
                                           << 416 << QByteArray() << "";
        // Without the header this path gives 404; several ranges are refused with 416 even so.
        QTest::newRow("on an error answer") << "/videos/secret.webm" << "bytes=0-,0-" << 416 << QByteArray() << "";
        QTest::newRow("on the catalogue") << "/animals" << "bytes=0-,0-" << 416 << QByteArray() << "";
    }

    void oneRangeIsServedSeveralAreRefused()
    {
        QFETCH(QString, path);
        QFETCH(QString, range);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, contentRange);
        const auto reply = m_server->call("GET", path.toStdString(), std::nullopt, {},
                                          {{"Range", range.toStdString()}});
        QCOMPARE(reply.status, status);
        // Only partial answers have their bytes compared. For a refusal the body column is unused
        // and the JSON envelope must report failure.
        if (status == 206)
            QCOMPARE(reply.body, body.toStdString());
        else
            QCOMPARE_JSON(reply.envelope.isSuccess, false);
        QCOMPARE(header(reply, "Content-Range"), contentRange.toStdString());
    }

    void watchPagesPlayTheClip()
    {
        const auto page = m_server->call("GET", "/watch?v=pandaBamboo");
        QCOMPARE(page.status, 200);
        QVERIFY(header(page, "Content-Type").starts_with("text/html"));
        QVERIFY(page.body.find("src=\"/videos/pandaBamboo.webm\"") != std::string::npos);
        // One string, so the order of the attributes counts too. Browsers commonly block autoplay
        // with sound, which is why muted matters here.
        QVERIFY(page.body.find("autoplay muted loop controls") != std::string::npos);
        // The apostrophe of the title must arrive escaped in the HTML, unlike in the oEmbed JSON,
        // where it stays plain.
        QVERIFY(page.body.find("Panda&#39;s Bamboo Feast") != std::string::npos);
        // The id decodes to "<script>" and is answered as a video that does not exist.
        QCOMPARE(m_server->call("GET", "/watch?v=%3Cscript%3E").status, 404);

        const auto clip = m_server->call("GET", "/videos/pandaBamboo.webm");
        QCOMPARE(clip.status, 200);
        QCOMPARE(header(clip, "Content-Type"), std::string("video/webm"));
        QCOMPARE(header(m_server->call("GET", "/videos/pandaBamboo.jpg"), "Content-Type"),
                 std::string("image/jpeg"));
    }

    void theCampaignPageNamesRealOrganisations()
    {
        // The address ends in a bare question mark, an empty query that must not keep the page
        // from being found.
        const auto page = m_server->call("GET", "/campaign/safeguarding-vietnam-s-biodiversity-with-us?");
        QCOMPARE(page.status, 200);
        QVERIFY(header(page, "Content-Type").starts_with("text/html"));
        for (const char* name : {"WWF-Viet Nam", "Save Vietnam's Wildlife", "Saola Working Group",
                                 "Education for Nature"})
            QVERIFY2(page.body.find(name) != std::string::npos, name);
        // The page may inform but must not contain a form to fill in.
        QVERIFY(page.body.find("<form") == std::string::npos);
    }

private:
    // Declared before the server, so it is destroyed after it and the content outlives the process
    // that serves it.
    ContentFixture m_content;
    std::unique_ptr<ServerProcess> m_server;
};

QTEST_GUILESS_MAIN(TestServerContent)
#include "tst_server_content.moc"
