// SPDX-License-Identifier: MIT
// The pet growing into a new stage, made a moment of: over the quiz's canvas for about two
// seconds, the pet's new picture, "Bamboo is now a Teenager!", twinkling sparkles and the stage
// sound. A tap ends it early. It only shows: the pet, the coins and what is stored have already
// changed.
#pragma once

#include <chrono>
#include <functional>

#include <QGraphicsObject>
#include <QList>
#include <QVariantAnimation>

#include "objects/pets/my_pets.h"

class PetPicture;
class TextItem;

class GrowthCelebration : public QGraphicsObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kLength{2000};

    // Starts at once over the 800 × 500 canvas `parent`; `onEnd` runs once, when it is over.
    GrowthCelebration(const bf::MyPets& grown, std::function<void()> onEnd, QGraphicsItem* parent);

    // "Bamboo is now a Teenager!" in the game's language.
    static QString message(const bf::MyPets& grown);

    TextItem* messageText() const { return m_message; }
    PetPicture* picture() const { return m_picture; }
    bool isOver() const { return m_over; }
    // Ends it now (a tap does).
    void end();

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void step(qreal progress);
    void placePicture();

    std::function<void()> m_onEnd;
    QVariantAnimation m_clock;
    PetPicture* m_picture;
    QGraphicsRectItem* m_pictureBox;
    TextItem* m_message;
    QList<QGraphicsPathItem*> m_sparkles;
    bool m_over = false;
};
