// SPDX-License-Identifier: MIT
// A looping animated picture (GIF) from the assets whose whole cycle lasts a set time,
// whatever frame delays the file itself carries.
#pragma once

#include <optional>
#include <vector>

#include <QElapsedTimer>
#include <QGraphicsObject>
#include <QImage>
#include <QTimer>

class AnimatedPictureItem : public QGraphicsObject {
    Q_OBJECT
public:
    AnimatedPictureItem(const QString& assetPath, int cycleMilliseconds, std::optional<qreal> width = std::nullopt,
                        QGraphicsItem* parent = nullptr);

    QSizeF size() const;
    const QString& assetPath() const { return m_assetPath; }
    int frameCount() const { return int(m_frames.size()); }
    // One frame of the cycle, as drawn over boundingRect().
    const QImage& frame(int index) const { return m_frames.at(std::size_t(index)).image; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    void showFrameForNow();

    struct Frame {
        QImage image;
        qreal endsAt = 0; // fraction of the cycle at which this frame gives way to the next
    };
    QString m_assetPath;
    std::vector<Frame> m_frames;
    std::optional<qreal> m_width;
    int m_cycle = 1000;
    int m_current = 0;
    QElapsedTimer m_clock;
    QTimer m_timer;
};
