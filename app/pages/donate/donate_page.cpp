// SPDX-License-Identifier: MIT
#include "pages/donate/donate_page.h"

#include "components/fixed_image.h"
#include "components/form/action_button.h"
#include "components/icon_button.h"
#include "functions/global.h"
#include "pages/about/page_background.h"
#include "pages/donate/donate_thanks_page.h"
#include "platform/picture_item.h"
#include "platform/text_item.h"
#include "platform/font_families.h"

namespace {

constexpr qreal kButtonPadding = 16; // the button's own padding on each side of its label

ActionButton* donationButton(const QString& label, std::function<void()> onPressed)
{
    auto* text = new TextItem(label, TextStyle{.family = font_family::lobsterTwo(), .size = 20});
    return new ActionButton(text, std::move(onPressed), text->size().width() + 2 * kButtonPadding);
}

} // namespace

DonatePage::DonatePage(QWidget* parent) : MainScaffold(std::nullopt, parent)
{
    QGraphicsItem* canvas = body();
    pageBackground(canvas);
    auto* icon = PictureItem::asset(QStringLiteral("assets/v2_images/donate_icon.png"), 200);
    m_gibbon = donationButton(tr("Donate for Critically Endangered Gibbon"), [this] { donate(); });
    m_biodiversity =
        donationButton(tr("Dontate for safeguarding Vietnam’s Biodiversity"), [this] { donate(); });

    // A centred column: space, picture, space, button, space, button, space, space; the five
    // spaces share the free height equally.
    const QSizeF canvasSize = Global::targetPlatform;
    const QList<QPair<QGraphicsItem*, QSizeF>> parts{
        {icon, icon->size()}, {m_gibbon, m_gibbon->size()}, {m_biodiversity, m_biodiversity->size()}};
    qreal used = 0;
    for (const auto& part : parts)
        used += part.second.height();
    const qreal space = qMax<qreal>(0, (canvasSize.height() - used) / 5);
    qreal y = space;
    for (const auto& [item, size] : parts) {
        new FixedImage(item, y, (canvasSize.width() - size.width()) / 2, canvas);
        y += size.height() + space;
    }

    m_close = new IconButton(QStringLiteral("assets/images/image87.png"), 20, [] { Global::back(); });
    new FixedImage(m_close, 0, 750, canvas);
}

void DonatePage::donate()
{
    // One tap acts once: a second tap while this page fades out finds it already left.
    if (m_left)
        return;
    m_left = true;
    Global::back();
    Global::to(new DonateThanksPage);
}
