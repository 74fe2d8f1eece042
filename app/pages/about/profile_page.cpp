// SPDX-License-Identifier: MIT
#include "pages/about/profile_page.h"

#include <QGraphicsPathItem>
#include <QPointer>

#include "api/api.h"
#include "api/services/users_provider.h"
#include "components/fixed_image.h"
#include "components/icon_button.h"
#include "components/stock_icon.h"
#include "functions/global.h"
#include "functions/local_storage.h"
#include "get_controller/user_controller.h"
#include "pages/about/my_class_page.h"
#include "pages/about/profile_row.h"
#include "pages/login/account_background.h"
#include "pages/login/glowing_title.h"
#include "pages/login/make_account_page.h"
#include "platform/continue_for.h"
#include "platform/controller_registry.h"
#include "platform/dialog_layer.h"
#include "platform/font_registry.h"
#include "platform/observe_later.h"
#include "platform/page_stack.h"
#include "platform/picture_item.h"
#include "platform/tap_area.h"
#include "platform/text_item.h"
#include "platform/font_families.h"

namespace {

// The content area: top 150, left 60, right 60, bottom 40 of the canvas.
constexpr QPointF kContent{60, 150};
constexpr qreal kRowGap = 25;
constexpr qreal kLinksGap = 55;
constexpr qreal kLinkGap = 10;
constexpr qreal kPencilSize = 50;
constexpr qreal kPencilLeft = 501;
// logout.png is drawn for 40 × 40 canvas units.
constexpr qreal kLogoutPictureWidth = 40;
constexpr qreal kMyClassAboveLogout = 10;

using profile_row::kDeleteRed;
using profile_row::kLinkBlue;
using profile_row::linkStyle;

QString fullNameOf(const bf::User& user)
{
    return QString::fromStdString(user.fullName.value_or(std::string()));
}

} // namespace

ProfilePage::ProfilePage(QWidget* parent) : MainScaffold(std::nullopt, parent)
{
    QGraphicsItem* canvas = body();
    accountBackground(canvas);

    // Stretched between top 20, left 30, right 30 and bottom 20.
    auto* frame = PictureItem::asset(QStringLiteral("assets/v2_images/profile_khung.png"), std::nullopt);
    frame->setSize(QSizeF(Global::targetPlatform.width() - 2 * 30, Global::targetPlatform.height() - 2 * 20));
    new FixedImage(frame, 20, 30, canvas);

    new FixedImage(new TextItem(tr("Your profile"), glowingTitle(font_family::gladiola(), 100)), 9, 170,
                   canvas);

    addContent();

    m_back = new IconButton(QStringLiteral("assets/images/image87.png"), 60, [] { Global::back(); });
    new FixedImage(m_back, 52, 649, canvas);
}

void ProfilePage::addContent()
{
    // The name is the registered user's and follows it; the other two rows never change.
    UserController* users = ControllerRegistry::find<UserController>();
    const bf::User user = users ? users->user.value() : Global::user.value_or(bf::User{});

    auto* area = new QGraphicsRectItem;
    area->setPen(Qt::NoPen);
    const struct {
        const char* label;
        QString value;
    } rows[] = {{QT_TR_NOOP("Name"), fullNameOf(user)}, {QT_TR_NOOP("Email/Phone"), QString()}, {QT_TR_NOOP("Password"), QStringLiteral("...")}};
    qreal y = 0;
    for (int i = 0; i < 3; ++i) {
        QGraphicsPathItem* row = profile_row::make(tr(rows[i].label), rows[i].value, &m_values[i]);
        row->setParentItem(area);
        row->setPos(0, y);
        y += row->path().boundingRect().height() + (i < 2 ? kRowGap : kLinksGap);
    }
    if (users) {
        TextItem* name = m_values[0];
        observeLater(users->user, this, [name](const bf::User& changed) { name->setText(fullNameOf(changed)); });
    }

    m_deleteLink = new TapArea([this] { handleDeleteAccount(); }, area);
    const auto* deleteWords = new TextItem(tr("Delete account"), linkStyle(kDeleteRed), m_deleteLink);
    m_deleteLink->setSize(deleteWords->size());
    m_deleteLink->setPos(0, y);
    y += deleteWords->size().height() + kLinkGap;
    m_newAccountLink = new TapArea([this] { handleMakeNewAccount(); }, area);
    const auto* newAccountWords =
        new TextItem(tr("Make a new account"), linkStyle(kLinkBlue), m_newAccountLink);
    m_newAccountLink->setSize(newAccountWords->size());
    m_newAccountLink->setPos(0, y);

    // Beside the name and password rows; they do nothing.
    const qreal pencilTops[] = {-3, 133};
    for (int i = 0; i < 2; ++i) {
        m_pencils[i] = stockIcon(QStringLiteral("assets/icons/edit.svg"), kPencilSize, area);
        m_pencils[i]->setPos(kPencilLeft, pencilTops[i]);
    }

    // "Log out" and its picture, bottoms aligned; the whole rectangle takes taps.
    m_logout = new TapArea([this] { handleLogout(); }, area);
    auto* words = new TextItem(tr("Log out"),
                               TextStyle{.family = font_family::arturo(), .size = 30, .weight = QFont::Bold,
                                         .lineHeight = 1.0},
                               m_logout);
    auto* picture = PictureItem::asset(QStringLiteral("assets/v2_images/logout.png"), kLogoutPictureWidth, m_logout);
    const qreal height = qMax(words->size().height(), picture->size().height());
    words->setPos(0, height - words->size().height());
    picture->setPos(words->size().width() + 10, height - picture->size().height());
    m_logout->setSize(QSizeF(picture->pos().x() + picture->size().width(), height));
    m_logout->setPos(491, 254);

    // The class, on the right just above "Log out", their right edges aligned.
    m_myClassLink = new TapArea([] { Global::to(new MyClassPage); }, area);
    const auto* myClassWords = new TextItem(tr("My class"), linkStyle(kLinkBlue), m_myClassLink);
    m_myClassLink->setSize(myClassWords->size());
    m_myClassLink->setPos(m_logout->pos().x() + m_logout->boundingRect().width() - myClassWords->size().width(),
                          m_logout->pos().y() - myClassWords->size().height() - kMyClassAboveLogout);

    new FixedImage(area, kContent.y(), kContent.x(), body());
}

void ProfilePage::handleDeleteAccount()
{
    QWidget* window = Global::window();
    if (!window)
        return;
    DialogLayer::Content question;
    question.title = tr("Delete Account");
    question.text = tr("Are you sure you want to delete your account? This action cannot be undone.");
    question.textColor = Global::messageTextColor;
    question.buttons = {tr("Cancel"), tr("Delete")};
    question.titleFont = FontRegistry::font(font_family::arturo(), 40);
    question.textFont = FontRegistry::font(font_family::arturo(), 30);
    question.buttonFont = FontRegistry::font(font_family::arturo(), 30);
    question.buttonColors = {QColor(), kDeleteRed};
    // "Cancel", a tap outside and Escape all leave everything as it was.
    continueFor(this, DialogLayer::ask(window, question), [this](int chosen) {
        if (chosen == 1)
            deleteAccount();
    });
}

void ProfilePage::deleteAccount()
{
    if (!m_action.begin())
        return;
    if (!Global::user || !Global::user->hasToken()) {
        // A player without account has nothing on the backend: the player is the local one.
        forgetLocalPlayer();
        return;
    }
    continueFor(
        this, API::users().delete_(), [this](const std::optional<bf::Json>&) { logOut(); },
        // The runner has shown why; the player stays signed in here.
        [this] { m_action.end(); });
}

void ProfilePage::forgetLocalPlayer()
{
    // The pet first: logging out then forgets the user and the active animal and enters "/".
    continueFor(
        this, LocalStorage::saved(LocalStorage::setData(StorageType::MyPet, std::nullopt)),
        [this] { logOut(); }, [this] { m_action.end(); });
}

void ProfilePage::handleLogout()
{
    if (m_action.begin())
        logOut();
}

void ProfilePage::logOut()
{
    // Success replaces this screen; a failed write has been shown and leaves the player here.
    continueFor(this, Global::logout(), [] {}, [this] { m_action.end(); });
}

void ProfilePage::handleMakeNewAccount()
{
    if (!m_action.begin())
        return;
    // Logging out completes once the start route's page has been replaced, that is once the
    // welcome screen is the only page, so the new-account screen opens above it. By then this
    // screen is gone: the page stack carries the step.
    QPointer<ProfilePage> self(this);
    continueFor(
        Global::pages(), Global::logout(), [] { Global::to(new MakeAccountPage); },
        [self] {
            if (self)
                self->m_action.end();
        });
}
