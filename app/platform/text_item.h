// SPDX-License-Identifier: MIT
// Text on the canvas in a named family, with shadows, glows and an outline, on one line, wrapped
// to a width, or along a circular arc. Drawn as outlines, so it stays sharp at any scale.
#pragma once

#include <optional>
#include <vector>

#include <QGraphicsObject>
#include <QImage>
#include <QPainterPath>
#include <QTextLayout>

#include "platform/text_style.h"

// Whether a letter of `text` carries a mark over, under or beside it (a tone mark, a breve, a
// circumflex, a horn): such marks reach past their letter's own room.
bool carriesMarks(const QString& text);

class TextItem : public QGraphicsObject {
    Q_OBJECT
public:
    TextItem(const QString& text, const TextStyle& style, QGraphicsItem* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return m_text; }
    void setStyle(const TextStyle& style);
    const TextStyle& style() const { return m_style; }

    // Wrap into lines of at most `width` (none: one line as long as the text).
    void setWrapWidth(std::optional<qreal> width);
    // Horizontal alignment of the lines within the wrap width.
    void setAlignment(Qt::Alignment alignment);
    // At most `lines` lines; the last one shown ends with "…" when text is cut (0: no limit).
    void setMaxLines(int lines);
    // Lays the text along a circle of `radius`, its middle at `centreDegrees` (0 = top,
    // clockwise); the item is then the circle's square box.
    void setArc(qreal radius, qreal centreDegrees = 0);

    // The same text and layout in another style.
    TextItem* copyWithStyle(const TextStyle& style, QGraphicsItem* parent = nullptr) const;

    // The laid-out text box (outline and shadows may reach outside it).
    QSizeF size() const { return m_size; }
    // Makes the font smaller, keeping every other part of the style, until the widest line is at
    // most `width`; a text that fits keeps its size. For titles whose words differ by language.
    void shrinkToWidth(qreal width);
    // Whether the player sees less than the whole text: lines left out for the line limit, or a
    // word broken inside because it is wider than the wrap width.
    bool isCut() const { return m_cut; }

    // What the glyphs and their outline paint (shadows and glows aside), in item coordinates;
    // unlike size(), it follows the letters' real extent above and below the line box.
    QRectF inkRect() const;

    // One letter as the player reads it (a base letter with its marks) and its glyphs' outline,
    // in item coordinates. `base` is the base letter alone, drawn in its place, when the letter
    // carries marks (tone marks, breve, circumflex, horn...): what lies outside it is the marks.
    struct Letter {
        QString text;
        QPainterPath outline;
        QPainterPath base;
        int line = 0;  // the line it is laid out on
        int start = 0; // its place in the laid-out text (after a line limit's ellipsis)
        int end = 0;
    };
    // Laid out again on each call: for checks of what a player sees, not for painting.
    std::vector<Letter> letters() const;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    struct Laid;
    // The text laid out in the style: lines, wrapping, the line limit's ellipsis; `room` widens
    // single letters (see markRoom).
    Laid layOut(const QList<QTextLayout::FormatRange>& room) const;
    // The letters whose marks would touch a neighbour on their line, with the room that keeps
    // them apart.
    QList<QTextLayout::FormatRange> markRoom(const Laid& laid) const;
    std::vector<Letter> lettersOf(const Laid& laid) const;
    // Where a glyph laid out at `at` in `line` is drawn, in item coordinates.
    QTransform glyphPlace(const Laid& laid, const QTextLine& line, QPointF at) const;
    void relayout();
    bool hasGlyphs() const;
    // The lines' outlines in `outline` (when the style has an outline), then their fill in
    // `fill`; an invalid colour draws neither.
    void drawLines(QPainter& painter, const QColor& outline, const QColor& fill) const;
    QImage blurredShadow(const TextStyle::Shadow& shadow, qreal deviceScale) const;

    struct Arc {
        qreal radius;
        qreal centreDegrees;
    };

    QString m_text;
    TextStyle m_style;
    std::optional<qreal> m_wrapWidth;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    int m_maxLines = 0;
    std::optional<Arc> m_arc;

    // The glyph outlines, one path per line: the raster engine keeps conversion buffers as large
    // as the largest path it has filled, for as long as the window lives, so a paragraph filled
    // as one path would leave them at its size.
    std::vector<QPainterPath> m_lines;
    QRectF m_glyphBounds;
    QSizeF m_size;
    QRectF m_bounds;
    bool m_cut = false;
    // Blurred shadows, rendered for one device scale and kept until the text or scale changes.
    mutable std::vector<QImage> m_shadowImages;
    mutable qreal m_shadowScale = 0;
};
