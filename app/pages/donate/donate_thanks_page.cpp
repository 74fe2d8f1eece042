// SPDX-License-Identifier: MIT
#include "pages/donate/donate_thanks_page.h"

#include <optional>

#include "components/fixed_image.h"
#include "functions/global.h"
#include "platform/animated_picture_item.h"
#include "platform/deployment_config.h"
#include "platform/page_stack.h"
#include "platform/picture_item.h"
#include "platform/text_item.h"
#include "platform/url_opener.h"
#include "platform/font_families.h"

namespace {

constexpr qreal kCaptionGap = 50;
constexpr qreal kCaptionRadius = 250;
constexpr qreal kCaptionSpacing = -8;

// Places `item` of `size` by its distance from the named canvas edges (negative reaches beyond).
struct Edges {
    std::optional<qreal> top, left, right, bottom;
};

void place(QGraphicsItem* item, QSizeF size, Edges edges, QGraphicsItem* canvas)
{
    const QSizeF canvasSize = Global::targetPlatform;
    const qreal top = edges.top ? *edges.top : canvasSize.height() - *edges.bottom - size.height();
    const qreal left = edges.left ? *edges.left : canvasSize.width() - *edges.right - size.width();
    new FixedImage(item, top, left, canvas);
}

PictureItem* picture(const char* path, qreal width, qreal turn = 0)
{
    auto* item = PictureItem::asset(QString::fromLatin1(path), width);
    item->setTurn(turn);
    return item;
}

} // namespace

DonateThanksPage::DonateThanksPage(QWidget* parent) : MainScaffold(std::nullopt, parent)
{
    QGraphicsItem* canvas = body();
    PictureItem* item = picture("assets/images/image25.png", 270);
    place(item, item->size(), {.top = -25, .right = -70}, canvas);
    item = picture("assets/images/image130.png", 80, 180);
    place(item, item->size(), {.top = -10, .left = 50}, canvas);
    auto* bird = new AnimatedPictureItem(QStringLiteral("assets/images/image24.gif"), 1000, 100);
    bird->setTransformOriginPoint(bird->boundingRect().center());
    bird->setRotation(180);
    place(bird, bird->size(), {.top = -50, .left = 140}, canvas);
    auto* leaves = new AnimatedPictureItem(QStringLiteral("assets/images/image127.gif"), 2000, 350);
    place(leaves, leaves->size(), {.left = -100, .bottom = -100}, canvas);
    item = picture("assets/images/image128.png", 350);
    place(item, item->size(), {.left = 200, .bottom = -10}, canvas);
    item = picture("assets/images/image129.png", 150);
    place(item, item->size(), {.right = 105, .bottom = -10}, canvas);

    // The caption runs clockwise along the top of its circle; the gap is kept above its letters.
    // Its letters are drawn closer than the font has them, unless they carry marks (Vietnamese):
    // a horn or a tone mark beside a circumflex reaches past its letter's room and would run
    // into the next letter, and the words would lose their gaps.
    const QString caption = tr("Thanks for donating");
    m_caption = new TextItem(caption, TextStyle{.family = font_family::lazyDog(),
                                                .size = 70,
                                                .letterSpacing = carriesMarks(caption) ? 0 : kCaptionSpacing});
    m_caption->setArc(kCaptionRadius);
    new FixedImage(m_caption, kCaptionGap - m_caption->boundingRect().top(),
                   (Global::targetPlatform.width() - m_caption->size().width()) / 2, canvas);

    // Tied to the page: a page closed before it fires runs nothing.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { openCampaign(); });
    m_timer.start(kShownMs);
}

void DonateThanksPage::openCampaign()
{
    if (!Global::pages() || Global::pages()->top() != this)
        return;
    // Not waited for: whether a browser took it, the thanks are over.
    UrlOpener::current().openExternal(QUrl(QString::fromStdString(deployment::current().donationUrl), QUrl::StrictMode));
    Global::back();
}
