// SPDX-License-Identifier: MIT
#include "platform/dialog_layer.h"

#include <algorithm>
#include <memory>

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPromise>

namespace {

constexpr int kPadding = 24;
constexpr int kMinCardWidth = 280;
constexpr int kMaxCardWidth = 560;
constexpr int kButtonHeight = 36;

QFont dialogFont(int pixelSize, int weight)
{
    QFont font;
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    return font;
}

} // namespace

QFuture<int> DialogLayer::ask(QWidget* window, const Content& content)
{
    // Shared because QPromise can only be moved, while the slot's closure must be copyable. The
    // connection keeps it alive after ask() returns; if the dialog is destroyed without closing,
    // the promise goes with it and the future ends cancelled.
    auto promise = std::make_shared<QPromise<int>>();
    promise->start();
    auto* dialog = new DialogLayer(window, content);
    // Connected before open(), so that no closing can be missed.
    connect(dialog, &ModalLayer::closed, dialog, [promise, dialog] {
        promise->addResult(dialog->chosen());
        promise->finish();
    });
    dialog->open();
    return promise->future();
}

// An alpha of 138 out of 255 is the barrier's 54 %.
DialogLayer::DialogLayer(QWidget* window, Content content)
    : ModalLayer(window, QColor(0, 0, 0, 138)), m_content(std::move(content))
{
}

QRect DialogLayer::buttonRect(int index) const
{
    // An index out of range gives a null rectangle.
    return m_buttons.value(index);
}

QFont DialogLayer::titleFont() const
{
    return m_content.titleFont.value_or(dialogFont(20, QFont::Medium));
}

QFont DialogLayer::textFont() const
{
    return m_content.textFont.value_or(dialogFont(16, QFont::Normal));
}

QFont DialogLayer::buttonFont() const
{
    return m_content.buttonFont.value_or(dialogFont(14, QFont::Medium));
}

QColor DialogLayer::buttonColor(qsizetype index) const
{
    // value() returns an invalid colour beyond the end of the list, so a short list and an invalid
    // entry both fall back to the accent colour.
    const QColor given = m_content.buttonColors.value(index);
    return given.isValid() ? given : palette().color(QPalette::Highlight);
}

// Everything is placed relative to the card's own corner first; only when the height is known is
// the card centred and every rectangle moved along with it.
void DialogLayer::layoutContent()
{
    // The widest the card may get: a window 1000 wide gives 560, one of 500 gives 420, and one of
    // 300 gives the minimum of 280.
    const int room = qMax(kMinCardWidth, qMin(kMaxCardWidth, width() - 80));
    const int textRoom = room - 2 * kPadding;
    const QFontMetrics textMetrics(textFont());
    const QFontMetrics titleMetrics(titleFont());
    const QFontMetrics buttonMetrics(buttonFont());
    // The height of 100000 stands for no limit: the text wraps at textRoom and the box returned
    // tells the height it needs.
    QRect textBox = textMetrics.boundingRect(QRect(0, 0, textRoom, 100000), Qt::TextWordWrap, m_content.text);
    QRect titleBox = m_content.title.isEmpty()
        ? QRect()
        : titleMetrics.boundingRect(QRect(0, 0, textRoom, 100000), Qt::TextWordWrap, m_content.title);
    const int buttonFontWidth = [&] {
        int total = 0;
        for (const QString& label : m_content.buttons)
            total += buttonMetrics.horizontalAdvance(label) + 16 + 8;
        return total;
    }();
    // The button row may reach to 8 pixels from the card's edges, not 24, so the padding added
    // below is taken off here: buttons totalling 400 ask for 368, which makes a card of 416.
    const int contentWidth = std::max({textBox.width(), titleBox.width(), buttonFontWidth - 2 * kPadding + 16});
    const int cardWidth = qBound(kMinCardWidth, contentWidth + 2 * kPadding, room);

    int y = kPadding;
    if (!titleBox.isNull()) {
        m_titleRect = QRect(kPadding, y, cardWidth - 2 * kPadding, titleBox.height());
        y += titleBox.height() + 20;
    } else {
        m_titleRect = QRect();
        y = 20; // a text without title starts a little higher, as Material dialogs do
    }
    m_textRect = QRect(kPadding, y, cardWidth - 2 * kPadding, textBox.height());
    y += textBox.height() + kPadding;
    m_buttons.clear();
    if (!m_content.buttons.isEmpty()) {
        // Takes back part of the padding under the text: with the 8 added below, buttons start 16
        // under it.
        y -= 16;
        // Large button fonts get taller buttons, with the same margin above and below the label.
        const int buttonHeight = qMax(kButtonHeight, buttonMetrics.height() + 8);
        int right = cardWidth - 8;
        QList<QRect> fromRight;
        // Placed from the right edge, last button first; prepending keeps the indices equal to
        // those of m_content.buttons. In a card 300 wide, buttons of 64 and 80 get the spans 140
        // to 204 and 212 to 292.
        for (qsizetype i = m_content.buttons.size() - 1; i >= 0; --i) {
            const int w = qMax(64, buttonMetrics.horizontalAdvance(m_content.buttons[i]) + 16);
            fromRight.prepend(QRect(right - w, y + 8, w, buttonHeight));
            right -= w + 8;
        }
        m_buttons = fromRight;
        y += buttonHeight + 16;
    }
    const int cardHeight = y;
    m_card = QRect((width() - cardWidth) / 2, (height() - cardHeight) / 2, cardWidth, cardHeight);
    m_titleRect.translate(m_card.topLeft());
    m_textRect.translate(m_card.topLeft());
    for (QRect& button : m_buttons)
        button.translate(m_card.topLeft());
}

void DialogLayer::paintEvent(QPaintEvent* event)
{
    ModalLayer::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Applies to all that is drawn from here on, so shadow, card and texts fade as one.
    painter.setOpacity(reveal());
    // A soft shadow under the card, then the card.
    for (int spread = 12; spread > 0; spread -= 3) {
        QPainterPath shade;
        shade.addRoundedRect(QRectF(m_card).adjusted(-spread, -spread + 6, spread, spread + 6), 4 + spread, 4 + spread);
        painter.fillPath(shade, QColor(0, 0, 0, 10));
    }
    QPainterPath card;
    card.addRoundedRect(QRectF(m_card), 4, 4);
    painter.fillPath(card, Qt::white);
    if (!m_titleRect.isNull()) {
        painter.setFont(titleFont());
        painter.setPen(QColor(0, 0, 0, 222));
        painter.drawText(m_titleRect, Qt::TextWordWrap, m_content.title);
    }
    painter.setFont(textFont());
    painter.setPen(m_content.textColor);
    painter.drawText(m_textRect, Qt::TextWordWrap, m_content.text);
    painter.setFont(buttonFont());
    for (qsizetype i = 0; i < m_buttons.size(); ++i) {
        painter.setPen(buttonColor(i));
        painter.drawText(m_buttons[i], Qt::AlignCenter, m_content.buttons[i]);
    }
}

void DialogLayer::mouseReleaseEvent(QMouseEvent* event)
{
    for (qsizetype i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i].contains(event->position().toPoint())) {
            // Must be set before close(), because the handler in ask() reads chosen() once the
            // dialog has closed.
            m_chosen = int(i);
            event->accept();
            close();
            return;
        }
    }
    // A release outside the buttons leaves m_chosen as it is, so a dialog closed that way answers
    // -1.
    ModalLayer::mouseReleaseEvent(event);
}
