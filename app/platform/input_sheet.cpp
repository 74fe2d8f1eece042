// SPDX-License-Identifier: MIT
#include "platform/input_sheet.h"

#include <memory>

#include <QGuiApplication>
#include <QInputMethod>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPromise>
#include <QToolButton>

#include "log.h"
#include "platform/decimal_text.h"
#include "platform/font_registry.h"
#include "platform/font_families.h"

namespace {

constexpr int kFieldMargin = 8;   // above and below the field
constexpr int kFieldPadding = 10; // inside the field, every side
constexpr int kArrowSize = 24;
const QColor kBlueAccent(0x44, 0x8A, 0xFF);
const QColor kSheetColor(0xFA, 0xFA, 0xFA);

QIcon forwardArrowIcon()
{
    // Twice the pixels at a device pixel ratio of 2: the path below is still drawn in 24 units,
    // but stays sharp on dense displays.
    QPixmap pixmap(QSize(kArrowSize, kArrowSize) * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The Material "arrow_forward" glyph on its 24-unit grid.
    QPainterPath arrow;
    arrow.moveTo(12, 4);
    arrow.lineTo(10.59, 5.41);
    arrow.lineTo(16.17, 11);
    arrow.lineTo(4, 11);
    arrow.lineTo(4, 13);
    arrow.lineTo(16.17, 13);
    arrow.lineTo(10.59, 18.59);
    arrow.lineTo(12, 20);
    arrow.lineTo(20, 12);
    arrow.closeSubpath();
    painter.fillPath(arrow, kBlueAccent);
    return QIcon(pixmap);
}

int keyboardHeight()
{
    // A hidden keyboard counts as 0 whatever rectangle the input method still reports.
    const QInputMethod* input = QGuiApplication::inputMethod();
    return input && input->isVisible() ? qRound(input->keyboardRectangle().height()) : 0;
}

} // namespace

qreal inputSheetWidth(QSizeF window, QSizeF canvas)
{
    // With the 800 x 500 canvas, a 1600 x 900 window gives 900 / 500 * 800 = 1440; a 1000 x 900
    // one also wants 1440 and is cut to 1000.
    const qreal wanted = window.width() > window.height()
        ? window.height() / canvas.height() * canvas.width()
        : window.width();
    return qMin(wanted, window.width());
}

QFuture<QString> InputSheet::ask(QWidget* window, const QString& hint, const QString& text, bool obscureText)
{
    // Shared because a QPromise cannot be copied and the handler must keep it after this function
    // returns. If the sheet is destroyed without closing, the last reference goes with the handler
    // and the future ends cancelled, without a result.
    auto promise = std::make_shared<QPromise<QString>>();
    promise->start();
    auto* sheet = new InputSheet(window, hint, text, obscureText);
    // closed() comes before the layer's deferred deletion, so the field can still be read here.
    // Every way of closing ends here, Escape included, so the caller cannot tell a dismissal from
    // a confirmation.
    connect(sheet, &ModalLayer::closed, sheet, [promise, sheet] {
        promise->addResult(sheet->text());
        promise->finish();
    });
    sheet->open();
    // Must follow open(), which gives the focus to the layer itself.
    sheet->m_field->setFocus(Qt::OtherFocusReason);
    return promise->future();
}

InputSheet::InputSheet(QWidget* window, const QString& hint, const QString& text, bool obscureText)
    : ModalLayer(window, QColor(0, 0, 0, 138), 250)
    , m_field(new QLineEdit(this))
    , m_arrow(new QToolButton(this))
{
    bf::logLine(decimalText(800.0));
    bf::logLine(decimalText(window->width()));
    const qreal boxWidth = inputSheetWidth(window->size());
    bf::logLine("input_width: " + decimalText(boxWidth));
    // Fixed for the sheet's life: a later resize can only narrow the box, in layoutContent().
    m_boxWidth = qRound(boxWidth);

    m_field->setText(text);
    m_field->setPlaceholderText(hint);
    m_field->setFrame(false);
    m_field->setFont(FontRegistry::font(font_family::shantellSans(), 16, QFont::Bold));
    // The right margin of 10 + 24 = 34 ends the text exactly where the arrow, laid over the field,
    // begins.
    m_field->setTextMargins(kFieldPadding, kFieldPadding, kFieldPadding + kArrowSize, kFieldPadding);
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: white; border: none; lineedit-password-character: 8226; }"));
    if (obscureText)
        m_field->setEchoMode(QLineEdit::Password);
    connect(m_field, &QLineEdit::returnPressed, this, &ModalLayer::close);

    m_arrow->setIcon(forwardArrowIcon());
    m_arrow->setIconSize(QSize(kArrowSize, kArrowSize));
    m_arrow->setAutoRaise(true);
    m_arrow->setCursor(Qt::PointingHandCursor);
    // A click on the arrow must not take the focus from the field, which could make the on-screen
    // keyboard drop.
    m_arrow->setFocusPolicy(Qt::NoFocus);
    m_arrow->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    connect(m_arrow, &QToolButton::clicked, this, &ModalLayer::close);

    if (QInputMethod* input = QGuiApplication::inputMethod()) {
        connect(input, &QInputMethod::keyboardRectangleChanged, this, &InputSheet::layoutContent);
        connect(input, &QInputMethod::visibleChanged, this, &InputSheet::layoutContent);
    }
}

QString InputSheet::text() const
{
    return m_field->text();
}

void InputSheet::layoutContent()
{
    // Runs on every fade step, resize and keyboard change, so it derives everything afresh. For a
    // 44-pixel field the sheet is 60 high; in a 600-pixel layer at reveal 0.5 it has risen 30, so
    // its top is at 570, or 370 above a 200-pixel keyboard.
    const int fieldHeight = m_field->sizeHint().height();
    const int sheetHeight = kFieldMargin + fieldHeight + kFieldMargin;
    const int risen = qRound(sheetHeight * reveal());
    m_sheet = QRect(0, height() - keyboardHeight() - risen, width(), sheetHeight);
    const int boxWidth = qMin(m_boxWidth, width());
    m_box = QRect((width() - boxWidth) / 2, m_sheet.top() + kFieldMargin, boxWidth, fieldHeight);
    m_field->setGeometry(m_box);
    // QRect::right() is the last pixel inside, hence the + 1: a box 400 wide at x = 0 puts the
    // arrow at 366.
    m_arrow->setGeometry(m_box.right() + 1 - 10 - kArrowSize, m_box.top() + 15,
                         kArrowSize, kArrowSize);
    m_arrow->raise();
    update();
}

void InputSheet::revealChanged()
{
    layoutContent();
}

void InputSheet::paintEvent(QPaintEvent* event)
{
    // The barrier goes first, so that it does not dim the strip. The strip is opaque throughout,
    // as it slides rather than fades.
    ModalLayer::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(m_sheet, kSheetColor);
}
