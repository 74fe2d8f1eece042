// SPDX-License-Identifier: MIT
#include "platform/animated_picture_item.h"

#include <QImageReader>
#include <QPainter>

#include "log.h"
#include "platform/assets.h"

// Decodes the whole picture up front and turns the frames' delays into cumulative fractions of one
// cycle, so delays of 100 and 300 ms end at 0.25 and 1.0. showFrameForNow() then picks the frame
// from the running clock and re-arms the single-shot timer for the next change. A lone frame needs
// no timer, and a picture that cannot be decoded leaves no frames, which size() and paint() both
// allow for. The cycle is at least 1 ms because it is used as a divisor.
AnimatedPictureItem::AnimatedPictureItem(const QString& assetPath, int cycleMilliseconds,
                                         std::optional<qreal> width, QGraphicsItem* parent)
    : QGraphicsObject(parent), m_assetPath(assetPath), m_width(width), m_cycle(qMax(1, cycleMilliseconds))
{
    QImageReader reader(assets::resourcePath(assetPath));
    std::vector<std::pair<QImage, int>> frames;
    int total = 0;
    while (reader.canRead()) {
        QImage image = reader.read();
        if (image.isNull())
            break;
        // A frame without a delay of its own shows for the usual 100 ms.
        const int delay = reader.nextImageDelay() > 0 ? reader.nextImageDelay() : 100;
        frames.emplace_back(image.convertToFormat(QImage::Format_ARGB32_Premultiplied), delay);
        total += delay;
    }
    if (frames.empty()) {
        bf::logLine("picture: cannot decode " + assetPath.toStdString());
        return;
    }
    int elapsed = 0;
    for (auto& [image, delay] : frames) {
        elapsed += delay;
        m_frames.push_back({std::move(image), qreal(elapsed) / total});
    }
    if (m_frames.size() > 1) {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &AnimatedPictureItem::showFrameForNow);
        m_clock.start();
        showFrameForNow();
    }
}

void AnimatedPictureItem::showFrameForNow()
{
    // Derived from total elapsed time, so a late timer skips ahead instead of slowing the loop:
    // with a 1000 ms cycle, 1100 ms gives phase 0.1.
    const qreal phase = qreal(m_clock.elapsed() % m_cycle) / m_cycle;
    int frame = 0;
    while (frame + 1 < int(m_frames.size()) && m_frames[frame].endsAt <= phase)
        ++frame;
    if (frame != m_current) {
        m_current = frame;
        update();
    }
    // Rounded up so the timer does not fire just before the boundary, and at least 1 ms so it
    // cannot spin.
    const int untilNext = qMax(1, qCeil((m_frames[frame].endsAt - phase) * m_cycle));
    m_timer.start(untilNext);
}

QSizeF AnimatedPictureItem::size() const
{
    if (m_frames.empty())
        return QSizeF(m_width.value_or(0), 0);
    const QSizeF natural = m_frames.front().image.size();
    if (!m_width)
        return natural;
    // The height follows the first frame's proportions: 200 x 100 at width 50 becomes 50 x 25.
    return QSizeF(*m_width, *m_width * natural.height() / natural.width());
}

QRectF AnimatedPictureItem::boundingRect() const
{
    return QRectF(QPointF(0, 0), size());
}

void AnimatedPictureItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (m_frames.empty())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(boundingRect(), m_frames[m_current].image);
}
