// SPDX-License-Identifier: MIT
#include "pages/login/field_box.h"

#include "platform/picture_item.h"
#include "platform/text_item.h"
#include "platform/font_families.h"

QString passwordMask(const QString& password)
{
    return QString(password.size(), QLatin1Char('*'));
}

FieldBox::FieldBox(const Look& look, std::function<void()> onTap, QGraphicsItem* parent)
    : TapArea(std::move(onTap), parent)
{
    auto* picture = PictureItem::asset(QStringLiteral("assets/v2_images/new_account_input.png"), look.width, this);
    if (look.upsideDown)
        picture->setTurn(180);
    setSize(picture->size());
    const TextStyle style{.family = font_family::shantellSans(), .size = look.fontSize, .weight = QFont::Bold};
    m_text = new TextItem(QString(), style, this);
    m_text->setPos(look.textAt);
    // A long value ends in "…" inside the box, with the same margin on the right as on the left.
    m_text->setWrapWidth(look.width - 2 * look.textAt.x());
    m_text->setMaxLines(1);
}

void FieldBox::setShownText(const QString& text)
{
    m_text->setText(text);
}

QString FieldBox::shownText() const
{
    return m_text->text();
}
