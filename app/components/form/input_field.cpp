// SPDX-License-Identifier: MIT
#include "components/form/input_field.h"

#include <QPainter>
#include <QPainterPath>

#include "platform/tap_area.h"
#include "platform/text_item.h"

namespace {
// Lays out and draws a tappable text box. The text, the hint and the message are child items that
// paint themselves, while paint() draws just the outline. setText() and validate() change those
// items first and then call layOut(), which derives the box size, the positions and the tap target
// from them. boundingRect() and paint() read the box size stored there, so a change of line height
// has to go through layOut().
constexpr qreal kSidePadding = 12;
constexpr qreal kVerticalPadding = 16;
constexpr qreal kErrorGap = 8;
// The classic light theme: error red, and the outline of a disabled field.
const QColor kErrorColor(0xD3, 0x2F, 0x2F);
const QColor kDisabledOutline(0, 0, 0, 97);
} // namespace

TextStyle hintStyleFor(const TextStyle& text)
{
    TextStyle hint = text;
    hint.fill = QColor(0, 0, 0, 110);
    return hint;
}

InputField::InputField(qreal width, const QString& hint, const Look& look, Validator validator,
                       std::function<void()> onTap, QGraphicsItem* parent)
    : QGraphicsObject(parent), m_width(width), m_look(look), m_validator(std::move(validator)),
      m_onTap(std::move(onTap)),
      m_shown(new TextItem(QString(), look.text, this)),
      m_hint(new TextItem(hint, look.hint, this)),
      m_error(new TextItem(QString(), TextStyle{.family = look.text.family, .size = 12, .fill = kErrorColor}, this)),
      m_tap(new TapArea([this] { tap(); }, this))
{
    for (TextItem* line : {m_shown, m_hint, m_error})
        line->setMaxLines(1);
    // The padding is taken off on both sides, so a field 300 wide leaves 276 for its text.
    m_shown->setWrapWidth(width - 2 * kSidePadding);
    m_hint->setWrapWidth(width - 2 * kSidePadding);
    m_error->setWrapWidth(width - 2 * kSidePadding);
    m_error->hide();
    layOut();
}

void InputField::setText(const QString& text)
{
    m_text = text;
    m_shown->setText(text);
    layOut();
}

bool InputField::validate()
{
    // Without a validator the message stays empty, so any text counts as valid.
    const QString message = m_validator ? m_validator(m_text) : QString();
    m_error->setText(message);
    m_error->setVisible(!message.isEmpty());
    layOut();
    return message.isEmpty();
}

QString InputField::errorText() const
{
    return m_error->isVisible() ? m_error->text() : QString();
}

void InputField::tap()
{
    if (m_onTap)
        m_onTap();
}

void InputField::layOut()
{
    // boundingRect() is computed from m_boxSize, so the scene is told before that size changes.
    prepareGeometryChange();
    // The taller of text and hint counts, even while it is hidden: a height of 20 gives a box of
    // 20 + 2 * 16 = 52.
    const qreal lineHeight = qMax(m_shown->size().height(), m_hint->size().height());
    m_boxSize = QSizeF(m_width, lineHeight + 2 * kVerticalPadding);
    m_hint->setVisible(m_text.isEmpty());
    m_shown->setPos(kSidePadding, (m_boxSize.height() - m_shown->size().height()) / 2);
    m_hint->setPos(kSidePadding, (m_boxSize.height() - m_hint->size().height()) / 2);
    m_error->setPos(kSidePadding, m_boxSize.height() + kErrorGap);
    m_tap->setSize(m_boxSize);
    update();
}

QRectF InputField::boundingRect() const
{
    QRectF bounds = boxRect().adjusted(-1, -1, 1, 1);
    // The message hangs below the box, so the bounds have to include it while it shows.
    if (m_error->isVisible())
        bounds |= m_error->mapRectToParent(m_error->boundingRect());
    return bounds;
}

void InputField::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    const qreal radius = qMin(m_look.cornerRadius, m_boxSize.height() / 2);
    // The pen is 1 wide and centred on the path, so the inset of 0.5 keeps the stroke inside the
    // box.
    outline.addRoundedRect(boxRect().adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter->setPen(QPen(kDisabledOutline, 1));
    painter->drawPath(outline);
}
