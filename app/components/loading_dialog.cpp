// SPDX-License-Identifier: MIT
#include "components/loading_dialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "platform/spinner.h"

// Covers a window with a dimming child widget that holds a centred card. The constructor builds
// the card and starts watching the window for resizes; showing the widget fits it to the window
// again, centres the card, raises the veil and takes the focus. The input handlers accept their
// events so that they stop here. The window must not be null, since the constructor and
// showEvent() use it directly.
LoadingDialog::LoadingDialog(QWidget* window) : QWidget(window), m_card(new QWidget(this))
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    m_card->setAutoFillBackground(true);
    QPalette cardPalette = m_card->palette();
    cardPalette.setColor(QPalette::Window, Qt::white);
    m_card->setPalette(cardPalette);
    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(20);
    column->addWidget(new Spinner(m_card), 0, Qt::AlignHCenter);
    auto* label = new QLabel(tr("Đang tải..."), m_card);
    QPalette labelPalette = label->palette();
    labelPalette.setColor(QPalette::WindowText, QColor(0, 0, 0, 222));
    label->setPalette(labelPalette);
    column->addWidget(label, 0, Qt::AlignHCenter);
    // The card is held at the layout's size hint, so it follows the label's text and font.
    column->setSizeConstraint(QLayout::SetFixedSize);
    window->installEventFilter(this);
    setGeometry(window->rect());
}

bool LoadingDialog::eventFilter(QObject* watched, QEvent* event)
{
    // A child widget does not follow its parent's size by itself, so the veil is resized here.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        centreCard();
    }
    // The base class returns false, so the window still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void LoadingDialog::centreCard()
{
    // The size has to settle first, because the offsets are half of what the card leaves free.
    m_card->adjustSize();
    m_card->move((width() - m_card->width()) / 2, (height() - m_card->height()) / 2);
}

void LoadingDialog::showEvent(QShowEvent*)
{
    setGeometry(parentWidget()->rect());
    centreCard();
    raise();
    // Keys go to the veil too: nothing below may be typed into while loading.
    setFocus(Qt::OtherFocusReason);
}

void LoadingDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 128));
}

// The veil takes every pointer and key event, so nothing below it reacts.
void LoadingDialog::mousePressEvent(QMouseEvent* event) { event->accept(); }
void LoadingDialog::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void LoadingDialog::mouseMoveEvent(QMouseEvent* event) { event->accept(); }
void LoadingDialog::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
void LoadingDialog::wheelEvent(QWheelEvent* event) { event->accept(); }
void LoadingDialog::keyPressEvent(QKeyEvent* event) { event->accept(); }
