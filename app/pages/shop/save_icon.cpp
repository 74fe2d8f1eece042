// SPDX-License-Identifier: MIT
#include "pages/shop/save_icon.h"

#include <QBrush>
#include <QPainterPath>
#include <QPen>

SaveIcon::SaveIcon(qreal size, QGraphicsItem* parent) : QGraphicsPathItem(parent)
{
    // On a 24-unit grid: the disk with its top right corner cut, less the label and the hub.
    const qreal u = size / 24;
    QPainterPath disk;
    disk.moveTo(3 * u, 3 * u);
    disk.lineTo(17 * u, 3 * u);
    disk.lineTo(21 * u, 7 * u);
    disk.lineTo(21 * u, 21 * u);
    disk.lineTo(3 * u, 21 * u);
    disk.closeSubpath();
    QPainterPath holes;
    holes.addRect(QRectF(6 * u, 5 * u, 9 * u, 5 * u));
    holes.addEllipse(QPointF(12 * u, 15.5 * u), 3 * u, 3 * u);
    setPath(disk.subtracted(holes));
    setPen(Qt::NoPen);
    setBrush(Qt::white);
}
