// SPDX-License-Identifier: MIT
#include "pages/email/email_start_page.h"

#include <algorithm>

#include <QGraphicsRectItem>

#include "components/fixed_image.h"
#include "functions/global.h"
#include "platform/continue_for.h"
#include "platform/picture_item.h"
#include "platform/tap_area.h"
#include "platform/text_item.h"
#include "platform/url_opener.h"
#include "platform/font_families.h"

namespace {

// Lays out a fixed canvas once, in the constructor: corner pictures placed by their distance from
// an edge, then a column of two headlines and a card in the middle. The mail picture and the card
// share one action, openMailProgram(), which hands a bare mail address to the current UrlOpener;
// the close picture goes back through Global. Nothing is laid out again later, so each size is
// read after the item's content is set.
constexpr QSizeF kCard{400, 200};
// Counted in the column's height and then added to its start, so the visible content sits half of
// this, 15, below the exact centre.
constexpr qreal kTopGap = 30;

// The picture is made a child of the tap area, so a caller places the area alone and the picture
// moves with it.
TapArea* tappablePicture(const char* path, qreal width, std::function<void()> onTap)
{
    auto* target = new TapArea(std::move(onTap));
    PictureItem::asset(QString::fromLatin1(path), width, target);
    return target;
}

PictureItem* turnedPicture(const char* path, qreal width, qreal turn, QGraphicsItem* parent)
{
    auto* item = PictureItem::asset(QString::fromLatin1(path), width, parent);
    item->setTurn(turn);
    return item;
}

TextItem* headline(const QString& text)
{
    return new TextItem(text, TextStyle{.family = font_family::lazyDog(), .size = 70});
}

} // namespace

EmailStartPage::EmailStartPage(QWidget* parent) : MainScaffold(std::nullopt, parent)
{
    QGraphicsItem* canvas = body();
    const QSizeF canvasSize = Global::targetPlatform;

    auto* corner = PictureItem::asset(QStringLiteral("assets/images/Picture13.png"), 255);
    // FixedImage takes top before left. The bottom edge ends 15 below the canvas and the left edge
    // 50 outside it, so the corner picture is cut off by the canvas.
    new FixedImage(corner, canvasSize.height() + 15 - corner->size().height(), -50, canvas);
    m_mailPicture = tappablePicture("assets/images/image113.png", 100, [this] { openMailProgram(); });
    const QSizeF mail = m_mailPicture->boundingRect().size();
    new FixedImage(m_mailPicture, canvasSize.height() - 100 - mail.height(), canvasSize.width() - 50 - mail.width(),
                   canvas);
    // With a width of 200 and a left of canvas width - 160, the last 40 units hang over the right
    // edge.
    new FixedImage(PictureItem::asset(QStringLiteral("assets/images/image1.png"), 200), 0, canvasSize.width() + 40 - 200,
                   canvas);
    m_close = tappablePicture("assets/images/image87.png", 30, [] { Global::back(); });
    new FixedImage(m_close, 10, canvasSize.width() - 10 - 30, canvas);

    // The centre column, as small as its content and centred on the canvas.
    TextItem* open = headline(tr("OPEN"));
    TextItem* outlook = headline(tr("OUTLOOK?"));

    // The card's group, clipped at its edges: the card, and two turned pictures over it.
    auto* group = new QGraphicsRectItem(QRectF(QPointF(0, 0), kCard));
    // Without a pen the item's shape is exactly the 400 by 200 rectangle, and that shape is what
    // the children are clipped to.
    group->setPen(Qt::NoPen);
    group->setFlag(QGraphicsItem::ItemClipsChildrenToShape);
    m_card = new TapArea([this] { openMailProgram(); }, group);
    // The picture inside is only 320 wide; the explicit size makes the whole card answer a tap.
    m_card->setSize(kCard);
    const QSizeF picture = PictureItem::asset(QStringLiteral("assets/images/image109.png"), 320, m_card)->size();
    auto* label = new TextItem(tr("Go to outlook"),
                               TextStyle{.family = font_family::dynaPuff(), .size = 30, .underline = true}, m_card);
    // Centred on the picture, not on the wider card; both start at the card's top left corner.
    label->setPos((picture.width() - label->size().width()) / 2, (picture.height() - label->size().height()) / 2);
    // Starts 20 above the card, where the group's clipping cuts it off. Being added after the
    // card, it is drawn over it.
    turnedPicture("assets/images/image112.png", 60, 45, group)->setPos(15, -20);
    PictureItem* leaf = turnedPicture("assets/images/image111.png", 90, 22.5, group);
    leaf->setPos(kCard.width() - leaf->size().width(), kCard.height() - 5 - leaf->size().height());

    // The card makes the column at least 400 wide; a longer translated headline widens it, and the
    // other parts stay centred within it.
    const qreal columnWidth = std::max({open->size().width(), outlook->size().width(), kCard.width()});
    const qreal columnHeight = kTopGap + open->size().height() + outlook->size().height() + kCard.height();
    const qreal left = (canvasSize.width() - columnWidth) / 2;
    qreal y = (canvasSize.height() - columnHeight) / 2 + kTopGap;
    // The sizes travel with the items because the group is a plain rectangle item without a size()
    // of its own. The order here is the order from top to bottom.
    const std::pair<QGraphicsItem*, QSizeF> parts[] = {{open, open->size()}, {outlook, outlook->size()}, {group, kCard}};
    for (const auto& [item, size] : parts) {
        new FixedImage(item, y, left + (columnWidth - size.width()) / 2, canvas);
        y += size.height();
    }
}

void EmailStartPage::openMailProgram()
{
    // The answer is not used: with no mail program nothing changes here.
    continueFor(this, UrlOpener::current().openExternal(QUrl(QStringLiteral("mailto:"))), [](bool) {});
}
