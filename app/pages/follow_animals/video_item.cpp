// SPDX-License-Identifier: MIT
#include "pages/follow_animals/video_item.h"

#include <QPainter>
#include <QPainterPath>

#include "pages/follow_animals/oembed_fetch.h"
#include "pages/follow_animals/video_site.h"
#include "platform/continue_for.h"
#include "platform/picture_item.h"
#include "platform/spinner.h"
#include "platform/tap_area.h"
#include "platform/text_item.h"
#include "platform/url_opener.h"
#include "platform/font_families.h"

namespace {

// Shows one video as a rounded card with a picture area above a title band. The constructor fixes
// the geometry first and only then calls loadData(), because showMetadata() sizes the picture by
// m_upperHeight. The answer arrives through continueFor and replaces the spinner by a tappable
// thumbnail if it names one. The border and the clipping shape use the same corner radius and must
// stay in step.
constexpr qreal kCornerRadius = 20;
constexpr qreal kTitlePadding = 10;
constexpr qreal kBadgeRadius = 20;
constexpr qreal kPlayIconSize = 24;

// The round play badge: a black play arrow on white at alpha 100.
class PlayBadge : public QGraphicsItem {
public:
    explicit PlayBadge(QGraphicsItem* parent) : QGraphicsItem(parent) {}
    QRectF boundingRect() const override
    {
        // Centred on the item's origin, so setPos() names the middle of the badge.
        return QRectF(-kBadgeRadius, -kBadgeRadius, 2 * kBadgeRadius, 2 * kBadgeRadius);
    }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(255, 255, 255, 100));
        painter->drawEllipse(boundingRect());
        // The arrow of a 24-unit icon: its triangle spans x 8..19, y 5..19.
        const qreal unit = kPlayIconSize / 24;
        QPainterPath arrow;
        // The icon's coordinates less its centre at 12: x 8 and 19 become -4 and 7, y 5 and 19
        // become -7 and 7.
        arrow.moveTo(-4 * unit, -7 * unit);
        arrow.lineTo(7 * unit, 0);
        arrow.lineTo(-4 * unit, 7 * unit);
        arrow.closeSubpath();
        painter->setBrush(Qt::black);
        painter->drawPath(arrow);
    }
};

TextStyle titleStyle()
{
    return TextStyle{.family = font_family::quicksand(), .size = 16, .weight = QFont::DemiBold};
}

} // namespace

VideoItem::VideoItem(QString videoId, const QSizeF& size, QGraphicsItem* parent)
    : QGraphicsObject(parent), m_videoId(std::move(videoId)), m_size(size), m_spinner(new SpinnerItem(this)),
      m_title(new TextItem(QString(), titleStyle(), this))
{
    setFlag(ItemClipsChildrenToShape);
    m_title->setMaxLines(1);
    m_title->setWrapWidth(qMax<qreal>(0, m_size.width() - 2 * kTitlePadding));
    // Measured once, while the title is still empty. The limit to one line keeps a later title
    // from outgrowing the band.
    const qreal titleBand = m_title->size().height() + 2 * kTitlePadding;
    // For a card 200 high and a title 20 high the band is 40, the picture area 160, and the title
    // starts at 170. A card lower than the band gets a picture area of 0, not a negative one.
    m_upperHeight = qMax<qreal>(0, m_size.height() - titleBand);
    m_title->setPos(kTitlePadding, m_upperHeight + kTitlePadding);
    m_spinner->setPos((m_size.width() - SpinnerItem::kSide) / 2, (m_upperHeight - SpinnerItem::kSide) / 2);
    loadData();
}

void VideoItem::loadData()
{
    // Only success has a handler here; getMetadata() has already logged a failure.
    continueFor(this, oembed::getMetadata(m_videoId),
                [this](const bf::YoutubeMetadataFetch& metadata) { showMetadata(metadata); });
}

void VideoItem::showMetadata(const bf::YoutubeMetadataFetch& metadata)
{
    m_metadata = metadata;
    // Set before the thumbnail is looked at, so an answer with a title but no thumbnail shows its
    // title while the spinner stays.
    m_title->setText(QString::fromStdString(metadata.title.value_or(std::string())));
    if (!isLoaded())
        return;
    // Hidden, not deleted: spinner() keeps returning a valid item.
    m_spinner->hide();
    m_picture = new TapArea([this] { openWatchPage(); }, this);
    m_picture->setSize(QSizeF(m_size.width(), m_upperHeight));
    // The thumbnail address may be dereferenced because isLoaded() has just confirmed it.
    auto* thumbnail = PictureItem::network(QUrl(QString::fromStdString(*metadata.thumbnail_url), QUrl::StrictMode),
                                           std::nullopt, m_picture);
    thumbnail->setSize(QSizeF(m_size.width(), m_upperHeight), PictureItem::Fit::Cover);
    // Made after the thumbnail, as siblings with equal z values are drawn in the order they were
    // added.
    auto* badge = new PlayBadge(m_picture);
    badge->setPos(m_size.width() / 2, m_upperHeight / 2);
}

void VideoItem::openWatchPage() const
{
    UrlOpener::current().openInWebView(video_site::watchPage(m_videoId));
}

QRectF VideoItem::boundingRect() const
{
    return QRectF(QPointF(0, 0), m_size).adjusted(-0.5, -0.5, 0.5, 0.5);
}

QPainterPath VideoItem::shape() const
{
    QPainterPath card;
    // Children are clipped to this path; the default shape, the bounding rectangle, would leave
    // the thumbnail with square corners.
    card.addRoundedRect(QRectF(QPointF(0, 0), m_size), kCornerRadius, kCornerRadius);
    return card;
}

void VideoItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(QColor(158, 158, 158), 1));
    painter->setBrush(Qt::NoBrush);
    // Drawn half a unit inwards, so the 1-wide line stays within the card's size and is not cut in
    // half at its edge.
    painter->drawRoundedRect(QRectF(QPointF(0, 0), m_size).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius,
                             kCornerRadius);
}
