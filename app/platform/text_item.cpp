// SPDX-License-Identifier: MIT
#include "platform/text_item.h"

#include <algorithm>
#include <map>
#include <memory>
#include <cmath>
#include <numbers>

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPathStroker>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include "platform/image_blur.h"

namespace {

// Glyph outlines of laid-out lines, each glyph at its place (baseline included).
QPainterPath glyphPaths(const QList<QGlyphRun>& runs, const std::function<QTransform(QPointF)>& place)
{
    // Positions are baseline origins and each glyph's path lies around its own origin, so `place`
    // turns the first into a transform for the second.
    QPainterPath path;
    for (const QGlyphRun& run : runs) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i)
            path.addPath(place(positions[i]).map(font.pathForGlyph(glyphs[i])));
    }
    return path;
}

} // namespace

bool carriesMarks(const QString& text)
{
    // Decomposing splits "ế" into "e" and two combining marks, which the category test then finds.
    // "đ" has no decomposition and counts as unmarked.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    return std::any_of(decomposed.begin(), decomposed.end(),
                       [](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
}

TextItem::TextItem(const QString& text, const TextStyle& style, QGraphicsItem* parent)
    : QGraphicsObject(parent), m_text(text), m_style(style)
{
    relayout();
}

TextItem* TextItem::copyWithStyle(const TextStyle& style, QGraphicsItem* parent) const
{
    auto* copy = new TextItem(m_text, style, parent);
    // Set directly rather than through the setters, each of which would lay the text out again;
    // one relayout then covers them all. Position and other item state are not copied.
    copy->m_wrapWidth = m_wrapWidth;
    copy->m_alignment = m_alignment;
    copy->m_maxLines = m_maxLines;
    copy->m_arc = m_arc;
    copy->relayout();
    return copy;
}

void TextItem::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    relayout();
}

void TextItem::setStyle(const TextStyle& style)
{
    m_style = style;
    relayout();
}

void TextItem::setWrapWidth(std::optional<qreal> width)
{
    m_wrapWidth = width;
    relayout();
}

void TextItem::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    relayout();
}

void TextItem::setMaxLines(int lines)
{
    // A negative count becomes 0, which means no limit.
    m_maxLines = qMax(0, lines);
    relayout();
}

void TextItem::setArc(qreal radius, qreal centreDegrees)
{
    // glyphPlace divides by the radius, so it is kept at 1 or more.
    m_arc = Arc{qMax<qreal>(1, radius), centreDegrees};
    relayout();
}

void TextItem::shrinkToWidth(qreal width)
{
    // Widths grow almost in proportion to the size; a second step absorbs the rounding.
    for (int step = 0; step < 3 && m_size.width() > width && m_size.width() > 0; ++step) {
        // Text 220 wide at size 40, asked to fit 200, goes to 40 × 200 / 220, about 36.4. The
        // measure is m_size, which is the widest line as long as neither a wrap width nor an arc
        // is set.
        m_style.size *= width / m_size.width();
        relayout();
    }
}

// The result of one layout pass. QTextLine objects refer into the layout, so a Laid must outlive
// the lines taken from it.
struct TextItem::Laid {
    std::unique_ptr<QTextLayout> layout;
    qreal textWidth = 0;
    qreal textHeight = 0;
    // The style font's ascent; on an arc, glyphPlace subtracts it to bring the first baseline onto
    // the circle.
    qreal ascent = 0;
    bool cut = false;
};

TextItem::Laid TextItem::layOut(const QList<QTextLayout::FormatRange>& room) const
{
    const QFont font = m_style.font();
    const QFontMetricsF metrics(font);
    QString shown = m_text;
    // QTextLayout breaks at the line separator, not at a newline. One character replaces one, so
    // text positions stay the same.
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);

    Laid laid;
    laid.layout = std::make_unique<QTextLayout>(shown, font);
    QTextLayout& layout = *laid.layout;
    QTextOption option;
    // On an arc the wrap width is ignored.
    option.setWrapMode(m_wrapWidth && !m_arc ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    // Set before any line is created, since the added spacing widens lines and can move the
    // breaks.
    layout.setFormats(room);

    // The height each line takes when the style fixes it, else 0. (A plain number: an optional
    // here trips GCC 12's -Wmaybe-uninitialized in Release builds.)
    const qreal lineBox = m_style.lineHeight ? m_style.size * *m_style.lineHeight : 0;
    qreal laidOutHeight = 0;
    auto layOutText = [&](const QString& text) {
        layout.setText(text);
        layout.beginLayout();
        qreal y = 0;
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            // Without wrapping the width only has to be larger than any text.
            line.setLineWidth(m_wrapWidth && !m_arc ? *m_wrapWidth : 1e6);
            if (lineBox > 0 && line.ascent() + line.descent() > 0) {
                // Spare height is split in the ratio of ascent to descent. With 18 and 6 in a line
                // box of 30, stretch is 1.25: the line moves down 4.5 and 1.5 remains below it.
                // The check above also avoids dividing by zero.
                const qreal stretch = lineBox / (line.ascent() + line.descent());
                line.setPosition(QPointF(0, y + line.ascent() * (stretch - 1)));
                y += lineBox;
            } else {
                line.setPosition(QPointF(0, y));
                y += line.height();
            }
        }
        layout.endLayout();
        laidOutHeight = y;
    };
    layOutText(shown);
    if (m_maxLines > 0 && layout.lineCount() > m_maxLines) {
        laid.cut = true;
        // Keep the lines that fit and end the last of them with an ellipsis.
        const QTextLine last = layout.lineAt(m_maxLines - 1);
        // Earlier lines are kept whole. The last one is taken up to the end of the text, not of
        // the line, so that elidedText sees the overflow and shortens it.
        const QString kept = shown.left(last.textStart());
        const QString lastLine = shown.mid(last.textStart());
        // Without a wrap width, lines come from the text's own breaks, and the last kept line's
        // width is the limit.
        const qreal room = m_wrapWidth ? *m_wrapWidth : last.naturalTextWidth();
        layOutText(kept + metrics.elidedText(lastLine, Qt::ElideRight, room));
    }

    // A word too long for the wrap width is broken inside: the player reads it cut as well.
    const QString laidOut = layout.text();
    for (int i = 0; i + 1 < layout.lineCount(); ++i) {
        // `end` is the first position of the next line. A letter or digit on both sides of it
        // means the break fell inside a word; a space or hyphen before it does not count.
        const int end = layout.lineAt(i).textStart() + layout.lineAt(i).textLength();
        if (end > 0 && end < laidOut.size() && laidOut[end - 1].isLetterOrNumber() && laidOut[end].isLetterOrNumber())
            laid.cut = true;
    }

    for (int i = 0; i < layout.lineCount(); ++i)
        laid.textWidth = qMax(laid.textWidth, layout.lineAt(i).naturalTextWidth());
    // With no line at all the font's height stands in. Fixed line boxes are summed, since the last
    // line's own rectangle leaves out the spare height below it.
    laid.textHeight = layout.lineCount() == 0 ? metrics.height()
        : lineBox > 0                         ? laidOutHeight
                                              : layout.lineAt(layout.lineCount() - 1).rect().bottom();
    laid.ascent = metrics.ascent();
    return laid;
}

QTransform TextItem::glyphPlace(const Laid& laid, const QTextLine& line, QPointF at) const
{
    if (m_arc) {
        // Glyph x along the arc; the baseline sits on the circle.
        const qreal radius = m_arc->radius;
        // Distance along the arc divided by the radius is the angle in radians: with radius 100, a
        // glyph 50 right of the text's middle is turned 0.5 radians, about 28.6 degrees clockwise
        // from the centre angle.
        const qreal degrees =
            m_arc->centreDegrees + (at.x() - laid.textWidth / 2) / radius * 180.0 / std::numbers::pi;
        QTransform place;
        // The last call acts on the glyph first: it is lifted to the top of the circle, turned
        // about the centre, then moved so that the centre is at (radius, radius).
        place.translate(radius, radius);
        place.rotate(degrees);
        place.translate(0, -radius + (at.y() - laid.ascent));
        return place;
    }
    const qreal boxWidth = m_wrapWidth.value_or(laid.textWidth);
    qreal shift = 0;
    if (m_alignment & Qt::AlignHCenter)
        shift = (boxWidth - line.naturalTextWidth()) / 2;
    else if (m_alignment & Qt::AlignRight)
        shift = boxWidth - line.naturalTextWidth();
    return QTransform::fromTranslate(at.x() + shift, at.y());
}

QList<QTextLayout::FormatRange> TextItem::markRoom(const Laid& laid) const
{
    // Marks reach past their letter's room: a circumflex with a tone mark beside it, a horn.
    // Where one would touch the letter before or after it (closer than a twentieth of the
    // size), the letter on the left of the pair gets that much more room after it.
    const qreal clearance = m_style.size / 20;
    // At size 40 the clearance is 2 and room grows in steps of 1, ending at the first step that
    // reaches 13.3 even if the shapes still touch.
    const qreal step = m_style.size / 40;
    const qreal most = m_style.size / 3;
    const std::vector<Letter> seen = lettersOf(laid);
    std::map<int, qreal> extra; // text position of the letter on the left → room added
    // Stands in for a distance test: the mark is tried in place and moved by the clearance in four
    // directions, and any overlap counts as touching.
    const auto touches = [&](const QPainterPath& mark, const QPainterPath& other, qreal shift) {
        for (const QPointF offset : {QPointF(clearance, 0), QPointF(-clearance, 0), QPointF(0, clearance),
                                     QPointF(0, -clearance), QPointF()})
            if (other.intersects(mark.translated(offset + QPointF(shift, 0))))
                return true;
        return false;
    };
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // Without a base outline, marks cannot be told from the letter.
        if (seen[i].base.isEmpty())
            continue;
        // The base a little grown, so that its edges drawn a hair apart are not taken for marks.
        QPainterPathStroker edge;
        // Half the stroke falls outside the edge: at size 50 the base grows by 1 on each side.
        edge.setWidth(m_style.size / 25);
        const QPainterPath mark = seen[i].outline.subtracted(seen[i].base.united(edge.createStroke(seen[i].base)));
        if (mark.isEmpty())
            continue;
        // The neighbour on the left moves left of the mark, the one on the right moves right.
        for (const std::size_t j : {i - 1, i + 1}) {
            // For the first letter, i - 1 wraps round to the largest size_t, so the range check
            // drops it too.
            if (j >= seen.size() || seen[j].line != seen[i].line)
                continue;
            const bool left = j < i;
            const QPainterPath& other = seen[j].outline;
            if (!touches(mark, other, 0))
                continue;
            // The mark is moved instead of the neighbour: right, away from a left neighbour, or
            // left, away from a right one. The distance between them is the same.
            qreal room = step;
            while (room < most && touches(mark, other, left ? room : -room))
                room += step;
            // Letter spacing is added after a character, so the room goes on the last code unit of
            // the pair's left letter; a letter can have several units.
            const int at = left ? seen[j].end - 1 : seen[i].end - 1;
            // Two marks may ask for room at the same place; the larger wish serves both.
            extra[at] = qMax(extra[at], room);
        }
    }
    QList<QTextLayout::FormatRange> ranges;
    for (const auto& [at, room] : extra) {
        QTextLayout::FormatRange range;
        range.start = at;
        range.length = 1;
        range.format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        // The format's spacing replaces the font's, so the style's own spacing has to be included.
        range.format.setFontLetterSpacing(m_style.letterSpacing + room);
        ranges.append(range);
    }
    return ranges;
}

void TextItem::relayout()
{
    // The scene must be told before m_bounds changes, or it would keep the item indexed under its
    // old rectangle.
    prepareGeometryChange();
    // Marks can only be measured on laid-out glyphs, so the first pass has no extra room. The
    // second happens only when some is needed, and its result is not measured again.
    Laid laid = layOut({});
    if (carriesMarks(m_text))
        if (const QList<QTextLayout::FormatRange> room = markRoom(laid); !room.isEmpty())
            laid = layOut(room);
    const QTextLayout& layout = *laid.layout;
    m_cut = laid.cut;
    m_lines.clear();
    if (m_arc) {
        const QTextLine first = layout.lineAt(0);
        // On an arc all glyphs go into one path; glyphPlace does not use the line there, so the
        // first one serves for all.
        m_lines = {glyphPaths(layout.glyphRuns(), [&](QPointF at) { return glyphPlace(laid, first, at); })};
        m_size = QSizeF(2 * m_arc->radius, 2 * m_arc->radius);
    } else {
        const QFontMetricsF metrics(m_style.font());
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            QPainterPath glyphs = glyphPaths(line.glyphRuns(), [&](QPointF at) { return glyphPlace(laid, line, at); });
            if (m_style.underline) {
                // Joined with the glyphs (not just added, whose windings could cancel where the
                // line crosses a descender), so it takes the text's fill, outline and shadows.
                const qreal shift = glyphPlace(laid, line, QPointF()).dx();
                // Line position plus ascent is the baseline, and underlinePos is measured down
                // from it.
                const qreal baseline = line.position().y() + line.ascent();
                QPainterPath underline;
                underline.addRect(QRectF(shift, baseline + metrics.underlinePos(), line.naturalTextWidth(),
                                         qMax<qreal>(1, metrics.lineWidth())));
                // Set before uniting, because a new path fills odd-even, and overlapping contours
                // would then count as holes.
                glyphs.setFillRule(Qt::WindingFill);
                glyphs = glyphs.united(underline);
            }
            m_lines.push_back(std::move(glyphs));
        }
        // With a wrap width the box keeps that full width, even when every line is shorter.
        m_size = QSizeF(m_wrapWidth.value_or(laid.textWidth), laid.textHeight);
    }
    m_glyphBounds = QRectF();
    for (QPainterPath& line : m_lines) {
        // Gives every line, underlined or not, the winding fill, so glyphs that overlap stay
        // solid.
        line.setFillRule(Qt::WindingFill);
        m_glyphBounds |= line.boundingRect();
    }

    // The text box is included, so the bounds cover it even where no glyph reaches.
    QRectF bounds = m_glyphBounds.united(QRectF(QPointF(0, 0), m_size));
    qreal reach = m_style.outline ? m_style.outline->width : 0;
    QRectF withShadows = bounds.adjusted(-reach, -reach, reach, reach);
    for (const TextStyle::Shadow& shadow : m_style.shadows) {
        // An outline of 4 and a blur of 10 give 24 on every side of the shifted bounds.
        const qreal spread = reach + 2 * shadow.blur;
        withShadows |= bounds.translated(shadow.offset).adjusted(-spread, -spread, spread, spread);
    }
    m_bounds = withShadows;
    // paint compares the number of images with the number of shadows, so emptying the list makes
    // it render them again.
    m_shadowImages.clear();
    update();
}

std::vector<TextItem::Letter> TextItem::letters() const
{
    // The same two passes as in relayout, so that the letters are found where they are drawn.
    Laid laid = layOut({});
    if (carriesMarks(m_text))
        if (const QList<QTextLayout::FormatRange> room = markRoom(laid); !room.isEmpty())
            laid = layOut(room);
    return lettersOf(laid);
}

std::vector<TextItem::Letter> TextItem::lettersOf(const Laid& laid) const
{
    std::vector<Letter> out;
    const QTextLayout& layout = *laid.layout;
    const QString text = layout.text();
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype from = 0; from < text.size();) {
        graphemes.setPosition(from);
        // The finder returns -1 when there is no further boundary; stepping at least one unit
        // keeps the loop moving.
        const qsizetype to = qMax(from + 1, graphemes.toNextBoundary());
        const QString letter = text.mid(from, to - from);
        const QTextLine line = layout.lineForTextPosition(int(from));
        const QList<QGlyphRun> runs =
            line.isValid() ? layout.glyphRuns(int(from), int(to - from)) : QList<QGlyphRun>();
        const auto place = [&](QPointF at) { return glyphPlace(laid, line, at); };
        Letter seen{.text = letter,
                    .outline = glyphPaths(runs, place),
                    .base = {},
                    .line = line.lineNumber(),
                    .start = int(from),
                    .end = int(to)};
        // A letter with marks: its base letter's own glyph, drawn where the letter's first glyph is.
        if (carriesMarks(letter) && !runs.isEmpty() && !runs.front().glyphIndexes().isEmpty()) {
            // The first character of the decomposed letter is the base: "ế" gives "e".
            const QString decomposed = letter.normalized(QString::NormalizationForm_D);
            const QRawFont font = runs.front().rawFont();
            // An "i" under a mark loses its dot: its base is the dotless "ı" where the font has one.
            QString letterAlone = decomposed.left(1);
            if (letterAlone == QLatin1String("i") && font.supportsCharacter(QChar(0x0131)))
                letterAlone = QChar(0x0131);
            const QList<quint32> base = font.glyphIndexesForString(letterAlone);
            // Glyph 0 means the font lacks the character; the base then stays empty and markRoom
            // skips the letter.
            if (!base.isEmpty() && base.front() != 0)
                seen.base = place(runs.front().positions().front()).map(font.pathForGlyph(base.front()));
        }
        // Spaces have no outline and are left out, so neighbours in this list may have a space
        // between them in the text.
        if (!seen.outline.isEmpty())
            out.push_back(std::move(seen));
        from = to;
    }
    return out;
}

bool TextItem::hasGlyphs() const
{
    return std::any_of(m_lines.begin(), m_lines.end(), [](const QPainterPath& line) { return !line.isEmpty(); });
}

QRectF TextItem::inkRect() const
{
    if (!hasGlyphs())
        return {};
    // The stroke is centred on the glyph's edge, so only half its width reaches outside.
    const qreal reach = m_style.outline ? m_style.outline->width / 2 : 0;
    return m_glyphBounds.adjusted(-reach, -reach, reach, reach);
}

QRectF TextItem::boundingRect() const
{
    return m_bounds;
}

QImage TextItem::blurredShadow(const TextStyle::Shadow& shadow, qreal deviceScale) const
{
    const QRectF area = m_bounds;
    // At least one pixel each way, since an image of zero size cannot be painted on.
    const QSize pixels((area.size() * deviceScale).toSize().expandedTo(QSize(1, 1)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(deviceScale, deviceScale);
    // The bounds usually start left of and above the item's origin; this brings their corner to
    // the image's.
    painter.translate(-area.topLeft());
    // Outline and fill share the shadow's colour, so the blur is that of the whole outlined shape.
    drawLines(painter, shadow.color, shadow.color);
    painter.end();
    // The image is in device pixels, so the blur is scaled too: 6 at scale 2 becomes 12.
    blurImage(image, qRound(shadow.blur * deviceScale));
    return image;
}

void TextItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!hasGlyphs())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    const QTransform device = painter->deviceTransform();
    // The length of one horizontal unit on the device. Rotation leaves it unchanged: a quarter
    // turn at scale 2 has m11 = 0 and m12 = 2, which still gives 2.
    const qreal deviceScale = std::hypot(device.m11(), device.m12());
    if (m_shadowScale != deviceScale || m_shadowImages.size() != m_style.shadows.size()) {
        m_shadowImages.clear();
        m_shadowScale = deviceScale;
        // A sharp shadow gets an empty image, so that both lists share the same indexes.
        for (const TextStyle::Shadow& shadow : m_style.shadows)
            m_shadowImages.push_back(shadow.blur > 0 ? blurredShadow(shadow, deviceScale) : QImage());
    }
    for (std::size_t i = 0; i < m_style.shadows.size(); ++i) {
        const TextStyle::Shadow& shadow = m_style.shadows[i];
        if (shadow.blur <= 0) {
            painter->translate(shadow.offset);
            // The invalid outline colour means a sharp shadow is cast by the fill alone.
            drawLines(*painter, QColor(), shadow.color);
            painter->translate(-shadow.offset);
        } else {
            // Drawing into the bounds in item units undoes the device scale. The offset is applied
            // only here, as the image was rendered without it.
            painter->drawImage(m_bounds.translated(shadow.offset), m_shadowImages[i]);
        }
    }
    drawLines(*painter, m_style.outline ? m_style.outline->color : QColor(), m_style.fill);
}

void TextItem::drawLines(QPainter& painter, const QColor& outline, const QColor& fill) const
{
    // Every outline first, then every fill, so that no line's outline covers another's fill.
    if (m_style.outline && outline.isValid()) {
        // The pen is centred on the glyph's edge and an opaque fill covers the inner half, so a
        // width of 6 shows as 3.
        const QPen pen(outline, m_style.outline->width, Qt::SolidLine, m_style.outline->cap, m_style.outline->join);
        for (const QPainterPath& line : m_lines)
            painter.strokePath(line, pen);
    }
    if (fill.isValid())
        for (const QPainterPath& line : m_lines)
            painter.fillPath(line, fill);
}
