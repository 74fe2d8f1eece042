// SPDX-License-Identifier: MIT
#include "pages/follow_animals/follow_video_list_page.h"

#include <QGraphicsRectItem>

#include "components/icon_button.h"
#include "functions/global.h"
#include "pages/follow_animals/current_animal.h"
#include "pages/follow_animals/video_item.h"
#include "platform/scroll_area.h"

// Builds the bar and the grid in one pass from a single reading of currentAnimal(), so a pet that
// changes later does not alter an open list. Each VideoItem starts its own metadata fetch when it
// is made, and the grid does not wait for them. FollowVideoListPage only hosts the list in its
// body.
VideoList::VideoList(QGraphicsItem* parent) : QGraphicsObject(parent)
{
    setFlag(ItemHasNoContents);
    const QSizeF canvas = Global::targetPlatform;
    // The leading slot of the bar is as wide as the bar is high; the button sits centred in it.
    m_back = new IconButton(QStringLiteral("assets/images/image87.png"), 20, [] { Global::back(); }, this);
    m_back->setPos((kTopBarHeight - m_back->boundingRect().width()) / 2,
                   (kTopBarHeight - m_back->boundingRect().height()) / 2);

    m_grid = new ScrollArea(QSizeF(canvas.width(), canvas.height() - kTopBarHeight), this);
    m_grid->setPos(0, kTopBarHeight);
    // Two columns leave three gaps: left, middle and right. A canvas 830 wide gives cards of (830
    // - 30) / 2 = 400 by about 267.
    const qreal cardWidth = (canvas.width() - 3 * kSpacing) / 2;
    const QSizeF card(cardWidth, cardWidth / kCardAspect);
    const std::vector<std::string> videos = currentAnimal().videos;
    for (std::size_t i = 0; i < videos.size(); ++i) {
        auto* item = new VideoItem(QString::fromStdString(videos[i]), card, m_grid->content());
        const qreal column = qreal(i % 2);
        // The division is done on integers before the conversion, so it rounds down: card 3 lands
        // in column 1, row 1.
        const qreal row = qreal(i / 2);
        item->setPos(kSpacing + column * (card.width() + kSpacing), kSpacing + row * (card.height() + kSpacing));
        m_cards.append(item);
    }
    // The space around the grid below the last row.
    if (!m_cards.isEmpty()) {
        // An invisible strip, one gap high, lengthens the content. last() needs a non-empty list,
        // hence the test around it.
        auto* end = new QGraphicsRectItem(0, 0, 1, kSpacing, m_grid->content());
        end->setPen(Qt::NoPen);
        end->setPos(0, m_cards.last()->pos().y() + card.height());
    }
}

QRectF VideoList::boundingRect() const
{
    return QRectF(QPointF(0, 0), Global::targetPlatform);
}

void VideoList::paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) {}

FollowVideoListPage::FollowVideoListPage(QWidget* parent)
    : MainScaffold(std::nullopt, parent), m_list(new VideoList(body()))
{
}
