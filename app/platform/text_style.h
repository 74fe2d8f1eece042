// SPDX-License-Identifier: MIT
// How a text on the canvas looks: a spelled font family (see FontRegistry), size in canvas units,
// weight, italic, underline, fill, outline, shadows and glows.
#pragma once

#include <optional>
#include <vector>

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>

struct TextStyle {
    struct Outline {
        QColor color;
        qreal width = 1;
        Qt::PenCapStyle cap = Qt::SquareCap;
        Qt::PenJoinStyle join = Qt::MiterJoin;
    };
    struct Shadow {
        QColor color;
        QPointF offset;
        qreal blur = 0; // blur radius in canvas units
    };

    QString family;
    qreal size = 14;
    int weight = QFont::Normal;
    bool italic = false;
    bool underline = false; // under each line's text, in the fill colour
    QColor fill = Qt::black; // an invalid colour draws no fill (an outline-only text)
    std::optional<Outline> outline;
    std::vector<Shadow> shadows; // drawn first, in order
    // Each line's box as a multiple of `size` (the font's own spacing when absent); ascent and
    // descent share the difference in proportion.
    std::optional<qreal> lineHeight;
    // Extra room between letters, in canvas units (negative draws them closer).
    qreal letterSpacing = 0;

    // A glow is a shadow that sits right under the text.
    static Shadow glow(const QColor& color, qreal blur) { return Shadow{color, QPointF(0, 0), blur}; }

    QFont font() const;
};
