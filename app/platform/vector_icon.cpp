// SPDX-License-Identifier: MIT
#include "platform/vector_icon.h"

#include <initializer_list>

#include <QPainter>

namespace {

constexpr qreal kGrid = 24; // the Material glyphs' design grid

QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    // addPolygon starts its own subpath but leaves it open; closeSubpath then joins the last point
    // to the first.
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

// The glyph's filled outline on the 24-unit grid.
QPainterPath glyphPath(VectorIcon::Glyph glyph)
{
    switch (glyph) {
    case VectorIcon::Glyph::Check:
        return polygon({{9, 16.17}, {4.83, 12}, {3.41, 13.41}, {9, 19}, {21, 7}, {19.59, 5.59}});
    case VectorIcon::Glyph::Close:
        return polygon({{19, 6.41}, {17.59, 5}, {12, 10.59}, {6.41, 5}, {5, 6.41}, {10.59, 12}, {5, 17.59},
                        {6.41, 19}, {12, 13.41}, {17.59, 19}, {19, 17.59}, {13.41, 12}});
    case VectorIcon::Glyph::CircleOutline: {
        QPainterPath ring;
        ring.addEllipse(QPointF(12, 12), 10, 10);
        ring.addEllipse(QPointF(12, 12), 8, 8); // odd-even fill leaves the middle empty
        return ring;
    }
    }
    // Reached only by a value outside the enumerators; the empty path paints nothing.
    return {};
}

} // namespace

// The outline is scaled once, here, by size / 24: at size 48 the check's point (9, 16.17) becomes
// (18, 32.34). Colour is applied while painting, so setColor never rebuilds the path.
VectorIcon::VectorIcon(Glyph glyph, qreal size, const QColor& color, QGraphicsItem* parent)
    : QGraphicsItem(parent), m_glyph(glyph), m_size(size), m_color(color),
      m_shape(QTransform::fromScale(size / kGrid, size / kGrid).map(glyphPath(glyph)))
{
}

void VectorIcon::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

QRectF VectorIcon::boundingRect() const
{
    // Every glyph lies between 2 and 22 on the grid, so this square encloses the scaled shape with
    // a margin.
    return QRectF(0, 0, m_size, m_size);
}

void VectorIcon::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(m_shape, m_color);
}
