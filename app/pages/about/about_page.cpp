// SPDX-License-Identifier: MIT
#include "pages/about/about_page.h"

#include "components/fixed_image.h"
#include "components/icon_button.h"
#include "functions/global.h"
#include "pages/about/page_background.h"
#include "platform/picture_item.h"
#include "platform/text_item.h"
#include "platform/font_families.h"

namespace {

// Lays out one still screen by hand in canvas coordinates: pictures first, then the heading, the
// paragraph and the close button. The two texts share a band that leaves 90 free on the left and
// 10 on the right, and the paragraph's place follows from the measured heading.
constexpr qreal kBandLeft = 90;
constexpr qreal kBandRight = 10;

// The macro only marks the text for the translation tools; the lookup happens in tr() when the
// page is built. Its context has to stay the class name, or tr() would not find the translation.
const char* const kAcknowledgements = QT_TRANSLATE_NOOP("AboutPage",
    "We made this little game to help children learn why wild animals need protecting. In it you "
    "meet four animals of Asia up close: the saola of the forests of Vietnam and Laos, the Javan "
    "rhino, which once lived in Vietnam too, the giant panda and the pika. We hope more people will "
    "stand up for them. We thank our families for their patience, our teachers for their guidance, "
    "and every friend and supporter who played our early versions, as well as our sponsor, who made "
    "this work possible. Our warm thanks also go to our partner conservation organisation, whose "
    "rescue teams care for wild animals every day; you can support them through their donation "
    "page, which you will find in this game.");

} // namespace

AboutPage::AboutPage(QWidget* parent) : MainScaffold(std::nullopt, parent)
{
    QGraphicsItem* canvas = body();
    pageBackground(canvas);
    new FixedImage(PictureItem::asset(QStringLiteral("assets/v2_images/about_left_bottom.png"), 280), 142, 0, canvas);
    auto* butterfly = PictureItem::asset(QStringLiteral("assets/v2_images/about_buom.png"), 70);
    butterfly->setTurn(54);
    new FixedImage(butterfly, 0, 695, canvas);

    // The column: the heading over the paragraph, both centred in the band.
    const qreal bandWidth = Global::targetPlatform.width() - kBandLeft - kBandRight;
    m_heading = new TextItem(tr("Acknowledgments"), TextStyle{.family = font_family::lazyDog(), .size = 57});
    // FixedImage takes the top before the left. Half of the band's spare width goes on each side:
    // in a band of 700, a heading 400 wide would start at 90 + 150 = 240.
    new FixedImage(m_heading, 0, kBandLeft + (bandWidth - m_heading->size().width()) / 2, canvas);
    m_paragraph = new TextItem(tr(kAcknowledgements),
                               TextStyle{.family = font_family::quicksand(), .size = 22, .lineHeight = 1.43});
    m_paragraph->setWrapWidth(bandWidth);
    m_paragraph->setAlignment(Qt::AlignHCenter);
    // The heading starts at top 0, so its height is also the paragraph's top, and a change of its
    // font size moves the paragraph along.
    new FixedImage(m_paragraph, m_heading->size().height(), kBandLeft, canvas);

    m_close = new IconButton(QStringLiteral("assets/images/image87.png"), 20, [] { Global::back(); });
    new FixedImage(m_close, 0, 750, canvas);
}
