// SPDX-License-Identifier: MIT
// The screens that teach and reach out, opened from the home screen as a player does: the
// information board following the pet, the video cards fed by the real server's oEmbed stand-in
// (and by a scripted server for answers the stand-in never gives), the donation path to the
// campaign page, and the e-mail screen's two ways to the mail program.
#include <QGraphicsScene>
#include <QTest>
#include <QUrlQuery>

#include "components/bordered_text.h"
#include "components/form/action_button.h"
#include "platform/deployment_config.h"
#include "components/icon_button.h"
#include "functions/global.h"
#include "get_controller/loading_controller.h"
#include "get_controller/my_pets_controller.h"
#include "log.h"
#include "my_app.h"
#include "pages/about/about_page.h"
#include "pages/about/information_page.h"
#include "pages/donate/donate_page.h"
#include "pages/donate/donate_thanks_page.h"
#include "pages/email/email_start_page.h"
#include "pages/follow_animals/follow_video_list_page.h"
#include "pages/follow_animals/video_item.h"
#include "pages/follow_animals/video_site.h"
#include "pages/home/home_page.h"
#include "platform/controller_registry.h"
#include "platform/network.h"
#include "platform/network_for_tests.h"
#include "platform/page_stack.h"
#include "platform/scroll_area.h"
#include "platform/spinner.h"
#include "platform/tap_area.h"
#include "platform/text_item.h"
#include "recording_url_opener.h"
#include "screen_fixture.h"
#include "scripted_server.h"
#include "test_certificates.h"
#include "platform/deployment_for_tests.h"

namespace {

// Opens each screen from a freshly built home screen, taps it as a player would, and checks what
// it shows and which addresses it hands on. The helpers fill the global animals, user and pet,
// replace the page stack with the home screen and open one control from there. A recording opener
// catches the addresses, and a log sink catches the lines in which requests appear. One fixture
// with its server and game window lives through all cases; init empties the records before each,
// and every case builds its own stack.
bf::DataAnimal kind(const char* id, const char* name, std::string info, std::vector<std::string> videos)
{
    bf::DataAnimal animal;
    animal.id = id;
    animal.name = name;
    animal.info = std::move(info);
    animal.videos = std::move(videos);
    return animal;
}

// Only the kind of animal varies between cases; name, age and stage are fixed filler.
bf::MyPets petOf(const char* animalId)
{
    return bf::MyPets{.animalId = animalId, .name = "Bo", .age = 4, .stage = "Teenager"};
}

// Fully encoded, to match the "url" parameter of a request once the query's own encoding has been
// taken off.
QString watchOf(const QString& id)
{
    return video_site::watchPage(id).toString(QUrl::FullyEncoded);
}

// Keeps the order of the cards, so a comparison also proves the order on the page.
QList<QString> idsOf(const QList<VideoItem*>& cards)
{
    QList<QString> ids;
    for (const VideoItem* card : cards)
        ids.append(card->videoId());
    return ids;
}

} // namespace

class OutreachScreensTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ScreenFixture> m_fixture;
    // Not owned: UrlOpener::use receives the owning pointer in initTestCase. It must not be used
    // once cleanupTestCase has replaced the opener.
    RecordingUrlOpener* m_opener = nullptr;
    // Shared with the log sink, whose lambda holds its own copy, so the list exists for as long as
    // something can write to it.
    std::shared_ptr<QStringList> m_log = std::make_shared<QStringList>();
    // Ends in a slash, so that paths can be appended directly.
    std::string m_serverBase;

    HomePage* openHome(std::vector<bf::DataAnimal> animals, const bf::MyPets& pet)
    {
        // The globals are filled before the page is made, so that the home screen and all that
        // opens from it find this case's animals and pet.
        Global::animals = std::move(animals);
        Global::user = bf::User{};
        Global::myPet = pet;
        // Replaces the whole stack, so pages left by an earlier case do not count in the depth
        // checks.
        Global::replaceAll(u"/HomePage");
        return ScreenFixture::topAs<HomePage>();
    }

    // Opens the screen behind a home control; it is pushed on top of the home screen.
    template <class Page>
    Page* openFromHome(HomeControl control, std::vector<bf::DataAnimal> animals, const bf::MyPets& pet)
    {
        HomePage* home = openHome(std::move(animals), pet);
        if (!home)
            return nullptr;
        home->open(control);
        // Exactly two pages, home and the opened one. Any other depth gives null, which the
        // callers catch with QVERIFY.
        if (Global::pages()->depth() != 2)
            return nullptr;
        return ScreenFixture::topAs<Page>();
    }

    void useVideoSite(const std::string& base)
    {
        deployment::for_tests::setVideoSite(base + "oembed", base + "watch?v=");
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_fixture = std::make_unique<ScreenFixture>();
        QVERIFY2(m_fixture->setUpError().isEmpty(), qPrintable(m_fixture->setUpError()));
        // The port is known only from the fixture's server, so the video site can be set only
        // after the fixture stands.
        m_serverBase = "https://localhost:" + std::to_string(m_fixture->server().port()) + "/";
        useVideoSite(m_serverBase);
        auto opener = std::make_unique<RecordingUrlOpener>();
        // The plain pointer is taken before the move, after which the local opener is empty.
        m_opener = opener.get();
        UrlOpener::use(std::move(opener));
        bf::setLogSink([log = m_log](std::string_view line) { log->append(QString::fromUtf8(line.data(), qsizetype(line.size()))); });
        // Opened last, so that the game starts with the recording opener, the log sink and the
        // local video site already in place.
        m_fixture->openGame();
        QTRY_VERIFY_WITH_TIMEOUT(ScreenFixture::topPage() && ScreenFixture::topPage()->inherits("WelcomePage"), 15000);
    }

    void init()
    {
        // Runs before every case and every data row, so records and a refusing answer do not carry
        // over.
        m_opener->forget();
        m_opener->answer = true;
        m_log->clear();
    }

    void cleanupTestCase()
    {
        // The process-wide hooks are taken back before the fixture goes, so that nothing global
        // still points at this test's objects while the window and server are torn down.
        bf::setLogSink(nullptr);
        UrlOpener::use(nullptr);
        deployment::for_tests::setVideoSite(std::nullopt, std::nullopt);
        m_fixture.reset();
    }

    void aboutOpensAndCloses()
    {
        auto* about = openFromHome<AboutPage>(HomeControl::About, {}, petOf("panda"));
        QVERIFY(about);
        // The paragraph stays on the canvas, under the heading.
        const QRectF paragraph = about->paragraph()->mapRectToScene(about->paragraph()->boundingRect());
        // The canvas is 800 by 500. On failure the message gives the paragraph's bottom and left
        // edges, which show where it runs out.
        QVERIFY2(QRectF(0, 0, 800, 500).contains(paragraph), qPrintable(QStringLiteral("%1 %2").arg(paragraph.bottom()).arg(paragraph.left())));
        ScreenFixture::tap(*about, *about->closeButton());
        QTRY_VERIFY(ScreenFixture::topAs<HomePage>());
    }

    void informationFollowsThePet()
    {
        // The panda has two videos and the saola none, so the tile shows which pet it was made
        // for.
        const std::vector<bf::DataAnimal> animals{kind("panda", "Giant Panda", "Eats bamboo.", {"pandaBamboo", "pandaClimbs"}),
                                                  kind("saola", "Saola", "Lives in the forest.", {})};
        auto* page = openFromHome<InformationPage>(HomeControl::Information, animals, petOf("panda"));
        QVERIFY(page);
        QCOMPARE(page->name()->text()->text(), QStringLiteral("Giant Panda"));
        QCOMPARE(page->name()->outline()->text(), QStringLiteral("Giant Panda"));
        QCOMPARE(page->info()->text(), QStringLiteral("Eats bamboo."));
        QVERIFY(page->videoTile());
        QCOMPARE(page->videoTile()->videoId(), QStringLiteral("pandaBamboo"));
        QCOMPARE(page->videoTile()->boundingRect().size().toSize(), QSize(201, 201));

        // Another kind held by the pet: name and text change, the tile stays as it was made.
        ControllerRegistry::find<MyPetsController>()->updateDisplay(petOf("saola"));
        QTRY_COMPARE(page->name()->text()->text(), QStringLiteral("Saola"));
        QCOMPARE(page->info()->text(), QStringLiteral("Lives in the forest."));
        // The saola has no video, yet the panda's first one stays: the change reaches the texts
        // only.
        QCOMPARE(page->videoTile()->videoId(), QStringLiteral("pandaBamboo"));
    }

    void informationWithoutKindOrVideo()
    {
        // Two gaps at once: the pet's kind "dodo" is not in the list of animals, so there is
        // neither a text nor a video to find.
        auto* page = openFromHome<InformationPage>(HomeControl::Information,
                                                   {kind("panda", "Giant Panda", "Eats bamboo.", {})}, petOf("dodo"));
        QVERIFY(page);
        QCOMPARE(page->name()->text()->text(), QString());
        QCOMPARE(page->info()->text(), QString());
        QVERIFY(!page->videoTile());
        // The animal's picture fills the tile's place instead of a hole.
        QVERIFY(page->tile());
        QCOMPARE(page->tile()->mapRectToScene(page->tile()->boundingRect()).topLeft(), QPointF(16 + 500, -21 + 266));
        // An empty text leaves nothing to scroll.
        QCOMPARE(page->infoArea()->maxOffset(), 0.0);
    }

    void longInformationScrollsAlone()
    {
        std::string info;
        // Forty sentences of 53 characters make 2120, far more than the area can show.
        for (int i = 0; i < 40; ++i)
            info += "The saola is one of the rarest animals in the world. ";
        auto* page = openFromHome<InformationPage>(HomeControl::Information,
                                                   {kind("saola", "Saola", info, {"saolaForest"})}, petOf("saola"));
        QVERIFY(page);
        ScrollArea* area = page->infoArea();
        // Leaves room for the wheel step of 120 below, which would otherwise be cut off at the
        // end.
        QVERIFY(area->maxOffset() > 200);
        // Everything that must stay put, including the scroll area itself; only the text inside it
        // may move.
        const QList<QGraphicsItem*> fixed{page->title(), page->name(), page->tile(), area};
        QList<QPointF> before;
        for (QGraphicsItem* item : fixed)
            before.append(item->scenePos());
        const QPointF textBefore = page->info()->scenePos();

        // The wheel over the text moves it, and nothing else.
        const QPointF middle = area->mapToScene(area->boundingRect().center());
        // A wheel notch is 120 units, so -360 is three notches downwards. They scroll 120, which
        // is 40 a notch.
        QWheelEvent wheel(page->mapFromScene(middle), page->viewport()->mapToGlobal(page->mapFromScene(middle)), QPoint(),
                          QPoint(0, -360), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // Sent to the viewport, because that is where a graphics view receives its mouse and wheel
        // events.
        QCoreApplication::sendEvent(page->viewport(), &wheel);
        QCOMPARE(area->offset(), 120.0);
        QCOMPARE(page->info()->scenePos(), textBefore - QPointF(0, 120));
        // A target far past the end must be held at maxOffset.
        area->scrollTo(1e9);
        QCOMPARE(area->offset(), area->maxOffset());
        for (int i = 0; i < fixed.size(); ++i)
            QCOMPARE(fixed[i]->scenePos(), before[i]);
    }

    void videoCardsFromTheServer()
    {
        // The unknown id stands in the middle, so the test also shows that one failing card does
        // not hold up the one after it.
        const std::vector<std::string> ids{"pikaCallsUp", "pandaBamboo", "noSuchClip", "rhinoGrazes"};
        auto* page = openFromHome<FollowVideoListPage>(HomeControl::Videos, {kind("panda", "Giant Panda", "", ids)},
                                                       petOf("panda"));
        QVERIFY(page);
        const QList<VideoItem*> cards = page->list()->cards();
        QCOMPARE(idsOf(cards), (QList<QString>{"pikaCallsUp", "pandaBamboo", "noSuchClip", "rhinoGrazes"}));
        // Two columns, 10 apart and around, cards 1.5 times as wide as high.
        const QSizeF card(385, 385 / 1.5);
        const QList<QPointF> places{{10, 66}, {405, 66}, {10, 66 + card.height() + 10}, {405, 66 + card.height() + 10}};
        for (int i = 0; i < cards.size(); ++i) {
            QCOMPARE(cards[i]->scenePos(), places[i]);
            // An answer may already have arrived, so a card may show either its spinner or its
            // picture here.
            QVERIFY(cards[i]->spinner()->isVisible() || cards[i]->isLoaded());
        }
        // Card 2 is left out of the wait, because it never loads.
        QTRY_VERIFY_WITH_TIMEOUT(cards[0]->isLoaded() && cards[1]->isLoaded() && cards[3]->isLoaded(), 15000);
        QCOMPARE(cards[0]->title()->text(), QStringLiteral("Listen to the Pika Call"));
        QCOMPARE(cards[1]->title()->text(), QStringLiteral("Panda's Bamboo Feast"));
        QCOMPARE(cards[3]->title()->text(), QStringLiteral("Rhino Snack Time"));
        QVERIFY(!cards[0]->spinner()->isVisible());

        // The unknown clip's answer has no thumbnail: its card keeps the spinner, untappable.
        QTRY_VERIFY(m_log->filter(QStringLiteral("noSuchClip")).size() >= 1);
        QVERIFY(!cards[2]->isLoaded());
        QVERIFY(cards[2]->spinner()->isVisible());
        QVERIFY(!cards[2]->picture());
        QCOMPARE(cards[2]->title()->text(), QString());

        // Every request carried its own card's watch address in "url".
        QStringList asked;
        for (const QString& line : *m_log) {
            // The log also holds other lines; only those that begin with the endpoint and a
            // question mark are requests for a card.
            if (!line.startsWith(QString::fromStdString(m_serverBase + "oembed?")))
                continue;
            const QUrlQuery query(QUrl(line, QUrl::StrictMode));
            QCOMPARE(query.queryItemValue(QStringLiteral("format")), QStringLiteral("json"));
            // The watch address has a query of its own, so it travels encoded inside "url" and
            // must be decoded before it is compared.
            asked.append(query.queryItemValue(QStringLiteral("url"), QUrl::FullyDecoded));
        }
        // (A tile of an earlier screen may still be answered now: only this page's ids count.)
        for (const std::string& id : ids)
            QCOMPARE(asked.count(watchOf(QString::fromStdString(id))), 1);

        // A tap on a thumbnail opens that video's watch page in the web view.
        ScreenFixture::tap(*page, *cards[1]->picture());
        // Both lists are checked: the video belongs in the web view and must not reach the
        // desktop's browser.
        QCOMPARE(m_opener->webView, (QList<QUrl>{video_site::watchPage(QStringLiteral("pandaBamboo"))}));
        QCOMPARE(m_opener->external, QList<QUrl>());
        ScreenFixture::tap(*page, *page->list()->backButton());
        QTRY_VERIFY(ScreenFixture::topAs<HomePage>());
    }

    void oddOembedAnswers()
    {
        TestCertificates certificates(QStringLiteral("Brackenfold oEmbed test CA"));
        QVERIFY2(certificates.isValid(), qPrintable(certificates.error()));
        // The scripted server's certificate comes from an authority made just for this case. The
        // game has to trust it before the page opens, or the requests would fail in the handshake
        // and no answer would be tested.
        network::addTrustedCa(certificates.authority());
        ScriptedServer server(certificates.serverCertificate(), certificates.serverKey());
        QVERIFY(server.start());
        // The picture lies on the fixture's server, so the one card that is given a usable
        // thumbnail can really load it.
        const std::string thumbnail = m_serverBase + "videos/pandaBamboo.jpg";
        server.answerWith([thumbnail](const ReceivedRequest& request) {
            const QString url = QUrlQuery(QString::fromLatin1(request.query)).queryItemValue(QStringLiteral("url"), QUrl::FullyDecoded);
            ScriptedAnswer answer;
            // The watch address ends in "v=" and the id, so the end of the "url" parameter tells
            // which card is asking. An id that matches no branch, here "status500", gets the last
            // answer.
            if (url.endsWith(QStringLiteral("=titleOnly")))
                answer.body = "{\"title\":\"Only a title\",\"type\":\"video\"}";
            else if (url.endsWith(QStringLiteral("=noTitle")))
                answer.body = QByteArray("{\"thumbnail_url\":\"") + QByteArray::fromStdString(thumbnail) + "\"}";
            else if (url.endsWith(QStringLiteral("=notJson")))
                answer = ScriptedAnswer{.status = 200, .contentType = "text/html", .body = "<html>oops</html>"};
            else if (url.endsWith(QStringLiteral("=wrongType")))
                answer.body = "{\"title\":5,\"thumbnail_url\":\"https://localhost/x.jpg\"}";
            else
                answer = ScriptedAnswer{.status = 500, .body = "{\"title\":\"Server trouble\"}"};
            return answer;
        });
        // The scripted site is in force only while the page is being opened, and is put back
        // before any check can end the case early. The five requests awaited below show that the
        // cards took the scripted endpoint.
        useVideoSite(server.baseText());
        auto* page = openFromHome<FollowVideoListPage>(
            HomeControl::Videos,
            {kind("panda", "Giant Panda", "", {"titleOnly", "noTitle", "notJson", "wrongType", "status500"})},
            petOf("panda"));
        useVideoSite(m_serverBase);
        QVERIFY(page);
        const QList<VideoItem*> cards = page->list()->cards();
        QCOMPARE(cards.size(), 5);
        // One request for each card: a failed or odd answer must not be asked for again.
        QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 5, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(cards[1]->isLoaded(), 15000);
        QTRY_COMPARE(cards[0]->title()->text(), QStringLiteral("Only a title"));
        // Any JSON object is the answer, whatever the status.
        QTRY_COMPARE(cards[4]->title()->text(), QStringLiteral("Server trouble"));
        // These two cards change nothing on the screen, so the log is the only thing to wait for.
        QTRY_VERIFY(m_log->filter(QStringLiteral("wrongType")).size() >= 1 && m_log->filter(QStringLiteral("notJson")).size() >= 1);

        struct Expected {
            bool loaded;
            QString title;
        };
        // Same order as the ids. Title and thumbnail are taken separately: "titleOnly" shows its
        // title but keeps the spinner, and "noTitle" loads with an empty title. In "wrongType" the
        // title is the number 5, and then the thumbnail is not used either.
        const QList<Expected> expected{{false, QStringLiteral("Only a title")}, {true, QString()}, {false, QString()},
                                       {false, QString()}, {false, QStringLiteral("Server trouble")}};
        for (int i = 0; i < cards.size(); ++i) {
            QCOMPARE(cards[i]->isLoaded(), expected[i].loaded);
            QCOMPARE(cards[i]->title()->text(), expected[i].title);
            // Spinner and picture exclude each other: a card has the picture exactly when it is
            // loaded, and the spinner otherwise.
            QCOMPARE(cards[i]->spinner()->isVisible(), !expected[i].loaded);
            QCOMPARE(cards[i]->picture() != nullptr, expected[i].loaded);
        }
        // A plain GET: no token, no body, nothing of the runner's.
        for (const ReceivedRequest& request : server.requests()) {
            QCOMPARE(request.method, QByteArray("GET"));
            QVERIFY(!request.hasHeader("authorization"));
            QVERIFY(request.body.isEmpty());
        }
        // The cards have spinners of their own, so no request may leave the game-wide loading
        // count raised, and failures must not open a dialog.
        QCOMPARE(Global::loadingController->counter.value(), 0);
        QVERIFY(!ScreenFixture::openDialog());
    }

    void donationButtons_data()
    {
        // The two flags choose the button and where it is tapped. The label is an item of its own
        // on top of the button's box, so a tap on it must still reach the button.
        QTest::addColumn<bool>("second");
        QTest::addColumn<bool>("onLabel");
        QTest::newRow("first button, its box") << false << false;
        QTest::newRow("first button, its label") << false << true;
        QTest::newRow("second button, its label") << true << true;
    }

    void donationButtons()
    {
        QFETCH(bool, second);
        QFETCH(bool, onLabel);
        auto* donate = openFromHome<DonatePage>(HomeControl::Donate, {}, petOf("panda"));
        QVERIFY(donate);
        ActionButton* button = second ? donate->biodiversityButton() : donate->gibbonButton();
        QCOMPARE(static_cast<TextItem*>(button->label())->text(),
                 second ? QString::fromUtf8("Dontate for safeguarding Vietnam\u2019s Biodiversity")
                        : QStringLiteral("Donate for Critically Endangered Gibbon"));
        // The cast gives both branches the same type, a reference to QGraphicsItem; a label and a
        // button would otherwise not fit in one conditional expression.
        ScreenFixture::tap(*donate, onLabel ? *button->label() : static_cast<const QGraphicsItem&>(*button));
        // The donation screen is gone; one thanks screen is on the home screen.
        QTRY_VERIFY(ScreenFixture::topAs<DonateThanksPage>());
        // Still two pages: the thanks screen has taken the donation screen's place and was not
        // pushed above it, so closing it leads straight home.
        QCOMPARE(Global::pages()->depth(), 2);
        QVERIFY(qobject_cast<HomePage*>(Global::pages()->pageAt(0)));
        // The campaign page must not open yet; that happens only when the thanks screen has run
        // its time.
        QCOMPARE(m_opener->external, QList<QUrl>());

        // The thanks screen closes by itself after kShownMs; the 2000 on top allow for page
        // changes and a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(ScreenFixture::topAs<HomePage>(), DonateThanksPage::kShownMs + 2000);
        // Exactly one address, so neither the tap nor the closing may open it a second time.
        QCOMPARE(m_opener->external,
                 (QList<QUrl>{QUrl(QString::fromStdString(deployment::current().donationUrl), QUrl::StrictMode)}));
        QCOMPARE(Global::pages()->depth(), 1);
    }

    void thanksClosedEarlyOpensNothing()
    {
        auto* donate = openFromHome<DonatePage>(HomeControl::Donate, {}, petOf("panda"));
        QVERIFY(donate);
        donate->gibbonButton()->press();
        QTRY_VERIFY(ScreenFixture::topAs<DonateThanksPage>());
        // Long enough for the thanks screen to settle, and it has to stay below kShownMs, or the
        // screen would close by itself before the back request.
        QTest::qWait(1000);
        QVERIFY(Global::requestBack());
        QTRY_VERIFY(ScreenFixture::topAs<HomePage>());
        // The timer started at least a second ago, so a full kShownMs from here goes past the
        // moment at which it would have fired.
        QTest::qWait(DonateThanksPage::kShownMs);
        QCOMPARE(m_opener->external, QList<QUrl>());
        QCOMPARE(Global::pages()->depth(), 1);
    }

    void emailAsksEachTime()
    {
        // Runs once with a desktop that takes the address and once with one that refuses it; the
        // screen must behave the same.
        for (bool desktopTakesIt : {true, false}) {
            m_opener->forget();
            m_opener->answer = desktopTakesIt;
            auto* email = openFromHome<EmailStartPage>(HomeControl::Email, {}, petOf("panda"));
            QVERIFY(email);
            ScreenFixture::tap(*email, *email->mailPicture());
            ScreenFixture::tap(*email, *email->card());
            ScreenFixture::tap(*email, *email->card());
            const QUrl mail(QStringLiteral("mailto:"));
            // One tap on the picture and two on the card make three requests: a second tap on the
            // same place is not swallowed.
            QCOMPARE(m_opener->external, (QList<QUrl>{mail, mail, mail}));
            QCOMPARE(m_opener->external.first().toString(), QStringLiteral("mailto:"));
            // Gives the game time to handle the opener's answers, so that a page change or dialog
            // caused by a refusal would show up in the checks below.
            QTest::qWait(100);
            QCOMPARE(ScreenFixture::topAs<EmailStartPage>(), email);
            QVERIFY(!ScreenFixture::openDialog());
        }
    }
};

QTEST_MAIN(OutreachScreensTest)
#include "tst_outreach_screens.moc"
