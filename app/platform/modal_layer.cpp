// SPDX-License-Identifier: MIT
#include "platform/modal_layer.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

// The layer lives as a child of the window and is driven by one animation: open() runs the reveal
// up to 1, close() runs it back to 0, and each step repaints the barrier and lets the subclass
// follow. layoutContent() is first called from open(), because a virtual call here would not reach
// the subclass.
ModalLayer::ModalLayer(QWidget* window, QColor barrier, int fadeMilliseconds)
    : QWidget(window), m_barrier(barrier)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    m_fade.setDuration(fadeMilliseconds);
    m_fade.setEasingCurve(QEasingCurve::OutQuad);
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_reveal = value.toReal();
        revealChanged();
        update();
    });
    // An opening fade finishes here too, so only m_closing leads to the teardown. closed() is
    // emitted before deleteLater(), so handlers can still read the layer.
    connect(&m_fade, &QVariantAnimation::finished, this, [this] {
        if (m_closing) {
            hide();
            Q_EMIT closed();
            deleteLater();
        }
    });
    window->installEventFilter(this);
    setGeometry(window->rect());
}

QList<ModalLayer*> ModalLayer::openLayers(const QWidget* window)
{
    QList<ModalLayer*> open;
    // A closing layer remains a child until its fade ends, so it has to be filtered out.
    for (ModalLayer* layer : window->findChildren<ModalLayer*>(Qt::FindDirectChildrenOnly))
        if (!layer->isClosing())
            open.append(layer);
    return open;
}

void ModalLayer::open()
{
    setGeometry(parentWidget()->rect());
    layoutContent();
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    animateTo(1);
}

void ModalLayer::close()
{
    if (m_closing)
        return;
    m_closing = true;
    animateTo(0);
}

void ModalLayer::animateTo(qreal target)
{
    // Starts from the present reveal, so closing halfway through the opening does not jump: at 0.4
    // it runs from 0.4 to 0, over the full duration.
    m_fade.stop();
    m_fade.setStartValue(m_reveal);
    m_fade.setEndValue(target);
    m_fade.start();
}

bool ModalLayer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        layoutContent();
    }
    return QWidget::eventFilter(watched, event);
}

void ModalLayer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor barrier = m_barrier;
    // A barrier of alpha 138 is painted at 69 when the reveal is 0.5.
    barrier.setAlphaF(float(m_barrier.alphaF() * m_reveal));
    painter.fillRect(rect(), barrier);
}

void ModalLayer::mousePressEvent(QMouseEvent* event)
{
    // Taken here, so nothing below the layer sees it.
    event->accept();
    m_pressedOutside = !contentRect().contains(event->position().toPoint());
}

void ModalLayer::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // Both press and release must lie outside: selecting text by dragging out of the content does
    // not close the layer.
    if (m_pressedOutside && !contentRect().contains(event->position().toPoint()))
        close();
    m_pressedOutside = false;
}

void ModalLayer::wheelEvent(QWheelEvent* event)
{
    event->accept();
}

void ModalLayer::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        close();
    // Keys the focused child leaves unhandled arrive here and are accepted, or they would travel
    // on to the window.
    event->accept();
}
