// SPDX-License-Identifier: MIT
#include "canvas_audit.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QtMath>
#include <QStyleOptionGraphicsItem>

#include "components/form/action_button.h"
#include "components/form/input_field.h"
#include "components/main_scaffold.h"
#include "functions/global.h"
#include "platform/animated_picture_item.h"
#include "platform/picture_item.h"
#include "platform/tap_area.h"
#include "platform/text_item.h"

namespace {

// Rounding of layouts and anti-aliased edges, in canvas units.
constexpr qreal kTolerance = 0.5;
// A text is hidden when this share of its letters' ink lies under opaque pixels above it, or as
// much ink as a tenth of one letter's box (the line's height squared) would hold.
constexpr qreal kTextCoveredShare = 0.05;
constexpr qreal kTextCoveredLetter = 0.1;
// A tap target is hidden when this share of it lies under opaque pixels above it.
constexpr qreal kTapCoveredShare = 0.5;

QRectF canvasRect()
{
    return QRectF(QPointF(0, 0), Global::targetPlatform);
}

bool isAncestor(const QGraphicsItem* ancestor, const QGraphicsItem* item)
{
    for (const QGraphicsItem* up = item->parentItem(); up; up = up->parentItem())
        if (up == ancestor)
            return true;
    return false;
}

// Scroll boxes and other clipping parents between the item and the canvas, nearest first.
QList<const QGraphicsItem*> clippingParents(const QGraphicsItem* item, const QGraphicsItem* canvas)
{
    QList<const QGraphicsItem*> clips;
    for (const QGraphicsItem* up = item->parentItem(); up && up != canvas; up = up->parentItem())
        if (up->flags() & QGraphicsItem::ItemClipsChildrenToShape)
            clips.append(up);
    return clips;
}

QString firstTextIn(const QGraphicsItem* item)
{
    for (const QGraphicsItem* child : item->childItems()) {
        if (const auto* text = dynamic_cast<const TextItem*>(child); text && !text->text().isEmpty())
            return text->text();
        if (QString inner = firstTextIn(child); !inner.isEmpty())
            return inner;
    }
    return {};
}

QString firstAssetIn(const QGraphicsItem* item)
{
    for (const QGraphicsItem* child : item->childItems()) {
        if (const auto* picture = dynamic_cast<const PictureItem*>(child); picture && !picture->assetPath().isEmpty())
            return picture->assetPath();
        if (QString inner = firstAssetIn(child); !inner.isEmpty())
            return inner;
    }
    return {};
}

// What a control shows, so a player would know which one is meant.
QString controlName(const QGraphicsItem* control)
{
    for (const QGraphicsItem* around = control; around; around = around->parentItem()) {
        if (QString text = firstTextIn(around); !text.isEmpty())
            return text;
        if (QString asset = firstAssetIn(around); !asset.isEmpty())
            return asset;
        if (around != control)
            break; // the control and its immediate parent only
    }
    if (const auto* proxy = dynamic_cast<const QGraphicsProxyWidget*>(control); proxy && proxy->widget())
        return QString::fromLatin1(proxy->widget()->metaObject()->className());
    return QStringLiteral("tap area");
}

struct Classified {
    CanvasElement::Kind kind;
    QRectF local;
    QString name;
};

std::optional<Classified> classify(const QGraphicsItem* item)
{
    using Kind = CanvasElement::Kind;
    if (const auto* text = dynamic_cast<const TextItem*>(item)) {
        if (text->text().trimmed().isEmpty())
            return std::nullopt;
        return Classified{Kind::Text, text->inkRect(), text->text()};
    }
    if (const auto* picture = dynamic_cast<const PictureItem*>(item)) {
        if (!picture->isReady())
            return std::nullopt;
        const QString name = picture->assetPath().isEmpty() ? QStringLiteral("network picture") : picture->assetPath();
        return Classified{Kind::Picture, picture->boundingRect(), name};
    }
    if (const auto* animated = dynamic_cast<const AnimatedPictureItem*>(item))
        return Classified{Kind::Picture, animated->boundingRect(), animated->assetPath()};
    if (dynamic_cast<const TapArea*>(item))
        return Classified{Kind::Tap, item->boundingRect(), controlName(item)};
    if (dynamic_cast<const ActionButton*>(item) || dynamic_cast<const InputField*>(item)
        || dynamic_cast<const QGraphicsProxyWidget*>(item))
        return Classified{Kind::Control, item->boundingRect(), controlName(item)};
    return std::nullopt;
}

QString kindName(CanvasElement::Kind kind)
{
    switch (kind) {
    case CanvasElement::Kind::Text:
        return QStringLiteral("text");
    case CanvasElement::Kind::Picture:
        return QStringLiteral("picture");
    case CanvasElement::Kind::Control:
        return QStringLiteral("control");
    case CanvasElement::Kind::Tap:
        return QStringLiteral("tap");
    }
    return {};
}

QString units(qreal value)
{
    return QString::number(value, 'f', 1);
}

// How far the rectangle reaches past each canvas edge, or empty when it lies inside.
QString overhang(const QRectF& rect)
{
    const QRectF canvas = canvasRect();
    QStringList sides;
    if (rect.top() < canvas.top() - kTolerance)
        sides << units(canvas.top() - rect.top()) + QStringLiteral(" above the top");
    if (rect.bottom() > canvas.bottom() + kTolerance)
        sides << units(rect.bottom() - canvas.bottom()) + QStringLiteral(" below the bottom");
    if (rect.left() < canvas.left() - kTolerance)
        sides << units(canvas.left() - rect.left()) + QStringLiteral(" left of the left edge");
    if (rect.right() > canvas.right() + kTolerance)
        sides << units(rect.right() - canvas.right()) + QStringLiteral(" right of the right edge");
    return sides.join(QStringLiteral(", "));
}

constexpr qreal kPixelsPerUnit = 2;

// `element` painted alone over `area` (canvas units), cut by its clipping parents; a text paints
// only its glyphs (no shadow or glow).
QImage paintedAlone(const CanvasElement& element, const QRectF& area, const QGraphicsItem* canvas,
                    qreal pixelsPerUnit = kPixelsPerUnit)
{
    const QSize pixels = (area.size() * pixelsPerUnit).toSize().expandedTo(QSize(1, 1));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(pixelsPerUnit, pixelsPerUnit);
    painter.translate(-area.topLeft());
    for (const QGraphicsItem* clip : clippingParents(element.item, canvas))
        painter.setClipRect(clip->mapRectToScene(clip->boundingRect()), Qt::IntersectClip);
    painter.setTransform(element.item->sceneTransform(), true);
    if (const auto* text = dynamic_cast<const TextItem*>(element.item)) {
        TextStyle ink = text->style();
        ink.shadows.clear();
        ink.fill = Qt::black;
        const std::unique_ptr<TextItem> letters(text->copyWithStyle(ink));
        QStyleOptionGraphicsItem option;
        letters->paint(&painter, &option, nullptr);
        return image;
    }
    painter.setOpacity(element.item->effectiveOpacity());
    QStyleOptionGraphicsItem option;
    option.exposedRect = element.item->boundingRect();
    const_cast<QGraphicsItem*>(element.item)->paint(&painter, &option, nullptr);
    return image;
}

bool opaque(const QImage& image, int x, int y)
{
    return qAlpha(reinterpret_cast<const QRgb*>(image.constScanLine(y))[x]) >= 128;
}

// How much of `below` (canvas units²) lies under opaque pixels of `above`: for a text, of its
// letters' ink; for anything else, of its rectangle. Also the whole of it, in the same units.
std::pair<qreal, qreal> coveredArea(const CanvasElement& below, const CanvasElement& above, const QGraphicsItem* canvas)
{
    const QImage top = paintedAlone(above, below.rect, canvas);
    const bool isText = below.kind == CanvasElement::Kind::Text;
    const QImage ink = isText ? paintedAlone(below, below.rect, canvas) : QImage();
    qsizetype covered = 0;
    qsizetype whole = 0;
    for (int y = 0; y < top.height(); ++y)
        for (int x = 0; x < top.width(); ++x) {
            if (isText && !opaque(ink, x, y))
                continue;
            ++whole;
            covered += opaque(top, x, y);
        }
    const qreal unit = kPixelsPerUnit * kPixelsPerUnit;
    return {covered / unit, whole / unit};
}

qreal area(const QRectF& rect)
{
    return rect.isValid() ? rect.width() * rect.height() : 0;
}


// Marks. A tone mark, breve, circumflex or horn a player must tell apart keeps this clear of any
// other ink: at 1000 × 625 half a unit is under a pixel, and the mark reads as part of its
// neighbour (or vanishes under it).
constexpr qreal kMarkClearance = 0.5;
// Marks are small: they are looked at four pixels to the unit.
constexpr qreal kMarkPixelsPerUnit = 4;
// How far from its base letter ink still counts as the letter (anti-aliased edges, hinting).
constexpr qreal kBaseReach = 0.5;

// Which pixels of an image of `area` hold ink (alpha of one half or more).
struct Mask {
    int width = 0;
    int height = 0;
    std::vector<bool> set;

    bool at(int x, int y) const { return set[std::size_t(y) * width + x]; }
    bool any() const { return std::find(set.begin(), set.end(), true) != set.end(); }
    // The pixels within `radius` of an inked one.
    Mask grown(int radius) const
    {
        Mask out{width, height, std::vector<bool>(set.size(), false)};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                if (!at(x, y))
                    continue;
                for (int dy = -radius; dy <= radius; ++dy)
                    for (int dx = -radius; dx <= radius; ++dx)
                        if (dx * dx + dy * dy <= radius * radius && x + dx >= 0 && x + dx < width && y + dy >= 0
                            && y + dy < height)
                            out.set[std::size_t(y + dy) * width + x + dx] = true;
            }
        return out;
    }
    bool meets(const Mask& other) const
    {
        for (std::size_t i = 0; i < set.size(); ++i)
            if (set[i] && other.set[i])
                return true;
        return false;
    }
};

Mask maskOf(const QImage& image)
{
    Mask mask{image.width(), image.height(), std::vector<bool>(std::size_t(image.width()) * image.height(), false)};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            mask.set[std::size_t(y) * image.width() + x] = opaque(image, x, y);
    return mask;
}

// `path` (item coordinates of `item`) filled over `area` (canvas units), cut by `visible`.
Mask pathMask(const QPainterPath& path, const QGraphicsItem* item, const QRectF& area, const QRectF& visible)
{
    const QSize pixels = (area.size() * kMarkPixelsPerUnit).toSize().expandedTo(QSize(1, 1));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(kMarkPixelsPerUnit, kMarkPixelsPerUnit);
    painter.translate(-area.topLeft());
    painter.setClipRect(visible);
    painter.setTransform(item->sceneTransform(), true);
    painter.fillPath(path, Qt::black);
    painter.end();
    return maskOf(image);
}

// A picture over `area` at the marks' resolution: each frame of an animated one, or the one
// picture as it stands.
QList<QImage> framesOf(const CanvasElement& picture, const QRectF& area)
{
    const auto* animated = dynamic_cast<const AnimatedPictureItem*>(picture.item);
    const int count = animated ? animated->frameCount() : 1;
    QList<QImage> frames;
    for (int i = 0; i < count; ++i) {
        const QSize pixels = (area.size() * kMarkPixelsPerUnit).toSize().expandedTo(QSize(1, 1));
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.scale(kMarkPixelsPerUnit, kMarkPixelsPerUnit);
        painter.translate(-area.topLeft());
        painter.setTransform(picture.item->sceneTransform(), true);
        painter.setOpacity(picture.item->effectiveOpacity());
        if (animated) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(animated->boundingRect(), animated->frame(i));
        } else {
            QStyleOptionGraphicsItem option;
            option.exposedRect = picture.item->boundingRect();
            const_cast<QGraphicsItem*>(picture.item)->paint(&painter, &option, nullptr);
        }
        painter.end();
        frames.append(image);
    }
    return frames;
}

// Whether the picture a mark is drawn on is plain all around the mark: no edge of it, and no
// sparkle or outline of another colour, where the mark would merge with it.
bool plainAround(const QImage& picture, const Mask& mark, const Mask& around)
{
    constexpr int kColourSpread = 96; // per channel, out of 255
    std::optional<QRgb> first;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            if (!around.at(x, y) || mark.at(x, y))
                continue;
            const QRgb pixel = reinterpret_cast<const QRgb*>(picture.constScanLine(y))[x];
            if (qAlpha(pixel) < 250)
                return false; // the picture's edge
            if (!first) {
                first = pixel;
                continue;
            }
            if (qAbs(qRed(pixel) - qRed(*first)) > kColourSpread || qAbs(qGreen(pixel) - qGreen(*first)) > kColourSpread
                || qAbs(qBlue(pixel) - qBlue(*first)) > kColourSpread)
                return false;
        }
    return true;
}

// The faults of the marks of one text: each names the letter and what its mark runs into.
QList<CanvasFault> markFaults(const CanvasElement& text, const QList<CanvasElement>& elements, const QGraphicsItem* canvas)
{
    QList<CanvasFault> faults;
    const auto* item = dynamic_cast<const TextItem*>(text.item);
    const std::vector<TextItem::Letter> letters = item->letters();
    std::vector<QRectF> boxes;
    for (const TextItem::Letter& letter : letters)
        boxes.push_back(item->sceneTransform().mapRect(letter.outline.boundingRect()));
    const QRectF visible = text.rect.adjusted(-kTolerance, -kTolerance, kTolerance, kTolerance);
    const int clearance = qCeil(kMarkClearance * kMarkPixelsPerUnit);
    const qreal margin = kMarkClearance + 1;

    for (std::size_t i = 0; i < letters.size(); ++i) {
        if (letters[i].base.isEmpty())
            continue;
        const QRectF area = boxes[i].adjusted(-margin, -margin, margin, margin) & visible;
        if (area.isEmpty())
            continue;
        const Mask own = pathMask(letters[i].outline, item, area, visible);
        const Mask base = pathMask(letters[i].base, item, area, visible).grown(qCeil(kBaseReach * kMarkPixelsPerUnit));
        Mask mark = own;
        for (std::size_t p = 0; p < mark.set.size(); ++p)
            mark.set[p] = own.set[p] && !base.set[p];
        if (!mark.any())
            continue;
        const Mask around = mark.grown(clearance);
        QStringList touched;
        for (std::size_t j = 0; j < letters.size(); ++j)
            if (j != i && boxes[j].intersects(area) && around.meets(pathMask(letters[j].outline, item, area, visible)))
                touched << QLatin1Char('"') + letters[j].text + QLatin1Char('"');
        for (const CanvasElement& other : elements) {
            if (other.item == text.item || !other.rect.intersects(area))
                continue;
            const bool textBeside = other.kind == CanvasElement::Kind::Text
                // The outline copy under an outlined text is the same text, not another.
                && !(other.name == text.name && other.group == text.group);
            const bool picture = other.kind == CanvasElement::Kind::Picture;
            const bool pictureOver = picture && other.order > text.order;
            // The picture a label is drawn on (a round button), in the label's own composition.
            const bool pictureUnder = picture && other.order < text.order && other.group == text.group;
            if (!textBeside && !pictureOver && !pictureUnder)
                continue;
            if (pictureUnder) {
                // Every frame of an animated one: its sparkles move under the label.
                bool plain = true;
                for (const QImage& frame : framesOf(other, area))
                    plain = plain && plainAround(frame, mark, around);
                if (!plain)
                    touched << describe(other);
            } else if (around.meets(maskOf(paintedAlone(other, area, canvas, kMarkPixelsPerUnit)))) {
                touched << describe(other);
            }
        }
        if (!touched.isEmpty())
            faults.append({CanvasFault::Problem::Mark, describe(text),
                           QStringLiteral("the mark of \"%1\" touches ").arg(letters[i].text)
                               + touched.join(QStringLiteral(", "))});
    }
    return faults;
}
} // namespace

QString describe(const CanvasElement& element)
{
    return kindName(element.kind) + QStringLiteral(" \"") + element.name + QLatin1Char('"');
}

QList<CanvasElement> canvasElements(const MainScaffold& page)
{
    const QGraphicsItem* canvas = page.body();
    QList<CanvasElement> elements;
    int order = 0;
    for (const QGraphicsItem* item : page.scene()->items(Qt::AscendingOrder)) {
        ++order;
        if (!isAncestor(canvas, item) || !item->isVisible() || item->effectiveOpacity() < 0.01)
            continue;
        const std::optional<Classified> seen = classify(item);
        if (!seen || seen->local.isEmpty())
            continue;
        QRectF rect = item->mapRectToScene(seen->local);
        for (const QGraphicsItem* clip : clippingParents(item, canvas))
            rect &= clip->mapRectToScene(clip->boundingRect());
        if (rect.isEmpty())
            continue; // scrolled out of its box
        const QGraphicsItem* group = item;
        while (group->parentItem() != canvas)
            group = group->parentItem();
        elements.append(CanvasElement{seen->kind, seen->name, rect, item, group, order});
    }
    return elements;
}

QList<CanvasFault> canvasFaults(const MainScaffold& page)
{
    using Kind = CanvasElement::Kind;
    const QList<CanvasElement> elements = canvasElements(page);
    QList<CanvasFault> faults;

    for (const CanvasElement& element : elements) {
        if (element.kind == Kind::Tap)
            continue; // a target may reach past its drawing; what it draws is checked itself
        // A picture that covers the whole canvas is the screen's background: cut by design.
        if (element.kind == Kind::Picture && element.rect.adjusted(-kTolerance, -kTolerance, kTolerance, kTolerance)
                                                 .contains(canvasRect()))
            continue;
        if (const QString sides = overhang(element.rect); !sides.isEmpty())
            faults.append({CanvasFault::Problem::Outside, describe(element), sides});
    }

    for (const CanvasElement& below : elements) {
        if (below.kind != Kind::Text && below.kind != Kind::Tap)
            continue;
        for (const CanvasElement& above : elements) {
            if (above.order <= below.order || above.group == below.group || !above.rect.intersects(below.rect)
                || isAncestor(below.item, above.item))
                continue;
            if (below.kind == Kind::Text && above.kind == Kind::Text) {
                // Two texts placed apart whose letters' boxes meet read as one jumble.
                const QRectF shared = above.rect & below.rect;
                if (area(shared) > 2 && area(shared) > 0.02 * area(below.rect))
                    faults.append({CanvasFault::Problem::Covered, describe(below),
                                   QStringLiteral("its letters overlap ") + describe(above)});
            } else if (below.kind == Kind::Tap && above.kind == Kind::Tap) {
                if (above.rect.contains(below.rect.center()))
                    faults.append({CanvasFault::Problem::Covered, describe(below),
                                   QStringLiteral("its middle is taken by ") + describe(above)});
            } else if (above.kind != Kind::Tap) {
                const auto [covered, whole] = coveredArea(below, above, page.body());
                const qreal letter = qMin<qreal>(below.rect.height(), 60);
                const qreal limit = below.kind == Kind::Text
                    ? qMin(kTextCoveredShare * whole, kTextCoveredLetter * letter * letter)
                    : kTapCoveredShare * whole;
                if (covered > 0 && covered >= limit)
                    faults.append({CanvasFault::Problem::Covered, describe(below),
                                   QStringLiteral("%1 units² of it lie under ").arg(qRound(covered)) + describe(above)});
            }
        }
    }

    for (const CanvasElement& text : elements)
        if (text.kind == Kind::Text)
            faults.append(markFaults(text, elements, page.body()));
    return faults;
}
