// SPDX-License-Identifier: MIT
#include "pages/about/profile_row.h"

#include <QFontMetricsF>
#include <QGraphicsPathItem>
#include <QPainterPath>
#include <QPen>

#include "platform/text_item.h"
#include "platform/font_families.h"

namespace profile_row {

namespace {
constexpr qreal kPadding = 12;
constexpr qreal kPaddingTop = 7;
constexpr qreal kRadius = 10;
} // namespace

TextStyle rowStyle()
{
    return TextStyle{.family = font_family::arturo(), .size = 30, .lineHeight = 1.0};
}

TextStyle linkStyle(const QColor& colour)
{
    // Lines of 1.2 × the size: the bundled font's own spacing would push the second link over
    // the frame's lower edge.
    return TextStyle{.family = font_family::arturo(),
                     .size = 30,
                     .weight = QFont::Bold,
                     .italic = true,
                     .underline = true,
                     .fill = colour,
                     .lineHeight = 1.2};
}

QGraphicsPathItem* make(const QString& label, const QString& value, TextItem** valueText, qreal width)
{
    const TextStyle style = rowStyle();
    auto* box = new QGraphicsPathItem;
    auto* labelText = new TextItem(label + QLatin1Char(':'), style, box);
    labelText->setPos(kPadding, kPaddingTop);
    // A blank, then the value in the rest of the width, cut with an ellipsis when too long.
    const qreal valueLeft =
        kPadding + labelText->size().width() + QFontMetricsF(style.font()).horizontalAdvance(QLatin1Char(' '));
    auto* shown = new TextItem(value, style, box);
    shown->setWrapWidth(qMax<qreal>(1, width - kPadding - valueLeft));
    shown->setMaxLines(1);
    shown->setPos(valueLeft, kPaddingTop);
    if (valueText)
        *valueText = shown;

    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, width, labelText->size().height() + 2 * kPaddingTop), kRadius, kRadius);
    box->setPath(outline);
    box->setPen(QPen(QColor(0, 0, 0, 222), 1.5));
    box->setBrush(Qt::NoBrush);
    return box;
}

} // namespace profile_row
