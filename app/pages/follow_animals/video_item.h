// SPDX-License-Identifier: MIT
// One video card: a progress spinner until the video's oEmbed metadata has come, then its
// thumbnail (a tap opens the watch page in the web view) with a round play badge; the title on
// one line below. The metadata is fetched once, when the card is made; a failed fetch leaves
// the spinner and an empty title.
#pragma once

#include <QGraphicsObject>
#include <QPointer>

#include "objects/youtube_metadata_fetch.h"

class PictureItem;
class SpinnerItem;
class TapArea;
class TextItem;

class VideoItem : public QGraphicsObject {
    Q_OBJECT
public:
    VideoItem(QString videoId, const QSizeF& size, QGraphicsItem* parent = nullptr);

    const QString& videoId() const { return m_videoId; }
    const bf::YoutubeMetadataFetch& metadata() const { return m_metadata; }
    // The metadata counts as loaded once it names a thumbnail.
    bool isLoaded() const { return m_metadata.thumbnail_url.has_value(); }

    SpinnerItem* spinner() const { return m_spinner; }
    TextItem* title() const { return m_title; }
    // The tappable thumbnail; none until the metadata is loaded.
    TapArea* picture() const { return m_picture; }

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    void loadData();
    void showMetadata(const bf::YoutubeMetadataFetch& metadata);
    void openWatchPage() const;

    QString m_videoId;
    QSizeF m_size;
    qreal m_upperHeight;
    bf::YoutubeMetadataFetch m_metadata;
    SpinnerItem* m_spinner;
    TextItem* m_title;
    TapArea* m_picture = nullptr;
};
