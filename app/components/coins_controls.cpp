// SPDX-License-Identifier: MIT
#include "components/coins_controls.h"

#include <QPainter>
#include <QPainterPath>

#include "get_controller/user_controller.h"
#include "log.h"
#include "platform/controller_registry.h"
#include "platform/observe_later.h"
#include "platform/picture_item.h"
#include "platform/text_item.h"
#include "platform/font_families.h"

namespace {
// Shows the user's coin count beside a coin picture inside a rounded outline. The constructor
// looks up the controller, shows the present balance and then observes the user. Every new balance
// goes through showCoins to layOut, which measures both children again and stores the size that
// boundingRect and paint rely on.
constexpr qreal kWidth = 120;
constexpr qreal kCoinWidth = 35;
constexpr qreal kRadius = 20;
} // namespace

CoinsControls::CoinsControls(QGraphicsItem* parent)
    : QGraphicsObject(parent),
      m_count(new TextItem(QString(), TextStyle{.family = font_family::moreSugar(), .size = 25}, this)),
      m_coin(PictureItem::asset(QStringLiteral("assets/v2_images/user_coins.png"), kCoinWidth, this))
{
    UserController* controller = ControllerRegistry::find<UserController>();
    if (!controller) {
        bf::logLine("CoinsControls: no UserController is registered");
        // The lookup is not repeated, so an element made before the controller is registered stays
        // at 0.
        showCoins(0);
        return;
    }
    showCoins(controller->user.value().coin.value_or(0));
    // Needs a QObject to own the observation: the text item is one and dies with this element.
    observeLater(controller->user, m_count, [this](const bf::User& user) { showCoins(user.coin.value_or(0)); });
}

QString CoinsControls::shownCount() const
{
    return m_count->text();
}

void CoinsControls::showCoins(std::int64_t coins)
{
    m_count->setText(QString::number(coins));
    layOut();
}

void CoinsControls::layOut()
{
    // Has to come before m_size changes, because the scene must learn of the old bounds while
    // boundingRect() still returns them.
    prepareGeometryChange();
    const qreal height = qMax(m_count->size().height(), m_coin->size().height());
    m_size = QSizeF(kWidth, height);
    // The count takes the room the coin leaves, centred in it.
    const qreal room = kWidth - kCoinWidth;
    // The room is 120 - 35 = 85, so a count 45 wide starts at x = 20. One 95 wide starts at -5 and
    // reaches 5 into the coin's place.
    m_count->setPos((room - m_count->size().width()) / 2, (height - m_count->size().height()) / 2);
    m_coin->setPos(room, (height - m_coin->size().height()) / 2);
    update();
}

QRectF CoinsControls::boundingRect() const
{
    return QRectF(QPointF(0, 0), m_size).adjusted(-1, -1, 1, 1);
}

void CoinsControls::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // Drawn half a pen width inwards, so the stroke of width 1 stays within m_size.
    box.addRoundedRect(QRectF(QPointF(0, 0), m_size).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    painter->setPen(QPen(Qt::black, 1));
    painter->drawPath(box);
}
