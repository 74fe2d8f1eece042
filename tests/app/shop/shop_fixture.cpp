// SPDX-License-Identifier: MIT
#include "shop_fixture.h"

#include <QApplication>
#include <QGraphicsItem>
#include <QTest>

#include "components/main_scaffold.h"
#include "functions/global.h"
#include "get_controller/loading_controller.h"
#include "pages/home/home_page.h"
#include "pages/shop/shop_page.h"
#include "platform/dialog_layer.h"
#include "platform/modal_layer.h"
#include "platform/tap_area.h"

namespace {
// Puts a player's state into the backend and into Global, then walks the game to the screen under
// test. The usual order is startAtWelcome(), signedInUser(), openHome(), openShop(), each relying
// on what the one before left. Every account made here shares one password, which is how
// serverCoins() can log in from a user name alone. Replies of an unexpected shape become an empty
// list, an empty optional or a default User, and screens that do not appear in time become null,
// so callers have to check what they get.
const std::string kPassword = "pass1234";
} // namespace

ShopFixture::ShopFixture() = default;

QString ShopFixture::startAtWelcome()
{
    // A set-up failure is passed on before the game is opened, so the caller sees the first cause
    // and not a later timeout.
    if (!setUpError().isEmpty())
        return setUpError();
    openGame();
    const bool welcomed = QTest::qWaitFor(
        [] { return topPage() && topPage()->inherits("WelcomePage"); }, 15'000);
    return welcomed ? QString() : QStringLiteral("the welcome screen did not show");
}

std::vector<bf::DataAnimal> ShopFixture::catalogue()
{
    const bf::test::Reply reply = server().call("GET", "/animals");
    if (!reply.envelope.value || !reply.envelope.value->is_array())
        return {};
    return bf::dataAnimalsFromJson(*reply.envelope.value);
}

bf::User ShopFixture::signedInUser(const std::string& userName, int coins, const std::string& animalId)
{
    // The token from signing up pays for the coins and the pet. The login comes last because the
    // returned User is a snapshot taken from its reply, and it has to include the coins earned
    // before it.
    const std::string token = server().signUp(userName, kPassword);
    // Each call earns 5, so 20 coins take four calls and 0 takes none. An amount between two steps
    // is rounded up: 12 makes three calls and ends at 15.
    for (int earned = 0; earned < coins; earned += 5)
        server().call("POST", "/users/add-coin", bf::Json{{"coin", 5}}, token);
    server().call("POST", "/pets/add", bf::Json{{"animalId", animalId}, {"name", "Sao"}}, token);
    const bf::test::Reply login =
        server().call("POST", "/users/login", bf::Json{{"username", userName}, {"password", kPassword}});
    if (!login.envelope.value || !login.envelope.value->is_object())
        return {};
    return bf::User::fromJson(*login.envelope.value);
}

std::optional<bf::MyPets> ShopFixture::serverPet(const bf::User& user, const std::string& animalId)
{
    const bf::test::Reply reply = server().call("GET", "/pets?animal_id=" + animalId, std::nullopt, user.token.value_or(""));
    if (!reply.envelope.value || !reply.envelope.value->is_object())
        return std::nullopt;
    return bf::MyPets::fromJson(*reply.envelope.value);
}

std::optional<std::int64_t> ShopFixture::serverCoins(const std::string& userName)
{
    // A fresh login reads the balance from the backend itself, whatever Global::user holds in the
    // game at that time.
    const bf::test::Reply login =
        server().call("POST", "/users/login", bf::Json{{"username", userName}, {"password", kPassword}});
    if (!login.envelope.value || !login.envelope.value->is_object())
        return std::nullopt;
    return bf::User::fromJson(*login.envelope.value).coin;
}

HomePage* ShopFixture::openHome(std::optional<bf::User> user, std::optional<bf::MyPets> pet)
{
    // The catalogue, player and pet are in place before the route is entered, so the page finds
    // them from its first moment.
    Global::animals = catalogue();
    Global::user = std::move(user);
    Global::myPet = std::move(pet);
    Global::replaceAll(u"/HomePage");
    HomePage* home = nullptr;
    // The condition also stores the page it finds, so home is set exactly when the wait succeeds.
    return QTest::qWaitFor([&] { return (home = topAs<HomePage>()) != nullptr; }, 5000) ? home : nullptr;
}

ShopPage* ShopFixture::openShop(HomePage& home)
{
    tap(home, *home.control(HomeControl::Shop));
    ShopPage* shop = nullptr;
    return QTest::qWaitFor([&] { return (shop = topAs<ShopPage>()) != nullptr; }, 5000) ? shop : nullptr;
}

bool ShopFixture::waitUntilIdle(int timeoutMs)
{
    // A request starts on a later turn of the loop, and the counter falls one turn after it ends.
    QTest::qWait(50);
    return QTest::qWaitFor([] { return Global::loadingController->counter.value() == 0; }, timeoutMs);
}

std::optional<QString> ShopFixture::takeDialogText(int timeoutMs)
{
    DialogLayer* dialog = nullptr;
    // The cast gives null for a modal layer of another kind, so the wait goes on until a message
    // dialog is the open one.
    if (!QTest::qWaitFor([&] { return (dialog = qobject_cast<DialogLayer*>(openDialog())) != nullptr; }, timeoutMs))
        return std::nullopt;
    // Copied out before closing, because the dialog is deleted afterwards; from then on only the
    // QPointer may be asked about it.
    const QString text = dialog->content().text;
    const QPointer<DialogLayer> closing(dialog);
    dialog->close();
    // Best effort: a dialog still open then shows up in the caller's next check.
    static_cast<void>(QTest::qWaitFor([&] { return closing.isNull(); }, 5000));
    return text;
}

void ShopFixture::drag(MainScaffold& page, const QGraphicsItem& item, qreal dx, qreal dy)
{
    QWidget* viewport = page.viewport();
    // Taken once, before the press: the item moves with the drag, so its centre cannot serve as
    // the origin later on.
    const QPointF start = item.mapToScene(item.boundingRect().center());
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, page.mapFromScene(start));
    constexpr int kSteps = 5;
    // For dx = 15 the moves go to 3, 6, 9, 12 and 15 canvas units. Each target is worked out from
    // the start point, so rounding to whole viewport pixels does not add up over the steps.
    for (int step = 1; step <= kSteps; ++step)
        QTest::mouseMove(viewport, page.mapFromScene(start + QPointF(dx, dy) * step / kSteps));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, page.mapFromScene(start + QPointF(dx, dy)));
    // A click right after would count as the second click of a double click.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
}
