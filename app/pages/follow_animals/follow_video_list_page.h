// SPDX-License-Identifier: MIT
// The videos about the pet's animal kind: a top bar whose one action goes back, and a scrolling
// two-column grid with one card per video the catalogue names, in the catalogue's order.
#pragma once

#include <QGraphicsObject>
#include <QList>

#include "components/main_scaffold.h"

class IconButton;
class ScrollArea;
class VideoItem;

class VideoList : public QGraphicsObject {
    Q_OBJECT
public:
    static constexpr qreal kTopBarHeight = 56;
    static constexpr qreal kSpacing = 10;
    static constexpr qreal kCardAspect = 1.5; // width to height

    // The kind's videos of the pet the registered MyPetsController holds (none without one).
    explicit VideoList(QGraphicsItem* parent = nullptr);

    const QList<VideoItem*>& cards() const { return m_cards; }
    IconButton* backButton() const { return m_back; }
    ScrollArea* grid() const { return m_grid; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QList<VideoItem*> m_cards;
    IconButton* m_back;
    ScrollArea* m_grid;
};

class FollowVideoListPage : public MainScaffold {
    Q_OBJECT
public:
    explicit FollowVideoListPage(QWidget* parent = nullptr);
    VideoList* list() const { return m_list; }

private:
    VideoList* m_list;
};
