// SPDX-License-Identifier: MIT
#include "pages/quiz/growth_celebration.h"

#include <cmath>
#include <iterator>
#include <numbers>

#include <QCoreApplication>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPen>

#include "components/pet_picture.h"
#include "functions/global.h"
#include "functions/sound_effects.h"
#include "platform/text_item.h"
#include "ascii_text.h"
#include "rules/pet_view.h"
#include "platform/font_families.h"

namespace {

// Plays a short animation over the canvas and then removes itself. The constructor builds the
// picture, sparkles and message as child items, then starts m_clock, whose value runs from 0 to 1
// and drives step(). The clock's finish and a tap both lead to end(), where m_over lets only the
// first call through. end() schedules the object's deletion, so a holder of a pointer to it must
// drop that pointer in the callback.
constexpr QSizeF kCanvas(800, 500);
// Centred across the canvas: 250 + 300 / 2 = 400. It ends at y 370, 15 above the message.
constexpr QRectF kPictureRoom(250, 40, 300, 330);
constexpr qreal kMessageTop = 385;
constexpr qreal kMessageWidth = 720;
constexpr qreal kFade = 0.1; // of the length, at each end

// Where the sparkles twinkle around the pet: centre, size and when each is at its brightest.
struct SparkleSpot {
    QPointF centre;
    qreal size;
    qreal phase;
};
constexpr SparkleSpot kSpots[] = {
    {{220, 80}, 34, 0.0},   {{585, 70}, 28, 0.35}, {{180, 230}, 24, 0.6},  {{625, 210}, 36, 0.15},
    {{250, 340}, 30, 0.8},  {{560, 330}, 26, 0.5}, {{330, 40}, 20, 0.25},  {{470, 45}, 24, 0.7},
    {{130, 140}, 18, 0.45}, {{680, 130}, 20, 0.9}, {{150, 320}, 22, 0.05}, {{660, 300}, 18, 0.65},
};

// A four-pointed star on a 1-unit box, centred on the origin.
QPainterPath star()
{
    QPainterPath path;
    constexpr qreal kInner = 0.12;
    path.moveTo(0, -0.5);
    path.quadTo(kInner, -kInner, 0.5, 0);
    path.quadTo(kInner, kInner, 0, 0.5);
    path.quadTo(-kInner, kInner, -0.5, 0);
    path.quadTo(-kInner, -kInner, 0, -0.5);
    return path;
}

} // namespace

QString GrowthCelebration::message(const bf::MyPets& grown)
{
    const QString name = grown.name && !grown.name->empty()
        ? QString::fromStdString(*grown.name)
        : QCoreApplication::translate("GrowthCelebration", "Your pet");
    // Any other stage, a missing one included, gets the Teenager text.
    if (bf::lowerCase(grown.stage.value_or(std::string())) == "adult")
        return QCoreApplication::translate("GrowthCelebration", "%1 is now an Adult!").arg(name);
    return QCoreApplication::translate("GrowthCelebration", "%1 is now a Teenager!").arg(name);
}

GrowthCelebration::GrowthCelebration(const bf::MyPets& grown, std::function<void()> onEnd, QGraphicsItem* parent)
    : QGraphicsObject(parent), m_onEnd(std::move(onEnd))
{
    // Above the quiz's other items; the coin box, for one, is raised to 1.
    setZValue(10);
    setAcceptedMouseButtons(Qt::LeftButton);

    m_pictureBox = new QGraphicsRectItem(QRectF(QPointF(0, 0), kPictureRoom.size()), this);
    m_pictureBox->setPen(Qt::NoPen);
    m_pictureBox->setPos(kPictureRoom.topLeft());
    m_picture = new PetPicture(m_pictureBox);
    connect(m_picture, &PetPicture::sizeChanged, this, [this] { placePicture(); });
    m_picture->show(bf::PetView(grown, Global::catalogue(), Global::backend()).bindedAccessoriesQuiz());
    // Covers a picture whose size is known already; one that is still empty is placed later,
    // through sizeChanged.
    placePicture();

    const QPainterPath shape = star();
    for (const SparkleSpot& spot : kSpots) {
        auto* sparkle = new QGraphicsPathItem(shape, this);
        sparkle->setPen(Qt::NoPen);
        sparkle->setBrush(QColor(0xFF, 0xE0, 0x66));
        sparkle->setPos(spot.centre);
        m_sparkles.append(sparkle);
    }

    m_message = new TextItem(message(grown),
                             TextStyle{.family = font_family::moreSugar(),
                                       .size = 44,
                                       .fill = Qt::white,
                                       .outline = TextStyle::Outline{.color = QColor(0x6A, 0x3B, 0x1F), .width = 3,
                                                                     .join = Qt::RoundJoin}},
                             this);
    m_message->setAlignment(Qt::AlignHCenter);
    m_message->shrinkToWidth(kMessageWidth);
    m_message->setWrapWidth(kMessageWidth);
    m_message->setPos((kCanvas.width() - kMessageWidth) / 2, kMessageTop);

    m_clock.setStartValue(0.0);
    m_clock.setEndValue(1.0);
    m_clock.setDuration(int(kLength.count()));
    connect(&m_clock, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { step(value.toReal()); });
    connect(&m_clock, &QVariantAnimation::finished, this, [this] { end(); });
    // Sets opacity 0 before the clock runs, so the overlay does not flash up at full strength.
    step(0);
    m_clock.start();
    SoundEffects::play(Sound::Stage);
}

void GrowthCelebration::placePicture()
{
    const QSizeF natural = m_picture->size();
    // An empty size would mean a division by zero below.
    if (natural.isEmpty())
        return;
    const QSizeF room = kPictureRoom.size();
    // The smaller ratio makes the whole picture fit. A picture of 600 × 600 gives min(0.5, 0.55) =
    // 0.5, so it is drawn 300 × 300, at x 0 and y 15 in the box.
    const qreal scale = qMin(room.width() / natural.width(), room.height() / natural.height());
    m_picture->setScale(scale);
    m_picture->setPos((room.width() - natural.width() * scale) / 2, (room.height() - natural.height() * scale) / 2);
}

// The opacity follows the distance to the nearer end: at progress 0.05 it is 0.05 / 0.1 = 0.5,
// from 0.1 to 0.9 it is 1, and at 0.95 it is back to 0.5.
void GrowthCelebration::step(qreal progress)
{
    // In and out gently; the sparkles twinkle twice each, out of step with each other.
    setOpacity(qBound(0.0, qMin(progress, 1.0 - progress) / kFade, 1.0));
    const auto spots = std::size(kSpots);
    for (qsizetype i = 0; i < m_sparkles.size() && std::size_t(i) < spots; ++i) {
        const SparkleSpot& spot = kSpots[i];
        // Runs between 0 and 1. The first spot, with size 34 and phase 0, peaks at progress 0.125
        // with scale 34 and opacity 1, and is smallest at 0.375 with scale 13.6 and opacity 0.35.
        const qreal wave = 0.5 + 0.5 * std::sin(2 * std::numbers::pi * (2 * progress + spot.phase));
        m_sparkles[i]->setScale(spot.size * (0.4 + 0.6 * wave));
        m_sparkles[i]->setOpacity(0.35 + 0.65 * wave);
        m_sparkles[i]->setRotation(45 * progress);
    }
}

void GrowthCelebration::end()
{
    if (m_over)
        return;
    // Set before anything else, so a further tap or a finish of the clock that comes before the
    // deletion does nothing.
    m_over = true;
    m_clock.stop();
    hide();
    // Not a plain delete: end() runs inside this object's own mouse handler or a signal of its
    // clock, and the callback below is still a member of it.
    deleteLater();
    if (m_onEnd)
        m_onEnd();
}

// The whole canvas, so a tap anywhere on it ends the celebration.
QRectF GrowthCelebration::boundingRect() const
{
    return QRectF(QPointF(0, 0), kCanvas);
}

void GrowthCelebration::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    // The item paints before its children, so this dims the quiz but not the picture, sparkles or
    // message.
    painter->fillRect(boundingRect(), QColor(0x20, 0x10, 0x30, 150));
    // A warm glow behind the pet.
    QRadialGradient glow(kPictureRoom.center(), 260);
    glow.setColorAt(0, QColor(0xFF, 0xF1, 0xB8, 220));
    glow.setColorAt(0.6, QColor(0xFF, 0xD0, 0x80, 70));
    // The same colour as the stop before it with no opacity left, so the glow fades out without a
    // visible rim.
    glow.setColorAt(1, QColor(0xFF, 0xD0, 0x80, 0));
    painter->setPen(Qt::NoPen);
    painter->setBrush(glow);
    painter->drawEllipse(kPictureRoom.center(), 260, 260);
}

void GrowthCelebration::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // Keeps the press from reaching the answer rows underneath.
    event->accept();
    end();
}
