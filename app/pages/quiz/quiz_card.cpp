// SPDX-License-Identifier: MIT
#include "pages/quiz/quiz_card.h"

#include <QPainter>
#include <QPainterPath>

#include "components/icon_button.h"
#include "platform/scroll_column.h"
#include "platform/tap_area.h"
#include "platform/vector_icon.h"

namespace {
// Paints the card and places a fixed header over a scrolling body. The positions are worked out
// once, in the constructor, from a size that does not change afterwards. A tap on the cross runs
// the given callback through m_close, while the owner fills the body through body().
constexpr qreal kRadius = 12;
constexpr qreal kHeaderHeight = IconButton::kMinTarget;
constexpr qreal kCircleSize = 16;
constexpr qreal kCloseSize = 24;
constexpr qreal kPadding = 16;
const QColor kCardColor(0xFF, 0xFD, 0xF8);
const QColor kOutlineColor(0xC9, 0xC2, 0xB8);
const QColor kHeaderColor(0xFF, 0xC7, 0xC7);
const QColor kIconColor(0x3A, 0x2E, 0x2E);
} // namespace

QuizCard::QuizCard(const QSizeF& size, std::function<void()> onClose, QGraphicsItem* parent)
    : QGraphicsObject(parent), m_size(size), m_close(new TapArea(std::move(onClose), this)),
      m_body(new ScrollColumn(QSizeF(size.width() - 2 * kPadding, size.height() - kHeaderHeight - 2 * kPadding),
                              this))
{
    auto* circle = new VectorIcon(VectorIcon::Glyph::CircleOutline, kCircleSize, kIconColor, this);
    circle->setPos(kPadding, (kHeaderHeight - kCircleSize) / 2);

    m_close->setSize(QSizeF(kHeaderHeight, kHeaderHeight));
    // A child of the tap area, so its position is relative to it and it moves along when the area
    // is placed below.
    auto* cross = new VectorIcon(VectorIcon::Glyph::Close, kCloseSize, kIconColor, m_close);
    cross->setPos((kHeaderHeight - kCloseSize) / 2, (kHeaderHeight - kCloseSize) / 2);
    m_close->setPos(size.width() - kHeaderHeight - kPadding / 2, 0);

    m_body->setPos(kPadding, kHeaderHeight + kPadding);
}

QRectF QuizCard::boundingRect() const
{
    // One unit larger on each side than the card, so the outline and its smoothed edge stay inside
    // the area that is repainted.
    return QRectF(QPointF(0, 0), m_size).adjusted(-1, -1, 1, 1);
}

void QuizCard::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->setRenderHint(QPainter::Antialiasing);
    // Inset by half the pen's width: the 1-wide outline then covers 0 to 1 at the left edge
    // instead of straddling it.
    const QRectF card = QRectF(QPointF(0, 0), m_size).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(card, kRadius, kRadius);
    painter->fillPath(outline, kCardColor);

    // The header bar follows the card's rounded top corners.
    QPainterPath header;
    header.addRect(QRectF(card.left(), card.top(), card.width(), kHeaderHeight));
    painter->fillPath(header.intersected(outline), kHeaderColor);

    // The outline comes last, because the header's fill would otherwise cover its inner half.
    painter->setPen(QPen(kOutlineColor, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(outline);
}
